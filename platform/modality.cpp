/*
 * Asks Qt for the active modal widget, and tells accessibility clients about the visible top-level
 * windows.
 */
#include "platform/modality.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>

namespace integrale::qt {

bool BlockedByModalBox(const QWidget* widget) {
  const QWidget* box = QApplication::activeModalWidget();
  const QWidget* window = widget->window();
  // isAncestorOf looks only within one window, so an owner whose box is a window of its own still
  // counts as blocked.
  return box != nullptr && box != window && !window->isAncestorOf(box);
}

void AnnounceModalChange(const QWidget* box) {
  if (!QAccessible::isActive()) {
    return;
  }
  // The event names the state bits that changed, not their new values.
  QAccessible::State changed;
  changed.disabled = true;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window != box && window->isVisible()) {
      QAccessibleStateChangeEvent event(window, changed);
      QAccessible::updateAccessibility(&event);
    }
  }
}

}  // namespace integrale::qt

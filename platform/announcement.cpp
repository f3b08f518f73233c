#include "platform/announcement.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QWidget>

namespace integrale::qt {

namespace {

// One of the two objects: the status bar, whose only child is the notice, or the notice, named by
// the text. Neither is on the screen, nor among the frame's children, so neither is met when a
// screen reader goes over the window.
class AnnouncementAccessible final : public QAccessibleObject {
 public:
  AnnouncementAccessible(QObject* object, const Announcement* announcement)
      : QAccessibleObject(object), announcement_(announcement) {}

  QAccessible::Role role() const override {
    return IsNotice() ? QAccessible::Notification : QAccessible::StatusBar;
  }

  QString text(QAccessible::Text kind) const override {
    return IsNotice() && kind == QAccessible::Name ? announcement_->Text() : QString();
  }

  QAccessible::State state() const override { return {}; }

  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(object()->parent());
  }
  QAccessibleInterface* child(int index) const override {
    return IsNotice() || index != 0
               ? nullptr
               : QAccessible::queryAccessibleInterface(announcement_->Notice());
  }
  int childCount() const override { return IsNotice() ? 0 : 1; }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return !IsNotice() && child != nullptr && child->object() == announcement_->Notice() ? 0 : -1;
  }

 private:
  bool IsNotice() const { return object() == announcement_->Notice(); }

  const Announcement* announcement_;
};

}  // namespace

Announcement::Announcement(QWidget* window) : QObject(window), notice_(new QObject(this)) {
  setObjectName("Announcement");
  notice_->setObjectName("AnnouncementNotice");
}

void Announcement::Announce(const QString& text) {
  text_ = text;
  QAccessibleEvent shown(notice_, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

QAccessibleInterface* AnnouncementAccessibleFactory(const QString& /*class_name*/,
                                                    QObject* object) {
  if (auto* announcement = dynamic_cast<Announcement*>(object)) {
    return new AnnouncementAccessible(object, announcement);
  }
  auto* owner = object == nullptr ? nullptr : dynamic_cast<Announcement*>(object->parent());
  if (owner != nullptr && owner->Notice() == object) {
    return new AnnouncementAccessible(object, owner);
  }
  return nullptr;
}

}  // namespace integrale::qt

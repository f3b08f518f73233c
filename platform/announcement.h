// The form's announcements, for the layer's own sources: a text that a screen reader speaks at
// once, wherever the focus is, and that moves nothing.
//
// Qt 6.4 has no announcement event of its own (Qt 6.8 has), and Orca 43 presents no change in a
// control that does not have the focus. What Orca does present at once is a notification that
// becomes showing: it speaks the notification's name, and its role too unless it sits in a status
// bar. So the announcement is a status bar with one notification in it, objects of the window's
// accessibility alone, outside the tree of controls and never drawn; the notification reports the
// text as its name and is shown to the screen reader at each announcement. (A change of the
// focused button's description, which Orca also speaks, does not reach it from Qt 6.4: the bridge
// sends the object in place of the new text.)
#pragma once

#include <QObject>
#include <QString>

class QAccessibleInterface;
class QWidget;

namespace integrale::qt {

class Announcement final : public QObject {
 public:
  // An announcement of the window, which owns it.
  explicit Announcement(QWidget* window);

  // The text last announced; empty before the first.
  const QString& Text() const { return text_; }
  void Announce(const QString& text);

  // The notification inside, whose name is the text.
  QObject* Notice() const { return notice_; }

 private:
  QString text_;
  QObject* notice_;  // a child of this object
};

// The accessible interfaces of the status bar (the announcement, child of the window's frame)
// and of its notification.
QAccessibleInterface* AnnouncementAccessibleFactory(const QString& class_name, QObject* object);

}  // namespace integrale::qt

// The accessible interfaces of the layer's own Qt windows, for the layer's own sources: Qt's own
// would present them wrongly to a screen reader. Qt keeps one list of factories for the whole
// process, so TApplication installs these once, at start.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace integrale::qt {

// A form's window: a frame named by its caption, not sensitive while a modal box is open.
QAccessibleInterface* FrameAccessibleFactory(const QString& class_name, QObject* object);
// A stop box: a modal alert named by its caption.
QAccessibleInterface* AlertAccessibleFactory(const QString& class_name, QObject* object);

}  // namespace integrale::qt

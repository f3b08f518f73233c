/*
 * Passes the application the resource path its icon is loaded from.
 */
#include "app/main_icon.h"

#include "platform/application.h"

namespace integrale {

void InstallMainIcon(TApplication& application) {
  application.SetIcon(":/integrale/MAINICON.png");
}

}  // namespace integrale

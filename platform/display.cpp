/*
 * Checks three environment variables; one that is set but empty counts as absent, and one named
 * suffices.
 */
#include "platform/display.h"

#include <cstdlib>

namespace integrale {

namespace {

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && value[0] != '\0';
}

}  // namespace

bool DisplayNamed() {
  return Named("QT_QPA_PLATFORM") || Named("DISPLAY") || Named("WAYLAND_DISPLAY");
}

}  // namespace integrale

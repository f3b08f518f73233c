#!/usr/bin/env bash
# The real window as a screen reader meets it, through AT-SPI: a private D-Bus session
# (dbus-run-session, which the test's command line puts around this script), the accessibility
# bus on it, the program with Qt's bridge always on, and accessibility.py reading and operating
# the window through pyatspi. Usage (under xvfb-run and dbus-run-session):
# accessibility.sh EXECUTABLE
source "$(dirname "$0")/lib.sh"

start_window_manager
start_accessibility_bus
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_app "$1"
if ! timeout 120 /usr/bin/python3 "$E2E_DIR/accessibility.py" "$PROGRAM_TITLE"; then
  fail accessibility "accessibility.py found faults (above)"
fi
# The script's last step is a press of ESCI through its action.
wait_exit 20
expect_eq "exit code after ESCI" 0 "$EXIT_CODE"

finish

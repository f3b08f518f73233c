#!/usr/bin/env bash
# The real window as a screen reader meets it, through AT-SPI: a private D-Bus session
# (dbus-run-session, which the test's command line puts around this script), the accessibility
# bus on it, the program with Qt's bridge always on, and accessibility.py reading and operating
# the window through pyatspi. Usage (under xvfb-run and dbus-run-session):
# accessibility.sh EXECUTABLE
source "$(dirname "$0")/lib.sh"

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  abort setup "no session bus: run this script under dbus-run-session"
fi

# The bus that screen readers and programs meet on, registered on the session bus at once rather
# than when a desktop session would ask for it.
start_accessibility_bus() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_WORK/at-spi.log" 2>&1 &
  E2E_PIDS+=("$!")
  until_true 100 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null 2>&1 || {
    cat "$E2E_WORK/at-spi.log" >&2
    abort setup "the accessibility bus did not start"
  }
}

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

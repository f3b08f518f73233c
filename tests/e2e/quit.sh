#!/usr/bin/env bash
# Every way of ending the real program ends it with exit code 0 and without a word on standard
# error: "ESCI", the window manager's close request (the close box), and Alt+F4 through the
# window manager. Usage (under xvfb-run): quit.sh EXECUTABLE
source "$(dirname "$0")/lib.sh"

press_esci() { click Button1; }
close_through_window_manager() { wmctrl -i -c "$MAIN_WINDOW"; }
press_alt_f4() { xdotool key --clearmodifiers alt+F4; }

start_window_manager
for way in press_esci close_through_window_manager press_alt_f4; do
  start_app "$1"
  "$way"
  wait_exit 20
  expect_eq "$way: exit code" 0 "$EXIT_CODE"
  expect_eq "$way: standard error" "" "$(cat "$E2E_WORK/app.err")"
done

finish

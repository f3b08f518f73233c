#!/usr/bin/env bash
# The keyboard in the real window: Space, Return and keypad Enter press the focused button, and
# Return and Escape in a field press nothing, since neither button is the window's default or
# cancel button. Usage (under xvfb-run): keyboard.sh EXECUTABLE
source "$(dirname "$0")/lib.sh"

readonly QUARTER_CIRCLE=2.99570906810244

start_window_manager
start_app "$1"
set_text Edit3 0
set_text Edit4 2

# In a field: a calculation would write "1" into the empty choice field and a result into Edit2.
for key in Return KP_Enter Escape; do
  set_text Edit2 x
  click Edit3
  xdotool key --clearmodifiers "$key"
  sleep 0.3
  kill -0 "$APP_PID" 2>/dev/null || abort "$key in a field" "the program ended"
  expect_eq "$key in a field: Edit8" "" "$(read_text Edit8)"
  expect_eq "$key in a field: Edit2" x "$(read_text Edit2)"
done

# "Calcola", reached with Shift+Tab from the field after it in the tab order.
for key in space Return KP_Enter; do
  set_text Edit2 x
  click Edit3
  xdotool key --clearmodifiers shift+Tab "$key"
  expect_eq "$key on Calcola: Edit2" "$QUARTER_CIRCLE" "$(read_text Edit2)"
  if box=$(window_titled "$PROGRAM_TITLE" "$MAIN_WINDOW"); then
    fail "$key on Calcola" "an error box appeared"
    xdotool windowactivate --sync "$box" key Return || true
  fi
done
wmctrl -i -c "$MAIN_WINDOW"
wait_exit 20

# "ESCI", reached with Tab from the first field of the tab order, ends the program.
for key in space Return KP_Enter; do
  start_app "$1"
  click Edit2
  xdotool key --clearmodifiers Tab "$key"
  wait_exit 20
  expect_eq "$key on ESCI: exit code" 0 "$EXIT_CODE"
done

finish

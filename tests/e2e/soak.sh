#!/usr/bin/env bash
# Fifty presses of "Calcola" in the real window, each giving an error box that is dismissed in
# turn by Enter, Escape, Space and a mouse click on its OK button; the program still answers,
# calculates correctly and ends with exit code 0. Usage (under xvfb-run): soak.sh EXECUTABLE
source "$(dirname "$0")/lib.sh"

readonly PRESSES=50

# click_ok BOX: a left click on the box's single OK button, at its lower right corner.
click_ok() {
  local width height
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
  width=$WIDTH
  height=$HEIGHT
  xdotool mousemove --window "$1" --sync $((width - 50)) $((height - 19)) click 1
}

start_window_manager
start_app "$1"

# A fresh window: the empty lower limit fails every press in the same way.
closers=(Return Escape space mouse)
for ((press = 1; press <= PRESSES; press++)); do
  closer=${closers[$(((press - 1) % 4))]}
  # Away first: a synchronous move to where the pointer already is would wait for ever.
  xdotool mousemove --window "$MAIN_WINDOW" 1 1
  click Button2
  box=$(error_box)
  if [ -z "$box" ]; then
    fail "press $press" "no error box appeared"
    continue
  fi
  if [ "$closer" = mouse ]; then
    click_ok "$box"
  else
    xdotool windowactivate --sync "$box" 2>/dev/null || true
    xdotool key --clearmodifiers "$closer"
  fi
  until_true 100 window_gone "$box" || abort "press $press" "the box did not close by $closer"
  until_true 50 main_window_is_active || fail "press $press" "the main window is not active"
  kill -0 "$APP_PID" 2>/dev/null || abort "press $press" "the program ended"
  if [ $((press % 10)) -eq 0 ]; then
    note "$press presses at ${SECONDS}s"
  fi
done

# Still answering: a calculation, then "ESCI".
set_text Edit8 3
set_text Edit3 -1
set_text Edit4 1
set_text Edit5 10
click Button2
expect_eq "after the presses: Edit2" 1.48873667952733 "$(read_text Edit2)"
expect_eq "after the presses: Edit7" 1.49364989650889 "$(read_text Edit7)"
if box=$(window_titled "$PROGRAM_TITLE" "$MAIN_WINDOW"); then
  fail "after the presses" "an error box appeared"
fi
click Button1
wait_exit 20
expect_eq "exit code" 0 "$EXIT_CODE"

finish

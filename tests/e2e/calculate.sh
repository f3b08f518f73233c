#!/usr/bin/env bash
# "Calcola" in the real window: the inputs are typed, the button clicked, and every field read
# back as the user would copy it. Usage (under xvfb-run): calculate.sh EXECUTABLE
source "$(dirname "$0")/lib.sh"

start_window_manager
start_app "$1"

# The window as the desktop sees it: exact title, the program's title as the class that names
# its taskbar entry, the client size at 96 dpi, the icon.
expect_eq title INTEGRALE "$(xdotool getwindowname "$MAIN_WINDOW")"
expect_eq "window class" "\"$PROGRAM_TITLE\"" \
  "$(xprop -id "$MAIN_WINDOW" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", //p')"
expect_eq client-size "${CLIENT_WIDTH}x${CLIENT_HEIGHT}" \
  "$(xdotool getwindowgeometry "$MAIN_WINDOW" | sed -n 's/^ *Geometry: //p')"
xprop -id "$MAIN_WINDOW" _NET_WM_ICON | grep 'Icon (32 x 32)' >/dev/null ||
  fail icon "the window offers the desktop no 32 x 32 icon"

# Keys typed before any click land in the first field of the tab order, the closed-rule result.
xdotool type --clearmodifiers --delay 20 -- 7
expect_eq "first focus: Edit2" 7 "$(read_text Edit2)"

# Inputs: Edit8 Edit1 Edit3 Edit4 Edit5; then the texts every field must show afterwards:
# Edit8 Edit1 Edit5 Edit2 Edit6 Edit7. The results are those of the closed trapezoid, the open
# midpoint and their combination in 64-bit-significand arithmetic, to 15 digits.
cases=(
  "gauss|3||-1|1|10|3||10|1.48873667952733|1.49610650499966|1.49364989650889"
  "quarter circle, N defaulted|||0|2||1||4|2.99570906810244|3.18392922061191|3.12118916977542"
  "choice clamped to 5, x^2|9|2|0|1|3|5|2|3|0.351851851851852|0.324074074074074|0.333333333333333"
  "leading zero, negative steps|03||0|1|-3|3||-3|-0.227979906861907|0|-0.0759933022873024"
)

for row in "${cases[@]}"; do
  IFS='|' read -r name in8 in1 in3 in4 in5 want8 want1 want5 want2 want6 want7 <<<"$row"
  enter_inputs "$in8" "$in1" "$in3" "$in4" "$in5"
  click Button2
  expect_eq "$name: Edit8" "$want8" "$(read_text Edit8)"
  expect_eq "$name: Edit1" "$want1" "$(read_text Edit1)"
  expect_eq "$name: Edit5" "$want5" "$(read_text Edit5)"
  expect_eq "$name: Edit2" "$want2" "$(read_text Edit2)"
  expect_eq "$name: Edit6" "$want6" "$(read_text Edit6)"
  expect_eq "$name: Edit7" "$want7" "$(read_text Edit7)"
  if box=$(window_titled "$PROGRAM_TITLE" "$MAIN_WINDOW"); then
    fail "$name" "an error box appeared"
    xdotool windowactivate --sync "$box" key Return || true
  fi
done

finish

#!/usr/bin/env bash
# Errors of "Calcola" in the real window: the box appears with the program's title as caption,
# holds the main window off while it is shown, gives its text to Ctrl+C, closes with Enter,
# Escape or Space, and hands the focus back to the main window, which then calculates correctly
# again. Usage (under xvfb-run): error_box.sh EXECUTABLE
source "$(dirname "$0")/lib.sh"

readonly SILVER=C0C0C0

# Whether a field is shown: a pixel of its own background, just inside its right border.
field_shows() {
  local x=$((CONTROL_LEFT[$1] + $2 - 5)) y=$((CONTROL_TOP[$1] + 12))
  import -window "$MAIN_WINDOW" -crop "1x1+$x+$y" +repage -depth 8 txt:- 2>/dev/null |
    grep -i "#$3" >/dev/null
}
edit1_state() {
  if field_shows Edit1 33 "$SILVER"; then
    echo "shown '$(read_text Edit1)'"
  else
    echo hidden
  fi
}

# box_text_has BOX-TEXT LINE: whether one line of the copied text is LINE (blanks around it and
# carriage returns aside).
box_text_has() {
  printf '%s\n' "$1" | tr -d '\r' | sed 's/^ *//; s/ *$//' | grep -xF -- "$2" >/dev/null
}

start_window_manager
start_app "$1"

# Inputs: Edit8 Edit1 Edit3 Edit4 Edit5; the key that closes the box; the box's message; then
# Edit8, Edit5 and Edit1 as the failed calculation leaves them. Each message differs from the one
# before, so that every copy shows.
cases=(
  "fresh window, a empty||||||Return|'' is not a valid floating point value.|1||shown '0'"
  "bad exponent with choice 1|1|abc|0|1|4|Escape|'abc' is not a valid integer value.|1|4|shown 'abc'"
  "zero steps|3||0|1|0|space|Floating point division by zero.|3|0|shown '0'"
  "sinc at 0|2||0|1|4|Return|Invalid floating point operation.|2|4|hidden"
)

for row in "${cases[@]}"; do
  IFS='|' read -r name in8 in1 in3 in4 in5 key message want8 want5 want1 <<<"$row"
  enter_inputs "$in8" "$in1" "$in3" "$in4" "$in5"
  click Button2
  box=$(error_box)
  if [ -z "$box" ]; then
    fail "$name" "no error box titled $PROGRAM_TITLE appeared"
    continue
  fi

  # A click on "ESCI" must not reach the main window while the box is up.
  click Button1
  sleep 0.5
  kill -0 "$APP_PID" 2>/dev/null || abort "$name" "a click on ESCI behind the box ended the program"

  xdotool windowactivate --sync "$box" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+c
  copied=""
  for ((tries = 0; tries < 100; tries++)); do
    copied=$(clipboard)
    ! box_text_has "$copied" "$message" || break
    sleep 0.1
  done
  box_text_has "$copied" "$message" || fail "$name" "Ctrl+C copied '$copied', not '$message'"
  box_text_has "$copied" "$PROGRAM_TITLE" || fail "$name" "no caption in the copy: '$copied'"
  box_text_has "$copied" OK || fail "$name" "no button in the copy: '$copied'"

  xdotool key --clearmodifiers "$key"
  until_true 100 window_gone "$box" || abort "$name" "the box did not close with $key"
  until_true 50 main_window_is_active || fail "$name" "the main window is not active after the box"
  kill -0 "$APP_PID" 2>/dev/null || abort "$name" "the program ended"

  expect_eq "$name: Edit8" "$want8" "$(read_text Edit8)"
  expect_eq "$name: Edit5" "$want5" "$(read_text Edit5)"
  expect_eq "$name: Edit1" "$want1" "$(edit1_state)"
done

# After the faults, the same window calculates as a fresh one would: no flag or register of the
# floating-point unit is left over, and Edit1 (hidden by the last failure) is back and empty.
set_text Edit8 3
set_text Edit3 -1
set_text Edit4 1
set_text Edit5 10
click Button2
expect_eq "after the errors: Edit2" 1.48873667952733 "$(read_text Edit2)"
expect_eq "after the errors: Edit6" 1.49610650499966 "$(read_text Edit6)"
expect_eq "after the errors: Edit7" 1.49364989650889 "$(read_text Edit7)"
expect_eq "after the errors: Edit1" "shown ''" "$(edit1_state)"
if box=$(window_titled "$PROGRAM_TITLE" "$MAIN_WINDOW"); then
  fail "after the errors" "an error box appeared"
fi

finish

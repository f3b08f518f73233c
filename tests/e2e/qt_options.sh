#!/usr/bin/env bash
# The program takes no arguments: started with Qt's own options, which would retitle, resize,
# restyle, mirror or move the window, it shows the very window it shows without them, pixel for
# pixel. Usage (under xvfb-run): qt_options.sh EXECUTABLE
source "$(dirname "$0")/lib.sh"

# picture FILE: the client area with a text in a field (which a mirrored window would align to
# the right) and the focus on "Calcola", so that no cursor blinks in the picture.
picture() {
  set_text Edit5 12
  click Edit3
  xdotool key --clearmodifiers shift+Tab
  sleep 0.5
  import -window "$MAIN_WINDOW" "$1" 2>/dev/null || abort picture "cannot take $1"
}

# close_app CASE: closes the window as its close box does, and waits for the end.
close_app() {
  wmctrl -i -c "$MAIN_WINDOW"
  wait_exit 20
  expect_eq "$1: exit code" 0 "$EXIT_CODE"
}

start_window_manager

start_app "$1"
picture "$E2E_WORK/plain.png"
close_app "no options"

style="$E2E_WORK/style.qss"
printf 'QWidget { background-color: #000000; color: #00FF00; }\n' >"$style"
options=(-qwindowtitle Titolo -qwindowgeometry 100x100+0+0 -stylesheet "$style" -reverse
  -style Windows -platform offscreen -title Titolo -geometry 100x100)
start_app "$1" "${options[@]}"
expect_eq title INTEGRALE "$(xdotool getwindowname "$MAIN_WINDOW")"
expect_eq client-size "${CLIENT_WIDTH}x${CLIENT_HEIGHT}" \
  "$(xdotool getwindowgeometry "$MAIN_WINDOW" | sed -n 's/^ *Geometry: //p')"
picture "$E2E_WORK/options.png"
differing=$(compare -metric AE "$E2E_WORK/plain.png" "$E2E_WORK/options.png" null: 2>&1 || true)
if [ "$differing" != 0 ]; then
  cp "$E2E_WORK/plain.png" "$E2E_WORK/options.png" "${TMPDIR:-/tmp}/" 2>/dev/null || true
  fail picture "$differing pixels differ from the window without options (pictures copied to \
${TMPDIR:-/tmp}/plain.png and options.png)"
fi
close_app options

finish

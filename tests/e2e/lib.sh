# shellcheck shell=bash disable=SC2034
# Helpers of the end-to-end tests: the real executable in a real X server (started by xvfb-run),
# under openbox, driven by xdotool, its texts read back through the clipboard with xclip.
# Sourced by each test script; every wait is a bounded loop, so that a broken window fails the
# test instead of hanging it.

set -euo pipefail

# The window's client area and the places of its controls, in client pixels at 96 dpi.
readonly CLIENT_WIDTH=624 CLIENT_HEIGHT=371
declare -A CONTROL_LEFT=([Edit8]=144 [Edit1]=408 [Edit3]=115 [Edit4]=184 [Edit5]=304
  [Edit2]=304 [Edit6]=304 [Edit7]=304 [Button1]=24 [Button2]=304)
declare -A CONTROL_TOP=([Edit8]=96 [Edit1]=96 [Edit3]=128 [Edit4]=128 [Edit5]=152
  [Edit2]=224 [Edit6]=256 [Edit7]=296 [Button1]=328 [Button2]=184)

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
E2E_FAILURES=0
E2E_PIDS=()
E2E_WORK=$(mktemp -d)
MAIN_WINDOW=""
APP_PID=""
PROGRAM_TITLE=""

e2e_cleanup() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${E2E_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

note() { printf '%s\n' "$*" >&2; }

# fail CASE MESSAGE: records a failed check and goes on, so that one run reports every fault.
fail() {
  note "FAIL [$1]: $2"
  E2E_FAILURES=$((E2E_FAILURES + 1))
}

# expect_eq CASE WANT GOT
expect_eq() {
  if [ "$2" != "$3" ]; then
    fail "$1" "want '$2', got '$3'"
  fi
}

# abort CASE MESSAGE: a failure after which the rest of the script cannot run.
abort() {
  fail "$1" "$2"
  exit 1
}

finish() {
  if [ "$E2E_FAILURES" -ne 0 ]; then
    note "$E2E_FAILURES check(s) failed"
    exit 1
  fi
  note "all checks passed"
  exit 0
}

# until_true TENTHS COMMAND...: runs COMMAND every tenth of a second until it succeeds, at most
# TENTHS times.
until_true() {
  local tries=$1
  shift
  while [ "$tries" -gt 0 ]; do
    if "$@"; then
      return 0
    fi
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}

window_manager_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null
}

# Starts openbox with the tests' own configuration and waits until it manages the screen; a
# second try if the first one gave up (its log goes to standard error).
start_window_manager() {
  if [ -z "${DISPLAY:-}" ]; then
    abort setup "no DISPLAY: run this script under xvfb-run"
  fi
  export XDG_RUNTIME_DIR="$E2E_WORK/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  local attempt pid
  for attempt in 1 2; do
    openbox --sm-disable --config-file "$E2E_DIR/openbox-rc.xml" >"$E2E_WORK/openbox.log" 2>&1 &
    pid=$!
    E2E_PIDS+=("$pid")
    if until_true 200 window_manager_running; then
      return 0
    fi
    note "openbox, attempt $attempt, did not start:"
    cat "$E2E_WORK/openbox.log" >&2
    kill "$pid" 2>/dev/null || true
  done
  abort setup "openbox did not start"
}

# The bus that screen readers and programs meet on, registered on the session bus at once rather
# than when a desktop session would ask for it. Needs a session bus (dbus-run-session).
start_accessibility_bus() {
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    abort setup "no session bus: run this script under dbus-run-session"
  fi
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$E2E_WORK/at-spi.log" 2>&1 &
  E2E_PIDS+=("$!")
  until_true 100 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null 2>&1 || {
    cat "$E2E_WORK/at-spi.log" >&2
    abort setup "the accessibility bus did not start"
  }
}

# visible_windows NAME-REGEX: ids of the mapped windows whose title matches (xdotool matches
# without regard to case, so callers compare the exact title themselves).
visible_windows() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null || true
}

# window_titled TITLE [EXCEPT-ID]: the first mapped window whose title is exactly TITLE.
window_titled() {
  local id
  for id in $(visible_windows "^$1\$"); do
    if [ "$id" != "${2:-}" ] && [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
      printf '%s\n' "$id"
      return 0
    fi
  done
  return 1
}

# title_of PATH: the program's title by its own rule: the file name, cut at its first ".", every
# character after the first in lower case.
title_of() {
  local name=${1##*/}
  name=${name%%.*}
  printf '%s%s' "${name:0:1}" "$(printf '%s' "${name:1}" | tr '[:upper:]' '[:lower:]')"
}

# start_app EXECUTABLE [ARGUMENT...]: starts the program and waits for its main window
# "INTEGRALE"; sets APP_PID, MAIN_WINDOW and PROGRAM_TITLE, the caption its error boxes must have.
start_app() {
  export QT_QPA_PLATFORM=xcb
  PROGRAM_TITLE=$(title_of "$1")
  "$@" >"$E2E_WORK/app.out" 2>"$E2E_WORK/app.err" &
  APP_PID=$!
  E2E_PIDS+=("$APP_PID")
  MAIN_WINDOW=""
  local tries=150
  while [ "$tries" -gt 0 ] && [ -z "$MAIN_WINDOW" ]; do
    MAIN_WINDOW=$(window_titled INTEGRALE || true)
    kill -0 "$APP_PID" 2>/dev/null || break
    [ -n "$MAIN_WINDOW" ] || sleep 0.1
    tries=$((tries - 1))
  done
  if [ -z "$MAIN_WINDOW" ]; then
    note "standard error of the program:"
    cat "$E2E_WORK/app.err" >&2
    abort start "the window INTEGRALE did not appear"
  fi
  xdotool windowactivate --sync "$MAIN_WINDOW" 2>/dev/null || true
  until_true 100 main_window_is_active || abort start "the window INTEGRALE did not become active"
}

main_window_is_active() {
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$MAIN_WINDOW" ]
}

# wait_exit SECONDS: waits for the program to end and sets EXIT_CODE to its exit code, or to
# "timeout" if it did not end (it is killed then). Not for a command substitution: only this
# shell can wait for its child.
wait_exit() {
  local tries=$(($1 * 10))
  while [ "$tries" -gt 0 ] && kill -0 "$APP_PID" 2>/dev/null; do
    sleep 0.1
    tries=$((tries - 1))
  done
  EXIT_CODE=0
  if kill -0 "$APP_PID" 2>/dev/null; then
    kill "$APP_PID" 2>/dev/null || true
    wait "$APP_PID" 2>/dev/null || true
    EXIT_CODE=timeout
    return 0
  fi
  wait "$APP_PID" || EXIT_CODE=$?
}

# click CONTROL: a left click a few pixels inside the control, as a user would make it. With
# --sync xdotool waits until the pointer has moved, which at the place where it already is takes
# its whole time-out: a second click on a control moves one pixel aside. The place is kept in a
# file, since reads run in subshells.
click() {
  local x=$((CONTROL_LEFT[$1] + 6)) y=$((CONTROL_TOP[$1] + 6))
  if [ "$(cat "$E2E_WORK/pointer" 2>/dev/null)" = "$x,$y" ]; then
    x=$((x + 1))
  fi
  printf '%s' "$x,$y" >"$E2E_WORK/pointer"
  xdotool mousemove --window "$MAIN_WINDOW" --sync "$x" "$y" click 1
}

# set_text FIELD TEXT: replaces the field's text by typing.
set_text() {
  click "$1"
  xdotool key --clearmodifiers ctrl+a BackSpace
  if [ -n "$2" ]; then
    xdotool type --clearmodifiers --delay 20 -- "$2"
  fi
}

# enter_inputs CHOICE EXPONENT A B STEPS: types the five inputs of a calculation.
enter_inputs() {
  set_text Edit8 "$1"
  set_text Edit1 "$2"
  set_text Edit3 "$3"
  set_text Edit4 "$4"
  set_text Edit5 "$5"
}

clipboard() {
  timeout 5 xclip -o -selection clipboard 2>/dev/null || true
}

# read_text FIELD: the field's text, copied with Ctrl+A, Ctrl+C. A marker of its own is typed at
# the end first and removed afterwards, so that each copy differs from the clipboard's previous
# content (even for an empty field) and the wait for it has a definite end.
READ_COUNT=0
read_text() {
  READ_COUNT=$((READ_COUNT + 1))
  local marker="~${READ_COUNT}~"
  click "$1"
  xdotool key --clearmodifiers End
  xdotool type --clearmodifiers --delay 20 -- "$marker"
  xdotool key --clearmodifiers ctrl+a ctrl+c
  local text="" tries=100
  while [ "$tries" -gt 0 ]; do
    text=$(clipboard)
    [ "${text%"$marker"}" = "$text" ] || break
    sleep 0.1
    tries=$((tries - 1))
  done
  xdotool key --clearmodifiers End
  local i
  for ((i = 0; i < ${#marker}; i++)); do
    xdotool key --clearmodifiers BackSpace
  done
  if [ "${text%"$marker"}" = "$text" ]; then
    printf '<unreadable: clipboard %q>' "$text"
    return 0
  fi
  printf '%s' "${text%"$marker"}"
}

# error_box: waits for the error box (a window titled PROGRAM_TITLE besides the main window) and
# prints its id; prints nothing when none appears.
error_box() {
  local tries=100 box=""
  while [ "$tries" -gt 0 ]; do
    box=$(window_titled "$PROGRAM_TITLE" "$MAIN_WINDOW" || true)
    [ -z "$box" ] || break
    sleep 0.1
    tries=$((tries - 1))
  done
  printf '%s' "$box"
}

window_gone() {
  ! xdotool search --onlyvisible --name . 2>/dev/null | grep -x "$1" >/dev/null
}

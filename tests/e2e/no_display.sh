#!/usr/bin/env bash
# Started where there is no display at all, the program says that it cannot open its window and
# ends with exit code 1: no abort, no core dump. Qt's options on the command line change nothing,
# since the program takes no arguments: -platform offscreen does not open an invisible window.
# Usage: no_display.sh EXECUTABLE
source "$(dirname "$0")/lib.sh"

for arguments in "" "-platform offscreen"; do
  code=0
  # shellcheck disable=SC2086 # the options are words of their own
  (cd "$E2E_WORK" && ulimit -c 0 && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    timeout 60 "$1" $arguments >"$E2E_WORK/app.out" 2>"$E2E_WORK/app.err") || code=$?
  expect_eq "'$arguments': exit code" 1 "$code"
  if [ ! -s "$E2E_WORK/app.err" ]; then
    fail "'$arguments': standard error" "nothing said about the missing display"
  fi
  note "standard error of the program, arguments '$arguments':"
  cat "$E2E_WORK/app.err" >&2
done

finish

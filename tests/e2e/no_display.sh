#!/usr/bin/env bash
# Started where there is no display at all, the program says that it cannot open its window and
# ends with exit code 1: no abort, no core dump. Usage: no_display.sh EXECUTABLE
source "$(dirname "$0")/lib.sh"

code=0
(cd "$E2E_WORK" && ulimit -c 0 && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  timeout 60 "$1" >"$E2E_WORK/app.out" 2>"$E2E_WORK/app.err") || code=$?
expect_eq "exit code" 1 "$code"
if [ ! -s "$E2E_WORK/app.err" ]; then
  fail "standard error" "nothing said about the missing display"
fi
note "standard error of the program:"
cat "$E2E_WORK/app.err" >&2

finish

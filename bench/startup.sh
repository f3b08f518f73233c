#!/usr/bin/env bash
# The start-up figures: INTEGRALE and the minimal form (a label, a field with an accessible name
# and a button, each with text: bench/minimal_window.cpp), each started by the map probe on the
# same fresh Xvfb without a window manager, alternately, RUNS times; the medians of the time to
# the first mapped window and of the peak resident memory, as ratios, in the rows of the table
# that docs/performance.md ends with.
# Usage: bench/startup.sh BUILD_DIR [RUNS]
set -euo pipefail

build=$1
runs=${2:-11}
probe=$build/bench/integrale_map_probe
program=$build/app/integrale
baseline=$build/bench/integrale_minimal_window

display=:$((60 + RANDOM % 200))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done

export DISPLAY=$display XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
measured=() base=()
for _ in $(seq "$runs"); do
  measured+=("$("$probe" "$program")")
  base+=("$("$probe" "$baseline")")
done

median() {  # column $1 of the lines on stdin
  awk -v c="$1" '{print $c}' | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'
}
m_time=$(printf '%s\n' "${measured[@]}" | median 1)
m_mem=$(printf '%s\n' "${measured[@]}" | median 2)
b_time=$(printf '%s\n' "${base[@]}" | median 1)
b_mem=$(printf '%s\n' "${base[@]}" | median 2)

row() {  # label measured baseline unit goal
  awk -v l="$1" -v m="$2" -v b="$3" -v u="$4" -v g="$5" 'BEGIN {
    r = m / b
    printf "| %s | %.4g %s | %.4g %s | %.3f x | <= %s x | %s |\n", l, m, u, b, u, r, g, (r <= g ? "yes" : "**no**")
  }'
}
row "window mapped after start, Xvfb, no window manager, against the minimal form ($runs runs)" \
  "$m_time" "$b_time" ms 1.15
row "peak resident memory until then, against the minimal form" "$m_mem" "$b_mem" KiB 1.10

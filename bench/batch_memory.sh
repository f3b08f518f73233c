#!/usr/bin/env bash
# The peak resident memory of integrale-cli --batch on a million trivial lines, and the time to
# its first answer, as rows of the table that docs/performance.md ends with.
# Usage: bench/batch_memory.sh INTEGRALE_CLI
set -euo pipefail

cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "1\t\t0\t2\t4\n" }' >"$work/lines"
/usr/bin/time -f '%M' -o "$work/kb" "$cli" --batch "$work/lines" >/dev/null
kb=$(cat "$work/kb")
awk -v m="$kb" 'BEGIN {
  printf "| --batch, 10^6 trivial lines: peak resident memory | %d KiB | | | <= 16384 KiB | %s |\n", m, (m <= 16384 ? "yes" : "**no**")
}'
# The first answer of a file that one read takes whole, before the others are computed: the
# time from the start to the first line on the pipe.
start=$(date +%s%N)
"$cli" --batch "$work/lines" 2>/dev/null | head -n 1 >/dev/null || true
first_ms=$((($(date +%s%N) - start) / 1000000))
awk -v m="$first_ms" 'BEGIN {
  printf "| --batch, 10^6 trivial lines: first answer on the pipe after (for information) | %d ms | | | | |\n", m
}'

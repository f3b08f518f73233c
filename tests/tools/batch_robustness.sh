#!/usr/bin/env bash
# integrale-cli --batch at the edges of its input and output: a reader that goes away, a full
# disk, binary junk, lines of many megabytes, and a slow input. Each ends with a correct answer
# or a clear error, never a crash or a hang, in bounded memory.
# Usage: batch_robustness.sh INTEGRALE_CLI [MEMORY_LIMITS]
# MEMORY_LIMITS "off" skips the bounds on memory, which a sanitizer's own bookkeeping exceeds.
source "$(dirname "$0")/../e2e/lib.sh"
cli=$1
memory_limits=${2:-on}

# within_memory CASE KB LIMIT_KB
within_memory() {
  note "$1: $2 kB at most"
  if [ "$memory_limits" = on ] && [ "$2" -ge "$3" ]; then
    fail "$1: memory" "$2 kB, more than $3 kB"
  fi
}
work=$E2E_WORK
limit=(timeout 120)

gauss=$'1.48873667952733\t1.49610650499966\t1.49364989650889'
quarter=$'2.99570906810244\t3.18392922061191\t3.12118916977542'
for ((i = 0; i < 200000; i++)); do printf '3\t\t-1\t1\t10\n'; done >"$work/cases"

# A reader that stops early: the tool ends by SIGPIPE, quietly, as every filter does (141 in the
# shell); the reader has its first answer.
set +e
first=$("${limit[@]}" "$cli" --batch <"$work/cases" 2>"$work/err" | head -n 1)
status=("${PIPESTATUS[@]}")
set -e
expect_eq "broken pipe: status" "141" "${status[0]}"
expect_eq "broken pipe: first answer" "$gauss" "$first"
expect_eq "broken pipe: standard error" "" "$(cat "$work/err")"

# With SIGPIPE ignored, the closed pipe is a write error: reported, code 1.
set +e
(
  trap '' PIPE
  exec "${limit[@]}" "$cli" --batch <"$work/cases" 2>"$work/err"
) | head -n 1 >/dev/null
status=("${PIPESTATUS[@]}")
set -e
expect_eq "EPIPE: status" "1" "${status[0]}"
expect_eq "EPIPE: message" "integrale-cli: errore di scrittura: chi legge ha chiuso la pipe" "$(cat "$work/err")"

code=0
"${limit[@]}" "$cli" --batch <"$work/cases" >/dev/full 2>"$work/err" || code=$?
expect_eq "full disk: status" "1" "$code"
expect_eq "full disk: message" "integrale-cli: errore di scrittura: spazio esaurito sul disco" \
  "$(cat "$work/err")"

# Binary junk: one answer a line, each the window's error for that text.
head -c 4000000 /dev/urandom >"$work/junk"
code=0
"${limit[@]}" "$cli" --batch <"$work/junk" >"$work/junk.out" 2>"$work/err" || code=$?
expect_eq "junk: status" "0" "$code"
lines=$(tr -dc '\n' <"$work/junk" | wc -c)
[ "$(tail -c 1 "$work/junk" | od -An -c | tr -d ' ')" = '\n' ] || lines=$((lines + 1))
expect_eq "junk: one answer a line" "$lines" "$(wc -l <"$work/junk.out")"
expect_eq "junk: standard error" "" "$(cat "$work/err")"
# The answers quote the junk's bytes escaped: valid UTF-8, no control byte but the tabs.
iconv -f UTF-8 -t UTF-8 <"$work/junk.out" >/dev/null 2>&1 ||
  fail "junk: answers" "not valid UTF-8"
controls=$(tr -d '\n\t' <"$work/junk.out" | LC_ALL=C tr -dc '\000-\037\177' | wc -c)
expect_eq "junk: raw control bytes in the answers" "0" "$controls"

# A byte-order mark that arrives in two reads: the first line still reads as if it had none.
mark=$({ printf '\xEF'; sleep 0.2; printf '\xBB\xBF3\t\t-1\t1\t10\n'; } | "${limit[@]}" "$cli" --batch)
expect_eq "mark across reads" "$gauss" "$mark"

# A line of 50 MB: a = 0 written with fifty million zeros, read whole and answered; then a
# junk line as long, refused by the over-long message; then an ordinary case.
{
  printf '1\t\t'
  head -c 50000000 /dev/zero | tr '\0' '0'
  printf '\t2\n'
  head -c 50000000 /dev/zero | tr '\0' 'x'
  printf '\n3\t\t-1\t1\t10\n'
} >"$work/long"
code=0
/usr/bin/time -f '%M' -o "$work/long.kb" "${limit[@]}" "$cli" --batch <"$work/long" \
  >"$work/long.out" 2>"$work/err" || code=$?
expect_eq "50 MB line: status" "0" "$code"
expect_eq "50 MB line: answers" \
  "$quarter"$'\n'"Format result longer than 4096 characters."$'\n'"$gauss" "$(cat "$work/long.out")"
within_memory "50 MB line" "$(cat "$work/long.kb")" 400000

# A line beyond the tool's limit of 64 MiB is answered without being held.
code=0
{
  head -c 200000000 /dev/zero | tr '\0' '7'
  printf '\n3\t\t-1\t1\t10\n'
} | /usr/bin/time -f '%M' -o "$work/huge.kb" "${limit[@]}" "$cli" --batch >"$work/huge.out" ||
  code=$?
expect_eq "200 MB line: status" "0" "$code"
expect_eq "200 MB line: answers" "Riga di oltre 67108864 byte: non letta."$'\n'"$gauss" \
  "$(cat "$work/huge.out")"
within_memory "200 MB line" "$(cat "$work/huge.kb")" 200000

# A million cases in bounded memory.
for ((i = 0; i < 5; i++)); do cat "$work/cases"; done >"$work/million"
code=0
/usr/bin/time -f '%M' -o "$work/million.kb" "${limit[@]}" "$cli" --batch <"$work/million" |
  sort | uniq -c >"$work/million.out" || code=$?
expect_eq "a million cases: status" "0" "$code"
expect_eq "a million cases: answers" "1000000 $gauss" "$(sed 's/^ *//' "$work/million.out")"
within_memory "a million cases" "$(cat "$work/million.kb")" 100000

# A slow input: each answer comes while the input is still open. The tool talks through two named
# pipes, and its process id is kept at once: a coprocess's variables vanish when the shell reaps
# it, which can happen before the script reads them. This side opens the pipes for reading and
# writing, so that no open waits for the other side.
mkfifo "$work/slow.in" "$work/slow.out"
"${limit[@]}" "$cli" --batch <"$work/slow.in" >"$work/slow.out" &
slow_pid=$!
exec {to_tool}<>"$work/slow.in" {from_tool}<>"$work/slow.out"
printf '3\t\t-1\t1\t10\n' >&"$to_tool"
answer=""
read -r -t 60 answer <&"$from_tool" || true
expect_eq "streamed answer" "$gauss" "$answer"
printf '1\t\t0\t2\n' >&"$to_tool"
read -r -t 60 answer <&"$from_tool" || true
expect_eq "second streamed answer" "$quarter" "$answer"
exec {to_tool}>&-
wait "$slow_pid" || fail "streamed: status" "the tool failed"
exec {from_tool}<&-

# From a regular file, which one read takes whole: a fast line followed by four that take many
# seconds each gets its answer while the slow ones are still being computed.
{
  printf '3\t\t-1\t1\t10\n'
  for ((i = 0; i < 4; i++)); do printf '2\t\t1\t2\t2147483647\n'; done
} >"$work/slow"
# The process id is kept at once, as above; the coprocess's output is read through a copy of its
# descriptor, which its variables' vanishing leaves open.
coproc slow { exec "${limit[@]}" "$cli" --batch "$work/slow"; }
slow_pid=$slow_PID
exec {from_slow}<&"${slow[0]}"
answer=""
read -r -t 60 answer <&"$from_slow" || true
expect_eq "fast line before slow ones: answer" "$gauss" "$answer"
if ! kill -0 "$slow_pid" 2>/dev/null; then
  status=0
  wait "$slow_pid" 2>/dev/null || status=$?
  fail "fast line before slow ones" "the tool ended (status $status) before its slow lines"
fi
kill "$slow_pid" 2>/dev/null || true
wait "$slow_pid" 2>/dev/null || true
exec {from_slow}<&-

finish

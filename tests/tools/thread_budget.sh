#!/usr/bin/env bash
# The threads of integrale-cli during a long calculation and a long batch: never more compute
# threads than the budget that -j, INTEGRALE_THREADS, OMP_NUM_THREADS or the cores give, first to
# last. The pool's threads are named integrale-pool; the tool's own are the main thread and, for
# --batch on more than one thread, its writer.
# Usage: thread_budget.sh INTEGRALE_CLI
source "$(dirname "$0")/../e2e/lib.sh"
cli=$1
work=$E2E_WORK

# most_threads ENVIRONMENT... -- ARGUMENTS...: "ALL POOL", the most threads of the tool and of
# its pool seen at once while it runs (a sample every 20 ms or so), for about a second.
most_threads() {
  local environment=()
  while [ "$1" != "--" ]; do environment+=("$1"); shift; done
  shift
  env -u INTEGRALE_THREADS -u OMP_NUM_THREADS "${environment[@]}" "$cli" "$@" \
    <"$work/slow_lines" >/dev/null 2>&1 &
  local pid=$! all=0 pool=0 now_all now_pool
  for ((i = 0; i < 60; i++)); do
    [ -d "/proc/$pid/task" ] || break
    now_all=$(ls "/proc/$pid/task" 2>/dev/null | wc -l)
    now_pool=$(cat /proc/$pid/task/*/comm 2>/dev/null | grep -c '^integrale-pool$' || true)
    ((now_all > all)) && all=$now_all
    ((now_pool > pool)) && pool=$now_pool
    sleep 0.02
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$all $pool"
}

# Each rule of this case runs for seconds on one core, in blocks shared among the pool.
long=(-f 2 -a 1 -b 2 -N 2000000000)
for ((i = 0; i < 4; i++)); do printf '2\t\t1\t2\t2000000000\n'; done >"$work/slow_lines"

# The case, its environment, the command line, and the most threads: of the tool, of the pool.
check() {
  local name=$1 want=$2
  shift 2
  expect_eq "$name" "$want" "$(most_threads "$@")"
}
check "INTEGRALE_THREADS=1" "1 0" INTEGRALE_THREADS=1 -- "${long[@]}"
check "OMP_NUM_THREADS=1" "1 0" OMP_NUM_THREADS=1 -- "${long[@]}"
check "INTEGRALE_THREADS before OMP_NUM_THREADS" "1 0" INTEGRALE_THREADS=1 OMP_NUM_THREADS=2 -- \
  "${long[@]}"
check "a junk INTEGRALE_THREADS leaves OMP_NUM_THREADS" "1 0" INTEGRALE_THREADS=tanti \
  OMP_NUM_THREADS=1 -- "${long[@]}"
check "-j before the environment" "2 1" INTEGRALE_THREADS=1 -- -j 2 "${long[@]}"
check "INTEGRALE_THREADS=2" "2 1" INTEGRALE_THREADS=2 -- "${long[@]}"
check "--batch, INTEGRALE_THREADS=1" "1 0" INTEGRALE_THREADS=1 -- --batch
check "--batch, OMP_NUM_THREADS=1" "1 0" OMP_NUM_THREADS=1 -- --batch
# Two workers as jobs of the pool, the reader and the writer: two compute threads.
check "--batch -j 2" "4 2" -- --batch -j 2
finish

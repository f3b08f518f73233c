"""The module's compute threads: a long call under INTEGRALE_THREADS=1 or OMP_NUM_THREADS=1 (as
Dask's nanny sets it in each worker) computes on the calling thread alone, and with a budget of
two on one pool thread beside it. Each case runs in a fresh interpreter, since the budget is read
when the module first computes."""

import os
import subprocess
import sys
import textwrap

import pytest

# Counts the pool's threads (named integrale-pool) while a long call runs on another thread:
# the call releases the GIL, so this one keeps looking.
PROBE = textwrap.dedent("""
    import os, sys, threading, time
    import integrale

    def pool_threads():
        count = 0
        for task in os.listdir("/proc/self/task"):
            try:
                with open(f"/proc/self/task/{task}/comm") as comm:
                    count += comm.read().strip() == "integrale-pool"
            except OSError:
                pass
        return count

    def most_during(call):
        done = threading.Event()
        worker = threading.Thread(target=lambda: (call(), done.set()))
        worker.start()
        most = 0
        while not done.wait(0.01):
            most = max(most, pool_threads())
        worker.join()
        return max(most, pool_threads())

    calls = {
        "text": lambda: integrale.text_rules("2", "1", "2", "6000000"),
        "rules": lambda: integrale.trapezoid(2, 1.0, 2.0, 6000000),
        "one worker": lambda: integrale.trapezoid(2, 1.0, 2.0, 6000000, workers=1),
        "two workers": lambda: integrale.trapezoid(2, 1.0, 2.0, 6000000, workers=2),
        "a million workers": lambda: integrale.trapezoid(2, 1.0, 2.0, 6000000, workers=10**6),
        "all but one worker": lambda: integrale.trapezoid(2, 1.0, 2.0, 6000000, workers=-2),
        "every worker": lambda: integrale.trapezoid(2, 1.0, 2.0, 6000000, workers=-1),
        "table of one worker": lambda: integrale.table(2, 1.0, 2.0, 1000000, 2, workers=1),
        "batch of one worker": lambda: integrale.batch([["2", "", "1", "2", "6000000"]],
                                                       workers=1),
    }
    # The pool's threads stay once started: the calls run in the order given.
    print(*(most_during(calls[name]) for name in sys.argv[1:]))
""")


def pool_threads_seen(environment, calls=("text", "rules")):
    """The most pool threads seen during each of the calls, in their order."""
    env = {k: v for k, v in os.environ.items() if k not in ("INTEGRALE_THREADS", "OMP_NUM_THREADS")}
    env.update(environment)
    done = subprocess.run([sys.executable, "-c", PROBE, *calls], env=env, capture_output=True,
                          text=True, timeout=240, check=True)
    return done.stdout.split()


@pytest.mark.parametrize("environment, want", [
    ({"INTEGRALE_THREADS": "1"}, ["0", "0"]),
    ({"OMP_NUM_THREADS": "1"}, ["0", "0"]),
    ({"INTEGRALE_THREADS": "1", "OMP_NUM_THREADS": "4"}, ["0", "0"]),
    ({"INTEGRALE_THREADS": "uno", "OMP_NUM_THREADS": "1"}, ["0", "0"]),
    ({"INTEGRALE_THREADS": "2"}, ["1", "1"]),
])
def test_the_module_computes_on_no_more_threads_than_its_budget(environment, want):
    assert pool_threads_seen(environment) == want


# The cores the module counts for a negative workers=: those of the affinity mask, which the
# probe's interpreter inherits.
CORES = len(os.sched_getaffinity(0))


@pytest.mark.parametrize("environment, calls, want", [
    # workers= narrows the budget for its call alone, and comes before every variable.
    ({"INTEGRALE_THREADS": "2"},
     ("one worker", "table of one worker", "batch of one worker", "rules"), ["0", "0", "0", "1"]),
    ({"OMP_NUM_THREADS": "1"}, ("rules", "two workers", "text"), ["0", "1", "1"]),
    # -2 is every core but one, -1 every core: the caller's thread and the pool's beside it.
    ({"OMP_NUM_THREADS": "1"}, ("all but one worker", "every worker"),
     [str(max(CORES - 2, 0)), str(CORES - 1)]),
])
def test_workers_sets_the_threads_of_its_call(environment, calls, want):
    assert pool_threads_seen(environment, calls) == want


def test_workers_beyond_the_cores_get_the_cores():
    # The pool's threads stay once started: more than the cores would stay for good.
    cores = len(os.sched_getaffinity(0))
    [seen] = pool_threads_seen({}, ("a million workers",))
    assert int(seen) <= cores

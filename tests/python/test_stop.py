"""Every call that computes stops at SIGINT: KeyboardInterrupt comes out long before the work
would end, and the next call gives the same bits as before, on one thread and on the pool."""

import math
import signal
import threading
import time

import numpy as np
import pytest

import integrale
from conftest import real_bytes

# Far more than the time from the signal to the exception on a loaded machine, and far less than
# each call below would run for: about 10^8 evaluations, ten seconds or more.
BOUND = 2.0
LONG = 10**8

LONG_CALLS = [
    # name, the call
    ("one case on the pool", lambda: integrale.trapezoid(3, -1, 1, LONG)),
    ("one case on one thread", lambda: integrale.simpson(3, -1, 1, LONG, workers=1)),
    ("an expression", lambda: integrale.simpson("exp(-x^2)", -1, 1, LONG)),
    ("a function", lambda: integrale.simpson(lambda x: np.exp(-x * x), -1, 1, LONG)),
    ("a function of one number, node by node", lambda: integrale.simpson(math.exp, -1, 1, LONG)),
    ("a few large cases", lambda: integrale.rules(3, -1, 1, np.full(8, LONG // 8))),
    ("many cases", lambda: integrale.rules([1, 2, 3, 4, 5], 0.5, 1, np.full((1000, 5), 20000))),
    ("many cases on one thread",
     lambda: integrale.midpoint(2, 0.5, 30, np.full(2000, LONG // 2000), workers=1)),
    ("the table", lambda: integrale.table(2, 0.5, 30, 2**14, 12)),
    # x^x^...^x of 2047 levels: its true value is seconds an evaluation at 50 digits.
    ("a true value", lambda: integrale.exact("^".join(["x"] * 2047), 0.5, 1, exact_budget=60)),
    ("the table's true value",
     lambda: integrale.table("^".join(["x"] * 2047), 0.5, 1, 4, 1, exact_budget=60)),
    ("the failing node", lambda: integrale.failing_node(3, -1, 1, LONG)),
    ("texts", lambda: integrale.text_rules("3", "-1", "1", str(LONG))),
    ("a batch", lambda: integrale.batch([["3", "", "-1", "1", "100000"]] * 500)),
    ("integrals to a tolerance",
     lambda: integrale.quad("sin(1/x)", 0, np.ones(10**5), limit=20)),
    ("an integral of a function to a tolerance",
     lambda: integrale.quad(lambda x: np.sin(1 / x), 0, np.ones(10**4), limit=20)),
    ("a batch of numbers",
     lambda: integrale.batch([["3", "", "-1", "1", "100000"]] * 500, output="number")),
]


def seconds_to_stop(call, delay=0.3):
    """The time from a SIGINT sent to this thread while the call runs to its KeyboardInterrupt."""
    sent = []

    def interrupt():
        sent.append(time.monotonic())
        signal.pthread_kill(threading.main_thread().ident, signal.SIGINT)

    timer = threading.Timer(delay, interrupt)
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            call()
        return time.monotonic() - sent[0]
    finally:
        timer.join()


@pytest.mark.filterwarnings("ignore::integrale.PrecisionWarning")
@pytest.mark.parametrize("name,call", LONG_CALLS, ids=[name for name, _ in LONG_CALLS])
def test_a_long_call_stops_at_sigint_and_the_next_gives_the_same_bits(name, call):
    assert threading.current_thread() is threading.main_thread()
    n = np.arange(1, 300)
    before = [real_bytes(list(integrale.rules(4, -1, 2, n, workers=w))) for w in (1, None)]
    table_before = integrale.table(2, 0.5, 30, 1000, 3)
    assert seconds_to_stop(call) < BOUND, name
    assert [real_bytes(list(integrale.rules(4, -1, 2, n, workers=w))) for w in (1, None)] == before
    table_after = integrale.table(2, 0.5, 30, 1000, 3)
    assert real_bytes(table_after["simpson"].to_numpy()) == real_bytes(
        table_before["simpson"].to_numpy())
    assert integrale.text_rules("3", "-1", "1", "10").simpson == "1.49364989650889"


def test_a_signal_whose_handler_does_not_raise_lets_the_call_finish():
    seen = []
    earlier = signal.signal(signal.SIGUSR1, lambda *_: seen.append(True))
    try:
        timer = threading.Timer(0.05, signal.pthread_kill,
                                (threading.main_thread().ident, signal.SIGUSR1))
        timer.start()
        got = integrale.trapezoid(3, -1, 1, 3 * 10**6)
        timer.join()
    finally:
        signal.signal(signal.SIGUSR1, earlier)
    assert seen
    assert real_bytes(got) == real_bytes(integrale.trapezoid(3, -1, 1, 3 * 10**6))

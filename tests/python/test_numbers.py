"""The rules on numbers: bit for bit the window's values, broadcast like a ufunc, errors raised or
put beside NaN, the GIL released, memory flat."""

import resource
import threading

import numpy as np
import pytest
from hypothesis import given, settings, strategies as st

import integrale
from integrale import _core
from conftest import generated_cases, real_bytes

RULES = [integrale.trapezoid, integrale.midpoint, integrale.simpson]


def window_values(rows):
    """T, M and S as the window's Calculate holds them, per row of five texts."""
    return _core.window_values([list(map(str, row)) for row in rows])


def with_field_defaults(row):
    """The window's defaults of empty fields written out: the rules on numbers have none."""
    return [text or default for text, default in zip(row, ["1", "0", "", "", "4"])]


def test_rules_are_the_windows_values_bit_for_bit():
    rows = [with_field_defaults(row) for row in generated_cases(2000, seed=5)]
    window = window_values(rows)
    choice, exponent, a, b, steps = (np.array(column, dtype=object) for column in zip(*rows))
    values, texts = integrale.rules(choice, a, b, steps, exponent, errors="nan")
    ok = ~np.isnan(window[:, 0])
    assert ok.sum() > 500 and (~ok).sum() > 300
    assert list(texts == "") == list(ok)
    for column, rule in enumerate(values):
        assert real_bytes(rule[ok]) == real_bytes(window[ok, column])
    # Each rule alone gives the same bits as the three together.
    for column, rule in enumerate(RULES):
        alone, _ = rule(choice[ok], a[ok], b[ok], steps[ok], exponent[ok], errors="nan")
        assert real_bytes(alone) == real_bytes(window[ok, column])


decimal_texts = st.from_regex(r"\A-?[0-9]{1,4}(\.[0-9]{0,15})?(E-?[0-9]{1,2})?\Z")


@settings(max_examples=150, deadline=None)
@given(choice=st.integers(1, 5), exponent=st.integers(-6, 40), a=decimal_texts,
       b=decimal_texts, steps=st.integers(-3, 200))
def test_any_case_gives_the_windows_bits_or_its_error(choice, exponent, a, b, steps):
    row = [str(choice), str(exponent), a, b, str(steps)]
    [answer] = _core.run_field_cases([row])
    if answer.ok:
        got = integrale.rules(choice, a, b, steps, exponent)
        assert real_bytes(list(got)) == real_bytes(window_values([row])[0])
    else:
        with pytest.raises(integrale.Error) as raised:
            integrale.rules(choice, a, b, steps, exponent)
        assert (raised.value.window_class, str(raised.value)) == (answer.error_class.name,
                                                                  answer.error)


def test_a_float_is_its_binary_value_and_a_text_the_windows():
    as_float = integrale.trapezoid(3, 0.1, 1, 4)
    assert isinstance(as_float, np.longdouble)
    assert real_bytes(as_float) == real_bytes(integrale.trapezoid(3, np.float64(0.1), 1, 4))
    assert real_bytes(as_float) == real_bytes(
        integrale.trapezoid(3, np.longdouble(np.float64(0.1)), 1, 4))
    as_text = integrale.trapezoid(3, "0.1", "1", "4")
    assert real_bytes(as_text) == real_bytes(window_values([["3", "", "0.1", "1", "4"]])[0, 0])
    assert real_bytes(as_text) != real_bytes(as_float)
    # Integers of any size within 64 bits are exact; integer-valued floats count as integers.
    assert real_bytes(integrale.trapezoid(5, 0, 2**40 + 1, 3, 2)) == real_bytes(
        integrale.trapezoid(5, "0", "1099511627777", "3", "2"))
    assert integrale.trapezoid(5, 0, 1, 4.0, 2.0) == integrale.trapezoid(5, 0, 1, 4, 2)


@pytest.mark.parametrize("shapes", [
    # choice, a, b, n, exponent
    [(), (), (), (), ()],
    [(), (7,), (), (), ()],
    [(5,), (), (), (), ()],
    [(), (3, 1), (1, 4), (), ()],
    [(2, 1, 1), (), (3, 1), (4,), ()],
    [(), (0,), (), (), ()],
    [(), (), (), (2, 3), (1, 3)],
])
def test_rules_broadcast_like_a_ufunc(shapes):
    rng = np.random.default_rng(len(shapes) + sum(map(len, shapes)))
    choice = rng.integers(1, 6, size=shapes[0]) if shapes[0] else 3
    a = rng.uniform(-1.9, 0, size=shapes[1]).astype(np.longdouble)
    b = rng.uniform(0.1, 1.9, size=shapes[2])
    n = rng.integers(1, 50, size=shapes[3])
    exponent = rng.integers(0, 9, size=shapes[4])
    expected_shape = np.broadcast_shapes(*shapes)
    values = integrale.rules(choice, a, b, n, exponent)
    for rule in values:
        assert np.shape(rule) == expected_shape and np.asarray(rule).dtype == np.longdouble
    inputs = np.broadcast_arrays(np.asarray(choice), a, b, n, exponent)
    for index in np.ndindex(expected_shape):
        one = integrale.rules(*(x[index] for x in inputs))
        assert real_bytes([rule[index] for rule in values]) == real_bytes(list(one)), index


def test_errors_nan_puts_nan_and_texts_where_cases_fail():
    a = np.array([0, 0, "x", -3, 0, 0], dtype=object)
    n = np.array([4, 0, 4, 4, 4, 2**31])
    values, texts = integrale.rules(1, a, 1, n, errors="nan")
    assert list(texts) == ["", "Floating point division by zero.",
                           "'x' is not a valid floating point value.",
                           "Invalid floating point operation.", "",
                           "'2147483648' is not a valid integer value."]
    for rule in values:
        assert list(np.isnan(rule)) == [False, True, True, True, False, True]
        assert rule[0] == rule[4]
    one, text = integrale.simpson(2, 0, 1, 4, errors="nan")
    assert np.isnan(one) and text == "Invalid floating point operation."


@pytest.mark.parametrize("field,value,text", [
    # the field of calculate the number stands for, the number, the text the window reads
    ("steps", 2**31, "2147483648"),
    ("steps", 2.5, "2.5"),
    ("exponent", -2**40, "-1099511627776"),
    ("b", float("inf"), "inf"),
    ("a", np.longdouble("nan"), "nan"),
    # Its message would pass the window's 4096 bytes: the window then says so instead.
    pytest.param("steps", 10**4070, "1" + "0" * 4070, id="steps-of-4071-digits"),
])
def test_a_number_no_field_holds_is_rejected_as_its_text_would_be(field, value, text):
    numbers = {"choice": 3, "a": 0, "b": 1, "steps": 4, "exponent": 0, field: value}
    with pytest.raises(integrale.ConvertError) as raised:
        integrale.rules(numbers["choice"], numbers["a"], numbers["b"], numbers["steps"],
                        numbers["exponent"])
    texts = {name: str(number) for name, number in numbers.items()}
    with pytest.raises(integrale.ConvertError) as by_window:
        integrale.calculate(**{**texts, field: text})
    assert str(raised.value) == str(by_window.value)


RAISE_CASES = [
    # arguments, the class of the first failure in array order
    (dict(choice=1, a=[0, 0, -3], b=1, n=[4, 0, 4]), integrale.ZeroDivideError),
    (dict(choice=1, a=[0, -3, 0], b=1, n=[4, 4, 0]), integrale.InvalidOperationError),
    (dict(choice=5, a=0, b=[1, 1E10], n=4, exponent=[2, 4000]), integrale.FloatOverflowError),
    (dict(choice=3, a=[0, "1,5"], b=1, n=4), integrale.ConvertError),
    (dict(choice=3, a=0, b=[1, float("inf")], n=4), integrale.ConvertError),
    (dict(choice=3, a=0, b=1, n=[4, 2.5]), integrale.ConvertError),
    (dict(choice=[3, "x"], a=0, b=1, n=4), integrale.ConvertError),
]


@pytest.mark.parametrize("arguments,cls", RAISE_CASES)
def test_errors_raise_raises_the_first_failure_in_array_order(arguments, cls):
    with pytest.raises(cls) as raised:
        integrale.rules(**arguments)
    _, texts = integrale.rules(**arguments, errors="nan")
    assert str(raised.value) == next(text for text in texts if text)


def test_only_the_rule_asked_for_runs():
    # sin(x)/x at 0: a node of the closed rule over [-1, 1] with N = 2, not of the open one.
    with pytest.raises(integrale.InvalidOperationError):
        integrale.trapezoid(2, -1, 1, 2)
    assert integrale.midpoint(2, -1, 1, 2) > 0
    with pytest.raises(integrale.InvalidOperationError):
        integrale.simpson(2, -1, 1, 2)


@pytest.mark.parametrize("arguments,exception", [
    (dict(choice=3, a=0, b=1, n=4, errors="ignore"), ValueError),
    (dict(choice=3, a=True, b=1, n=4), TypeError),
    (dict(choice=3, a=0, b=1, n=np.array([1 + 2j])), TypeError),
])
def test_bad_arguments_are_refused(arguments, exception):
    with pytest.raises(exception):
        integrale.rules(**arguments)


def test_an_error_of_another_kind_on_the_pools_threads_fails_only_its_case():
    # A choice outside the table is refused by the library with a C++ exception that is not one
    # of the window's; on the pool's threads (many cases) it must come back as each case's
    # failure, never end the interpreter.
    count = 1000
    choice = np.where(np.arange(count) % 2 == 0, 9, 3).astype(np.int32)
    zeros = np.zeros(count, dtype=np.int32)
    a = np.zeros(count, dtype=np.longdouble)
    b = np.ones(count, dtype=np.longdouble)
    steps = np.full(count, 4, dtype=np.int32)
    closed, _, _, failures = _core.run_rules(choice, zeros, a, b, steps, _core.RuleSet.All,
                                             False)
    assert [f.index for f in failures] == list(range(0, count, 2))
    assert {(f.error_class, f.error) for f in failures} == {
        (_core.ErrorClass.Exception, "the function choice is a number from 1 to 5.")}
    assert np.isnan(closed[::2]).all() and real_bytes(closed[1::2]) == real_bytes(
        np.full(count // 2, integrale.trapezoid(3, 0, 1, 4)))
    # The rule set is one of its enumeration's, not any integer.
    with pytest.raises(TypeError):
        _core.run_rules(choice, zeros, a, b, steps, 3, False)


def test_the_gil_is_released_while_the_rules_run():
    def python_ran_during_the_rules():
        started = threading.Event()
        finished = []

        def long_calculation():
            started.set()
            integrale.trapezoid(3, -1, 1, 5_000_000)
            finished.append(True)

        worker = threading.Thread(target=long_calculation)
        worker.start()
        started.wait()
        # Python code of this thread runs while the other one is inside the rules.
        total = sum(range(10_000))
        ran_during = not finished
        worker.join()
        assert total == 49_995_000
        return ran_during

    # With the GIL held this thread never runs before the rules end; with it released it does,
    # unless a loaded machine keeps this thread off the processor for the whole call: a few tries.
    assert any(python_ran_during_the_rules() for _ in range(5))


def resident_bytes():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * resource.getpagesize()


def test_memory_stays_flat_over_many_calls():
    def calls():
        for i in range(2000):
            integrale.rules(3, -1, 1, 10 + i % 7)
            integrale.rules(2, [0.0, 1.0], 2, 3, errors="nan")
            try:
                integrale.calculate("5", "-1", "0", "1")
            except ZeroDivisionError:
                pass
        integrale.batch([["3", "", "x", "1"], ["3", "", "0", "1"]] * 2000)

    calls()
    before = resident_bytes()
    calls()
    calls()
    assert resident_bytes() - before < 4 << 20

"""The rules on numbers: bit for bit the window's values, broadcast like a ufunc, errors raised or
put beside NaN, arguments checked, the GIL released, memory flat."""

import resource
import threading

import numpy as np
import pandas as pd
import pytest
from hypothesis import given, settings, strategies as st

import integrale
from integrale import _core
from conftest import generated_cases, real_bytes, window_choices, window_values

RULES = [integrale.trapezoid, integrale.midpoint, integrale.simpson]


def with_field_defaults(row):
    """The window's defaults of empty fields written out: the rules on numbers have none."""
    return [text or default for text, default in zip(row, ["1", "0", "", "", "4"])]


def test_rules_are_the_windows_values_bit_for_bit():
    rows = [with_field_defaults(row) for row in generated_cases(2000, seed=5)]
    # A choice's text is an expression in the rules: the window's choices as numbers.
    _, read = window_choices([row[0] for row in rows])
    rows = [row for row, ok in zip(rows, read) if ok]
    window = window_values(rows)
    choice, exponent, a, b, steps = (np.array(column, dtype=object) for column in zip(*rows))
    choice = window_choices(choice)[0]
    values = integrale.rules(choice, a, b, steps, exponent, errors="coerce", nodes="walk")
    ok = ~np.isnan(window[:, 0])
    assert ok.sum() > 500 and (~ok).sum() > 300
    assert list(values.success) == list(ok) == list(values.error == "")
    for column, rule in enumerate(values):
        assert real_bytes(rule[ok]) == real_bytes(window[ok, column])
    # Each rule alone gives the same bits as the three together.
    for column, rule in enumerate(RULES):
        alone = rule(choice[ok], a[ok], b[ok], steps[ok], exponent[ok], errors="coerce", nodes="walk")
        assert real_bytes(alone) == real_bytes(window[ok, column])


decimal_texts = st.from_regex(r"\A-?[0-9]{1,4}(\.[0-9]{0,15})?(E-?[0-9]{1,2})?\Z")


@settings(max_examples=150, deadline=None)
@given(choice=st.integers(1, 5), exponent=st.integers(-6, 40), a=decimal_texts,
       b=decimal_texts, steps=st.integers(-3, 200))
def test_any_case_gives_the_windows_bits_or_its_error(choice, exponent, a, b, steps):
    row = [str(choice), str(exponent), a, b, str(steps)]
    [answer] = _core.run_field_cases([row])
    if answer.error_class is None:
        got = integrale.rules(choice, a, b, steps, exponent, nodes="walk")
        assert real_bytes(list(got)) == real_bytes(window_values([row])[0])
    else:
        with pytest.raises(integrale.Error) as raised:
            integrale.rules(choice, a, b, steps, exponent, nodes="walk")
        assert (raised.value.window_class, raised.value.text) == (answer.error_class.name,
                                                                  answer.error)


def test_a_float_is_its_binary_value_and_a_text_the_windows():
    as_float = integrale.trapezoid(3, 0.1, 1, 4, nodes="walk")
    assert isinstance(as_float, np.longdouble)
    assert real_bytes(as_float) == real_bytes(integrale.trapezoid(3, np.float64(0.1), 1, 4, nodes="walk"))
    assert real_bytes(as_float) == real_bytes(
        integrale.trapezoid(3, np.longdouble(np.float64(0.1)), 1, 4, nodes="walk"))
    as_text = integrale.trapezoid(3, "0.1", "1", "4", nodes="walk")
    assert real_bytes(as_text) == real_bytes(window_values([["3", "", "0.1", "1", "4"]])[0, 0])
    assert real_bytes(as_text) != real_bytes(as_float)
    # Integers of any size within 64 bits are exact limits.
    assert real_bytes(integrale.trapezoid(5, 0, 2**40 + 1, 3, 2, nodes="walk")) == real_bytes(
        integrale.trapezoid(5, "0", "1099511627777", "3", "2", nodes="walk"))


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


def test_errors_coerce_puts_nan_and_the_errors_where_cases_fail():
    a = np.array([0, 0, "x", -3, 0], dtype=object)
    n = np.array([4, 0, 4, 4, 4])
    result = integrale.rules(1, a, 1, n, errors="coerce")
    assert list(result.error) == ["", "Floating point division by zero.",
                                  "'x' is not a valid floating point value.",
                                  "Invalid floating point operation.", ""]
    assert list(result.error_class) == ["", "EZeroDivide", "EConvertError", "EInvalidOp", ""]
    for rule in result:
        assert list(np.isnan(rule)) == [False, True, True, True, False]
        assert rule[0] == rule[4]
    one = integrale.rules(2, 0, 1, 4, errors="coerce")
    assert np.isnan(one.simpson) and one.error == "Invalid floating point operation."
    assert not one.success and integrale.rules(3, 0, 1, 4).success
    assert np.isnan(integrale.simpson(2, 0, 1, 4, errors="coerce"))


@pytest.mark.parametrize("field,value,text", [
    # the parameter of text_rules the value stands for, the value, the text the calculator reads
    ("b", float("inf"), "inf"),
    ("a", np.longdouble("nan"), "nan"),
    ("a", np.array([0, -np.inf]), "-inf"),
    # Its message would pass the calculator's 4096 bytes: it then says so instead.
    pytest.param("n", "1" + "0" * 4070, "1" + "0" * 4070, id="n-of-4071-digits"),
])
def test_a_value_no_field_holds_is_rejected_as_its_text_would_be(field, value, text):
    numbers = {"choice": 3, "a": 0, "b": 1, "n": 4, "exponent": 0, field: value}
    with pytest.raises(integrale.ConvertError) as raised:
        integrale.rules(**numbers)
    texts = {name: str(number) for name, number in numbers.items()}
    with pytest.raises(integrale.ConvertError) as by_calculator:
        integrale.text_rules(**{**texts, field: text})
    assert raised.value.text == by_calculator.value.text
    assert raised.value.parameter == field


RAISE_CASES = [
    # arguments, the class of the first failure in array order, its index and parameter
    (dict(choice=1, a=[0, 0, -3], b=1, n=[4, 0, 4]), integrale.StepsError, (1,), "n"),
    (dict(choice=1, a=[0, -3, 0], b=1, n=[4, 4, 0]), integrale.InvalidOperationError, (1,),
     None),
    (dict(choice=5, a=0, b=[1, 1E10], n=4, exponent=[2, 4000]), integrale.FloatOverflowError,
     (1,), None),
    (dict(choice=3, a=[0, "1,5"], b=1, n=4), integrale.ConvertError, (1,), "a"),
    (dict(choice=3, a=0, b=[[1, 1], [1, float("inf")]], n=4), integrale.ConvertError, (1, 1),
     "b"),
    (dict(choice=[3, "1/x"], a=0, b=1, n=4), integrale.ZeroDivideError, (1,), None),
    (dict(choice=[3, "1/(x+1)"], a=0, b=1, n=[[4], [0]]), integrale.StepsError, (1, 0), "n"),
    # A case that cannot be read comes before a later one that fails as it runs.
    (dict(choice=3, a=[0, 0, 0], b=1, n=[4, 0, "x"]), integrale.StepsError, (1,), "n"),
    (dict(choice=3, a=[0, 0, 0], b=1, n=[4, "x", 0]), integrale.ConvertError, (1,), "n"),
    (dict(choice=3, a=0, b=1, n="x"), integrale.ConvertError, None, "n"),
    (dict(choice=1, a=-3, b=1, n=4), integrale.InvalidOperationError, None, None),
]


@pytest.mark.parametrize("arguments,cls,index,parameter", RAISE_CASES)
def test_errors_raise_raises_the_first_failure_in_array_order(arguments, cls, index, parameter):
    with pytest.raises(cls) as raised:
        integrale.rules(**arguments)
    error = raised.value
    coerced = integrale.rules(**arguments, errors="coerce")
    position = index if index is not None else ()
    assert (error.index, error.parameter) == (index, parameter)
    assert error.text == np.asarray(coerced.error)[position] != ""
    assert error.window_class == np.asarray(coerced.error_class)[position]
    where = [] if index is None else [f"case {index[0] if len(index) == 1 else index}"]
    where += [] if parameter is None else [parameter]
    # N = 0 says what n must be, before the window's text.
    told = " must not be 0: " if cls is integrale.StepsError else ": "
    assert str(error) == (", ".join(where) + told if where else "") + error.text


FIRST_FAILING_INPUT_CASES = [
    # arguments that all fail to convert but for those named, the parameter that is the error
    # A text in the choice's place, in an array too, is an expression: the choice is no text.
    (dict(choice=3, a="y", b="z", n="w", exponent="v"), "a"),
    (dict(choice=3, a=0, b="z", n="w", exponent="v"), "b"),
    (dict(choice=3, a=0, b=1, n="w", exponent="v"), "n"),
    (dict(choice=3, a=0, b=1, n=4, exponent="v"), "exponent"),
]


@pytest.mark.parametrize("arguments,parameter", FIRST_FAILING_INPUT_CASES)
def test_the_first_input_that_cannot_be_read_is_the_error(arguments, parameter):
    with pytest.raises(integrale.ConvertError) as raised:
        integrale.rules(**arguments)
    assert raised.value.parameter == parameter
    assert raised.value.text == f"'{arguments[parameter]}' is not a valid " + (
        "floating point value." if parameter in ("a", "b") else "integer value.")
    coerced = integrale.rules(**arguments, errors="coerce")
    assert coerced.error == raised.value.text
    # Broadcast: each case fails with its own first input.
    mixed = integrale.rules(3, ["y", 0], 1, "w", "v", errors="coerce")
    assert list(mixed.error) == ["'y' is not a valid floating point value.",
                                 "'w' is not a valid integer value."]


def test_a_negative_n_gives_the_windows_values():
    # h = (b - a)/N < 0 visits neither interior nodes nor midpoints: T is h (f(a) + f(b))/2,
    # which for these N is T of N = 1 scaled exactly by a power of two, and M is h times 0.
    n = np.array([-1, -4, -2**31])
    values = integrale.rules(3, 0, 1, n)
    assert real_bytes(values.trapezoid) == real_bytes(integrale.trapezoid(3, 0, 1, 1) / n)
    assert real_bytes(values.midpoint) == real_bytes(np.full(3, -0.0, dtype=np.longdouble))
    window = window_values([["3", "0", "0", "1", str(k)] for k in n])
    assert real_bytes(list(values)) == real_bytes(window.T)


def test_only_the_rule_asked_for_runs():
    # sin(x)/x at 0: a node of the closed rule over [-1, 1] with N = 2, not of the open one.
    with pytest.raises(integrale.InvalidOperationError):
        integrale.trapezoid(2, -1, 1, 2)
    assert integrale.midpoint(2, -1, 1, 2) > 0
    with pytest.raises(integrale.InvalidOperationError):
        integrale.simpson(2, -1, 1, 2)


BAD_ARGUMENTS = [
    # arguments, the exception, what its message says
    (dict(errors="ignore"), ValueError, "errors must be one of"),
    (dict(errors=None), TypeError, "errors must be a text"),
    (dict(choice=3.0), TypeError, "choice must be an integer or its text, not float"),
    (dict(choice=True), TypeError, "choice must be an integer or its text, not bool"),
    (dict(choice=object()), TypeError, "choice must be an integer or its text, not object"),
    (dict(choice=[3, abs]), TypeError, r"choice\[1\] must be an integer"),
    (dict(a=True), TypeError, "a must be a number or its text, not bool"),
    (dict(b=[0, None]), TypeError, r"b\[1\] must be a number or its text, not NoneType"),
    (dict(b=np.array([0, [1]], dtype=object)), TypeError, r"b\[1\] must be a number"),
    (dict(n=4.0), TypeError, "n must be an integer or its text, not float"),
    (dict(n=np.array([1, 2.5])), TypeError, "n must be an integer or its text, not float64"),
    (dict(n=np.array([1 + 2j])), TypeError, "n must be an integer or its text, not complex"),
    (dict(exponent=2.0), TypeError, "exponent must be an integer"),
    (dict(n=2**40), ValueError, "n must fit in 32 bits, .*: n is 1099511627776"),
    (dict(n=np.array([[4, 4], [4, -2**31 - 1]])), ValueError,
     r"n must fit in 32 bits, .*: n\[1, 1\] is -2147483649"),
    (dict(choice=[1, 2**31]), ValueError, r"choice must fit in 32 bits, .*: choice\[1\]"),
    (dict(exponent=np.uint64(2**63)), ValueError, "exponent must fit in 32 bits"),
    (dict(workers=0), ValueError, "workers must be a positive count"),
    (dict(workers=-1000), ValueError, "workers=-1000 leaves no core"),
    (dict(workers=True), TypeError, "workers must be an integer, not bool"),
    (dict(workers=2.0), TypeError, "workers must be an integer, not float"),
]


@pytest.mark.parametrize("arguments,exception,message", BAD_ARGUMENTS)
def test_bad_arguments_are_refused_naming_the_parameter(arguments, exception, message):
    case = {"choice": 3, "a": 0, "b": 1, "n": 4, **arguments}
    for errors in ("raise", "coerce"):
        with pytest.raises(exception, match=message):
            integrale.rules(**{"errors": errors, **case})
    if "errors" not in arguments:
        with pytest.raises(exception, match=message):
            integrale.trapezoid(**case)


def test_a_text_beyond_32_bits_is_the_windows_conversion_error():
    with pytest.raises(integrale.ConvertError) as raised:
        integrale.rules(3, 0, 1, "2147483648")
    assert str(raised.value) == "n: '2147483648' is not a valid integer value."


@pytest.mark.parametrize("workers", [None, 1, 2, -1, np.int64(1)])
def test_any_thread_count_gives_the_same_bits(workers):
    n = np.arange(1, 40)
    assert real_bytes(list(integrale.rules(4, -1, 2, n, workers=workers))) == real_bytes(
        list(integrale.rules(4, -1, 2, n)))


def test_a_series_keeps_its_index():
    n = pd.Series([4, 0, 8], index=["x", "y", "z"])
    result = integrale.rules(3, 0, 1, n, errors="coerce")
    for column in [*result, result.error_class, result.error]:
        assert isinstance(column, pd.Series) and list(column.index) == ["x", "y", "z"]
    assert result.trapezoid.dtype == np.longdouble
    assert list(result.error_class) == ["", "EZeroDivide", ""]
    assert real_bytes(result.simpson.to_numpy()) == real_bytes(
        integrale.simpson(3, 0, 1, [4, 0, 8], errors="coerce"))
    assert list(integrale.trapezoid(3, pd.Series([0.0, 0.5], index=[7, 3]), 1, 4).index) == [
        7, 3]


def test_masked_cases_are_not_computed():
    # Under the mask: a division by zero, a text that cannot be read, an N beyond 32 bits.
    n = np.ma.masked_array([4, 0, 8, 2**40], mask=[False, True, False, True])
    a = np.ma.masked_array(np.array([0, 0, "x", 0], dtype=object), mask=[0, 0, 1, 0])
    result = integrale.rules(3, a, 1, n)
    for rule in result:
        assert isinstance(rule, np.ma.MaskedArray)
        assert list(np.ma.getmaskarray(rule)) == [False, True, True, True]
    assert real_bytes(result.trapezoid.data[0]) == real_bytes(integrale.trapezoid(3, 0, 1, 4))
    assert result.error[0] == "" and list(np.ma.getmaskarray(result.error)) == [
        False, True, True, True]
    # A masked case does not fail, whatever its other arguments hold.
    partly = integrale.rules(3, np.ma.masked_array([0, 0], mask=[False, True]), 1, ["x", "y"],
                             errors="coerce")
    assert partly.error[0] == "'x' is not a valid integer value."
    assert np.ma.getmaskarray(partly.error).tolist() == [False, True]
    with pytest.raises(integrale.ConvertError, match="'x'"):
        integrale.rules(3, np.ma.masked_array([0, 0], mask=[False, True]), 1, ["x", 4])
    assert np.ma.getmaskarray(integrale.trapezoid(
        3, np.ma.masked_array([0, 0], mask=[False, True]), 1, [4, "x"])).tolist() == [False, True]
    # The mask broadcasts with the other arguments.
    broadcast = integrale.simpson(3, np.ma.masked_array([0, 0.5], mask=[True, False]), 1,
                                  [[4], [8]])
    assert broadcast.shape == (2, 2)
    assert np.ma.getmaskarray(broadcast).tolist() == [[True, False], [True, False]]


def test_a_result_unpacks_as_the_three_rules():
    result = integrale.rules(3, -1, 1, 10)
    trapezoid, midpoint, simpson = result
    assert (trapezoid, midpoint, simpson) == (result.trapezoid, result.midpoint, result.simpson)
    assert (result[0], result[2], len(result)) == (trapezoid, simpson, 3)
    assert (result.error_class, result.error) == ("", "")
    assert repr(result).startswith("Rules(trapezoid=1.48873667952733") and "error" not in repr(
        result)
    assert "error_class='EZeroDivide'" in repr(integrale.rules(3, 0, 1, 0, errors="coerce"))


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
    closed, _, _, failures = _core.run_rules(choice, zeros, a, b, steps, None,
                                             _core.RuleSet.All, False)
    assert [f.index for f in failures] == list(range(0, count, 2))
    assert {(f.error_class, f.error) for f in failures} == {
        (_core.ErrorClass.Exception, "the function choice is a number from 1 to 5.")}
    assert np.isnan(closed[::2]).all() and real_bytes(closed[1::2]) == real_bytes(
        np.full(count // 2, integrale.trapezoid(3, 0, 1, 4)))
    # The rule set is one of its enumeration's, not any integer.
    with pytest.raises(TypeError):
        _core.run_rules(choice, zeros, a, b, steps, None, 3, False)


@pytest.mark.parametrize("integrand", [3, integrale.Integrand("exp(-x*x)")],
                         ids=["a choice", "an expression"])
def test_the_gil_is_released_while_the_rules_run(integrand):
    def python_ran_during_the_rules():
        started = threading.Event()
        finished = []

        def long_calculation():
            started.set()
            integrale.trapezoid(integrand, -1, 1, 5_000_000)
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
            integrale.rules(2, [0.0, 1.0], 2, 3, errors="coerce")
            try:
                integrale.text_rules("5", "0", "1", exponent="-1")
            except ZeroDivisionError:
                pass
        integrale.batch([["3", "", "x", "1"], ["3", "", "0", "1"]] * 2000)

    calls()
    before = resident_bytes()
    calls()
    calls()
    assert resident_bytes() - before < 4 << 20

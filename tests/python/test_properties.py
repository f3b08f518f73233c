"""Every public function under any Python object in any parameter: a call returns, or raises
TypeError, ValueError or an integrale.Error, quickly for small inputs; never a crash, a hang or
another exception, but for the very exception that a function in the choice's place raised.
Failing calls keep the interpreter's memory flat."""

import inspect
from datetime import timedelta

import dask.dataframe as dd
import numpy as np
import pandas as pd
import pytest
from hypothesis import HealthCheck, given, settings
from hypothesis import strategies as st
from hypothesis.extra import numpy as hnp

import integrale
import integrale.dask

ALLOWED = (TypeError, ValueError, integrale.Error)

# A valid call of each public function, by parameter: the property test replaces one
# parameter's value, or all of them, with anything.
GAUSS = integrale.Integrand("exp(-x^2)")
VALID_CASE = {"choice": 3, "a": -1, "b": 1, "n": 4, "exponent": 0}
VALID_CALLS = {
    integrale.trapezoid: {**VALID_CASE, "errors": "raise", "nodes": "exact", "workers": None,
                          "args": (), "vectorized": None, "output": "longdouble"},
    integrale.midpoint: {**VALID_CASE, "errors": "coerce", "nodes": "walk", "workers": None,
                         "args": (), "vectorized": None, "output": "float"},
    integrale.simpson: {**VALID_CASE, "errors": "raise", "nodes": "exact", "workers": None,
                        "args": (), "vectorized": None, "output": "text"},
    integrale.rules: {**VALID_CASE, "errors": "coerce", "nodes": "walk", "workers": 1,
                      "args": (), "vectorized": None, "output": "float"},
    integrale.text_rules: {"choice": "3", "a": "-1", "b": "1", "n": "4", "exponent": "",
                           "nodes": "walk", "workers": None},
    integrale.table: {**VALID_CASE, "doublings": 2, "nodes": "exact", "exact_budget": 5,
                      "workers": None, "args": (), "vectorized": None, "output": "text"},
    integrale.exact: {"choice": 3, "a": -1, "b": 1, "exponent": 0, "exact_budget": 5.0,
                      "workers": None, "output": "float"},
    integrale.exact_kind: {"choice": 3, "a": -1, "b": 1, "exponent": 0, "exact_budget": 0.5,
                           "workers": None, "output": "longdouble"},
    integrale.exact_result: {"choice": 3, "a": -1, "b": 1, "exponent": 0, "exact_budget": 1,
                             "workers": None, "output": "text"},
    integrale.failing_node: {**VALID_CASE, "nodes": "walk", "workers": None,
                             "args": (), "vectorized": None, "output": "float"},
    integrale.quad: {"f": 3, "a": -1, "b": 1, "exponent": 0, "epsabs": 1e-18, "epsrel": 1e-18,
                     "limit": 200, "errors": "coerce", "workers": None, "args": (),
                     "vectorized": None, "output": "text"},
    integrale.Integrand: {"text": "exp(-x^2)"},
    GAUSS.__call__: {"x": 0.5},
    integrale.converted: {"result": np.longdouble(1), "output": "float"},
    integrale.batch: {"cases": [["3", "", "-1", "1", "4"]], "output": "text", "nodes": "exact",
                    "workers": None},
    integrale.dask.batch: {"cases": dd.from_pandas(pd.DataFrame(
        {"choice": ["3"], "a": ["-1"], "b": ["1"], "n": ["4"]}), npartitions=1),
                           "output": "text", "nodes": "walk", "workers": None},
}
PARAMETERS = [pytest.param(function, name, id=f"{function.__qualname__}({name})")
              for function, call in VALID_CALLS.items() for name in call]


# Small texts only: a text of N with many digits is a long calculation, not a hostile input.
surrogates = st.integers(0xD800, 0xDFFF).map(chr)
texts = st.one_of(
    st.text(max_size=4),
    st.text(st.one_of(st.sampled_from("0123456789.,-+eE$ \t\0"), surrogates), max_size=5),
    st.sampled_from(["", "\0", "1\0", "\udc80", "1e4932", "-1e-4951", "$7FFFFFFF", "nan",
                     "inf", "1,5", "x" * 5000]))
# Integers that fit in 32 bits are kept small, so that N and the doublings stay small; the
# rest lie beyond 32 and 64 bits, up to thousands of digits.
integers = st.one_of(st.integers(-8, 8), st.integers(2**31, 2**70), st.integers(-2**70, -2**31 - 1),
                     st.sampled_from([2**64, -2**63 - 1, 10**4000]))
reals = st.one_of(st.floats(), st.sampled_from([np.longdouble("1e4000"), np.float32("nan"),
                                                np.longdouble("-inf"), np.float16(65504)]))
scalars = st.one_of(
    st.none(), st.booleans(), integers, reals, st.complex_numbers(), texts,
    st.binary(max_size=5), st.sampled_from([b"\xff\xfe", b"1\0", np.bool_(True),
                                            np.int64(2**62), np.uint64(2**64 - 1),
                                            np.datetime64("2026-12-17"), Ellipsis,
                                            object(), len, type, slice(1)]),
    st.builds(dict), st.builds(set))
nested_lists = st.recursive(scalars, lambda inner: st.lists(inner, max_size=3), max_leaves=6)
# Shapes with a zero-size or a 0-d array among them.
shapes = hnp.array_shapes(min_dims=0, max_dims=3, min_side=0, max_side=3)
dtypes = st.one_of(hnp.integer_dtypes(), hnp.unsigned_integer_dtypes(), hnp.floating_dtypes(),
                   hnp.complex_number_dtypes(), hnp.boolean_dtypes(), hnp.byte_string_dtypes(),
                   hnp.unicode_string_dtypes(), hnp.datetime64_dtypes())
numeric_arrays = hnp.arrays(dtypes, shapes)


def _object_array(values):
    array = np.empty(len(values), dtype=object)
    array[:] = values
    return array


object_arrays = st.lists(st.one_of(scalars, nested_lists), max_size=4).map(_object_array)


@st.composite
def masked_arrays(draw):
    data = draw(hnp.arrays(st.sampled_from([np.float64, np.int32, np.dtype("U3")]), shapes))
    mask = draw(hnp.arrays(np.bool_, data.shape))
    return np.ma.masked_array(data, mask=mask)


def pandas_values():
    return st.one_of(
        st.lists(scalars, max_size=3).map(lambda values: pd.Series(values, dtype=object)),
        st.lists(st.lists(texts, min_size=5, max_size=5), max_size=3).map(
            lambda rows: pd.DataFrame(rows, columns=["choice", "a", "b", "n", "exponent"])),
        st.dictionaries(texts, st.lists(scalars, min_size=1, max_size=1),
                        max_size=3).map(_object_frame))


def _object_frame(columns):
    # Object columns, as pandas cannot infer a type for every mix (a huge int among floats).
    return pd.DataFrame({name: pd.Series(values, dtype=object) for name, values in columns.items()})


anything = st.one_of(scalars, nested_lists, numeric_arrays, object_arrays, masked_arrays(),
                     pandas_values())

# A call on small inputs ends within the deadline: every example is its own limit, and a slow
# one is run again before it counts, so that a loaded machine does not fail it.
PROPERTIES = settings(max_examples=20, deadline=timedelta(seconds=5), derandomize=True,
                      database=None, suppress_health_check=[HealthCheck.too_slow,
                                                            HealthCheck.data_too_large])


def call_cleanly(function, arguments):
    try:
        function(**arguments)
    except ALLOWED:
        pass


def test_the_calls_name_every_public_function_and_parameter():
    public = {getattr(integrale, name) for name in integrale.__all__
              if inspect.isfunction(getattr(integrale, name))}
    public.update({integrale.dask.batch, integrale.Integrand, GAUSS.__call__})
    assert public == set(VALID_CALLS)
    for function, call in VALID_CALLS.items():
        assert set(inspect.signature(function).parameters) == set(call), function


def test_the_valid_calls_return():
    for function, call in VALID_CALLS.items():
        answer = function(**call)
        if function is integrale.dask.batch:
            answer.compute(scheduler="sync")


@pytest.mark.filterwarnings("ignore::RuntimeWarning")
@pytest.mark.parametrize("function, name", PARAMETERS)
@PROPERTIES
@given(value=anything)
def test_any_object_in_one_parameter(function, name, value):
    call_cleanly(function, {**VALID_CALLS[function], name: value})


@pytest.mark.filterwarnings("ignore::RuntimeWarning")
@pytest.mark.parametrize("function", VALID_CALLS, ids=lambda f: f.__qualname__)
@settings(PROPERTIES, max_examples=40)
@given(data=st.data())
def test_any_objects_in_every_parameter(function, data):
    arguments = {name: data.draw(anything, label=name) for name in VALID_CALLS[function]}
    call_cleanly(function, arguments)


class Hostile(Exception):
    """What a hostile function raises: it must come out of the call as it is."""


def raising(x):
    raise Hostile(x.size)


# Functions of nodes as a careless or hostile user writes them: values of a wrong shape, of no
# number, not finite, of another type; exceptions; nodes written into; calls of the package
# inside. Each call returns, raises an allowed error, or raises the function's Hostile.
hostile_functions = st.one_of(
    st.sampled_from([
        raising, lambda x: None, lambda x: "1", lambda x: x[:-1], lambda x: np.stack([x, x]),
        lambda x: x.reshape(-1, 1), lambda x: np.full_like(x, np.nan), lambda x: -x / 0.0,
        lambda x: x.astype(object), lambda x: np.array([object()] * x.size),
        lambda x: [[v] for v in x], lambda x: x.astype(np.clongdouble), lambda x: iter(x),
        lambda x: np.ma.masked_array(x, mask=x > 0.5), lambda x: x.__imul__(2),
        lambda x: x + integrale.trapezoid(3, 0, 1, 2), lambda: 0, np.sqrt, np.log, len, type,
        lambda x: pd.Series(x), lambda x: np.where(x > 0.5, np.inf, x), lambda x: x * 1e4931,
    ]),
    anything.map(lambda value: lambda x: value))
integrand_texts = st.one_of(
    texts, st.sampled_from(["exp(-x^2)", "sqrt(4-x*x", "x^2147483648", "1/x", "x^-1",
                            "(" * 300, "sin(" * 40 + "x" + ")" * 40, "x" * 4097, "pi^e^x",
                            "arcsen(x)", "log(0*x)", "ln(-x)", "10^4000*x"]),
    st.text(st.sampled_from("x()+-*/^.0123456789Ee sqrtexpln"), max_size=20))


def _integrand_or_text(text):
    try:
        return integrale.Integrand(text)
    except integrale.ExpressionError:
        return text


integrands = st.one_of(hostile_functions, integrand_texts, integrand_texts.map(_integrand_or_text))
CHOICE_CALLS = [function for function, call in VALID_CALLS.items() if "choice" in call
                and function is not integrale.text_rules]


@pytest.mark.filterwarnings("ignore::RuntimeWarning")
@pytest.mark.parametrize("function", CHOICE_CALLS, ids=lambda f: f.__qualname__)
@settings(PROPERTIES, max_examples=40)
@given(integrand=integrands, exponent=st.one_of(st.none(), anything))
def test_any_integrand_in_the_choices_place(function, integrand, exponent):
    arguments = {**VALID_CALLS[function], "choice": integrand, "exponent": exponent}
    try:
        call_cleanly(function, arguments)
    except Hostile as error:
        assert integrand is raising and error.args and error.__traceback__ is not None


@pytest.mark.filterwarnings("ignore::RuntimeWarning")
@settings(PROPERTIES, max_examples=60)
@given(cells=st.lists(st.one_of(integrand_texts, integrands, scalars), max_size=4),
       choice=st.lists(st.one_of(st.none(), texts), min_size=4, max_size=4))
def test_any_expression_cells_in_a_batch(cells, choice):
    frame = pd.DataFrame({"expression": pd.Series(cells, dtype=object),
                          "choice": pd.Series(choice[:len(cells)], dtype=object),
                          "a": "-1", "b": "1", "n": "4"})
    for batch in (integrale.batch, lambda cases: integrale.dask.batch(
            dd.from_pandas(cases, npartitions=1)).compute(scheduler="sync")):
        call_cleanly(batch, {"cases": frame})


# Arguments whose broadcast holds 2^40 cases: each is small, or a view of one number, and what
# the cases would need (terabytes) must be refused before any of it is allocated.
def _huge_view():
    return np.broadcast_to(np.float64(0.5), (2**20, 2**20))


HUGE_SHAPES = [
    ("one view", lambda f: f(1, _huge_view(), 1, 4)),
    ("a column and a row", lambda f: f(1, np.zeros((2**20, 1)), np.zeros((1, 2**20)), 4)),
    ("texts in a view", lambda f: f(np.broadcast_to(np.array("1"), (2**20, 2**20)), 0, 1, 4)),
]


@pytest.mark.parametrize("function", [integrale.trapezoid, integrale.rules],
                         ids=lambda f: f.__name__)
@pytest.mark.parametrize("name, call", HUGE_SHAPES, ids=[name for name, _ in HUGE_SHAPES])
def test_very_large_shapes_are_refused_before_allocating(function, name, call):
    with pytest.raises(ALLOWED):
        call(function)


def _raising_value_error(x):
    raise ValueError(x.size)


def _resident_bytes():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * 4096


# Each fails in its own way: a text the core cannot read, a rule's error in the core, a type
# refused in Python, a value refused in Python.
FAILING_CALLS = [
    lambda: integrale.text_rules("1", "x\0", "1", "4"),
    lambda: integrale.trapezoid(2, 0, 0, 0),
    lambda: integrale.rules(1, "\udc80", 1, 4),
    lambda: integrale.simpson(1, None, 1, 4),
    lambda: integrale.midpoint(1, 0, 1, 2**40),
    lambda: integrale.failing_node(1, 0, 1, 4, workers=0),
    lambda: integrale.Integrand("sqrt(4-x*x"),
    lambda: integrale.rules(lambda x: x[:1], 0, 1, 4),
    lambda: integrale.trapezoid(_raising_value_error, 0, 1, 4),
]


def test_memory_stays_flat_over_a_million_failing_calls():
    def fail(calls):
        for i in range(calls):
            try:
                FAILING_CALLS[i % len(FAILING_CALLS)]()
            except ALLOWED:
                continue
            raise AssertionError(f"call {i % len(FAILING_CALLS)} did not fail")

    fail(20_000)
    before = _resident_bytes()
    fail(1_000_000)
    growth = _resident_bytes() - before
    # A leak of even 16 bytes a call would be 16 MB.
    assert growth < 8 * 2**20, f"resident memory grew by {growth} bytes"

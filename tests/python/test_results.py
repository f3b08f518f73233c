"""The results as values: equal by value, immutable, readable, picklable and hashable where
numpy's values are; output= and converted() for JSON; the Integrand called at x; the module's
name on every public object."""

import json
import pickle
import pydoc

import numpy as np
import pandas as pd
import pytest

import integrale
from conftest import real_bytes

# Each kind of result, made twice by the same call: scalar and array cases, a failing case, a
# Series and a masked array among them.
RESULTS = {
    "rules": lambda: integrale.rules(3, -1, 1, 10),
    "rules of arrays": lambda: integrale.rules(3, -1, 1, [1, 2, 4]),
    "rules that failed": lambda: integrale.rules(1, [0, -3], 1, 4, errors="coerce"),
    "rules of a Series": lambda: integrale.rules(3, -1, pd.Series([1.0, 2.0], index=[7, 9]), 4),
    "rules of a masked array": lambda: integrale.rules(
        3, -1, np.ma.MaskedArray([1.0, 2.0], mask=[False, True]), 4),
    "quad": lambda: integrale.quad("sin(x)/x", 0, 1),
    "quad of arrays": lambda: integrale.quad(3, 0, [1, 2, np.inf]),
    "quad that failed": lambda: integrale.quad("sqrt(x)", -1, [1, 2], errors="coerce"),
    "exact_result without a value": lambda: integrale.exact_result(5, -1, 1, -2),
    "exact_kind": lambda: integrale.exact_kind(5, -1, 1, -1),
    "failing_node": lambda: integrale.failing_node(2, -1, 1, 2),
    "text_rules": lambda: integrale.text_rules("3", "-1", "1", "10"),
    "Integrand": lambda: integrale.Integrand("exp(-x^2)"),
}


@pytest.mark.parametrize("make", RESULTS.values(), ids=RESULTS.keys())
def test_a_result_is_equal_to_itself_made_again_and_to_its_pickle(make):
    first, second = make(), make()
    assert first is not second
    equal = first == second
    assert equal is True
    assert (first != second) is False
    back = pickle.loads(pickle.dumps(first))
    assert type(back) is type(first) and (back == first) is True
    assert repr(back) == repr(first)


class Rules:
    """A result as the package pickled it before its results were immutable: slots and no
    reduction of their own."""

    __slots__ = ("trapezoid", "midpoint", "simpson", "error_class", "error")


def test_a_pickle_of_the_earlier_results_still_loads():
    old = Rules()
    for name, value in zip(Rules.__slots__, (*integrale.rules(3, -1, 1, [2, 4]), "", "")):
        setattr(old, name, value)
    earlier = pickle.dumps(old, protocol=2).replace(__name__.encode(), b"integrale")
    assert pickle.loads(earlier) == integrale.Rules(*integrale.rules(3, -1, 1, [2, 4]), "", "")


def test_results_differ_by_their_bits_and_their_nans_places():
    nan = np.longdouble("nan")
    assert integrale.rules(3, -1, 1, 10) != integrale.rules(3, -1, 1, 12)
    assert integrale.rules(3, -1, 1, [1, 2]) != integrale.rules(3, -1, 1, [1, 2, 4])
    assert integrale.rules(3, -1, 1, 10) != integrale.rules(3, -1, 1, 10, nodes="walk")
    cases = [
        (integrale.Rules(np.longdouble(0), 1, 2), integrale.Rules(np.longdouble("-0"), 1, 2)),
        (integrale.Rules(np.array([nan, 1], dtype=np.longdouble), 1, 2),
         integrale.Rules(np.array([1, nan], dtype=np.longdouble), 1, 2)),
        (integrale.Rules(np.array([1.0]), 1, 2),
         integrale.Rules(np.array([1.0], dtype=np.longdouble), 1, 2)),
        (integrale.ExactResult(np.longdouble(1), "value", None),
         integrale.ExactResult(np.longdouble(1) + np.finfo(np.longdouble).eps, "value", None)),
    ]
    for first, second in cases:
        assert (first == second) is False
    assert integrale.Rules(np.array([nan, 1]), 1, 2) == integrale.Rules(np.array([nan, 1]), 1, 2)
    # A NamedTuple result is still a tuple for a tuple.
    assert integrale.exact_kind(3, 0, 1) == ("value", integrale.exact(3, 0, 1))


def test_a_result_of_scalars_hashes_by_value_and_one_of_arrays_is_unhashable():
    for make in (lambda: integrale.rules(3, -1, 1, 10), lambda: integrale.quad(3, 0, 1),
                 lambda: integrale.exact_result(5, -1, 1, -2),
                 lambda: integrale.exact_kind(5, -1, 1, -1)):
        assert hash(make()) == hash(make())
        assert len({make(), make()}) == 1
    for result in (integrale.rules(3, -1, 1, [1, 2]), integrale.quad(3, 0, [1, 2])):
        with pytest.raises(TypeError, match="unhashable"):
            hash(result)


@pytest.mark.parametrize("make", [RESULTS[name] for name in (
    "rules", "rules of arrays", "rules of a Series", "rules of a masked array", "quad",
    "quad of arrays", "exact_result without a value", "failing_node", "Integrand")])
def test_a_result_cannot_be_changed(make):
    result = make()
    name = (result._fields[0] if isinstance(result, tuple) else
            "text" if isinstance(result, integrale.Integrand) else result.__slots__[0])
    with pytest.raises(AttributeError):
        setattr(result, name, 1)
    for field in (getattr(result, name) for name in getattr(result, "__slots__", ())):
        # A Series of texts stays pandas' own: pandas cannot compare a read-only one.
        if isinstance(field, np.ndarray) or isinstance(field, pd.Series) and field.dtype != object:
            with pytest.raises(ValueError, match="read-only"):
                field[field.index[0] if isinstance(field, pd.Series) else 0] = 1
    if isinstance(result, integrale.Rules) and isinstance(result.simpson, np.ma.MaskedArray):
        with pytest.raises(ValueError, match="read-only"):
            result.simpson[0] = np.ma.masked


def test_the_rules_own_arrays_stay_the_callers():
    values = integrale.simpson(3, -1, 1, [1, 2])
    values[0] = 0
    assert values[0] == 0


def test_the_repr_shows_every_digit_and_summarises_a_big_array():
    result = integrale.rules(3, -1, 1, [2, 4])
    shown = repr(result)
    assert shown.startswith("Rules(trapezoid=array([") and "error" not in shown
    for value in (*result.trapezoid, *result.midpoint, *result.simpson):
        assert str(value) in shown and len(str(value)) > 15
    assert "..." in repr(integrale.rules(3, -1, 1, np.arange(1, 2001)))
    assert repr(integrale.quad("1/x", -1, 1, errors="coerce")).startswith(
        "Quad(value=nan, error=nan, evaluations=")
    assert "node=0.0" in repr(integrale.quad("1/x", -1, 1, errors="coerce"))


# Every function that gives numbers, called for one case: its figures under output=.
OUTPUT_CALLS = {
    "simpson": (lambda output: integrale.simpson(3, -1, 1, 10, output=output), lambda r: r),
    "trapezoid of arrays": (lambda output: integrale.trapezoid(3, -1, 1, [1, 4], output=output),
                            lambda r: r[1]),
    "midpoint of a Series": (
        lambda output: integrale.midpoint(3, -1, pd.Series([1.0, 2.0]), 4, output=output),
        lambda r: r.iloc[1]),
    "rules": (lambda output: integrale.rules(3, -1, 1, 10, output=output),
              lambda r: r.midpoint),
    "quad": (lambda output: integrale.quad(3, 0, 1, output=output), lambda r: r.value),
    "quad of arrays": (lambda output: integrale.quad(3, 0, [1, 2], output=output),
                       lambda r: r.error[0]),
    "exact": (lambda output: integrale.exact(3, -1, 1, output=output), lambda r: r),
    "exact_kind": (lambda output: integrale.exact_kind(3, -1, 1, output=output),
                   lambda r: r.value),
    "exact_result": (lambda output: integrale.exact_result(3, -1, 1, output=output),
                     lambda r: r.value),
    "failing_node": (lambda output: integrale.failing_node("1/(x-0.1)", 0, 1, 10,
                                                           output=output), lambda r: r.x),
    "table": (lambda output: integrale.table(3, -1, 1, 4, 2, output=output),
              lambda r: r["simpson_error"].iloc[2]),
}


@pytest.mark.parametrize("call, figure", OUTPUT_CALLS.values(), ids=OUTPUT_CALLS.keys())
def test_output_gives_the_nearest_float_or_the_exact_text(call, figure):
    value = figure(call("longdouble"))
    assert isinstance(value, np.longdouble)
    assert figure(call("longdouble")) == figure(call(None or "longdouble"))
    as_float = figure(call("float"))
    assert isinstance(as_float, float) and as_float == np.float64(value)
    text = figure(call("text"))
    assert type(text) is str and real_bytes(np.longdouble(text)) == real_bytes(value)
    assert figure(integrale.converted(call("longdouble"), "text")) == text
    with pytest.raises(ValueError, match="output must be one of"):
        call("double")


def test_json_takes_the_floats_and_the_texts():
    assert json.loads(json.dumps(integrale.simpson(3, -1, 1, 10, output="float"))) == float(
        integrale.simpson(3, -1, 1, 10))
    assert json.dumps(integrale.simpson(3, -1, 1, 10, output="text")) == (
        '"1.4936498965088869263"')
    for output in ("float", "text"):
        rows = json.loads(integrale.table(3, -1, 1, 4, 2, output=output).to_json())
        assert list(rows["n"].values()) == [4, 8, 16]
    texts = json.loads(integrale.table("1/x", -1, 1, 4, 0, output="text").to_json())
    assert texts["error"] == {"0": "Floating point division by zero."}
    assert json.dumps(integrale.trapezoid(3, -1, 1, [1, 4], output="float").tolist())
    # Beyond float64's range the float is an infinity, the text every digit.
    huge = integrale.simpson("x*x", 0, "1e200", 1)
    assert integrale.converted(huge) == np.inf
    assert np.longdouble(integrale.converted(huge, "text")) == huge


def test_the_table_without_pandas_converts_its_structured_array():
    rows = integrale.table(3, -1, 1, 4, 1)
    structured = np.zeros(len(rows), dtype=[("n", np.int32), ("simpson", np.longdouble)])
    structured["n"], structured["simpson"] = rows["n"], rows["simpson"]
    floats = integrale.converted(structured)
    assert floats.dtype == np.dtype([("n", np.int32), ("simpson", np.float64)])
    assert floats["simpson"].tolist() == rows["simpson"].astype(np.float64).tolist()


# An Integrand at x: its values as the rules take them, and the rules' errors where there is none.
CALLS = [
    ("x*x", 3, np.longdouble(9)),
    ("exp(-x^2)", [[0, 1], [2, 3]], np.exp(-np.array([[0, 1], [4, 9]], dtype=np.longdouble))),
    ("sqrt(x)", np.longdouble(2), np.sqrt(np.longdouble(2))),
    ("1/x", [], np.array([], dtype=np.longdouble)),
]
FAILURES = [
    ("ln(x)", 0, integrale.ZeroDivideError, None, 0),
    ("1/x", [1, 0, 2], integrale.ZeroDivideError, (1,), 0),
    ("sqrt(x)", [[1, 2], [3, -1]], integrale.InvalidOperationError, (1, 1), -1),
    ("exp(x)", [1, 20000], integrale.FloatOverflowError, (1,), 20000),
    ("x", float("nan"), integrale.InvalidOperationError, None, None),
    ("0*x", [0, -np.inf], integrale.FloatOverflowError, (1,), -np.inf),
]


@pytest.mark.parametrize("text, x, expected", CALLS)
def test_an_integrand_gives_its_values_at_x(text, x, expected):
    values = integrale.Integrand(text)(x)
    assert type(values) is type(expected) and np.shape(values) == np.shape(expected)
    assert real_bytes(values) == real_bytes(expected)


def test_an_integrand_gives_the_rules_values():
    gauss, nodes = integrale.Integrand("exp(-x^2)"), []
    integrale.trapezoid(lambda x: nodes.append(x.copy()) or np.exp(-x * x), -1, 1, 4)
    for x in nodes:
        assert real_bytes(gauss(x)) == real_bytes(integrale.Integrand("exp(-x^2)")(x))
    assert integrale.trapezoid(lambda x: gauss(x), -1, 1, 10) == integrale.trapezoid(
        gauss, -1, 1, 10)


@pytest.mark.parametrize("text, x, error, index, node", FAILURES)
def test_an_integrand_raises_the_rules_error_at_its_node(text, x, error, index, node):
    with pytest.raises(error) as raised:
        integrale.Integrand(text)(x)
    assert raised.value.index == index
    assert np.isnan(raised.value.node) if node is None else raised.value.node == node
    # The floating-point unit is left clean: a later division by zero is numpy's as ever.
    with np.errstate(divide="raise"), pytest.raises(FloatingPointError):
        np.divide(np.longdouble(1), np.longdouble(0))


@pytest.mark.parametrize("x", ["1", None, True, [1, "a"], 1 + 2j])
def test_an_integrand_takes_numbers_only(x):
    with pytest.raises(TypeError, match="x must be a number"):
        integrale.Integrand("x")(x)


def test_every_public_object_is_in_module_integrale():
    for name in integrale.__all__:
        if name.startswith("__"):
            continue
        public = getattr(integrale, name)
        assert public.__module__ == "integrale", name
        assert pickle.loads(pickle.dumps(public)) is public
    assert "in module integrale\n" in pydoc.render_doc(integrale.simpson)
    assert "in module integrale" in pydoc.render_doc(integrale.Rules)


def test_exact_kind_is_a_named_tuple():
    result = integrale.exact_kind(5, -1, 1, -1)
    kind, value = result
    assert isinstance(result, tuple) and kind == result.kind == "divergent"
    assert np.isnan(value) and np.isnan(result.value)

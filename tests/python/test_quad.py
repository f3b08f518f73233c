"""integrale.quad: the integral to a tolerance, as SciPy's quad is used, in 80 bits."""

import pickle
import warnings

import numpy as np
import pytest

import integrale

PI = "3.14159265358979323846264338327950288"

VALUES = [
    # f, a, b, exponent, the integral (decimal, 30 digits or more), the method
    (3, -1, 1, None, "1.49364826562485405079918442950", "tanh-sinh"),
    (5, 1, np.inf, -2, "1", "exp-sinh"),
    ("sin(x)/x", 0, 1, None, "0.946083070367183014941353313823", "tanh-sinh"),
    ("sqrt(x)*ln(x)", 0, 1, None, "-0.444444444444444444444444444444", "tanh-sinh"),
    ("exp(-x^2)", -np.inf, np.inf, None, "1.77245385090551602729816748334", "sinh-sinh"),
    ("exp(x)", -np.inf, 0, None, "1", "exp-sinh"),
    ("1/(1+x^2)", 0, np.inf, None, "1.57079632679489661923132169164", "exp-sinh"),
    ("x^3", 2, 0, None, "-4", "tanh-sinh"),
    (integrale.Integrand("cos(x)"), 0, np.longdouble(PI) / 2, None, "1", "tanh-sinh"),
    (lambda x: np.exp(-x), 0, np.inf, None, "1", "exp-sinh"),
]


@pytest.mark.parametrize("f,a,b,exponent,want,method", VALUES)
def test_quad_meets_the_tolerance_within_its_own_estimate(f, a, b, exponent, want, method):
    with warnings.catch_warnings():
        warnings.simplefilter("error", integrale.IntegrationWarning)
        result = integrale.quad(f, a, b, exponent)
    value, error = result
    assert isinstance(value, np.longdouble) and result.reached and result.method == method
    off = abs(value - np.longdouble(want))
    assert off <= error and off <= 1e-18 * abs(np.longdouble(want))
    assert result.evaluations > 0


def test_array_limits_broadcast_and_each_integral_is_its_own():
    b = np.array([[1, 2], [np.inf, 0.5]])
    result = integrale.quad(3, 0, b, workers=2)
    assert result.value.shape == b.shape and result.method.shape == b.shape
    for i in np.ndindex(b.shape):
        assert result.value[i] == integrale.quad(3, 0, b[i]).value
    assert list(result.method.ravel()) == ["tanh-sinh", "tanh-sinh", "exp-sinh", "tanh-sinh"]
    # One text in the choice's place, many limits; a Series keeps its index.
    assert integrale.quad("x", 0, [1, 2]).value.tolist() == [0.5, 2.0]
    import pandas as pd
    series = integrale.quad("x", 0, pd.Series([1, 2], index=["p", "q"]))
    assert list(series.value.index) == ["p", "q"] and series.method["q"] == "tanh-sinh"


def test_a_failing_integrand_raises_the_rules_error_at_its_node():
    with pytest.raises(integrale.ZeroDivideError) as raised:
        integrale.quad("1/(x-0.5)", 0, 1)
    assert raised.value.node == 0.5 and raised.value.index is None
    with pytest.raises(integrale.InvalidOperationError) as raised:
        integrale.quad("sqrt(x)", [1, -1], 2)
    assert raised.value.index == (1,) and raised.value.node < 0
    coerced = integrale.quad("1/(x-0.5)", [0, 2], 1, errors="coerce")
    assert np.isnan(coerced.value[0]) and coerced.error_class[0] == "EZeroDivide"
    assert coerced.node[0] == 0.5 and np.isnan(coerced.node[1])
    assert coerced.value[1] == integrale.quad("1/(x-0.5)", 2, 1).value


def test_a_tolerance_out_of_reach_warns_and_says_so():
    with pytest.warns(integrale.IntegrationWarning, match="not reached"):
        result = integrale.quad("sin(1/x)", 0, 1, limit=5)
    assert not result.reached and result.error > 1e-18
    with pytest.warns(integrale.IntegrationWarning, match="1 of 2"):
        integrale.quad("sin(1/x)", [0, 1], [1, 2], limit=5)


BAD_ARGUMENTS = [
    # keywords, exception, words of its message
    (dict(epsabs=-1), ValueError, "epsabs"),
    (dict(epsrel="1e-9"), TypeError, "epsrel"),
    (dict(epsabs=0, epsrel=0), ValueError, "both"),
    (dict(limit=0), ValueError, "limit"),
    (dict(limit=2.5), TypeError, "limit"),
    (dict(b=np.nan), integrale.ConvertError, "nan"),
    (dict(b="x"), integrale.ConvertError, "b"),
    (dict(errors="ignore"), ValueError, "errors"),
    (dict(exponent=2), TypeError, "exponent"),
    (dict(f="sin("), integrale.ExpressionError, "^f: "),
]


@pytest.mark.parametrize("keywords,exception,words", BAD_ARGUMENTS)
def test_wrong_arguments_are_refused_by_name(keywords, exception, words):
    arguments = {"f": "x", "a": 0, "b": 1, **keywords}
    with pytest.raises(exception, match=words):
        integrale.quad(**arguments)


def test_the_result_reads_and_pickles():
    result = integrale.quad("x", 0, 1)
    assert repr(result).startswith("Quad(value=0.5, error=")
    assert len(result) == 2 and result[0] == result.value
    again = pickle.loads(pickle.dumps(result))
    assert (again.value, again.method, again.reached) == (result.value, result.method, True)

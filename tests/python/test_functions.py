"""Functions of one number in the choice's place: called node by node where they take no arrays,
with args= after x, and a PrecisionWarning where their values are narrower than 80 bits. A real
error of the function is never hidden behind the fall-back."""

import math
import warnings

import numpy as np
import pytest
import scipy.special

import integrale
from conftest import real_bytes

# f, the expression that gives the same nodes' values, whether f's values are 80-bit.
SCALAR_FUNCTIONS = [
    ("math.sin", math.sin, "sin(x)", False),
    ("float()", lambda x: float(x) ** 2, "x^2", False),
    ("a constant", lambda x: 1.0, "1", False),
    ("a longdouble per node", lambda x: np.longdouble(x) * x, "x*x", True),
    ("a list of one value", lambda x: [x + 1] if np.ndim(x) == 0 else 0, "x+1", True),
]


@pytest.mark.parametrize("name, function, text, exact", SCALAR_FUNCTIONS,
                         ids=[n for n, _, _, _ in SCALAR_FUNCTIONS])
def test_a_function_of_one_number_is_called_node_by_node(name, function, text, exact):
    calls = [
        lambda f, **k: integrale.rules(f, 0.5, 1, [1, 3000], **k),
        lambda f, **k: integrale.table(f, 0.5, 1, 4, 2, **k)["simpson"].to_numpy(),
        lambda f, **k: integrale.quad(f, 0.5, 1, **k).value,
    ]
    for call in calls:
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            got = call(function)
            by_node = call(function, vectorized=False)
        want = call(text)
        assert real_bytes(list(np.ravel(got))) == real_bytes(list(np.ravel(by_node))), name
        close = np.allclose(np.array(got, dtype=float), np.array(want, dtype=float), rtol=1e-15)
        assert close, name
        precision = [w for w in caught if issubclass(w.category, integrale.PrecisionWarning)]
        # Once per call, at the caller's line.
        assert len(precision) == (0 if exact else 2), name
        assert all(w.filename == __file__ for w in precision), name


def test_the_precision_warning_says_what_was_lost():
    with pytest.warns(integrale.PrecisionWarning, match="returned float64 values; their digits "
                      "beyond float64 are not 80-bit"):
        integrale.simpson(lambda x: np.sin(x.astype(np.float64)), 0, 1, 4)
    with pytest.warns(integrale.PrecisionWarning, match="returned float32"):
        integrale.simpson(lambda x: x.astype(np.float32), 0, 1, 4)
    # SciPy's special functions refuse numpy.longdouble: float64 nodes, said.
    with pytest.warns(integrale.PrecisionWarning, match="does not take numpy.longdouble"):
        got = integrale.simpson(scipy.special.j0, 0, 1, 8)
    assert got == integrale.simpson(lambda x: scipy.special.j0(x.astype(float)), 0, 1, 8)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        integrale.simpson(lambda x: np.ones(x.shape, dtype=np.int64), 0, 1, 4)  # ints are exact
        integrale.simpson(lambda x: np.sin(x), 0, 1, 4)
        with pytest.raises(integrale.PrecisionWarning):
            integrale.simpson(math.cos, 0, 1, 4)
    assert issubclass(integrale.PrecisionWarning, UserWarning)


def test_args_follow_x_as_in_scipy():
    def scaled(x, k, shift=0):
        return np.sin(k * x) + shift

    want = integrale.simpson("sin(2*x)+1", 0, 1, 10)
    assert integrale.simpson(scaled, 0, 1, 10, args=(2, 1)) == want
    assert integrale.quad(scaled, 0, 1, args=(2, 1)).value == integrale.quad(
        "sin(2*x)+1", 0, 1).value
    assert integrale.simpson(lambda x, k: math.exp(k * x), 0, 1, 4, args=1) == \
        integrale.simpson(lambda x: math.exp(x), 0, 1, 4)
    table = integrale.table(scaled, 0, 1, 10, 1, args=(2, 1))
    assert table["simpson"].iloc[0] == want
    assert integrale.failing_node(lambda x, c: 1 / (x - c), 0, 1, 4, args=(0.5,)).x == 0.5
    for not_a_function in (3, "x", integrale.Integrand("x")):
        with pytest.raises(TypeError, match="args are the arguments of a function"):
            integrale.rules(not_a_function, 0, 1, 4, args=(1,))
    with pytest.raises(TypeError, match="vectorized must be None, True or False"):
        integrale.rules(math.sin, 0, 1, 4, vectorized="yes")
    # quad takes one integrand a call: texts in an array are no choices' numbers.
    with pytest.raises(TypeError, match="f must be one integrand"):
        integrale.quad(["3", "x"], 0, 1)


class Raised(Exception):
    pass


def raises_on_scalars(x):
    if np.ndim(x) == 0:
        raise Raised(x)
    return np.sin(x)


# Functions whose errors come out as they are, or as the reason they are no integrand.
FAULTY_FUNCTIONS = [
    ("None", lambda x: None, TypeError, "returned None"),
    ("None per node", lambda x: None if np.ndim(x) == 0 else 1.0, TypeError, "returned None"),
    ("a wrong length", lambda x: x[:-1], ValueError, r"shape \(\d,\) for nodes of shape"),
    ("a list per node", lambda x: [x, x] if np.ndim(x) == 0 else 0, ValueError,
     r"shape \(2,\) for the node"),
    ("a TypeError of its own", lambda x: len(x) + math.sin(x), TypeError, "has no len"),
    ("a text per node", lambda x: "1" if np.ndim(x) == 0 else 0, TypeError, "real numbers"),
]


@pytest.mark.parametrize("name, function, exception, message", FAULTY_FUNCTIONS,
                         ids=[n for n, _, _, _ in FAULTY_FUNCTIONS])
def test_a_function_s_real_error_is_not_hidden(name, function, exception, message):
    with pytest.raises(exception, match=message):
        integrale.rules(function, 0, 1, 4, errors="coerce")


def test_an_exception_raised_node_by_node_comes_out_unchanged():
    with pytest.raises(Raised) as raised:
        integrale.simpson(lambda x: raises_on_scalars(x) if np.ndim(x) == 0 else float(x[0]),
                          0, 1, 4)
    assert raised.value.args[0] == 0
    # With vectorized=True there is no fall-back: math.sin's own TypeError.
    with pytest.raises(TypeError, match="only size-1 arrays"):
        integrale.simpson(math.sin, 0, 1, 4, vectorized=True)
    # A function of arrays is never called with one number.
    assert integrale.simpson(raises_on_scalars, 0, 1, 4) == integrale.simpson("sin(x)", 0, 1, 4)


def test_a_value_that_is_not_finite_fails_its_case_node_by_node():
    got = integrale.rules(lambda x: math.log(x) if x > 0 else -math.inf, [0, 1], 2, 4,
                          errors="coerce")
    assert list(got.error_class) == ["EOverflow", ""]
    node = integrale.failing_node(lambda x: 1 / x if x else math.nan, -1, 1, 2)
    assert (node.x, node.error_class) == (0, "EInvalidOp")

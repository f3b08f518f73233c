"""The convergence table, the true value and the failing node, on numbers."""

from collections import namedtuple

import numpy as np

from . import _core
from . import _numbers
from .errors import error_of

FailingNode = namedtuple("FailingNode", ["x", "error_class", "error"])
FailingNode.__doc__ = ("The node x where the integrand fails, the window's error class and the "
                       "error box's text.")

_DTYPES = {
    _core.ColumnKind.STEPS: np.int32, _core.ColumnKind.VALUE: np.longdouble,
    _core.ColumnKind.DIFFERENCE: np.longdouble, _core.ColumnKind.ORDER: np.longdouble,
    _core.ColumnKind.TRUE_VALUE: np.longdouble, _core.ColumnKind.ERROR_CLASS: object,
    _core.ColumnKind.ERROR_TEXT: object}
#: The table's columns, in the order of ``integrale-cli --tabella``, and their types.
TABLE_COLUMNS = tuple((name, _DTYPES[kind]) for name, kind in _core.TABLE_COLUMNS)
# 2^k N leaves the 32 bits of N after at most 32 doublings; the table stops there.
_MOST_DOUBLINGS = 64


def _scalar_real(value, name):
    values, failures = _numbers.reals(value)
    if values.ndim != 0:
        raise TypeError(f"{name} must be one number")
    if failures:
        raise error_of(*failures[0][1:])
    return values[()]


def _scalar_integer(value, name):
    values, failures = _numbers.integers(value)
    if values.ndim != 0:
        raise TypeError(f"{name} must be one integer")
    if failures:
        raise error_of(*failures[0][1:])
    return int(values[()])


def _case(choice, a, b, exponent):
    choice = min(max(_scalar_integer(choice, "choice"), _core.FIRST_CHOICE), _core.LAST_CHOICE)
    return (choice, _scalar_integer(exponent, "exponent"), _scalar_real(a, "a"),
            _scalar_real(b, "b"))


def exact(choice, a, b, exponent=0):
    """The true value of the integral of the chosen function over [a, b], as numpy.longdouble.

    Within 2 units of the last bit of the 64-bit significand wherever the integral exists
    (computed in higher precision where the closed form cancels, by quadrature for choice 4).
    NaN where there is no value: the root outside [-2, 2], a divergent integral (x^n with
    n <= -1 over an interval that holds 0) or a value beyond the 80-bit range; ``exact_kind``
    tells these apart.
    """
    return exact_kind(choice, a, b, exponent)[1]


def exact_kind(choice, a, b, exponent=0):
    """(kind, value) of the true integral: kind "value", "none", "divergent" or "out of range"."""
    choice, exponent, a, b = _case(choice, a, b, exponent)
    kind, value = _core.exact(choice, exponent, a, b)
    return _kind_name(kind), value if kind == _core.ExactKind.VALUE else np.longdouble("nan")


def _kind_name(kind):
    """The word of an ExactKind, as exact_kind and a table's attrs give it: "out of range"."""
    return kind.name.lower().replace("_", " ")


def failing_node(choice, a, b, n, exponent=0):
    """The node where a calculation of the window fails, as ``FailingNode(x, error_class,
    error)``; None when it does not fail at a node (it succeeds, or fails elsewhere: N = 0, a sum
    that overflows, the combination S). The node is the one at which the rules themselves stopped:
    they visit a, b, the closed rule's interior nodes, then the open rule's midpoints.
    """
    choice, exponent, a, b = _case(choice, a, b, exponent)
    node = _core.failing_node(choice, exponent, a, b, _scalar_integer(n, "n"))
    return None if node is None else FailingNode(*node)


def table(choice, a, b, n, doublings, exponent=0):
    """The convergence table of ``integrale-cli --tabella``: one row each for N, 2N, ...,
    2^doublings N (fewer when 2^k N leaves the 32 bits of N).

    Columns: ``n``; the rules ``trapezoid``, ``midpoint``, ``simpson``; the estimates of the
    rules' errors that cost no evaluation, 2(T - M)/3, -(T - M)/3 and, for S, the Romberg
    difference (S(N/2) - S(N))/15; the observed orders of the three rules (from three
    successive rows); ``romberg``, (16 S(N) - S(N/2))/15; the true value ``exact``; the errors
    rule minus true value; and ``error_class``, ``error``: the window's error of a row that fails
    ("" elsewhere). Every figure is numpy.longdouble, NaN where the table has none. A pandas
    DataFrame when pandas is present (``attrs`` holds ``exact_kind`` and ``cut_short``), else a
    NumPy structured array.
    """
    choice, exponent, a, b = _case(choice, a, b, exponent)
    steps = _scalar_integer(n, "n")
    doublings = int(doublings)
    if doublings < 0:
        raise ValueError("doublings must be 0 or more")
    columns = _core.table(choice, exponent, a, b, steps, min(doublings, _MOST_DOUBLINGS))
    rows = len(columns["n"])
    try:
        import pandas as pd
    except ImportError:
        out = np.zeros(rows, dtype=list(TABLE_COLUMNS))
        for name, _ in TABLE_COLUMNS:
            out[name] = columns[name]
        return out
    frame = pd.DataFrame({name: pd.Series(columns[name], dtype=kind)
                          for name, kind in TABLE_COLUMNS})
    frame.attrs["exact_kind"] = _kind_name(columns["exact_kind"])
    frame.attrs["cut_short"] = columns["cut_short"]
    return frame


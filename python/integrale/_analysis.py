"""The convergence table, the true value and the failing node, on numbers."""

from collections import namedtuple

import numpy as np

from . import _core
from . import _numbers
from .errors import error_of

FailingNode = namedtuple("FailingNode", ["x", "error_class", "error"])
FailingNode.__doc__ = ("The node x where the integrand fails, the window's error class and the "
                       "error box's text.")

_INT32_MAX = 2**31 - 1

#: The table's columns, in the order of ``integrale-cli --tabella``.
TABLE_COLUMNS = (
    ("n", np.int64), ("trapezoid", np.longdouble), ("midpoint", np.longdouble),
    ("simpson", np.longdouble), ("trapezoid_estimate", np.longdouble),
    ("midpoint_estimate", np.longdouble), ("trapezoid_order", np.longdouble),
    ("midpoint_order", np.longdouble), ("simpson_order", np.longdouble),
    ("romberg", np.longdouble), ("exact", np.longdouble), ("trapezoid_error", np.longdouble),
    ("midpoint_error", np.longdouble), ("simpson_error", np.longdouble), ("error", object))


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
    choice = min(max(_scalar_integer(choice, "choice"), 1), 5)
    return (choice, _scalar_integer(exponent, "exponent"), _scalar_real(a, "a"),
            _scalar_real(b, "b"))


def exact(choice, a, b, exponent=0):
    """The true value of the integral of the chosen function over [a, b], as numpy.longdouble.

    NaN where there is no value: no closed form, an integrand that is not real on [a, b], a
    divergent integral (x^n with n <= -1 over an interval that holds 0) or a value beyond the
    80-bit range; ``exact_kind`` tells these apart.
    """
    return exact_kind(choice, a, b, exponent)[1]


def exact_kind(choice, a, b, exponent=0):
    """(kind, value) of the true integral: kind "value", "none", "divergent" or "out of range"."""
    choice, exponent, a, b = _case(choice, a, b, exponent)
    kind, value = _core.exact(choice, exponent, a, b)
    return kind, value if kind == "value" else np.longdouble("nan")


def failing_node(choice, a, b, n, exponent=0):
    """The node where a calculation of the window fails, as ``FailingNode(x, error_class,
    error)``; None when it does not fail at a node (it succeeds, or fails elsewhere: N = 0, a sum
    that overflows). The nodes are visited in the rules' order: a, b, the closed rule's interior
    nodes, then the open rule's midpoints.
    """
    choice, exponent, a, b = _case(choice, a, b, exponent)
    node = _core.failing_node(choice, exponent, a, b, _scalar_integer(n, "n"))
    return None if node is None else FailingNode(*node)


def _orders(q):
    """log2 of the ratio of successive differences of one rule, rounded to two decimals."""
    orders = np.full(len(q), np.nan, dtype=np.longdouble)
    with np.errstate(all="ignore"):
        ratio = (q[1:-1] - q[:-2]) / (q[2:] - q[1:-1])
        valid = np.isfinite(ratio) & (ratio > 0)
        orders[2:][valid] = np.round(np.log2(ratio[valid]) * 100) / 100
    return orders


def table(choice, a, b, n, doublings, exponent=0):
    """The convergence table of ``integrale-cli --tabella``: one row each for N, 2N, ...,
    2^doublings N (fewer when 2^k N leaves the 32 bits of N).

    Columns: ``n``; the rules ``trapezoid``, ``midpoint``, ``simpson``; the estimates of the
    errors of T and M that cost no evaluation, 2(T - M)/3 and -(T - M)/3; the observed orders of
    the three rules (from three successive rows); ``romberg``, (16 S(2N) - S(N))/15; the true
    value ``exact``; the errors rule minus true value; and ``error``, the error box's text of a
    row that fails ("" elsewhere). Every number is numpy.longdouble, NaN where the table has
    none. A pandas DataFrame when pandas is present, else a NumPy structured array.
    """
    choice, exponent, a, b = _case(choice, a, b, exponent)
    steps = _scalar_integer(n, "n")
    doublings = int(doublings)
    if doublings < 0:
        raise ValueError("doublings must be 0 or more")
    counts = [steps * 2**k for k in range(doublings + 1)]
    counts = [c for c in counts if -_INT32_MAX - 1 <= c <= _INT32_MAX]
    from . import rules
    (t, m, s), texts = rules(choice, a, b, np.array(counts, dtype=np.int64), exponent,
                             errors="nan")
    ok = texts == ""
    rows = np.zeros(len(counts), dtype=list(TABLE_COLUMNS))
    rows["n"] = counts
    rows["trapezoid"], rows["midpoint"], rows["simpson"] = t, m, s
    with np.errstate(all="ignore"):
        spread = t - m
        rows["trapezoid_estimate"] = 2 * spread / 3
        rows["midpoint_estimate"] = -spread / 3
        rows["trapezoid_order"] = _orders(t)
        rows["midpoint_order"] = _orders(m)
        rows["simpson_order"] = _orders(s)
        romberg = np.full(len(counts), np.nan, dtype=np.longdouble)
        romberg[1:] = (16 * s[1:] - s[:-1]) / 15
        rows["romberg"] = romberg
        true_value = exact(choice, a, b, exponent)
        rows["exact"] = true_value
        rows["trapezoid_error"] = t - true_value
        rows["midpoint_error"] = m - true_value
        rows["simpson_error"] = s - true_value
    rows["error"] = texts
    for column, _ in TABLE_COLUMNS[1:-1]:
        if column != "exact":
            rows[column][~ok] = np.nan
    try:
        import pandas as pd
    except ImportError:
        return rows
    return pd.DataFrame({column: rows[column] for column, _ in TABLE_COLUMNS})

"""INTEGRALE's exact 80-bit quadrature rules in Python.

The same core as the window and ``integrale-cli``: every value is bit for bit theirs.

- ``calculate`` runs the window's calculation on field texts and returns its three texts;
- ``trapezoid``, ``midpoint``, ``simpson`` and ``rules`` take numbers (or texts, read as the
  window reads them), broadcast over NumPy arrays and return ``numpy.longdouble``;
- ``table``, ``exact`` and ``failing_node`` give the convergence table, the true value and the
  node where a calculation fails;
- ``batch`` answers a table of cases as ``integrale-cli --batch`` does; ``integrale.dask.batch``
  does the same on a Dask cluster.

The five functions of x, chosen by number: 1 sqrt(4 - x^2), 2 sin(x)/x, 3 exp(-x^2),
4 atan(x)/ln(2 + x^2), 5 x^n with the integer ``exponent`` n.
"""

from collections import namedtuple

import numpy as np

from . import _core
from . import _numbers
from .errors import (ConvertError, Error, FloatOverflowError, InvalidOperationError,
                     OutOfMemoryError, ZeroDivideError, error_of)
from ._batch import batch
from ._analysis import FailingNode, exact, exact_kind, failing_node, table

__all__ = [
    "calculate", "trapezoid", "midpoint", "simpson", "rules", "table", "exact", "exact_kind",
    "failing_node", "FailingNode",
    "batch", "Results", "Rules", "Error", "ZeroDivideError", "FloatOverflowError",
    "InvalidOperationError", "ConvertError", "OutOfMemoryError",
]

Results = namedtuple("Results", ["closed", "open", "interpolated"])
Results.__doc__ = "The window's three result texts: closed rule T, open rule M, interpolated S."

Rules = namedtuple("Rules", ["trapezoid", "midpoint", "simpson"])
Rules.__doc__ = "The three rules' values T (closed), M (open) and S (interpolated)."


def calculate(choice="", exponent="", a="", b="", steps=""):
    """The window's "Calcola" on the five field texts; returns ``Results`` of three texts.

    The texts are read as the window reads them (the decimal mark of the system locale, empty
    choice 1, exponent 0, steps 4; an empty a or b is an error) and the results are written as it
    writes them, with at most 15 significant digits. A failure raises the subclass of
    ``integrale.Error`` for the window's error, with the error box's text as ``str()``.
    """
    fields = [choice, exponent, a, b, steps]
    for value in fields:
        if not isinstance(value, str):
            raise TypeError(f"calculate takes the fields' texts, not {type(value).__name__}")
    [answer] = _core.run_field_cases([fields])
    if not answer.ok:
        raise error_of(answer.error_class, answer.error)
    return Results(answer.closed, answer.open, answer.interpolated)


_ERRORS = ("raise", "nan")


def _cases(choice, a, b, n, exponent):
    """The five inputs converted and broadcast together, with the conversion failures."""
    converted = [_numbers.integers(choice), _numbers.integers(exponent), _numbers.reals(a),
                 _numbers.reals(b), _numbers.integers(n)]
    arrays = np.broadcast_arrays(*(values for values, _ in converted))
    shape = arrays[0].shape
    failures = {}
    for values, own_failures in converted:
        if not own_failures:
            continue
        # An element of an input that failed fails every case it is broadcast to.
        own_index = np.broadcast_to(
            np.arange(values.size, dtype=np.intp).reshape(values.shape), shape).ravel()
        by_element = {i: (cls, msg) for i, cls, msg in own_failures}
        for case, element in enumerate(own_index):
            if element in by_element and case not in failures:
                failures[case] = by_element[element]
    flat = [np.ascontiguousarray(array).ravel() for array in arrays]
    # The window's clamp of the choice: below the first is the first, above the last the last.
    flat[0] = np.clip(flat[0], _core.FIRST_CHOICE, _core.LAST_CHOICE).astype(np.int32)
    return flat, shape, failures


def _run(wanted, choice, a, b, n, exponent, errors):
    if errors not in _ERRORS:
        raise ValueError(f"errors must be 'raise' or 'nan', not {errors!r}")
    (c, e, lo, hi, steps), shape, input_failures = _cases(choice, a, b, n, exponent)
    if input_failures:
        # A case whose input failed is not run: its values stay NaN.
        bad = np.fromiter(input_failures.keys(), dtype=np.intp)
        lo, hi = lo.copy(), hi.copy()
        lo[bad] = 0
        hi[bad] = 0
    stop_at_first = errors == "raise"
    closed, open_, interpolated, failures = _core.run_rules(c, e, lo, hi, steps, wanted,
                                                             stop_at_first)
    merged = dict(input_failures)
    for failure in failures:
        if failure.index not in input_failures:
            merged[failure.index] = (failure.error_class, failure.error)
    if stop_at_first and merged:
        first = min(merged)
        raise error_of(*merged[first])
    texts = np.full(len(c), "", dtype=object)
    for index, (cls, msg) in merged.items():
        texts[index] = msg
        closed[index] = open_[index] = interpolated[index] = np.nan
    return [v.reshape(shape) for v in (closed, open_, interpolated)], texts.reshape(shape)


def _scalar_or_array(values):
    return values[()] if values.ndim == 0 else values


def _finish(values, texts, errors):
    if errors == "nan":
        return values, _scalar_or_array(texts)
    return values


def _rule_doc(what):
    return f"""{what}

    ``choice`` 1 to 5 picks the function (below 1 counts as 1, above 5 as 5, as in the window);
    ``a`` and ``b`` are the limits, ``n`` the number of steps N, ``exponent`` the n of x^n. Any of
    them may be a NumPy array: they broadcast together like a ufunc's operands. Python floats are
    their exact binary values; ``numpy.longdouble`` values are taken whole; texts are read as the
    window reads its fields. The result is ``numpy.longdouble`` (an array for array input), bit
    for bit the window's value.

    ``errors="raise"`` raises the first failing case's error, in array order (a subclass of
    ``integrale.Error``); ``errors="nan"`` puts NaN where a case fails and returns
    ``(values, texts)``, with the error box's text of each failing case ("" elsewhere).
    The GIL is released while the rules run; the cases are shared among the cores.
    """


def trapezoid(choice, a, b, n, exponent=0, *, errors="raise"):
    (closed, _, _), texts = _run(_core.RuleSet.Closed, choice, a, b, n, exponent, errors)
    return _finish(_scalar_or_array(closed), texts, errors)


def midpoint(choice, a, b, n, exponent=0, *, errors="raise"):
    (_, open_, _), texts = _run(_core.RuleSet.Open, choice, a, b, n, exponent, errors)
    return _finish(_scalar_or_array(open_), texts, errors)


def simpson(choice, a, b, n, exponent=0, *, errors="raise"):
    (_, _, interpolated), texts = _run(_core.RuleSet.Interpolated, choice, a, b, n, exponent,
                                       errors)
    return _finish(_scalar_or_array(interpolated), texts, errors)


def rules(choice, a, b, n, exponent=0, *, errors="raise"):
    values, texts = _run(_core.RuleSet.All, choice, a, b, n, exponent, errors)
    return _finish(Rules(*(_scalar_or_array(v) for v in values)), texts, errors)


trapezoid.__doc__ = _rule_doc(
    "The closed composite trapezoid rule T over N equal steps of [a, b], as the window's "
    "closed-rule result.")
midpoint.__doc__ = _rule_doc(
    "The open composite midpoint rule M over N equal steps of [a, b], as the window's open-rule "
    "result.")
simpson.__doc__ = _rule_doc(
    "The interpolated value S = (2M + T)/3, the composite Simpson rule over 2N half-steps, as "
    "the window's interpolated value (T and M are computed first; a failure of either fails S).")
rules.__doc__ = _rule_doc(
    "T, M and S at once, as ``Rules(trapezoid, midpoint, simpson)``; a case fails as the window's "
    "calculation does, at the first of the three that fails.")

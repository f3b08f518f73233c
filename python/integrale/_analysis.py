"""The convergence table, the true value and the failing node, on numbers."""

from __future__ import annotations

from typing import TYPE_CHECKING, Any, Literal, NamedTuple, Union, overload

import numpy as np
import numpy.typing as npt

from . import _checks, _core, _docs, _integrand, _native, _numbers, _output, _results
from ._integrand import Choice
from ._output import Output
from ._rules import Nodes

if TYPE_CHECKING:
    import pandas

# The doublings that integrale-cli --tabella takes.
_MOST_DOUBLINGS = 30


@_results.by_bits
class FailingNode(NamedTuple):
    """The node where a calculation fails, with the error it fails with."""

    x: Any
    """The abscissa of the node: a numpy.longdouble, or as ``output=`` gives it."""
    error_class: str
    """The error's class as ``integrale-cli`` names it, such as ``"EInvalidOp"``."""
    error: str
    """The error's message."""


@_results.by_bits
class ExactResult(NamedTuple):
    """The true value of an integral, whether there is one, and why not."""

    value: Any
    """The integral, a numpy.longdouble (or as ``output=`` gives it); NaN unless ``kind`` is
    ``"value"``."""
    kind: str
    """``"value"``, ``"none"``, ``"divergent"``, ``"out of range"`` or ``"not available"``, as
    `exact_kind` gives it."""
    reason: str | None
    """Why there is no value, where the kind does not say it all: ``"over budget"``,
    ``"not vouched"``, ``"not real"``, ``"out of range"``, ``"function"``; None beside a value
    and for the kinds ``"none"`` and ``"divergent"``."""


@_results.by_bits
class ExactKind(NamedTuple):
    """Whether the integral has a true value, and the value: `exact_kind`'s answer, which
    unpacks as ``kind, value``."""

    kind: str
    """``"value"``, ``"none"``, ``"divergent"``, ``"out of range"`` or ``"not available"``."""
    value: Any
    """The integral, a numpy.longdouble (or as ``output=`` gives it); NaN unless ``kind`` is
    ``"value"``."""


class _Case(NamedTuple):
    """One case's numbers and its integrand in place of the choice, if any."""

    choice: int | None
    exponent: int | None
    a: np.longdouble
    b: np.longdouble
    integrand: _integrand.CoreIntegrand


def _case(choice: Any, a: Any, b: Any, exponent: Any, args: Any = (),
          vectorized: Any = None) -> _Case:
    """One case's numbers, read in the order of the parameters; the choice clamped to 1..5, or
    None with the exponent where the integrand stands in their place."""
    choice, exponent, integrand = _integrand.integrand_of(choice, exponent, "choice", args,
                                                          vectorized)
    clamped = None
    if integrand is None:
        clamped = int(_numbers.clamped_choices(_numbers.scalar_integer(choice, "choice")))
    low, high = _numbers.scalar_real(a, "a"), _numbers.scalar_real(b, "b")
    read_exponent = None if integrand is not None else _numbers.scalar_integer(exponent,
                                                                               "exponent")
    return _Case(clamped, read_exponent, low, high, integrand)


@overload
def exact(choice: Choice, a: npt.ArrayLike, b: npt.ArrayLike,
          exponent: npt.ArrayLike | None = None, *, exact_budget: float = 5.0,
          workers: int | None = None, output: Literal["longdouble"] = "longdouble",
          ) -> np.longdouble: ...
@overload
def exact(choice: Choice, a: npt.ArrayLike, b: npt.ArrayLike,
          exponent: npt.ArrayLike | None = None, *, exact_budget: float = 5.0,
          workers: int | None = None, output: Literal["float"]) -> float: ...
@overload
def exact(choice: Choice, a: npt.ArrayLike, b: npt.ArrayLike,
          exponent: npt.ArrayLike | None = None, *, exact_budget: float = 5.0,
          workers: int | None = None, output: Literal["text"]) -> str: ...
@overload
def exact(choice: Choice, a: npt.ArrayLike, b: npt.ArrayLike,
          exponent: npt.ArrayLike | None = None, *, exact_budget: float = 5.0,
          workers: int | None = None, output: Output = "longdouble",
          ) -> Union[np.longdouble, float, str]: ...


def exact(choice: Choice, a: npt.ArrayLike, b: npt.ArrayLike,
          exponent: npt.ArrayLike | None = None, *, exact_budget: float = 5.0,
          workers: int | None = None, output: Output = "longdouble",
          ) -> Union[np.longdouble, float, str]:
    value: Union[np.longdouble, float, str] = exact_result(
        choice, a, b, exponent, exact_budget=exact_budget, workers=workers,
        output=output).value
    return value


def exact_kind(choice: Choice, a: npt.ArrayLike, b: npt.ArrayLike,
               exponent: npt.ArrayLike | None = None, *, exact_budget: float = 5.0,
               workers: int | None = None, output: Output = "longdouble") -> ExactKind:
    answer = exact_result(choice, a, b, exponent, exact_budget=exact_budget, workers=workers,
                          output=output)
    return ExactKind(answer.kind, answer.value)


def exact_result(choice: Choice, a: npt.ArrayLike, b: npt.ArrayLike,
                 exponent: npt.ArrayLike | None = None, *, exact_budget: float = 5.0,
                 workers: int | None = None, output: Output = "longdouble") -> ExactResult:
    wanted = _output.checked(output)
    seconds = _checks.budget(exact_budget)
    threads = _checks.threads(workers)
    case = _case(choice, a, b, exponent)
    kind, value, reason = _core.exact(*case, seconds, threads)
    if kind != _core.ExactKind.VALUE:
        value = np.longdouble("nan")
    return ExactResult(_output.value_as(value, wanted), _native.kind_word(kind),
                       _native.reason_word(reason))


exact.__doc__ = _docs.analysis_doc(
    """The true value of the integral of the chosen function over [a, b].

    Within 2 units of the last bit of the 64-bit significand wherever the integral exists
    (computed in higher precision where the closed form cancels, by quadrature for choice 4).
    An expression's is the same expression in 50-digit arithmetic, integrated by
    double-exponential quadrature; it is given only where the quadrature vouches for 2 units
    of the last bit. Where one quadrature of [a, b] cannot, the interval is cut at the zeros of
    the arguments of abs, sqrt, ln and log10, and a piece that does not converge is halved,
    within ``exact_budget``. A function of the caller's has none here: only the rules evaluate
    it.""",
    ["choice", "a, b", "exponent", "exact_budget", "workers", "output"],
    """    numpy.longdouble
        The integral; NaN where there is none: the root of choice 1 outside [-2, 2], a
        divergent integral (x**n with n <= -1 over an interval that holds 0), a value beyond
        the 80-bit range, or an integral that is not available. `exact_kind` tells these
        apart, and `exact_result` says why a value is not available.""",
    """    >>> import integrale
    >>> integrale.exact(3, -1, 1)
    1.4936482656248540508
    >>> integrale.exact("exp(-x^2)", -1, 1)
    1.4936482656248540508
    >>> integrale.exact(5, -1, 1, -2)
    nan""")
exact_kind.__doc__ = _docs.analysis_doc(
    "The true value of the integral, and whether there is one.",
    ["choice", "a, b", "exponent", "exact_budget", "workers", "output"],
    """    ExactKind
        ``ExactKind(kind, value)``, a named tuple that unpacks as ``kind, value = ...``:
        ``kind`` is ``"value"``; ``"none"`` where choice 1's root leaves [-2, 2];
        ``"divergent"``; ``"out of range"`` where the value is beyond the 80-bit range;
        ``"not available"`` for an expression whose quadrature cannot vouch for its value,
        and for a function. ``value`` is the integral, as `exact` gives it; NaN unless
        ``kind`` is ``"value"``.""",
    """    >>> import integrale
    >>> integrale.exact_kind(5, -1, 1, -1)
    ExactKind(kind='divergent', value=nan)
    >>> kind, value = integrale.exact_kind(lambda x: x * x, 0, 1)
    >>> kind
    'not available'""")
exact_result.__doc__ = _docs.analysis_doc(
    "The true value of the integral, whether there is one, and why not.",
    ["choice", "a, b", "exponent", "exact_budget", "workers", "output"],
    """    ExactResult
        ``ExactResult(value, kind, reason)``: the value and kind as `exact_kind` gives them,
        and the reason where the kind does not say it all: ``"over budget"`` when
        ``exact_budget`` ran out, ``"not vouched"`` when the quadrature cannot vouch for 2
        units of the last bit, ``"not real"`` when the expression is not real or not finite
        at a node, ``"out of range"``, ``"function"`` for a function of the caller's; None
        beside a value.""",
    """    >>> import integrale
    >>> integrale.exact_result("abs(x)", -1, 2)
    ExactResult(value=2.5, kind='value', reason=None)
    >>> integrale.exact_result("sqrt(x)", -1, 1).reason
    'not real'
    >>> integrale.exact_result("x^x^x^x^x^x^x^x", 0.5, 1, exact_budget=0.001).reason
    'over budget'""")


def failing_node(choice: Choice, a: npt.ArrayLike, b: npt.ArrayLike, n: npt.ArrayLike,
                 exponent: npt.ArrayLike | None = None, *, nodes: Nodes = "exact",
                 workers: int | None = None, args: Any = (),
                 vectorized: bool | None = None, output: Output = "longdouble",
                 ) -> FailingNode | None:
    wanted = _output.checked(output)
    placement = _checks.nodes(nodes)
    threads = _checks.threads(workers)
    case = _case(choice, a, b, exponent, args, vectorized)
    node = _core.failing_node(case.choice, case.exponent, case.a, case.b,
                              _numbers.scalar_integer(n, "n"), case.integrand, placement,
                              threads)
    if node is None:
        return None
    x, error_class, error = node
    return FailingNode(_output.value_as(x, wanted), error_class.name, error)


def table(choice: Choice, a: npt.ArrayLike, b: npt.ArrayLike, n: npt.ArrayLike,
          doublings: int, exponent: npt.ArrayLike | None = None, *, nodes: Nodes = "exact",
          exact_budget: float = 5.0, workers: int | None = None, args: Any = (),
          vectorized: bool | None = None, output: Output = "longdouble") -> pandas.DataFrame:
    wanted = _output.checked(output)
    placement = _checks.nodes(nodes)
    seconds = _checks.budget(exact_budget)
    threads = _checks.threads(workers)
    case = _case(choice, a, b, exponent, args, vectorized)
    steps = _numbers.scalar_integer(n, "n")
    doublings = _checks.integer_in(doublings, "doublings", 0, _MOST_DOUBLINGS)
    answer = _native.table_columns(_core.table(case.choice, case.exponent, case.a, case.b,
                                               steps, doublings, case.integrand, placement,
                                               seconds, threads))
    columns = dict(answer.columns)
    rows = len(columns["n"])
    try:
        import pandas as pd
    except ImportError:
        out = np.zeros(rows, dtype=list(_native.TABLE_COLUMNS))
        for name, _ in _native.TABLE_COLUMNS:
            out[name] = columns[name]
        return _output.value_as(out, wanted)
    frame = pd.DataFrame({name: pd.Series(columns[name], dtype=kind)
                          for name, kind in _native.TABLE_COLUMNS})
    frame.attrs["exact_kind"] = answer.exact_kind
    frame.attrs["exact_reason"] = answer.exact_reason
    frame.attrs["cut_short"] = answer.cut_short
    frame.attrs["nodes"] = nodes
    return _output.value_as(frame, wanted)


failing_node.__doc__ = _docs.analysis_doc(
    """The node where the rules fail, and the error they fail with.

    The node is the one at which the rules themselves stop: they visit a, b, the trapezoid
    rule's interior nodes, then the midpoint rule's (with ``nodes="exact"``, the first that
    fails in index order).""",
    ["choice", "a, b", "n", "exponent", "nodes", "workers", "args", "output"],
    """    FailingNode or None
        ``FailingNode(x, error_class, error)``; None where the rules do not fail at a node:
        they succeed, or fail elsewhere (N = 0, a sum that overflows, the combination S).""",
    """    >>> import integrale
    >>> integrale.failing_node(2, -1, 1, 2)
    FailingNode(x=0.0, error_class='EInvalidOp', error='Invalid floating point operation.')
    >>> integrale.failing_node(3, -1, 1, 2) is None
    True""")
table.__doc__ = _docs.analysis_doc(
    """The convergence table of the three rules for N, 2N, ..., 2**doublings N.

    The rows end early where 2**k N leaves the 32 bits of N. A row whose calculation fails
    has its error and no figure of the rules.""",
    ["choice", "a, b", "n", "doublings", "exponent", "nodes", "exact_budget", "workers",
     "args", "output"],
    """    pandas.DataFrame or numpy.ndarray
        One row per N, with the columns ``n``; the rules ``trapezoid``, ``midpoint``,
        ``simpson``; the estimates of their errors that cost no evaluation,
        ``trapezoid_estimate`` 2(T - M)/3, ``midpoint_estimate`` -(T - M)/3 and
        ``simpson_estimate`` (S(N/2) - S(N))/15; the orders observed over three rows,
        ``trapezoid_order``, ``midpoint_order``, ``simpson_order``; ``romberg``
        (16 S(N) - S(N/2))/15; the true value ``exact``; the errors rule minus true value,
        ``trapezoid_error``, ``midpoint_error``, ``simpson_error``; and the ``error_class``
        and ``error`` of a row that fails (``""`` elsewhere). Every figure is
        ``numpy.longdouble``, NaN where the row has none. A DataFrame when pandas is
        installed (``attrs`` holds ``exact_kind``; ``exact_reason``, why the true value is
        missing, as `exact_result` gives it, or None; ``cut_short``, whether the rows ended
        early; and ``nodes``, the placement the rules used), else a NumPy structured array
        of the same columns. ``to_json()`` needs ``output="float"`` or ``output="text"``:
        pandas' JSON writer takes no ``numpy.longdouble``.""",
    """    >>> import integrale
    >>> rows = integrale.table(3, -1, 1, 4, 2)
    >>> rows["n"].tolist()
    [4, 8, 16]
    >>> rows["simpson"].iloc[-1], rows["simpson_error"].iloc[-1]
    (1.4936485148714606605, 2.4924660660971629383e-07)
    >>> integrale.table(3, -1, 1, 4, 1, output="text")[["n", "simpson"]].to_json()
    '{"n":{"0":4,"1":8},"simpson":{"0":"1.4937107595819745403","1":"1.4936522410549330784"}}'""",
    out_of_range="``doublings`` is not from 0 to 30, an integer does not fit in 32 bits",
    of_what=" of the first row")

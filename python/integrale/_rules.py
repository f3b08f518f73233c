"""The three rules on numbers: arguments converted and broadcast like a ufunc's operands, the
cases that can run sent to the core, and its values and errors put back in the cases' shape."""

from __future__ import annotations

import math
import os
import sys
from typing import Any, Callable, Iterator, Literal, NamedTuple, Protocol, Union, cast, overload

import numpy as np
import numpy.typing as npt

from . import _checks, _core, _docs, _integrand, _native, _numbers, _output, _results, _several
from ._errors import error_of
from ._integrand import Choice, Integrand, NodeFunction
from ._output import Output

#: The value of one rule: a scalar for one case, an array (or Series) for array cases.
RuleValues = Union[np.longdouble, npt.NDArray[np.longdouble]]
#: One case's arguments, which give one value.
OneChoice = Union[int, str, bytes, np.integer[Any], Integrand, NodeFunction]
OneReal = Union[float, int, str, bytes, np.floating[Any], np.integer[Any]]
OneInteger = Union[int, str, bytes, np.integer[Any]]
Errors = Literal["raise", "coerce"]
ERRORS = ("raise", "coerce")
Nodes = Literal["exact", "walk"]
# The order of the parameters, which is also the order in which a case's inputs are read: of
# several that cannot be read, the first is the case's error.
_INPUTS: tuple[tuple[str, Callable[[Any, str], Any], Any], ...] = (
    ("choice", _numbers.integers, 1), ("a", _numbers.reals, 0), ("b", _numbers.reals, 0),
    ("n", _numbers.integers, 1), ("exponent", _numbers.integers, 0))


class Rules(_results.Result):
    """The values of the three rules, with the error of each case that failed.

    Unpacks as ``trapezoid, midpoint, simpson = result``. For array cases every attribute is
    an array of the cases' shape (a pandas Series where a case argument was one, a masked array
    where one was masked).

    Attributes
    ----------
    trapezoid : numpy.longdouble or ndarray
        T, the closed composite trapezoid rule; NaN where the case failed.
    midpoint : numpy.longdouble or ndarray
        M, the open composite midpoint rule; NaN where the case failed.
    simpson : numpy.longdouble or ndarray
        S = (2M + T)/3, the composite Simpson rule over 2N half-steps; NaN where the case failed.
    error_class : str or ndarray of str
        The class of each case's error as ``integrale-cli`` names it (``"EZeroDivide"``,
        ``"EOverflow"``, ``"EInvalidOp"``, ``"EConvertError"``, ``"EOutOfMemory"``); ``""``
        where the case succeeded.
    error : str or ndarray of str
        Each case's error message, ``""`` where it succeeded.

    Notes
    -----
    A value, as NumPy's scalars are: two results are ``==`` when their fields hold the same
    bits (NaN equal to NaN in the same place), and ``==`` gives a bool. It cannot be changed:
    assigning a field raises AttributeError, and its arrays are read-only (a Series of texts
    excepted, which pandas cannot compare read-only). It pickles, and hashes where every
    field is a scalar; with arrays it is unhashable, as an ndarray is.
    """

    __slots__ = ("trapezoid", "midpoint", "simpson", "error_class", "error")
    _RULES = _SHOWN = ("trapezoid", "midpoint", "simpson")
    trapezoid: Any
    midpoint: Any
    simpson: Any
    error_class: Any
    error: Any

    def __init__(self, trapezoid: Any, midpoint: Any, simpson: Any, error_class: Any = "",
                 error: Any = "") -> None:
        self._set(trapezoid, midpoint, simpson, error_class, error)

    @property
    def success(self) -> Any:
        """True where the case succeeded: a bool, or a boolean array of the cases' shape."""
        return self.error_class == ""

    def __iter__(self) -> Iterator[Any]:
        return iter((self.trapezoid, self.midpoint, self.simpson))

    def __len__(self) -> int:
        return 3

    def __getitem__(self, position: int) -> Any:
        return (self.trapezoid, self.midpoint, self.simpson)[position]

    def _shows_all(self) -> bool:
        return not np.all(self.success)


class _Cases(NamedTuple):
    """Flat, broadcast cases: the five inputs, and which cases fail before they run."""

    inputs: list[npt.NDArray[Any]]
    shape: tuple[int, ...]
    failures: dict[int, tuple[_core.ErrorClass, str, str]]  # case -> (class, message, parameter)
    masked: npt.NDArray[np.bool_] | None
    index: Any


def _series_index(value: Any) -> Any:
    pandas = sys.modules.get("pandas")
    if pandas is not None and isinstance(value, pandas.Series):
        return value.index
    return None


def _unmasked(value: Any, fill: Any) -> tuple[Any, npt.NDArray[np.bool_] | None]:
    """A masked array's values with harmless ones under the mask, and the mask."""
    if isinstance(value, np.ma.MaskedArray):
        # NumPy's masked arrays carry no annotations.
        mask: npt.NDArray[np.bool_] = np.ma.getmaskarray(value)  # type: ignore[no-untyped-call]
        return np.ma.filled(value, fill), mask  # type: ignore[no-untyped-call]
    return value, None


# What one case takes at the most while it runs: its inputs converted, flat and broadcast, its
# three values and the masks around them.
_BYTES_A_CASE = 128


def _refuse_what_memory_cannot_hold(arguments: list[Any]) -> None:
    """Cases that this machine could never hold are refused before any of them is made: a view
    of one number can broadcast to terabytes."""
    try:
        shape = np.broadcast_shapes(*(np.shape(value) for value in arguments))
    except Exception:  # ragged or mismatched: the conversion says what is wrong
        return
    count = math.prod(shape)
    memory = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES")
    if count * _BYTES_A_CASE > memory:
        raise ValueError(f"the arguments broadcast to {count} cases, of shape {shape}: more "
                         "than this machine's memory can hold")


def _cases(arguments: list[Any]) -> _Cases:
    _refuse_what_memory_cannot_hold(arguments)
    index = None
    converted: list[tuple[npt.NDArray[Any], _numbers.Failures]] = []
    masks: list[npt.NDArray[np.bool_] | None] = []
    for (name, convert, fill), value in zip(_INPUTS, arguments):
        if value is None:
            # The choice and the exponent of a call whose integrand stands in their place.
            converted.append((np.empty(0, dtype=np.int32), []))
            masks.append(None)
            continue
        own_index = _series_index(value)
        if own_index is not None:
            index = own_index if index is None else index
            value = value.to_numpy()
        value, mask = _unmasked(value, fill)
        converted.append(convert(value, name))
        masks.append(mask)
    given = [value is not None for value in arguments]
    arrays = np.broadcast_arrays(*(values for (values, _), present in zip(converted, given)
                                   if present))
    shape = arrays[0].shape
    failures: dict[int, tuple[_core.ErrorClass, str, str]] = {}
    for (name, _, _), (values, own_failures) in zip(_INPUTS, converted):
        if not own_failures:
            continue
        # An element that failed fails every case it is broadcast to.
        by_element = {i: (cls, msg, name) for i, cls, msg in own_failures}
        failed = np.zeros(values.size, dtype=bool)
        failed[list(by_element)] = True
        element_of = np.arange(values.size).reshape(values.shape)
        element_of = np.broadcast_to(element_of, shape).ravel()
        for case in np.flatnonzero(np.broadcast_to(failed.reshape(values.shape), shape)):
            failures.setdefault(int(case), by_element[int(element_of[case])])
    masked = None
    if any(mask is not None for mask in masks):
        masked = np.zeros(shape, dtype=bool)
        for mask in masks:
            if mask is not None:
                masked |= np.broadcast_to(mask, shape)
        masked = masked.ravel()
        # A masked case is not a case: whatever its other arguments hold, it does not fail.
        failures = {case: failure for case, failure in failures.items() if not masked[case]}
    broadcast = iter(arrays)
    flat = [np.ascontiguousarray(next(broadcast)).ravel() if present else values
            for (values, _), present in zip(converted, given)]
    if given[0]:
        flat[0] = _numbers.clamped_choices(flat[0])
    return _Cases(flat, shape, failures, masked, index)


def _case_index(case: int, shape: tuple[int, ...]) -> tuple[int, ...] | None:
    return tuple(int(i) for i in np.unravel_index(case, shape)) if shape else None


def _run(wanted: _core.RuleSet, choice: Any, a: Any, b: Any, n: Any, exponent: Any,
         errors: Any, nodes: Any, workers: Any, args: Any = (), vectorized: Any = None,
         ) -> tuple[Any, ...]:
    """The wanted rules on the broadcast cases that can run, their errors raised or kept, as
    the fields of `Rules`. The choice may be an expression or a function, or an array of
    integrands and choices."""
    errors = _checks.one_of(errors, "errors", ERRORS)
    placement = _checks.nodes(nodes)
    threads = _checks.threads(workers)
    _refuse_what_memory_cannot_hold([choice, a, b, n, exponent])
    several = _several.integrands(choice)
    if several is not None:
        def run_one(one: Any, a: Any, b: Any, n: Any, exponent: Any) -> Rules:
            return Rules(*_run(wanted, one, a, b, n, exponent, errors, nodes, workers, args,
                               vectorized))

        answers = _several.run(run_one, several, [a, b, n, exponent], errors == "raise")
        cases = _Cases([], answers.shape, {}, answers.masked, answers.index)
        return tuple(_shaped(column, cases) for column in answers.columns)
    choice, exponent, integrand = _integrand.integrand_of(choice, exponent, "choice", args,
                                                          vectorized)
    cases = _cases([choice, a, b, n, exponent])
    size = int(np.prod(cases.shape, dtype=np.intp))
    runs = np.ones(size, dtype=bool)
    if cases.masked is not None:
        runs &= ~cases.masked
    failed_inputs = np.fromiter(cases.failures, dtype=np.intp, count=len(cases.failures))
    runs[failed_inputs] = False
    stop_at_first = errors == "raise"
    if stop_at_first and cases.failures:
        # Nothing after the first case that cannot be read is needed.
        runs[min(cases.failures):] = False
    live = np.flatnonzero(runs)
    # The choice and the exponent are empty where the integrand stands in their place.
    choice, a, b, n, exponent = (values if live.size == size or values.size == 0 and size != 0
                                 else values[live] for values in cases.inputs)
    closed, open_, interpolated, run_failures = _core.run_rules(
        choice, exponent, a, b, n, integrand, wanted, stop_at_first, placement, threads)
    failures = dict(cases.failures)
    for position, cls, msg in _native.failures(run_failures):
        failures[int(live[position])] = (cls, msg, "")
    if stop_at_first and failures:
        first = min(failures)
        cls, msg, parameter = failures[first]
        raise error_of(cls, msg, index=_case_index(first, cases.shape),
                       parameter=parameter or None, steps=int(cases.inputs[3][first]))
    values = []
    for computed in (closed, open_, interpolated):
        if live.size == size:
            full = computed
        else:
            full = np.full(size, np.nan, dtype=np.longdouble)
            full[live] = computed
        values.append(full)
    error_class = np.full(size, "", dtype=object)
    error = np.full(size, "", dtype=object)
    if failures:
        failed = np.fromiter(failures, dtype=np.intp, count=len(failures))
        error_class[failed] = [cls.name for cls, _, _ in failures.values()]
        error[failed] = [msg for _, msg, _ in failures.values()]
        for full in values:
            full[failed] = np.nan
    return tuple(_shaped(column, cases) for column in (*values, error_class, error))


def _shaped(column: npt.NDArray[Any], cases: _Cases) -> Any:
    """A flat column in the cases' shape: a scalar, an array, a masked array or a Series."""
    if not cases.shape:
        return column[0]
    shaped = column.reshape(cases.shape)
    if cases.index is not None and shaped.ndim == 1:
        import pandas as pd

        return pd.Series(shaped, index=cases.index, dtype=shaped.dtype)
    if cases.masked is not None:
        return np.ma.MaskedArray(  # type: ignore[no-untyped-call]
            shaped, mask=cases.masked.reshape(cases.shape))
    return shaped


class RuleFunction(Protocol):
    """One rule's function, typed by its call: one case gives a scalar, array cases an array,
    each as ``output=`` asks."""

    @overload
    def __call__(self, choice: OneChoice, a: OneReal, b: OneReal, n: OneInteger,  # type: ignore[misc]
                 exponent: OneInteger | None = None, *, errors: Errors = "raise",
                 nodes: Nodes = "exact", workers: int | None = None, args: Any = (),
                 vectorized: bool | None = None,
                 output: Literal["longdouble"] = "longdouble") -> np.longdouble: ...
    @overload
    def __call__(self, choice: OneChoice, a: OneReal, b: OneReal, n: OneInteger,  # type: ignore[misc]
                 exponent: OneInteger | None = None, *, errors: Errors = "raise",
                 nodes: Nodes = "exact", workers: int | None = None, args: Any = (),
                 vectorized: bool | None = None,
                 output: Literal["float"]) -> float: ...
    @overload
    def __call__(self, choice: OneChoice, a: OneReal, b: OneReal, n: OneInteger,  # type: ignore[misc]
                 exponent: OneInteger | None = None, *, errors: Errors = "raise",
                 nodes: Nodes = "exact", workers: int | None = None, args: Any = (),
                 vectorized: bool | None = None,
                 output: Literal["text"]) -> str: ...
    @overload
    def __call__(self, choice: Choice, a: npt.ArrayLike, b: npt.ArrayLike, n: npt.ArrayLike,
                 exponent: npt.ArrayLike | None = None, *, errors: Errors = "raise",
                 nodes: Nodes = "exact", workers: int | None = None, args: Any = (),
                 vectorized: bool | None = None,
                 output: Literal["longdouble"] = "longdouble") -> npt.NDArray[np.longdouble]: ...
    @overload
    def __call__(self, choice: Choice, a: npt.ArrayLike, b: npt.ArrayLike, n: npt.ArrayLike,
                 exponent: npt.ArrayLike | None = None, *, errors: Errors = "raise",
                 nodes: Nodes = "exact", workers: int | None = None, args: Any = (),
                 vectorized: bool | None = None,
                 output: Literal["float"]) -> npt.NDArray[np.float64]: ...
    @overload
    def __call__(self, choice: Choice, a: npt.ArrayLike, b: npt.ArrayLike, n: npt.ArrayLike,
                 exponent: npt.ArrayLike | None = None, *, errors: Errors = "raise",
                 nodes: Nodes = "exact", workers: int | None = None, args: Any = (),
                 vectorized: bool | None = None,
                 output: Literal["text"]) -> npt.NDArray[np.object_]: ...
    @overload
    def __call__(self, choice: Choice, a: npt.ArrayLike, b: npt.ArrayLike, n: npt.ArrayLike,
                 exponent: npt.ArrayLike | None = None, *, errors: Errors = "raise",
                 nodes: Nodes = "exact", workers: int | None = None, args: Any = (),
                 vectorized: bool | None = None,
                 output: Output = "longdouble") -> Any: ...


def _one_rule(wanted: _core.RuleSet, field: str) -> RuleFunction:
    def rule(choice: Choice, a: npt.ArrayLike, b: npt.ArrayLike, n: npt.ArrayLike,
             exponent: npt.ArrayLike | None = None, *, errors: Errors = "raise",
             nodes: Nodes = "exact", workers: int | None = None, args: Any = (),
             vectorized: bool | None = None, output: Output = "longdouble") -> Any:
        converted = _output.checked(output)
        values = _run(wanted, choice, a, b, n, exponent, errors, nodes, workers, args,
                      vectorized)
        return _output.value_as(values[Rules._RULES.index(field)], converted)

    rule.__name__ = rule.__qualname__ = field
    return cast(RuleFunction, rule)


trapezoid = _one_rule(_core.RuleSet.Closed, "trapezoid")
midpoint = _one_rule(_core.RuleSet.Open, "midpoint")
simpson = _one_rule(_core.RuleSet.Interpolated, "simpson")


def rules(choice: Choice, a: npt.ArrayLike, b: npt.ArrayLike, n: npt.ArrayLike,
          exponent: npt.ArrayLike | None = None, *, errors: Errors = "raise",
          nodes: Nodes = "exact", workers: int | None = None, args: Any = (),
          vectorized: bool | None = None, output: Output = "longdouble") -> Rules:
    converted = _output.checked(output)
    result = Rules(*_run(_core.RuleSet.All, choice, a, b, n, exponent, errors, nodes, workers,
                         args, vectorized))
    if converted != "longdouble":
        result = _output.converted(result, converted)
    return result


trapezoid.__doc__ = _docs.rule_doc(
    "The closed composite trapezoid rule T over N equal steps of [a, b].",
    _docs.ONE_RULE_RETURNS.format(what="T"), """    >>> import integrale
    >>> integrale.trapezoid(3, -1, 1, 10)
    1.4887366795273341292
    >>> integrale.trapezoid(3, -1, 1, 10, nodes="walk")
    1.4887366795273341293
    >>> integrale.trapezoid(3, -1, 1, [1, 2, 4])
    array([0.73575888, 1.36787944, 1.4627405 ], dtype=float128)
    >>> integrale.trapezoid(3, [0, "x"], 1, 4, errors="coerce")
    array([0.7429841,       nan], dtype=float128)
    >>> import numpy as np
    >>> integrale.trapezoid(lambda x: np.sqrt(4 - x*x), 0, 2, 8) == integrale.trapezoid(1, 0, 2, 8)
    True""")
midpoint.__doc__ = _docs.rule_doc(
    "The open composite midpoint rule M over N equal steps of [a, b].",
    _docs.ONE_RULE_RETURNS.format(what="M"), """    >>> import integrale
    >>> integrale.midpoint(2, -1, 1, 2)
    1.9177021544168120011""")
simpson.__doc__ = _docs.rule_doc(
    "S = (2M + T)/3, the composite Simpson rule over 2N half-steps of [a, b].\n\n"
    "    T and M are computed first; a failure of either fails S.",
    _docs.ONE_RULE_RETURNS.format(what="S"), """    >>> import integrale, numpy as np
    >>> integrale.simpson(3, -1, 1, 2 ** np.arange(3))
    array([1.57858629, 1.49436086, 1.49371076], dtype=float128)
    >>> import json
    >>> json.dumps([integrale.simpson(3, -1, 1, 10, output="float"),
    ...             integrale.simpson(3, -1, 1, 10, output="text")])
    '[1.493649896508887, "1.4936498965088869263"]'""")
rules.__doc__ = _docs.rule_doc(
    "T, M and S at once, with the error of each case that fails.\n\n"
    "    A case fails at the first of the three rules that fails.",
    """    Rules
        ``trapezoid``, ``midpoint`` and ``simpson`` (with ``nodes="walk"`` bit for bit the
        calculator's values), and ``error_class``, ``error`` of each case; it unpacks as ``t, m, s = result``.""",
    """    >>> import integrale
    >>> integrale.rules(3, -1, 1, 10)
    Rules(trapezoid=1.4887366795273341292, midpoint=1.4961065049996633249, simpson=1.4936498965088869263)
    >>> result = integrale.rules(1, [0, -3], 1, 4, errors="coerce")
    >>> list(result.error)
    ['', 'Invalid floating point operation.']
    >>> integrale.rules(1, [0, -3], 1, 4)
    Traceback (most recent call last):
    ...
    integrale.InvalidOperationError: case 1: Invalid floating point operation.
    >>> integrale.rules("exp(-x^2)", -1, 1, 10).simpson
    1.4936498965088869263""")

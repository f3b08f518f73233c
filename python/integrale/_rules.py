"""The three rules on numbers: arguments converted and broadcast like a ufunc's operands, the
cases that can run sent to the core, and its values and errors put back in the cases' shape."""

from __future__ import annotations

import math
import os
import sys
import warnings
from typing import Any, Callable, NamedTuple

import numpy as np
import numpy.typing as npt

from . import _checks, _integrand, _native, _numbers
from ._errors import error_of
from ._results import Rules

ERRORS = ("raise", "coerce", "nan")
# The order of the parameters, which is also the order in which a case's inputs are read: of
# several that cannot be read, the first is the case's error.
_INPUTS: tuple[tuple[str, Callable[[Any, str], Any], Any], ...] = (
    ("choice", _numbers.integers, 1), ("a", _numbers.reals, 0), ("b", _numbers.reals, 0),
    ("n", _numbers.integers, 1), ("exponent", _numbers.integers, 0))


class _Cases(NamedTuple):
    """Flat, broadcast cases: the five inputs, and which cases fail before they run."""

    inputs: list[npt.NDArray[Any]]
    shape: tuple[int, ...]
    failures: dict[int, tuple[str, str, str]]   # case -> (class, message, parameter)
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
    converted, masks = [], []
    for (name, convert, fill), value in zip(_INPUTS, arguments):
        own_index = _series_index(value)
        if own_index is not None:
            index = own_index if index is None else index
            value = value.to_numpy()
        value, mask = _unmasked(value, fill)
        converted.append(convert(value, name))
        masks.append(mask)
    arrays = np.broadcast_arrays(*(values for values, _ in converted))
    shape = arrays[0].shape
    failures: dict[int, tuple[str, str, str]] = {}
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
    flat = [np.ascontiguousarray(array).ravel() for array in arrays]
    # The calculator's clamp of the choice: below the first is the first, above the last the last.
    flat[0] = np.clip(flat[0], _native.FIRST_CHOICE, _native.LAST_CHOICE).astype(np.int32)
    return _Cases(flat, shape, failures, masked, index)


def _case_index(case: int, shape: tuple[int, ...]) -> tuple[int, ...] | None:
    return tuple(int(i) for i in np.unravel_index(case, shape)) if shape else None


def _run(wanted: str, arguments: list[Any], errors: str, workers: Any) -> Rules:
    """The wanted rules on the broadcast cases that can run; their errors raised or kept. The
    arguments are choice, a, b, n and exponent, the choice perhaps an expression or a function."""
    errors = _checks.one_of(errors, "errors", ERRORS)
    threads = _checks.workers(workers)
    choice, a, b, n, exponent = arguments
    choice, exponent, integrand = _integrand.integrand_of(choice, exponent)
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
    choice, a, b, n, exponent = (values if live.size == size else values[live]
                                 for values in cases.inputs)
    closed, open_, interpolated, run_failures = _native.run_rules(
        wanted, choice, exponent, a, b, n, integrand, stop_at_first, threads)
    failures = dict(cases.failures)
    for position, cls, msg in run_failures:
        failures[int(live[position])] = (cls, msg, "")
    if stop_at_first and failures:
        first = min(failures)
        cls, msg, parameter = failures[first]
        raise error_of(cls, msg, index=_case_index(first, cases.shape),
                       parameter=parameter or None)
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
        error_class[failed] = [cls for cls, _, _ in failures.values()]
        error[failed] = [msg for _, msg, _ in failures.values()]
        for full in values:
            full[failed] = np.nan
    return Rules(*(_shaped(column, cases) for column in (*values, error_class, error)))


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


def _nan_pair(values: Any, result: Rules) -> tuple[Any, Any]:
    """The result of the deprecated ``errors="nan"``: the values and the messages."""
    warnings.warn('errors="nan" is deprecated: errors="coerce" gives the same values, and '
                  "integrale.rules(..., errors=\"coerce\").error the messages",
                  DeprecationWarning, stacklevel=3)
    return values, result.error


def one_rule(rule: str, choice: Any, a: Any, b: Any, n: Any, exponent: Any, errors: str,
             workers: Any) -> Any:
    result = _run(rule, [choice, a, b, n, exponent], errors, workers)
    values = getattr(result, rule)
    return _nan_pair(values, result) if errors == "nan" else values


def all_rules(choice: Any, a: Any, b: Any, n: Any, exponent: Any, errors: str,
              workers: Any) -> Any:
    result = _run("all", [choice, a, b, n, exponent], errors, workers)
    return _nan_pair(result, result) if errors == "nan" else result

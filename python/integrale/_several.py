"""Several integrands in the choice's place: a list, tuple or array of texts, Integrands and
choices, broadcast with the other arguments as an array of choices is. Each
integrand's cases are one call of the rules; their answers go back in the broadcast order."""

from __future__ import annotations

import sys
from typing import Any, Callable, NamedTuple

import numpy as np
import numpy.typing as npt

from ._errors import Error, at_case
from ._integrand import Integrand


def _is_integrand(value: Any) -> bool:
    return isinstance(value, (str, bytes, Integrand))


def integrands(choice: Any) -> npt.NDArray[Any] | None:
    """The choice as an object array where it holds an integrand beside or instead of choices;
    None where it is one integrand or choices alone, which the rules take whole."""
    if isinstance(choice, np.ndarray):
        if choice.dtype.kind not in "USO" or choice.ndim == 0:
            return None
        array = choice.astype(object)
    elif isinstance(choice, (list, tuple)):
        array = np.empty(np.shape(np.array(choice, dtype=object)), dtype=object)
        array[...] = np.array(choice, dtype=object)
    else:
        return None
    if not any(_is_integrand(value) for value in array.flat):
        return None
    return array


class Answers(NamedTuple):
    """The broadcast cases' flat columns (T, M, S, error class, error), their shape, which
    cases are masked and the index of a pandas Series among the arguments."""

    columns: list[npt.NDArray[Any]]
    shape: tuple[int, ...]
    masked: npt.NDArray[np.bool_] | None
    index: Any


def _cases_of(value: Any) -> tuple[Any, Any]:
    """An argument as an array whose elements are what was given (a float stays a float, a
    text a text), and a Series' index."""
    pandas = sys.modules.get("pandas")
    index = None
    if pandas is not None and isinstance(value, pandas.Series):
        index, value = value.index, value.to_numpy()
    if isinstance(value, np.ndarray):
        return value, index
    return np.array(value, dtype=object), index


def run(run_one: Callable[..., Any], choices: npt.NDArray[Any], arguments: list[Any],
        raise_first: bool) -> Answers:
    """The rules of each element of ``choices`` on its cases of ``arguments`` (a, b, n,
    exponent; the exponent may be None), by ``run_one(choice, a, b, n, exponent)``. With
    ``raise_first``, the error of the first failing case in the broadcast order is raised."""
    given = [_cases_of(value) if value is not None else (None, None) for value in arguments]
    arrays = [array for array, _ in given if array is not None]
    shape = np.broadcast_shapes(choices.shape, *(array.shape for array in arrays))
    size = int(np.prod(shape, dtype=np.intp))

    def element_of(array: npt.NDArray[Any]) -> npt.NDArray[np.intp]:
        return np.broadcast_to(np.arange(array.size).reshape(array.shape), shape).ravel()

    columns = [np.full(size, np.nan, dtype=np.longdouble) for _ in range(3)]
    columns += [np.full(size, "", dtype=object), np.full(size, "", dtype=object)]
    first: tuple[int, Error] | None = None
    choice_of = element_of(choices)
    positions = [element_of(array) if array is not None else None for array, _ in given]
    for j, choice in enumerate(choices.flat):
        cases = np.flatnonzero(choice_of == j)
        if cases.size == 0:
            continue
        own = [array.ravel()[where[cases]] if array is not None and where is not None else None
               for (array, _), where in zip(given, positions)]
        try:
            answer = run_one(choice, *own)
        except Error as failed:
            if failed.index is None:
                raise
            case = int(cases[failed.index[0]])
            if first is None or case < first[0]:
                first = (case, failed)
            continue
        for column, values in zip(columns, answer):
            column[cases] = np.ma.getdata(values)  # type: ignore[no-untyped-call]
        columns[3][cases] = np.ma.getdata(answer.error_class)  # type: ignore[no-untyped-call]
        columns[4][cases] = np.ma.getdata(answer.error)  # type: ignore[no-untyped-call]
    if raise_first and first is not None:
        at, error = first
        raise at_case(error, tuple(int(i) for i in np.unravel_index(at, shape))) from None
    return Answers(columns, shape, _masked(given, shape), _first_index(given))


def _masked(given: list[tuple[Any, Any]], shape: tuple[int, ...]) -> npt.NDArray[np.bool_] | None:
    masks = [np.ma.getmaskarray(array)  # type: ignore[no-untyped-call]
             for array, _ in given if isinstance(array, np.ma.MaskedArray)]
    if not masks:
        return None
    masked = np.zeros(shape, dtype=bool)
    for mask in masks:
        masked |= np.broadcast_to(mask, shape)
    return masked.ravel()


def _first_index(given: list[tuple[Any, Any]]) -> Any:
    return next((index for _, index in given if index is not None), None)

"""Python and NumPy values turned into the core's numbers: 80-bit reals and 32-bit integers.

A Python float or a float64 is its exact binary value; a ``numpy.longdouble`` is taken as it
is; a text is read as the calculator reads its field, decimal mark of the system locale
included, so that "0.1" is the calculator's 0.1. A text that cannot be read is a failure of its
own element, reported beside the converted array, so that ``errors="coerce"`` can keep going. A
value of the wrong type is a TypeError and an integer beyond 32 bits a ValueError, for the whole
call: they are mistakes of the caller, not failures of a case. The calls of one case read their
numbers as scalars, whose failure is their error; the choice is clamped here, for every call.
"""

from __future__ import annotations

from typing import Any

import numpy as np
import numpy.typing as npt

from . import _core, _native
from ._checks import type_name
from ._errors import error_of

_INT32_MIN = -(2**31)
_INT32_MAX = 2**31 - 1
_EXACT_INT64 = 2**63

Failures = list[_native.Failure]


def _is_text(value: Any) -> bool:
    return isinstance(value, (str, bytes, np.str_, np.bytes_))


def _text(value: Any) -> str:
    return value.decode("utf-8", "surrogateescape") if isinstance(value, bytes) else str(value)


def _element(name: str, array: npt.NDArray[Any], flat_index: int) -> str:
    """The parameter, or its element where it is an array: "n" or "n[2, 1]"."""
    if array.ndim == 0:
        return name
    where = np.unravel_index(flat_index, array.shape)
    return f"{name}[{', '.join(str(int(i)) for i in where)}]"


def _wrong_type(name: str, array: npt.NDArray[Any], flat_index: int, value: Any,
                wanted: str) -> TypeError:
    return TypeError(f"{_element(name, array, flat_index)} must be {wanted}, "
                     f"not {type_name(value)}")


_REAL = "a number or its text"
_INTEGER = "an integer or its text"


def reals(values: Any, name: str) -> tuple[npt.NDArray[np.longdouble], Failures]:
    """(array of numpy.longdouble, failures as [(flat index, class, text)]) for any array-like."""
    array = np.asarray(values)
    kind = array.dtype.kind
    if kind in "fiu":
        # Every float16/32/64 and every 64-bit integer is exact in the 64-bit significand.
        out = array.astype(np.longdouble)
        return out, _non_finite(out)
    if kind not in "USO":
        raise TypeError(f"{name} must be {_REAL}, not {array.dtype}")
    flat = array.ravel()
    out = np.zeros(flat.shape, dtype=np.longdouble)
    texts, text_positions = [], []
    for i, value in enumerate(flat):
        if _is_text(value):
            texts.append(_text(value))
            text_positions.append(i)
        elif isinstance(value, (bool, np.bool_)) or not isinstance(
                value, (int, float, np.integer, np.floating)):
            raise _wrong_type(name, array, i, value, _REAL)
        elif isinstance(value, int) and abs(value) >= _EXACT_INT64:
            # Beyond 64 bits a Python int is read as its decimal text, as a field would be.
            texts.append(str(value))
            text_positions.append(i)
        else:
            out[i] = np.longdouble(value)
    # Checked before the texts go in: a text is read as a field reads it, whatever it gives.
    failures = _non_finite(out)
    if texts:
        parsed, text_failures = _core.parse_reals(texts)
        out[text_positions] = parsed
        failures += [(text_positions[i], cls, msg)
                     for i, cls, msg in _native.failures(text_failures)]
    return out.reshape(array.shape), sorted(failures, key=lambda failure: failure[0])


def _non_finite(values: npt.NDArray[np.longdouble]) -> Failures:
    """No field holds an infinity or a NaN: they are refused as their texts would be."""
    flat = values.ravel()
    return [(int(i), *_core.real_text_error(str(flat[i])))
            for i in np.flatnonzero(~np.isfinite(flat))]


def integers(values: Any, name: str) -> tuple[npt.NDArray[np.int32], Failures]:
    """(array of int32, failures) for any array-like of integers or integer texts."""
    array = np.asarray(values)
    kind = array.dtype.kind
    if kind in "iu":
        return _numeric_integers(array, name), []
    if kind not in "USO":
        raise TypeError(f"{name} must be {_INTEGER}, not {array.dtype}")
    flat = array.ravel()
    out = np.zeros(flat.shape, dtype=np.int32)
    texts, text_positions = [], []
    for i, value in enumerate(flat):
        if _is_text(value):
            texts.append(_text(value))
            text_positions.append(i)
        elif isinstance(value, (bool, np.bool_)) or not isinstance(value, (int, np.integer)):
            raise _wrong_type(name, array, i, value, _INTEGER)
        elif _INT32_MIN <= int(value) <= _INT32_MAX:
            out[i] = int(value)
        else:
            raise _out_of_range(name, array, i, int(value))
    failures: Failures = []
    if texts:
        parsed, text_failures = _core.parse_integers(texts)
        out[text_positions] = parsed
        failures = [(text_positions[i], cls, msg)
                    for i, cls, msg in _native.failures(text_failures)]
    return out.reshape(array.shape), failures


def _out_of_range(name: str, array: npt.NDArray[Any], flat_index: int, value: int) -> ValueError:
    return ValueError(f"{name} must fit in 32 bits, from -2147483648 to 2147483647: "
                      f"{_element(name, array, flat_index)} is {value}")


def _numeric_integers(array: npt.NDArray[Any], name: str) -> npt.NDArray[np.int32]:
    """An integer array as int32; the first element that does not fit is the error."""
    flat = array.ravel()
    outside = np.flatnonzero((flat < _INT32_MIN) | (flat > _INT32_MAX))
    if outside.size:
        first = int(outside[0])
        raise _out_of_range(name, array, first, int(flat[first]))
    return array.astype(np.int32)


def scalar_real(value: Any, name: str) -> np.longdouble:
    """One number (not an array) as reals() reads it; a text that cannot be read is its
    error."""
    values, failures = reals(value, name)
    if values.ndim != 0:
        raise TypeError(f"{name} must be one number, not an array")
    if failures:
        raise error_of(*failures[0][1:], parameter=name)
    return np.longdouble(values[()])


def scalar_integer(value: Any, name: str) -> int:
    """One integer (not an array) as integers() reads it; a text that cannot be read is its
    error."""
    values, failures = integers(value, name)
    if values.ndim != 0:
        raise TypeError(f"{name} must be one integer, not an array")
    if failures:
        raise error_of(*failures[0][1:], parameter=name)
    return int(values[()])


def clamped_choices(choices: npt.ArrayLike) -> npt.NDArray[np.int32]:
    """The calculator's clamp of its choice field: below the first choice counts as the first,
    above the last as the last."""
    return np.clip(choices, _core.FIRST_CHOICE, _core.LAST_CHOICE).astype(np.int32)

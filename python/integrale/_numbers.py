"""Python and NumPy values turned into the core's numbers: 80-bit reals and 32-bit integers.

A Python float or a float64 is its exact binary value; a ``numpy.longdouble`` is taken as it
is; a text is read as the window reads its field, decimal mark of the system locale included,
so that "0.1" is the window's 0.1. A value that cannot be converted is a failure of its own
element, reported beside the converted array, so that ``errors="nan"`` can keep going.
"""

import numpy as np

from . import _core

_INT32_MIN = -(2**31)
_INT32_MAX = 2**31 - 1
_EXACT_INT64 = 2**63


def _is_text(value):
    return isinstance(value, (str, bytes, np.str_, np.bytes_))


def _text(value):
    return value.decode("utf-8", "surrogateescape") if isinstance(value, bytes) else str(value)


def _integer_rejection(value):
    """The window's error for an integer field holding the text of the value."""
    return _core.integer_text_error(str(value))


def reals(values):
    """(array of numpy.longdouble, failures as [(flat index, class, text)]) for any array-like."""
    array = np.asarray(values)
    if array.dtype.kind == "b":
        raise TypeError("a boolean is not a limit of integration")
    if array.dtype.kind in "fiu":
        # Every float16/32/64 and every 64-bit integer is exact in the 64-bit significand.
        out = array.astype(np.longdouble)
        return out, _non_finite(out)
    if array.dtype.kind not in "USO":
        raise TypeError(f"cannot read {array.dtype} values as limits of integration")
    flat = array.ravel()
    out = np.zeros(flat.shape, dtype=np.longdouble)
    texts, text_positions = [], []
    for i, value in enumerate(flat):
        if _is_text(value):
            texts.append(_text(value))
            text_positions.append(i)
        elif isinstance(value, (bool, np.bool_)) or value is None:
            raise TypeError(f"{value!r} is not a limit of integration")
        elif isinstance(value, int) and abs(value) >= _EXACT_INT64:
            # Beyond 64 bits a Python int is read as its decimal text, as the window would.
            texts.append(str(value))
            text_positions.append(i)
        else:
            out[i] = np.longdouble(value)
    # Checked before the texts go in: a text is read as the window reads it, whatever it gives.
    failures = _non_finite(out)
    if texts:
        parsed, text_failures = _core.parse_reals(texts)
        out[text_positions] = parsed
        failures += [(text_positions[f.index], f.error_class, f.error) for f in text_failures]
    return out.reshape(array.shape), sorted(failures)


def _non_finite(values):
    """No field of the window holds an infinity or a NaN: they are rejected as texts would be."""
    flat = values.ravel()
    return [(int(i), *_core.real_text_error(str(flat[i])))
            for i in np.flatnonzero(~np.isfinite(flat))]


def integers(values):
    """(array of int32, failures) for any array-like of integers or integer texts."""
    array = np.asarray(values)
    kind = array.dtype.kind
    if kind == "b":
        raise TypeError("a boolean is not an integer of the calculation")
    if kind in "iuf":
        return _numeric_integers(array)
    if kind not in "iufUSO":
        raise TypeError(f"cannot read {array.dtype} values as integers")
    flat = array.ravel()
    out = np.zeros(flat.shape, dtype=np.int32)
    failures = []
    texts, text_positions = [], []
    for i, value in enumerate(flat):
        if _is_text(value):
            texts.append(_text(value))
            text_positions.append(i)
        elif isinstance(value, (bool, np.bool_)) or value is None:
            raise TypeError(f"{value!r} is not an integer of the calculation")
        elif isinstance(value, (float, np.floating)) and not float(value).is_integer():
            failures.append((i, *_integer_rejection(value)))
        elif _INT32_MIN <= int(value) <= _INT32_MAX:
            out[i] = int(value)
        else:
            failures.append((i, *_integer_rejection(int(value))))
    if texts:
        parsed, text_failures = _core.parse_integers(texts)
        out[text_positions] = parsed
        failures += [(text_positions[f.index], f.error_class, f.error) for f in text_failures]
    return out.reshape(array.shape), sorted(failures)


def _numeric_integers(array):
    """An integer or float array as int32, element by element only where one does not fit."""
    flat = array.ravel()
    with np.errstate(invalid="ignore"):
        fits = (flat >= _INT32_MIN) & (flat <= _INT32_MAX)
        if array.dtype.kind == "f":
            fits &= np.isfinite(flat) & (np.floor(flat) == flat)
    out = np.where(fits, flat, 0).astype(np.int32)
    failures = [(int(i), *_integer_rejection(_integer_text(flat[i])))
                for i in np.flatnonzero(~fits)]
    return out.reshape(array.shape), failures


def _integer_text(value):
    """A number as the text a user would have typed for it."""
    as_float = float(value)
    return int(value) if as_float.is_integer() else value

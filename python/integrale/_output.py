"""The 80-bit values of a result as ``output=`` asks them: as they are, as float64 (for JSON and
plotting), or as the exact texts that read back to the same 80 bits."""

from __future__ import annotations

import sys
from typing import Any, Literal

import numpy as np

from . import _checks

Output = Literal["longdouble", "float", "text"]
OUTPUTS = ("longdouble", "float", "text")


def checked(output: Any) -> str:
    return _checks.one_of(output, "output", OUTPUTS)


def _text(value: np.longdouble) -> str:
    # numpy's shortest text that reads back to the same 80 bits, as its repr shows it.
    return str(value)


def _array(values: np.ndarray[Any, Any], output: str) -> np.ndarray[Any, Any]:
    if output == "float":
        # Beyond float64's range a value rounds to an infinity, as a C cast does.
        with np.errstate(over="ignore"):
            return values.astype(np.float64)
    texts = np.empty(values.shape, dtype=object)
    texts.ravel()[:] = [_text(v) for v in values.ravel()]
    return texts


def _frame_type() -> tuple[Any, Any]:
    pandas = sys.modules.get("pandas")
    return (None, None) if pandas is None else (pandas.DataFrame, pandas.Series)


def value_as(value: Any, output: str) -> Any:
    """One value, array, Series or DataFrame of numpy.longdouble as `output` asks; anything
    else (integers, texts, booleans) as it is."""
    if output == "longdouble":
        return value
    frame, series = _frame_type()
    if frame is not None and isinstance(value, frame):
        converted = frame({name: value_as(value[name], output) for name in value.columns},
                          index=value.index)
        converted.attrs.update(value.attrs)
        return converted
    if series is not None and isinstance(value, series):
        if value.dtype != np.longdouble:
            return value
        return series(_array(value.to_numpy(), output), index=value.index, name=value.name)
    if isinstance(value, np.longdouble):
        with np.errstate(over="ignore"):
            return float(value) if output == "float" else _text(value)
    if isinstance(value, np.ndarray) and value.dtype.names:
        # The table without pandas: a structured array, its longdouble fields converted.
        fields = {name: value_as(value[name], output) for name in value.dtype.names}
        table = np.empty(value.shape, dtype=[(name, column.dtype)
                                             for name, column in fields.items()])
        for name, column in fields.items():
            table[name] = column
        return table
    if isinstance(value, np.ndarray) and value.dtype == np.longdouble:
        converted_array = _array(np.asarray(value), output)
        if isinstance(value, np.ma.MaskedArray):
            return np.ma.MaskedArray(  # type: ignore[no-untyped-call]
                converted_array, mask=np.ma.getmaskarray(value))  # type: ignore[no-untyped-call]
        return converted_array
    return value


def converted(result: Any, output: Any = "float") -> Any:
    """A result, or a value, with its numpy.longdouble figures as ``output`` gives them.

    The same as the ``output=`` of the call that made the result, after the call: for a
    result kept in 80 bits and written out later.

    Parameters
    ----------
    result : Rules, Quad, ExactResult, ExactKind, FailingNode, DataFrame, ndarray or scalar
        What one of the package's functions returned (or any numpy.longdouble value, array or
        Series).
    output : {"float", "text", "longdouble"}, optional
        ``"float"`` (default): each value rounded to the nearest float64 (a Python float, or
        a float64 array), as JSON and plotting take them; beyond
        float64's range an infinity. ``"text"``: the shortest text that reads back to the same
        80 bits, as the repr of a numpy.longdouble shows it (a str, or an array of str).
        ``"longdouble"``: as it is.

    Returns
    -------
    The same kind of result, its other fields (integers, texts, booleans) as they are.

    Raises
    ------
    ValueError
        If ``output`` is none of the three.

    Examples
    --------
    >>> import integrale, json
    >>> result = integrale.rules(3, -1, 1, 10)
    >>> integrale.converted(result, "text").simpson
    '1.4936498965088869263'
    >>> json.dumps(list(integrale.converted(result)))
    '[1.4887366795273342, 1.4961065049996634, 1.493649896508887]'
    """
    wanted = checked(output)
    as_tuple = isinstance(result, tuple) and hasattr(result, "_fields")
    if as_tuple:
        return type(result)(*(value_as(field, wanted) for field in result))
    slots = getattr(type(result), "__slots__", None)
    if slots and hasattr(result, "_set"):
        return type(result)(*(value_as(getattr(result, name), wanted) for name in slots))
    return value_as(result, wanted)

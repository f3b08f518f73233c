"""What every result type of the package is: equal by value down to the bits (NaN equal to NaN
in the same place), immutable (arrays inside are read-only views), readable in its repr, and
picklable. `Result` holds named fields; the NamedTuples are made so by `by_bits`."""

from __future__ import annotations

import math
import sys
from typing import Any, Iterator, TypeVar

import numpy as np


def _series_type() -> Any:
    pandas = sys.modules.get("pandas")
    return None if pandas is None else pandas.Series


def _is_series(value: Any) -> bool:
    series = _series_type()
    return series is not None and isinstance(value, series)


def is_array(value: Any) -> bool:
    """An array field, which makes its result unhashable: an ndarray, masked or not, or a
    Series."""
    return isinstance(value, np.ndarray) or _is_series(value)


def _same_floats(a: np.ndarray[Any, Any], b: np.ndarray[Any, Any]) -> bool:
    """Float arrays of one dtype with the same value and sign everywhere, or NaN in both: for
    every value but NaN, that is the same bits."""
    equal = (a == b) & (np.signbit(a) == np.signbit(b))
    return bool(np.all(equal | (np.isnan(a) & np.isnan(b))))


def _same_arrays(a: Any, b: Any) -> bool:
    if type(a) is not type(b) or a.shape != b.shape or a.dtype != b.dtype:
        return False
    if isinstance(a, np.ma.MaskedArray):
        mask_a = np.ma.getmaskarray(a)  # type: ignore[no-untyped-call]
        mask_b = np.ma.getmaskarray(b)  # type: ignore[no-untyped-call]
        return bool(np.array_equal(mask_a, mask_b)) and _same_arrays(
            np.asarray(a.data)[~mask_a], np.asarray(b.data)[~mask_b])
    if a.dtype.kind in "fc":
        return _same_floats(a, b)
    if a.dtype.kind == "O":
        return all(same(x, y) for x, y in zip(a.ravel(), b.ravel()))
    return bool(np.array_equal(a, b))


def same(a: Any, b: Any) -> bool:
    """Two fields hold the same: the same type, shape, dtype and bits (and index, for a
    Series)."""
    if _is_series(a) or _is_series(b):
        return (type(a) is type(b) and a.index.equals(b.index) and a.name == b.name
                and _same_arrays(a.to_numpy(), b.to_numpy()))
    if isinstance(a, np.ndarray) or isinstance(b, np.ndarray):
        return _same_arrays(a, b)
    if type(a) is not type(b):
        return False
    if isinstance(a, (float, np.floating)):
        return _same_floats(np.asarray(a), np.asarray(b))
    return bool(a == b)


def _key(value: Any) -> Any:
    """A scalar field as it hashes: NaN as one key whatever its bits, as `same` takes it."""
    if isinstance(value, (float, np.floating)) and math.isnan(value):
        return "nan"
    return value


def frozen(value: Any) -> Any:
    """A field that cannot be written: a read-only view of an array (its mask too), a Series
    over such a view; a scalar as it is. A Series of texts stays as it is: pandas 1.5 cannot
    compare a read-only array of objects (``error == ""`` would fail)."""
    if _is_series(value) and value.dtype == object:
        return value
    if _is_series(value):
        view = frozen(value.to_numpy())
        series = type(value)(view, index=value.index, name=value.name, copy=False)
        return series
    if not isinstance(value, np.ndarray):
        return value
    view = value.view()
    view.flags.writeable = False
    if isinstance(view, np.ma.MaskedArray):
        mask = np.ma.getmaskarray(value).copy()  # type: ignore[no-untyped-call]
        mask.flags.writeable = False
        # np.ma has no public way to give a view a read-only mask.
        view._mask = mask  # type: ignore[attr-defined]
    return view


def _field_repr(value: Any) -> str:
    """A field's repr with every digit of its values: numpy's own, summarised past 1000
    elements as numpy summarises."""
    if isinstance(value, np.ndarray):
        with np.printoptions(floatmode="unique"):
            return repr(value)
    return repr(value)


class Result:
    """Named fields, set once by the constructor: the base of the results that are not
    tuples. Subclasses name their fields in ``__slots__``; ``_SHOWN`` are the fields that the
    repr shows always, the others where `_shows_all` says."""

    __slots__: tuple[str, ...] = ()
    _SHOWN: tuple[str, ...] = ()

    def _set(self, *values: Any) -> None:
        for name, value in zip(self.__slots__, values):
            object.__setattr__(self, name, frozen(value))

    def _fields(self) -> Iterator[Any]:
        return (getattr(self, name) for name in self.__slots__)

    def __setattr__(self, name: str, value: Any) -> None:
        raise AttributeError(f"{type(self).__name__} is immutable: {name} cannot be assigned")

    def __delattr__(self, name: str) -> None:
        raise AttributeError(f"{type(self).__name__} is immutable: {name} cannot be deleted")

    def __eq__(self, other: object) -> bool:
        if type(other) is not type(self):
            return NotImplemented
        return all(same(a, b) for a, b in zip(self._fields(), other._fields()))  # type: ignore[attr-defined]

    def __ne__(self, other: object) -> bool:
        equal = self.__eq__(other)
        return equal if equal is NotImplemented else not equal

    def __hash__(self) -> int:
        fields = list(self._fields())
        if any(is_array(field) for field in fields):
            # As numpy's arrays are: equal by value, and so not hashable.
            raise TypeError(f"unhashable type: '{type(self).__name__}' of arrays")
        return hash((type(self).__name__, *map(_key, fields)))

    def __reduce__(self) -> tuple[type[Result], tuple[Any, ...]]:
        return type(self), tuple(self._fields())

    def __setstate__(self, state: tuple[Any, dict[str, Any]]) -> None:
        """The fields of a pickle made before results were immutable: (None, slots)."""
        _, slots = state
        for name, value in slots.items():
            object.__setattr__(self, name, frozen(value))

    def _shows_all(self) -> bool:
        return True

    def __repr__(self) -> str:
        names = self.__slots__ if self._shows_all() else self._SHOWN
        shown = ", ".join(f"{name}={_field_repr(getattr(self, name))}" for name in names)
        return f"{type(self).__name__}({shown})"


def _tuple_eq(self: tuple[Any, ...], other: object) -> bool:
    """A NamedTuple result's ``==``: by bits against its own type, as a tuple against any
    other."""
    if isinstance(other, tuple) and type(other) is type(self):
        return all(same(a, b) for a, b in zip(self, other))
    return tuple.__eq__(self, other)


def _tuple_ne(self: tuple[Any, ...], other: object) -> bool:
    equal = _tuple_eq(self, other)
    return equal if equal is NotImplemented else not equal


def _tuple_hash(self: tuple[Any, ...]) -> int:
    """A tuple's hash, but with NaN hashed alike, as `_tuple_eq` takes it equal."""
    return hash(tuple(map(_key, self)))


Tuple = TypeVar("Tuple", bound=type)


def by_bits(cls: Tuple) -> Tuple:
    """A NamedTuple result that compares and hashes as `Result` does."""
    setattr(cls, "__eq__", _tuple_eq)
    setattr(cls, "__ne__", _tuple_ne)
    setattr(cls, "__hash__", _tuple_hash)
    return cls

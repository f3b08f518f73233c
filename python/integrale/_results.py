"""The result objects: the three rules' values with the error of each case beside them."""

from __future__ import annotations

import warnings
from typing import Any, Iterator, NamedTuple

import numpy as np


class Rules:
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
    """

    __slots__ = ("trapezoid", "midpoint", "simpson", "error_class", "error")
    _RULES = ("trapezoid", "midpoint", "simpson")

    def __init__(self, trapezoid: Any, midpoint: Any, simpson: Any, error_class: Any = "",
                 error: Any = "") -> None:
        self.trapezoid = trapezoid
        self.midpoint = midpoint
        self.simpson = simpson
        self.error_class = error_class
        self.error = error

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

    def __repr__(self) -> str:
        shown = [f"{name}={getattr(self, name)!r}" for name in self._RULES]
        if not np.all(self.success):
            shown += [f"error_class={self.error_class!r}", f"error={self.error!r}"]
        return f"Rules({', '.join(shown)})"


class TextRules(NamedTuple):
    """The three results as the calculator writes them, with at most 15 significant digits."""

    trapezoid: str
    """T, the closed composite trapezoid rule."""
    midpoint: str
    """M, the open composite midpoint rule."""
    simpson: str
    """S, the interpolated value (2M + T)/3."""

    def _old(self, old: str, new: str) -> str:
        warnings.warn(f"TextRules.{old} is deprecated: use .{new}", DeprecationWarning,
                      stacklevel=3)
        return str(getattr(self, new))

    @property
    def closed(self) -> str:
        """Deprecated name of ``trapezoid``."""
        return self._old("closed", "trapezoid")

    @property
    def open(self) -> str:
        """Deprecated name of ``midpoint``."""
        return self._old("open", "midpoint")

    @property
    def interpolated(self) -> str:
        """Deprecated name of ``simpson``."""
        return self._old("interpolated", "simpson")

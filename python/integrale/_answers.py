"""The DataFrame of ``batch``'s answers, where the old names of the rules' columns still read.

A class of its own module, so that a Dask worker can send answers back: pickle finds it here.
"""

from __future__ import annotations

import warnings
from typing import Any

import pandas as pd

# The deprecated names of the answer's columns.
OLD_COLUMNS = {"closed": "trapezoid", "open": "midpoint", "interpolated": "simpson"}


def _renamed(key: Any) -> Any:
    if isinstance(key, str) and key in OLD_COLUMNS:
        warnings.warn(f"the answer column {key!r} is deprecated: it is {OLD_COLUMNS[key]!r}",
                      DeprecationWarning, stacklevel=3)
        return OLD_COLUMNS[key]
    return key


class Answers(pd.DataFrame):  # type: ignore[misc]
    """``batch``'s answers: a DataFrame, and what is derived from it is a plain one."""

    def __getitem__(self, key: Any) -> Any:
        return super().__getitem__(_renamed(key))

    def __getattr__(self, name: str) -> Any:
        if name in OLD_COLUMNS:
            return super().__getitem__(_renamed(name))
        return super().__getattr__(name)

    @property
    def _constructor(self) -> Any:
        return pd.DataFrame

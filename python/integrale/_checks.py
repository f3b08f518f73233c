"""The checks of the arguments that are not cases: one integer, the thread count, a choice of
words. A wrong type is a TypeError, a wrong value a ValueError, each naming the parameter."""

from __future__ import annotations

import os
from typing import Any, Sequence

import numpy as np


def type_name(value: Any) -> str:
    return type(value).__name__


def one_integer(value: Any, name: str) -> int:
    """A Python or NumPy integer (never a bool, a float, a text or an array) as an int."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, (int, np.integer)):
        raise TypeError(f"{name} must be an integer, not {type_name(value)}")
    return int(value)


def integer_in(value: Any, name: str, low: int, high: int) -> int:
    checked = one_integer(value, name)
    if not low <= checked <= high:
        raise ValueError(f"{name} must be from {low} to {high}, not {checked}")
    return checked


def workers(value: Any) -> int | None:
    """The thread count asked for: None leaves it to the thread budget; -1 is every core the
    process may use, -2 all but one, and so on."""
    if value is None:
        return None
    count = one_integer(value, "workers")
    if count < 0:
        cores = len(os.sched_getaffinity(0))
        if count + cores + 1 < 1:
            raise ValueError(f"workers={count} leaves no core of the {cores} available")
        return count + cores + 1
    if count == 0:
        raise ValueError("workers must be a positive count, -1 for every core, or None")
    return count


def one_of(value: Any, name: str, words: Sequence[str]) -> str:
    if not isinstance(value, str):
        raise TypeError(f"{name} must be a text, not {type_name(value)}")
    if value not in words:
        listed = ", ".join(repr(w) for w in words)
        raise ValueError(f"{name} must be one of {listed}, not {value!r}")
    return value

"""The checks of the arguments that are not numbers of cases: a text, one integer, the thread
count, a choice of words. A wrong type is a TypeError, a wrong value a ValueError, each naming
the parameter, and the words of ``nodes=``. (Numbers of cases are converted, and refused, by
_numbers.)"""

from __future__ import annotations

import math
import os
from typing import Any, Sequence

import numpy as np

from . import _core


def type_name(value: Any) -> str:
    return type(value).__name__


def text(value: Any, name: str, wanted: str = "a text") -> str:
    """A str, as it is."""
    if not isinstance(value, str):
        raise TypeError(f"{name} must be {wanted}, not {type_name(value)}")
    return value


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


def threads(workers: Any) -> int:
    """The core's thread count for ``workers=``: 0 (None) leaves it to the thread budget; -1 is
    every core the process may use, -2 all but one, and so on."""
    if workers is None:
        return 0
    count = one_integer(workers, "workers")
    if count < 0:
        cores = len(os.sched_getaffinity(0))
        if count + cores + 1 < 1:
            raise ValueError(f"workers={count} leaves no core of the {cores} available")
        return count + cores + 1
    if count == 0:
        raise ValueError("workers must be a positive count, -1 for every core, or None")
    return count


def one_of(value: Any, name: str, words: Sequence[str]) -> str:
    text(value, name)
    if value not in words:
        listed = ", ".join(repr(w) for w in words)
        raise ValueError(f"{name} must be one of {listed}, not {value!r}")
    return str(value)


def budget(value: Any) -> float:
    """The seconds of ``exact_budget=``: a positive real number (never a bool or a text); infinity
    is no limit."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, (int, float, np.integer,
                                                                     np.floating)):
        raise TypeError(f"exact_budget must be a number of seconds, not {type_name(value)}")
    try:
        seconds = float(value)
    except OverflowError:  # an integer beyond floats: seconds beyond any wait
        seconds = math.inf
    if not seconds > 0:
        raise ValueError(f"exact_budget must be a positive number of seconds, not {value!r}")
    return seconds


#: The words of ``nodes=``, the core's NodePlacement names in lower case: "walk", "exact".
NODES = tuple(name.lower() for name in _core.NodePlacement.__members__)


def nodes(value: Any) -> _core.NodePlacement:
    """The core's NodePlacement for the word of ``nodes=``."""
    word = one_of(value, "nodes", NODES)
    placement: _core.NodePlacement = _core.NodePlacement.__members__[word.upper()]
    return placement

"""A Python function in place of the choice, as the core calls it: with an array of nodes, for
their numpy.longdouble values. A function of arrays is called with blocks of nodes; a function of
one number (math.sin) node by node; its extra arguments after x, as SciPy's ``args=``."""

from __future__ import annotations

import os
import sys
import warnings
from types import FrameType
from typing import Any, Callable

import numpy as np
import numpy.typing as npt

_PACKAGE = os.path.dirname(os.path.abspath(__file__))
_LONGDOUBLE_BYTES = np.dtype(np.longdouble).itemsize
_NUMBERS = (float, int, np.longdouble, np.float64)


class PrecisionWarning(UserWarning):
    """A function gave values narrower than ``numpy.longdouble`` (float64 from ``math`` or
    SciPy): they are taken, but their digits beyond that format are not the 80-bit ones."""


def _stacklevel() -> int:
    """The level of the first frame outside the package: the caller's line."""
    frame: FrameType | None = sys._getframe(1)  # the caller of warnings.warn: its level 1
    level = 1
    while frame is not None and frame.f_code.co_filename.startswith(_PACKAGE):
        frame = frame.f_back
        level += 1
    return level


def _narrow_type(values: npt.NDArray[Any]) -> str | None:
    """The name of a float type narrower than longdouble among the values, None if none is."""
    if values.dtype.kind == "f":
        return str(values.dtype) if values.dtype.itemsize < _LONGDOUBLE_BYTES else None
    if values.dtype.kind == "O":
        for value in values.flat:
            if isinstance(value, np.floating):
                if value.itemsize < _LONGDOUBLE_BYTES:
                    return str(value.dtype)
            elif isinstance(value, float):
                return "float64"
    return None


def _real_values(given: Any, name: str) -> npt.NDArray[Any]:
    """What the function gave as an array of real numbers, or the reason why it is none."""
    if given is None:
        raise TypeError(f"{name} returned None: it must return the value of x, a real number "
                        "(or an array of them for an array of nodes)")
    values = np.asarray(given)
    if values.dtype.kind not in "biufO":
        raise TypeError(f"{name} must give real numbers, not {values.dtype}")
    return values


def _as_longdouble(values: npt.NDArray[Any], name: str) -> npt.NDArray[np.longdouble]:
    try:
        return values.astype(np.longdouble, copy=False)
    except (TypeError, ValueError, OverflowError) as error:
        raise TypeError(f"{name} must give real numbers: {error}") from error


def _shape_error(name: str, values: npt.NDArray[Any], nodes: npt.NDArray[Any]) -> ValueError:
    return ValueError(f"{name} gave values of shape {values.shape} for nodes of shape "
                      f"{nodes.shape}: it must give one value for each node")


class FunctionOfNodes:
    """The caller's f(x, *args) as the core calls it, with a 1-d array of nodes.

    ``vectorized`` None first calls f with the array; where that raises TypeError or
    ValueError or gives no array of the nodes' shape, f is called node by node with
    numpy.longdouble scalars for the rest of the call. What f raises node by node comes out
    unchanged. True and False skip the probe. Values narrower than longdouble warn once per
    call with PrecisionWarning.
    """

    def __init__(self, function: Callable[..., Any], args: tuple[Any, ...],
                 vectorized: bool | None, name: str) -> None:
        self._function = function
        self._args = args
        self._name = name
        self._by_node = vectorized is False
        self._probing = vectorized is None
        self._warned = False
        # Node by node, whether f takes numpy.longdouble is known after its first node.
        self._settled = False
        self._float_nodes = False

    def __call__(self, nodes: npt.NDArray[np.longdouble]) -> npt.NDArray[np.longdouble]:
        if self._by_node:
            return self._node_by_node(nodes)
        try:
            given = self._function(nodes, *self._args)
        except (TypeError, ValueError):
            # math.sin of an array, or `if x > 0:` on one: a function of one number, whose
            # error, if it has one node by node too, comes out from there.
            if not self._probing:
                raise
            return self._fall_back(nodes)
        values = _real_values(given, self._name)
        if values.shape != nodes.shape:
            if not self._probing:
                raise _shape_error(self._name, values, nodes)
            try:
                self._at(nodes[0])
            except (TypeError, ValueError, IndexError) as error:
                # Neither a function of arrays nor of numbers: the shape says what is wrong.
                raise _shape_error(self._name, values, nodes) from error
            return self._fall_back(nodes)
        # Arrays of one node (the ends, a replay) cannot tell a function of arrays.
        self._probing = self._probing and nodes.size == 1
        self._check_precision(values)
        return _as_longdouble(values, self._name)

    def _fall_back(self, nodes: npt.NDArray[np.longdouble]) -> npt.NDArray[np.longdouble]:
        values = self._node_by_node(nodes)
        self._by_node = True
        return values

    def _node_by_node(self, nodes: npt.NDArray[np.longdouble]) -> npt.NDArray[np.longdouble]:
        out = np.empty(nodes.shape, dtype=np.longdouble)
        given = np.empty(nodes.shape, dtype=object)
        for i, x in enumerate(nodes):
            answer = self._at(x)
            self._settled = True
            if type(answer) in _NUMBERS:  # the common answers, without an array each
                given[i] = answer
                continue
            value = _real_values(answer, self._name)
            if value.size != 1:
                raise ValueError(f"{self._name} gave values of shape {value.shape} for the node "
                                 f"x = {x}: it must give one number")
            given[i] = value.reshape(())[()]
        self._check_precision(given)
        out[:] = _as_longdouble(given, self._name)
        return out

    def _at(self, x: np.longdouble) -> Any:
        """f at one node; as a float64 where f refuses numpy.longdouble, as SciPy's special
        functions do, said once by PrecisionWarning."""
        if self._float_nodes:
            return self._function(float(x), *self._args)
        try:
            return self._function(x, *self._args)
        except TypeError as refused:
            if self._settled:
                raise
            try:
                answer = self._function(float(x), *self._args)
            except TypeError:
                raise refused from None
            self._float_nodes = True
            self._warn(f"{self._name} does not take numpy.longdouble: it was called with the "
                       "nodes rounded to float64, and its values are not 80-bit")
            return answer

    def _warn(self, message: str) -> None:
        if not self._warned:
            self._warned = True
            warnings.warn(message, PrecisionWarning, stacklevel=_stacklevel())

    def _check_precision(self, values: npt.NDArray[Any]) -> None:
        if self._warned:
            return
        narrow = _narrow_type(values)
        if narrow is not None:
            self._warn(f"{self._name} returned {narrow} values; their digits beyond {narrow} "
                       "are not 80-bit")

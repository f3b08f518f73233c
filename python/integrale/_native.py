"""The core's answers in the shapes the package works with, where they are not already: its
calls themselves are made from each feature's module, as _core.pyi declares them.

Every call of the core that computes releases the GIL, runs on at most its ``threads`` (0: the
process's thread budget) and stops at a signal whose handler raises, such as SIGINT's
KeyboardInterrupt. Its ``integrand`` is None (the choice's), a compiled expression or a function
of numpy.longdouble arrays, which runs on the calling thread alone; the exception it raises
comes out of the call unchanged."""

from __future__ import annotations

from typing import Any, NamedTuple, Sequence

import numpy as np
import numpy.typing as npt

from . import _core

#: A failure of one element or case: its flat index, the error's class and its message.
Failure = tuple[int, _core.ErrorClass, str]

_DTYPES: dict[_core.ColumnKind, type] = {
    _core.ColumnKind.STEPS: np.int32, _core.ColumnKind.VALUE: np.longdouble,
    _core.ColumnKind.DIFFERENCE: np.longdouble, _core.ColumnKind.ORDER: np.longdouble,
    _core.ColumnKind.TRUE_VALUE: np.longdouble, _core.ColumnKind.ERROR_CLASS: object,
    _core.ColumnKind.ERROR_TEXT: object}

#: The table's columns as the core describes them, in the order of ``integrale-cli --tabella``,
#: each with the type that holds it.
TABLE_COLUMNS: tuple[tuple[str, type], ...] = tuple(
    (name, _DTYPES[kind]) for name, kind in _core.TABLE_COLUMNS)


def failures(core_failures: Sequence[_core.Failure]) -> list[Failure]:
    return [(int(f.index), f.error_class, f.error) for f in core_failures]


def kind_word(kind: _core.ExactKind) -> str:
    """The word of an ExactKind, as exact_kind and a table's attrs give it: "out of range"."""
    return kind.name.lower().replace("_", " ")


def reason_word(reason: _core.ExactReason) -> str | None:
    """The word of an ExactReason, as exact_result and a table's attrs give it: "over budget";
    None for NONE."""
    if reason == _core.ExactReason.NONE:
        return None
    return reason.name.lower().replace("_", " ")


#: The answer's columns of _core.batch_columns, in its order: the three results, and the error's
#: class and message.
BATCH_COLUMNS = ("trapezoid", "midpoint", "simpson", "error_class", "error")


def batch_columns(fields: Sequence[list[str]], expressions: list[str | None], numbers: bool,
                  nodes: _core.NodePlacement, threads: int) -> dict[str, npt.NDArray[Any]]:
    """The answers to cases given by field (choice, exponent, a, b, n), with the expression of
    each case that has one (an empty list when none has), by column: "trapezoid", "midpoint",
    "simpson" as texts, or with ``numbers`` as numpy.longdouble (NaN where a case fails), and
    "error_class" and "error", "" where a case succeeds."""
    choice, exponent, a, b, n = fields
    *texts, values = _core.batch_columns(choice, exponent, a, b, n, expressions, numbers,
                                         nodes, threads)
    columns: dict[str, npt.NDArray[Any]] = {}
    for name, column in zip(BATCH_COLUMNS, texts):
        array = np.empty(len(column), dtype=object)
        array[:] = column
        columns[name] = array
    if values is not None:
        for name, value in zip(BATCH_COLUMNS, values):
            columns[name] = value
    return columns


class TableColumns(NamedTuple):
    """The convergence table as the core gives it: columns by name, and the true value."""

    columns: dict[str, npt.NDArray[np.generic] | list[str]]
    exact_kind: str
    exact_reason: str | None
    cut_short: bool


def table_columns(raw: dict[str, Any]) -> TableColumns:
    """The core's table, its columns those of TABLE_COLUMNS; the true value's column is NaN
    where there is none."""
    columns = {name: raw[name] for name, _ in TABLE_COLUMNS}
    return TableColumns(columns, kind_word(raw["exact_kind"]), reason_word(raw["exact_reason"]),
                        bool(raw["cut_short"]))


def expression_bytes(text: str) -> bytes:
    """The bytes of a text that the core compiles. Any str is compiled: a lone surrogate is its
    three bytes, a byte kept by "surrogateescape" that byte, so that it is quoted in the
    message."""
    try:
        return text.encode("utf-8", "surrogateescape")
    except UnicodeEncodeError:
        return text.encode("utf-8", "surrogatepass")

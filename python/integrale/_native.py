"""Every call into the compiled core, in one place: the rest of the package sees Python values
(texts, tuples of plain types, NumPy arrays) and never the core's own shapes.

Every call that computes releases the GIL, runs on at most ``workers`` threads (None: the
process's thread budget) and stops at a signal whose handler raises, such as SIGINT's
KeyboardInterrupt. Its ``integrand`` is None (the choice's), a compiled expression or a function
of numpy.longdouble arrays, which runs on the calling thread alone; the exception it raises
comes out of the call unchanged."""

from __future__ import annotations

from typing import Any, Callable, NamedTuple, Sequence, Union

import numpy as np
import numpy.typing as npt

from . import _core

#: A failure of one element or case: its flat index, the error's class and its message.
Failure = tuple[int, str, str]
#: The integrand of a call in place of the choice, as the core takes it.
CoreIntegrand = Union[None, _core.Expression,
                      Callable[[npt.NDArray[np.longdouble]], npt.NDArray[np.longdouble]]]


class FieldAnswer(NamedTuple):
    """The answer to one case of five field texts: three result texts, or the error."""

    trapezoid: str
    midpoint: str
    simpson: str
    error_class: str
    error: str


_RULE_SETS = {"trapezoid": _core.RuleSet.Closed, "midpoint": _core.RuleSet.Open,
              "simpson": _core.RuleSet.Interpolated, "all": _core.RuleSet.All}

_DTYPES: dict[_core.ColumnKind, type] = {
    _core.ColumnKind.STEPS: np.int32, _core.ColumnKind.VALUE: np.longdouble,
    _core.ColumnKind.DIFFERENCE: np.longdouble, _core.ColumnKind.ORDER: np.longdouble,
    _core.ColumnKind.TRUE_VALUE: np.longdouble, _core.ColumnKind.ERROR_CLASS: object,
    _core.ColumnKind.ERROR_TEXT: object}

#: The table's columns as the core describes them, in the order of ``integrale-cli --tabella``,
#: each with the type that holds it.
TABLE_COLUMNS: tuple[tuple[str, type], ...] = tuple(
    (name, _DTYPES[kind]) for name, kind in _core.TABLE_COLUMNS)

#: The clamp of the choice: below the first counts as the first, above the last as the last.
FIRST_CHOICE: int = _core.FIRST_CHOICE
LAST_CHOICE: int = _core.LAST_CHOICE


def _failures(failures: Sequence[_core.Failure]) -> list[Failure]:
    return [(int(f.index), f.error_class.name, f.error) for f in failures]


def _kind_word(kind: _core.ExactKind) -> str:
    """The word of an ExactKind, as exact_kind and a table's attrs give it: "out of range"."""
    return kind.name.lower().replace("_", " ")


def _threads(workers: int | None) -> int:
    """The core's thread count: 0 leaves it to the thread budget."""
    return 0 if workers is None else workers


def field_answers(rows: Sequence[Sequence[str]], workers: int | None = None,
                  ) -> list[FieldAnswer]:
    """The calculator's answers to rows of five texts: choice, exponent, a, b, n."""
    return [FieldAnswer(answer.closed, answer.open, answer.interpolated,
                        "" if answer.error_class is None else answer.error_class.name,
                        answer.error)
            for answer in _core.run_field_cases(rows, _threads(workers))]


def batch_columns(fields: Sequence[list[str]], expressions: list[str | None], numbers: bool,
                  workers: int | None = None) -> dict[str, npt.NDArray[Any]]:
    """The answers to cases given by field (choice, exponent, a, b, n), with the expression of
    each case that has one (an empty list when none has), by column: "trapezoid", "midpoint",
    "simpson" as texts, or with ``numbers`` as numpy.longdouble (NaN where a case fails), and
    "error_class" and "error", "" where a case succeeds."""
    choice, exponent, a, b, n = fields
    *texts, values = _core.batch_columns(choice, exponent, a, b, n, expressions, numbers,
                                         _threads(workers))
    names = ("trapezoid", "midpoint", "simpson", "error_class", "error")
    columns: dict[str, npt.NDArray[Any]] = {}
    for name, column in zip(names, texts):
        array = np.empty(len(column), dtype=object)
        array[:] = column
        columns[name] = array
    if values is not None:
        for name, value in zip(names, values):
            columns[name] = value
    return columns


def field_values(rows: Sequence[Sequence[str]], workers: int | None = None,
                 ) -> npt.NDArray[np.longdouble]:
    """T, M and S behind the answers to rows of five texts, one row each, NaN where it fails."""
    return _core.window_values(rows, _threads(workers))


def run_rules(wanted: str, choice: npt.NDArray[np.int32], exponent: npt.NDArray[np.int32],
              a: npt.NDArray[np.longdouble], b: npt.NDArray[np.longdouble],
              n: npt.NDArray[np.int32], integrand: CoreIntegrand, stop_at_first_failure: bool,
              workers: int | None = None,
              ) -> tuple[npt.NDArray[np.longdouble], npt.NDArray[np.longdouble],
                         npt.NDArray[np.longdouble], list[Failure]]:
    """T, M and S over flat arrays of cases (only the ``wanted`` ones are computed), and the
    failures in array order; the choice is already clamped to 1..5."""
    closed, open_, interpolated, failures = _core.run_rules(
        choice, exponent, a, b, n, integrand, _RULE_SETS[wanted], stop_at_first_failure,
        _threads(workers))
    return closed, open_, interpolated, _failures(failures)


def parse_reals(texts: list[str]) -> tuple[npt.NDArray[np.longdouble], list[Failure]]:
    """Texts read as real fields: the values (0 where a text fails) and the failures."""
    values, failures = _core.parse_reals(texts)
    return values, _failures(failures)


def parse_integers(texts: list[str]) -> tuple[npt.NDArray[np.int32], list[Failure]]:
    """Texts read as integer fields: the values (0 where a text fails) and the failures."""
    values, failures = _core.parse_integers(texts)
    return values, _failures(failures)


def exact(choice: int, exponent: int, a: np.longdouble, b: np.longdouble,
          integrand: CoreIntegrand, workers: int | None = None) -> tuple[str, np.longdouble]:
    """The true integral as (kind, value): "value", "none", "divergent", "out of range" or
    "not available"."""
    kind, value = _core.exact(choice, exponent, a, b, integrand, _threads(workers))
    return _kind_word(kind), value


def failing_node(choice: int, exponent: int, a: np.longdouble, b: np.longdouble, n: int,
                 integrand: CoreIntegrand, workers: int | None = None,
                 ) -> tuple[np.longdouble, str, str] | None:
    """(x, error class, message) of the node where the calculation fails, or None."""
    node = _core.failing_node(choice, exponent, a, b, n, integrand, _threads(workers))
    return None if node is None else (node[0], str(node[1]), str(node[2]))


class TableColumns(NamedTuple):
    """The convergence table as the core gives it: columns by name, and the true value."""

    columns: dict[str, npt.NDArray[np.generic] | list[str]]
    exact_kind: str
    cut_short: bool


def table(choice: int, exponent: int, a: np.longdouble, b: np.longdouble, n: int,
          doublings: int, integrand: CoreIntegrand, workers: int | None = None) -> TableColumns:
    """The rows for N, 2N, ..., 2^doublings N (fewer when 2^k N leaves 32 bits), by column:
    those of TABLE_COLUMNS; the true value's column is NaN where there is none."""
    raw: dict[str, Any] = _core.table(choice, exponent, a, b, n, doublings, integrand,
                                      _threads(workers))
    columns = {name: raw[name] for name, _ in TABLE_COLUMNS}
    return TableColumns(columns, _kind_word(raw["exact_kind"]), bool(raw["cut_short"]))


def compile_expression(text: str) -> tuple[_core.Expression | None, str, int]:
    """The compiled expression, or None with the error's message and its 1-based byte in the
    text's UTF-8 encoding. Any str is compiled: a lone surrogate is its three bytes, a byte kept
    by "surrogateescape" that byte, so that it is quoted in the message."""
    try:
        encoded = text.encode("utf-8", "surrogateescape")
    except UnicodeEncodeError:
        encoded = text.encode("utf-8", "surrogatepass")
    return _core.compile_expression(encoded)


def integer_text_error(text: str) -> tuple[str, str]:
    """The error's class and message of an integer parameter holding the text."""
    error_class, message = _core.integer_text_error(text)
    return error_class.name, message


def real_text_error(text: str) -> tuple[str, str]:
    """The error's class and message of a real parameter holding the text."""
    error_class, message = _core.real_text_error(text)
    return error_class.name, message


def format_real(value: np.longdouble) -> str:
    """A value written as the calculator writes its results, with at most 15 digits."""
    return str(_core.format_real(value))

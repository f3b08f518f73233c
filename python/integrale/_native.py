"""Every call into the compiled core, in one place: the rest of the package sees Python values
(texts, tuples of plain types, NumPy arrays) and never the core's own shapes."""

from __future__ import annotations

from typing import Any, NamedTuple, Sequence

import numpy as np
import numpy.typing as npt

from . import _core

#: A failure of one element or case: its flat index, the error's class and its message.
Failure = tuple[int, str, str]


class FieldAnswer(NamedTuple):
    """The answer to one case of five field texts: three result texts, or the error."""

    trapezoid: str
    midpoint: str
    simpson: str
    error_class: str
    error: str


_RULE_SETS = {"trapezoid": _core.RULES_CLOSED, "midpoint": _core.RULES_OPEN,
              "simpson": _core.RULES_INTERPOLATED, "all": _core.RULES_ALL}


def forward_workers(workers: int | None) -> None:
    """Hands the caller's thread count to the core: None is the thread budget.

    The core takes no thread count of its own yet; until it does, every call runs on the
    process's pool as before, whatever the count.
    """
    del workers


def field_answers(rows: Sequence[Sequence[str]]) -> list[FieldAnswer]:
    """The calculator's answers to rows of five texts: choice, exponent, a, b, n."""
    return [FieldAnswer(*answer[1:]) for answer in _core.run_field_cases(rows)]


def field_values(rows: Sequence[Sequence[str]]) -> npt.NDArray[np.longdouble]:
    """T, M and S behind the answers to rows of five texts, one row each, NaN where it fails."""
    return _core.window_values(rows)


def run_rules(wanted: str, choice: npt.NDArray[np.int32], exponent: npt.NDArray[np.int32],
              a: npt.NDArray[np.longdouble], b: npt.NDArray[np.longdouble],
              n: npt.NDArray[np.int32], stop_at_first_failure: bool,
              ) -> tuple[npt.NDArray[np.longdouble], npt.NDArray[np.longdouble],
                         npt.NDArray[np.longdouble], list[Failure]]:
    """T, M and S over flat arrays of cases (only the ``wanted`` ones are computed), and the
    failures in array order; the choice is already clamped to 1..5."""
    closed, open_, interpolated, failures = _core.run_rules(
        choice, exponent, a, b, n, _RULE_SETS[wanted], stop_at_first_failure)
    return closed, open_, interpolated, [(int(i), cls, text) for i, cls, text in failures]


def parse_reals(texts: list[str]) -> tuple[npt.NDArray[np.longdouble], list[Failure]]:
    """Texts read as real fields: the values (0 where a text fails) and the failures."""
    values, failures = _core.parse_reals(texts)
    return values, [(int(i), cls, text) for i, cls, text in failures]


def parse_integers(texts: list[str]) -> tuple[npt.NDArray[np.int32], list[Failure]]:
    """Texts read as integer fields: the values (0 where a text fails) and the failures."""
    values, failures = _core.parse_integers(texts)
    return values, [(int(i), cls, text) for i, cls, text in failures]


def exact(choice: int, exponent: int, a: np.longdouble, b: np.longdouble,
          ) -> tuple[str, np.longdouble]:
    """The true integral as (kind, value): "value", "none", "divergent" or "out of range"."""
    kind, value = _core.exact(choice, exponent, a, b)
    return str(kind), value


def failing_node(choice: int, exponent: int, a: np.longdouble, b: np.longdouble, n: int,
                 ) -> tuple[np.longdouble, str, str] | None:
    """(x, error class, message) of the node where the calculation fails, or None."""
    node = _core.failing_node(choice, exponent, a, b, n)
    return None if node is None else (node[0], str(node[1]), str(node[2]))


class TableColumns(NamedTuple):
    """The convergence table as the core gives it: columns by name, and the true value."""

    columns: dict[str, npt.NDArray[np.generic] | list[str]]
    exact_kind: str
    exact: np.longdouble
    cut_short: bool


def table(choice: int, exponent: int, a: np.longdouble, b: np.longdouble, n: int,
          doublings: int) -> TableColumns:
    """The rows for N, 2N, ..., 2^doublings N (fewer when 2^k N leaves 32 bits), by column:
    "n", the figures and "error_class", "error"."""
    raw: dict[str, Any] = _core.table(choice, exponent, a, b, n, doublings)
    columns = {name: raw[name] for name in raw
               if name not in ("exact_kind", "exact", "cut_short")}
    return TableColumns(columns, str(raw["exact_kind"]), raw["exact"], bool(raw["cut_short"]))


def format_real(value: np.longdouble) -> str:
    """A value written as the calculator writes its results, with at most 15 digits."""
    return str(_core.format_real(value))

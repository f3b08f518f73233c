"""Many cases of texts at once, answered as ``integrale-cli --batch`` answers them."""

from __future__ import annotations

import math
from typing import Any, Literal, Sequence

import numpy as np

from . import _checks, _core, _docs, _native
from ._integrand import Integrand
from ._rules import Nodes

#: The input columns, named as the parameters of ``text_rules``.
CASE_COLUMNS = ("choice", "a", "b", "n", "exponent")
#: The column of a case's expression, in place of its choice and exponent.
EXPRESSION_COLUMN = "expression"
# A case that gives both, as integrale-cli refuses -e with -f or -n.
_BOTH_CLASS = _core.ErrorClass.EExpressionError.name
_BOTH_TEXT = "l'espressione prende il posto di choice ed exponent: non vanno insieme."
# The order of integrale-cli --batch's fields, in which the core takes them.
_LINE_ORDER = ("choice", "exponent", "a", "b", "n")
_INTEGER_COLUMNS = ("choice", "exponent", "n")
#: The answer's columns: the three results, and the error's class and message.
ANSWER_COLUMNS = _native.BATCH_COLUMNS
OUTPUTS = ("text", "number")


def _is_missing(value: Any) -> bool:
    """None, NaN and pandas' NA: a missing cell, which is an empty field."""
    if value is None or (isinstance(value, float) and math.isnan(value)):
        return True
    return type(value).__name__ in ("NAType", "NaTType")


def _field_text(value: Any, integer: bool) -> str:
    """A cell as a field's text."""
    if _is_missing(value):
        return ""
    if isinstance(value, bytes):
        return value.decode("utf-8", "surrogateescape")
    if integer and isinstance(value, (float, np.floating)) and float(value).is_integer():
        # A column of whole numbers with a missing cell is a float column in pandas.
        return str(int(value))
    return str(value)


def _column_texts(values: list[Any], integer: bool) -> list[str]:
    """A column's cells as field texts; a column of texts alone is taken as it is."""
    if all(type(v) is str for v in values):
        return values
    return [_field_text(v, integer) for v in values]


def _expression_text(value: Any) -> str | None:
    """A cell of the expression column: its text, None where it is missing or empty."""
    text = value.text if isinstance(value, Integrand) else _field_text(value, integer=False)
    return text or None


def _frame_fields(cases: Any) -> tuple[list[list[str]], list[str | None]]:
    columns = {}
    expressions: list[str | None] = []
    for column in cases.columns:
        if column == EXPRESSION_COLUMN:
            expressions = [_expression_text(v) for v in cases[column].tolist()]
            continue
        if column not in CASE_COLUMNS:
            raise ValueError(f"cases has an unknown column {column!r}; the columns are "
                             f"{', '.join((*CASE_COLUMNS, EXPRESSION_COLUMN))}")
        columns[column] = cases[column].tolist()
    empty = [""] * len(cases)
    return [_column_texts(columns[name], name in _INTEGER_COLUMNS) if name in columns else empty
            for name in _LINE_ORDER], expressions


def _sequence_fields(cases: Any) -> list[list[str]]:
    if isinstance(cases, np.ndarray):
        if cases.ndim != 2:
            raise ValueError("a NumPy array of cases must have two dimensions: rows of texts")
        cases = cases.tolist()
    rows = []
    for row in cases:
        if isinstance(row, (str, bytes)) or len(row) > len(CASE_COLUMNS):
            raise ValueError("cases must be rows of at most five texts: "
                             f"{', '.join(_LINE_ORDER)}")
        texts = [_field_text(v, name in _INTEGER_COLUMNS) for v, name in zip(row, _LINE_ORDER)]
        rows.append(texts + [""] * (len(CASE_COLUMNS) - len(texts)))
    return [list(field) for field in zip(*rows)] if rows else [[] for _ in _LINE_ORDER]


def _fields_of(cases: Any) -> tuple[list[list[str]], list[str | None], Any]:
    """The cases' texts by field in the order of a --batch line, their expressions (an empty
    list when there are none) and the index to keep."""
    if hasattr(cases, "columns") and hasattr(cases, "index"):
        return *_frame_fields(cases), cases.index
    return _sequence_fields(cases), [], None


def _answer_frame(columns: dict[str, Any], index: Any) -> Any:
    import pandas as pd

    frame = pd.DataFrame({c: pd.Series(columns[c], dtype=columns[c].dtype)
                          for c in ANSWER_COLUMNS})
    if index is not None:
        frame.index = index
    return frame


def answer_columns(fields: Sequence[list[str]], expressions: list[str | None], output: str,
                   nodes: _core.NodePlacement, threads: int) -> dict[str, Any]:
    """The answers to cases given by field in the order of a --batch line, and by expression
    where a case has one, by column of ANSWER_COLUMNS. A case that gives an expression and a
    choice or an exponent too is answered by its error, and not run."""
    choice, exponent = fields[0], fields[1]
    both = np.array([e is not None and bool(c or n)
                     for e, c, n in zip(expressions, choice, exponent)], dtype=bool)
    if not both.any():
        return _native.batch_columns(fields, expressions, output == "number", nodes, threads)
    run = np.flatnonzero(~both)
    ran = _native.batch_columns([[field[i] for i in run] for field in fields],
                                [expressions[i] for i in run], output == "number", nodes,
                                threads)
    columns = {}
    for name, column in ran.items():
        full = np.full(both.size, np.nan if column.dtype == np.longdouble else "",
                       dtype=column.dtype)
        full[run] = column
        columns[name] = full
    columns["error_class"][both] = _BOTH_CLASS
    columns["error"][both] = _BOTH_TEXT
    return columns


def batch(cases: Any, *, output: Literal["text", "number"] = "text",
          nodes: Nodes = "walk", workers: int | None = None) -> Any:
    """The three rules on a table of cases of texts, as ``integrale-cli --batch`` answers it.

    Parameters
    ----------
    cases : pandas.DataFrame or array_like
        A DataFrame with columns named as the parameters of `text_rules`: ``choice``, ``a``,
        ``b``, ``n`` and ``exponent``; a missing column, a missing cell (None, NaN,
        ``pandas.NA``) and an empty text are an empty field, a whole float in ``choice``, ``n``
        or ``exponent`` is its integer, and other numbers are written with ``str``. It may
        have a column ``expression`` too: a case's expression (a text or an `Integrand`) in
        place of its choice and exponent, as ``integrale-cli --batch --espressioni`` reads it;
        a missing or empty cell is none. Or a NumPy array or a list of rows of up to five
        texts, in the order of an ``integrale-cli --batch`` line: choice, exponent, a, b, n.
    output : {"text", "number"}, optional
        ``"text"`` (default): the results as the calculator writes them, ``""`` after a
        failure. ``"number"``: their values as ``numpy.longdouble``, NaN after a failure.
    {nodes}
    workers : int, optional
        The number of threads, as in `rules`.

    Returns
    -------
    pandas.DataFrame or numpy.ndarray
        In the input's order and, for a DataFrame, with its index: ``trapezoid``,
        ``midpoint``, ``simpson``, and ``error_class`` (such as ``"EZeroDivide"``) and
        ``error``, the message, ``""`` where the case succeeded. A text that is not an
        expression is its case's ``EExpressionError``, as is a case that gives an expression
        and a choice or an exponent too. Without pandas, a NumPy structured array of the same
        columns.

    Raises
    ------
    ValueError
        If a column is unknown, a row has more than five fields, or ``output``, ``nodes`` or
        ``workers`` is not valid. No case raises: a failure is an answer.

    See Also
    --------
    integrale.dask.batch : the same on a Dask DataFrame or Bag.

    Examples
    --------
    >>> import integrale, pandas as pd
    >>> cases = pd.DataFrame({"choice": [3, 5], "a": ["-1", "0"], "b": ["1", "1"],
    ...                       "n": [10, None], "exponent": [None, -1]})
    >>> answers = integrale.batch(cases)
    >>> answers["simpson"].tolist(), answers["error"].tolist()
    (['1.49364989650889', ''], ['', 'Floating point division by zero.'])
    >>> integrale.batch(cases, output="number")["simpson"].tolist()
    [1.4936498965088869263, nan]
    >>> own = pd.DataFrame({"expression": ["exp(-x^2)", "1/x"], "a": [-1, 0], "b": [1, 1],
    ...                     "n": [10, 4]})
    >>> integrale.batch(own)["error"].tolist()
    ['', 'Floating point division by zero.']
    """
    wanted = _checks.one_of(output, "output", OUTPUTS)
    placement = _checks.nodes(nodes)
    threads = _checks.threads(workers)
    fields, expressions, index = _fields_of(cases)
    columns = answer_columns(fields, expressions, wanted, placement, threads)
    try:
        import pandas  # noqa: F401
    except ImportError:
        table = np.empty(len(fields[0]), dtype=[(c, columns[c].dtype) for c in ANSWER_COLUMNS])
        for name in ANSWER_COLUMNS:
            table[name] = columns[name]
        return table
    return _answer_frame(columns, index)


batch.__doc__ = _docs.with_walked_nodes(batch.__doc__)

"""Many cases of field texts at once, answered as ``integrale-cli --batch`` answers them."""

import numpy as np

from . import _core

#: The input columns, named as ``calculate``'s parameters, in the order of a --batch line.
CASE_COLUMNS = ("choice", "exponent", "a", "b", "steps")
#: The answer's columns: the three result texts, or the error's class and box text.
ANSWER_COLUMNS = ("closed", "open", "interpolated", "error_class", "error")


def _field_text(value):
    """A cell as a field's text: a missing cell is an empty field."""
    if value is None or (isinstance(value, float) and value != value):
        return ""
    if isinstance(value, bytes):
        return value.decode("utf-8", "surrogateescape")
    return str(value)


def _rows_of(cases):
    """The cases as lists of five texts, and the pandas index to keep, if any."""
    if hasattr(cases, "columns") and hasattr(cases, "index"):
        unknown = [c for c in cases.columns if c not in CASE_COLUMNS]
        if unknown:
            raise ValueError(f"unknown case columns {unknown}; the columns are {CASE_COLUMNS}")
        columns = [cases[c].tolist() if c in cases.columns else [""] * len(cases)
                   for c in CASE_COLUMNS]
        return [[_field_text(v) for v in row] for row in zip(*columns)], cases.index
    if isinstance(cases, np.ndarray):
        if cases.ndim != 2:
            raise ValueError("a NumPy array of cases must have two dimensions: rows of texts")
        cases = cases.tolist()
    rows = []
    for row in cases:
        if isinstance(row, (str, bytes)) or len(row) > len(CASE_COLUMNS):
            raise ValueError("cases must be rows of at most five field texts: "
                             "choice, exponent, a, b, steps")
        texts = [_field_text(v) for v in row]
        rows.append(texts + [""] * (len(CASE_COLUMNS) - len(texts)))
    return rows, None


def answer_rows(rows):
    """The answers to lists of five texts, as tuples in ANSWER_COLUMNS' order."""
    return [(answer.closed, answer.open, answer.interpolated,
             "" if answer.error_class is None else answer.error_class.name, answer.error)
            for answer in _core.run_field_cases(rows)]


def batch(cases):
    """Answers a table of cases as ``integrale-cli --batch`` does, in input order.

    ``cases`` is a pandas DataFrame with columns named as ``calculate``'s parameters
    (``choice``, ``exponent``, ``a``, ``b``, ``steps``; a missing column or cell is an empty
    field, a number is written with ``str``), or a NumPy array (or list) of rows of up to five
    texts in that order. The result is a DataFrame with the DataFrame's index and the columns
    ``closed``, ``open``, ``interpolated`` (the window's texts, "" after a failure) and
    ``error_class``, ``error`` (the window's error class, such as "EZeroDivide", and the error
    box's text, "" when the case succeeds). Without pandas, a NumPy structured array of the same
    columns. No case raises: a failure is an answer.
    """
    rows, index = _rows_of(cases)
    answers = answer_rows(rows)
    try:
        import pandas as pd
    except ImportError:
        table = np.empty(len(answers), dtype=[(c, object) for c in ANSWER_COLUMNS])
        for i, answer in enumerate(answers):
            table[i] = answer
        return table
    frame = pd.DataFrame(answers, columns=list(ANSWER_COLUMNS), dtype=object)
    if len(answers) == 0:
        frame = pd.DataFrame({c: pd.Series(dtype=object) for c in ANSWER_COLUMNS})
    if index is not None:
        frame.index = index
    return frame

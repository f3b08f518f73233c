"""Batches of cases on Dask: ``integrale.batch`` partition by partition, on any scheduler.

The work of a partition is a pure function of its rows: no state is kept in a worker, so when a
worker is lost Dask simply runs its partitions again elsewhere, with the same answers.
"""

from __future__ import annotations

import functools
from typing import Any, Literal

import pandas as pd

from . import _batch, _checks, _docs
from ._rules import Nodes

__all__ = ["batch"]


def _meta(output: str) -> pd.DataFrame:
    rule = "longdouble" if output == "number" else object
    return pd.DataFrame({c: pd.Series(dtype=rule if c in _batch.ANSWER_COLUMNS[:3] else object)
                         for c in _batch.ANSWER_COLUMNS})


def _frame_partition(frame: pd.DataFrame, output: Any, nodes: Any,
                     workers: int | None) -> pd.DataFrame:
    return pd.DataFrame(_batch.batch(frame, output=output, nodes=nodes, workers=workers))


def _bag_partition(rows: Any, output: Any, nodes: Any,
                   workers: int | None) -> list[dict[str, Any]]:
    """A Bag partition's cases (dicts named as the columns, or rows of texts) answered."""
    rows = list(rows)
    if rows and isinstance(rows[0], dict):
        # A field that a dict leaves out is empty, as a missing cell of a DataFrame is.
        names = list(dict.fromkeys(name for row in rows for name in row))
        cases: Any = pd.DataFrame.from_records(rows, columns=names)
    else:
        cases = rows
    answers = _batch.batch(cases, output=output, nodes=nodes, workers=workers)
    records: list[dict[str, Any]] = pd.DataFrame(answers).to_dict("records")
    return records


def batch(cases: Any, *, output: Literal["text", "number"] = "text",
          nodes: Nodes = "walk", workers: int | None = None) -> Any:
    """The lazy answers to a Dask DataFrame or Bag of cases, as `integrale.batch` gives them.

    Parameters
    ----------
    cases : dask.dataframe.DataFrame or dask.bag.Bag
        A DataFrame with the columns of `integrale.batch` (``expression`` among them), or a
        Bag of dicts with those keys (a key that a dict leaves out is an empty field) or of
        rows of up to five texts. Expressions travel as texts (an `Integrand` pickles as its
        text) and are compiled in the worker.
    output : {"text", "number"}, optional
        The results as texts (default) or as ``numpy.longdouble``, as in `integrale.batch`.
    {nodes}
    workers : int, optional
        The number of threads of each partition's task, as in `integrale.rules`. None
        (default) takes the thread budget of the process that runs it.

    Returns
    -------
    dask.dataframe.DataFrame
        The lazy answers, with the columns of `integrale.batch` and in the input's order (a
        DataFrame keeps its index). Nothing runs until it is computed, on whatever scheduler
        is in use: threads, processes or a ``distributed.Client``.

    Raises
    ------
    TypeError
        If ``cases`` is not a Dask DataFrame or Bag.
    ValueError
        If ``output``, ``nodes`` or ``workers`` is not valid.

    Examples
    --------
    >>> import dask.dataframe as dd, integrale.dask, pandas as pd
    >>> cases = pd.DataFrame({"choice": ["3"], "a": ["-1"], "b": ["1"], "n": ["10"]})
    >>> lazy = integrale.dask.batch(dd.from_pandas(cases, npartitions=1))
    >>> lazy.compute(scheduler="sync")["simpson"].tolist()
    ['1.49364989650889']
    """
    import dask.bag
    import dask.dataframe

    wanted = _checks.one_of(output, "output", _batch.OUTPUTS)
    _checks.nodes(nodes)
    _checks.threads(workers)
    if isinstance(cases, dask.dataframe.DataFrame):
        return cases.map_partitions(_frame_partition, wanted, nodes, workers,
                                    meta=_meta(wanted))
    if isinstance(cases, dask.bag.Bag):
        part = functools.partial(_bag_partition, output=wanted, nodes=nodes, workers=workers)
        return cases.map_partitions(part).to_dataframe(meta=_meta(wanted))
    raise TypeError(f"cases must be a Dask DataFrame or Bag, not {type(cases).__name__}")


batch.__doc__ = _docs.with_walked_nodes(batch.__doc__)

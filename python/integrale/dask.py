"""Batches of cases on Dask: ``integrale.batch`` partition by partition, on any scheduler.

The work of a partition is a pure function of its rows: no state is kept in a worker, so when a
worker is lost Dask simply runs its partitions again elsewhere, with the same answers.

    from distributed import Client, LocalCluster
    client = Client(LocalCluster(n_workers=2))          # or Client("tcp://scheduler:8786")
    answers = integrale.dask.batch(dask.dataframe.from_pandas(cases, npartitions=64)).compute()
"""

import pandas as pd

from . import _batch


def _meta():
    return pd.DataFrame({c: pd.Series(dtype=object) for c in _batch.ANSWER_COLUMNS})


def _bag_partition(rows):
    """A Bag partition's cases (dicts named as the columns, or rows of texts) answered."""
    rows = list(rows)
    if rows and isinstance(rows[0], dict):
        frame = pd.DataFrame.from_records(rows, columns=[
            c for c in _batch.CASE_COLUMNS if any(c in row for row in rows)])
        answers = _batch.batch(frame)
    else:
        answers = _batch.batch(rows)
    return answers.to_dict("records")


def batch(frame):
    """The lazy answers to a Dask DataFrame or Bag of cases, as ``integrale.batch`` gives them.

    A DataFrame has the columns of ``integrale.batch`` (``choice``, ``exponent``, ``a``, ``b``,
    ``steps``); a Bag holds dicts with those keys or rows of up to five texts. The result is a
    Dask DataFrame with the columns ``closed``, ``open``, ``interpolated``, ``error_class`` and
    ``error``, in the input's order (a DataFrame keeps its index). Nothing runs until it is
    computed, on whatever scheduler is in use: threads, processes or a ``distributed.Client``.
    """
    import dask.bag
    import dask.dataframe

    if isinstance(frame, dask.dataframe.DataFrame):
        return frame.map_partitions(_batch.batch, meta=_meta())
    if isinstance(frame, dask.bag.Bag):
        return frame.map_partitions(_bag_partition).to_dataframe(meta=_meta())
    raise TypeError(f"integrale.dask.batch takes a Dask DataFrame or Bag, not "
                    f"{type(frame).__name__}")

"""integrale.dask.batch on Dask's own schedulers: the answers of integrale.batch, in its order,
also when a worker process dies while the batch runs."""

import os
import signal

import dask
import dask.bag
import dask.dataframe as dd
import distributed
import pandas as pd
import pytest

import integrale
import integrale.dask
from conftest import generated_cases

# Nothing here may wait for ever: every wait on the cluster has a bound.
WAIT_SECONDS = 120
COLUMNS = ["choice", "exponent", "a", "b", "n"]


@pytest.fixture(scope="module")
def client():
    cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                       dashboard_address=None, death_timeout=WAIT_SECONDS)
    with distributed.Client(cluster, timeout=WAIT_SECONDS) as client:
        yield client
    cluster.close(timeout=WAIT_SECONDS)


@pytest.fixture(scope="module")
def cases():
    frame = pd.DataFrame(generated_cases(2000, seed=11), columns=COLUMNS)
    # An index of its own, not 0 … n−1, so that a reordering cannot pass for the input's order.
    frame.index = range(5000, 5000 + 3 * len(frame), 3)
    return frame


def compute(lazy, client):
    future = client.compute(lazy)
    return future.result(timeout=WAIT_SECONDS)


def answers(cases, **options):
    """integrale.batch's answers as a plain DataFrame, as Dask puts its partitions together."""
    return pd.DataFrame(integrale.batch(cases, **options))


def test_a_cluster_gives_the_answers_of_one_process_in_order(client, cases):
    expected = answers(cases)
    got = compute(integrale.dask.batch(dd.from_pandas(cases, npartitions=16)), client)
    pd.testing.assert_frame_equal(got, expected)
    numbers = integrale.dask.batch(dd.from_pandas(cases, npartitions=4), output="number",
                                   workers=1)
    pd.testing.assert_frame_equal(compute(numbers, client), answers(cases, output="number"))


def test_a_bag_of_rows_or_of_dicts_gives_the_same_answers(client, cases):
    expected = answers(cases).reset_index(drop=True)
    rows = dask.bag.from_sequence(cases.values.tolist(), npartitions=8)
    got = compute(integrale.dask.batch(rows), client)
    pd.testing.assert_frame_equal(got.reset_index(drop=True), expected)
    records = dask.bag.from_sequence(cases.to_dict("records"), npartitions=5)
    got = compute(integrale.dask.batch(records), client)
    pd.testing.assert_frame_equal(got.reset_index(drop=True), expected)


def test_a_field_that_a_dict_leaves_out_is_empty(client):
    # The first dict of each partition leaves out fields that later ones have, and the reverse.
    records = [{"a": "0", "b": "1"}, {"choice": "5", "exponent": "2", "a": "0", "b": "1",
                                      "n": "10"},
               {"choice": "3", "a": "-1", "b": "1", "n": "7"}, {"b": "1", "a": "0", "n": "x"}]
    rows = [["", "", "0", "1", ""], ["5", "2", "0", "1", "10"], ["3", "", "-1", "1", "7"],
            ["", "", "0", "1", "x"]]
    expected = answers(pd.DataFrame(rows, columns=COLUMNS))
    for npartitions in (1, 2):
        bag = dask.bag.from_sequence(records, npartitions=npartitions)
        got = compute(integrale.dask.batch(bag), client).reset_index(drop=True)
        pd.testing.assert_frame_equal(got, expected)
        assert list(got.error_class) == ["", "", "", "EConvertError"]


def test_expressions_travel_as_texts_to_the_workers(client):
    # Texts and Integrands, a bad text, failures of the rules, a choice beside an expression
    # and a choice alone.
    rows = [("exp(-x^2)", None, "-1", "1", "10"), ("sqrt(4-x*x", None, "0", "1", "4"),
            ("1/x", None, "0", "1", "4"), ("sen(x)/x", None, "-1", "1", "2"),
            ("x^-2", "2", "1", "2", "4"), (None, "2", "1", "2", "4")]
    frame = pd.DataFrame(rows * 20, columns=["expression", "choice", "a", "b", "n"])
    frame["expression"] = [integrale.Integrand(text) if i % 2 and text in ("exp(-x^2)", "1/x")
                           else text for i, text in enumerate(frame["expression"])]
    expected = answers(frame)
    assert set(expected.error_class) == {"", "EExpressionError", "EZeroDivide", "EInvalidOp"}
    got = compute(integrale.dask.batch(dd.from_pandas(frame, npartitions=6)), client)
    pd.testing.assert_frame_equal(got, expected)
    records = dask.bag.from_sequence(frame.to_dict("records"), npartitions=4)
    got = compute(integrale.dask.batch(records, output="number"), client)
    pd.testing.assert_frame_equal(got.reset_index(drop=True), answers(frame, output="number"))


@pytest.mark.parametrize("scheduler", ["threads", "sync"])
def test_the_local_schedulers_give_the_same_answers(cases, scheduler):
    lazy = integrale.dask.batch(dd.from_pandas(cases, npartitions=4))
    pd.testing.assert_frame_equal(lazy.compute(scheduler=scheduler), answers(cases))


def test_only_dask_collections_and_valid_options_are_taken(cases):
    with pytest.raises(TypeError, match="cases must be a Dask DataFrame or Bag"):
        integrale.dask.batch(cases)
    lazy = dd.from_pandas(cases, npartitions=2)
    with pytest.raises(ValueError, match="output"):
        integrale.dask.batch(lazy, output="texts")
    with pytest.raises(ValueError, match="workers"):
        integrale.dask.batch(lazy, workers=0)


def test_the_batch_completes_when_a_worker_process_is_killed(client):
    # Slow cases, so that the batch is still running when the worker dies.
    slow = pd.DataFrame([["3", "", str(-1 - i / 1000), "1", "100000"] for i in range(96)],
                        columns=COLUMNS)
    expected = answers(slow)
    parts = integrale.dask.batch(dd.from_pandas(slow, npartitions=24)).to_delayed()
    futures = client.compute(parts)
    distributed.wait(futures, timeout=WAIT_SECONDS, return_when="FIRST_COMPLETED")
    pids = client.run(os.getpid, wait=True)
    victim = sorted(pids.values())[0]
    pending = sum(not future.done() for future in futures)
    os.kill(victim, signal.SIGKILL)
    distributed.wait(futures, timeout=WAIT_SECONDS)
    got = pd.concat(client.gather(futures))
    assert pending > 0
    pd.testing.assert_frame_equal(got, expected)

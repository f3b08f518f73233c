"""How the rules place their nodes: from their index by default for the rules on numbers, the
table and the failing node; the window's walk by default for the calls that answer as it does;
the same bits for nodes from their index on any threads and for a function as for its choice."""

import numpy as np
import pandas as pd
import pytest

import integrale
import integrale.dask
from conftest import real_bytes, window_choices, window_values

# Cases where the walk's nodes drift far enough from their places to change the bits.
LARGE = [(3, "-1", "1", 1_000_000), (1, "0", "2", 3_000_001), (4, "0.1", "7.3", 2_000_000)]
RULES = [integrale.trapezoid, integrale.midpoint, integrale.simpson]


def rule_bytes(result):
    return real_bytes([result.trapezoid, result.midpoint, result.simpson])


@pytest.mark.parametrize("case", LARGE)
def test_the_rules_place_their_nodes_from_their_index_by_default(case):
    default = integrale.rules(*case)
    assert rule_bytes(default) == rule_bytes(integrale.rules(*case, nodes="exact"))
    # Else the default could be either.
    assert rule_bytes(default) != rule_bytes(integrale.rules(*case, nodes="walk"))


@pytest.mark.parametrize("rule", RULES)
@pytest.mark.parametrize("nodes", ["exact", "walk"])
def test_each_rule_is_its_column_of_rules(rule, nodes):
    choice, a, b, n = LARGE[0]
    whole = integrale.rules(choice, a, b, n, nodes=nodes)
    assert real_bytes(rule(choice, a, b, n, nodes=nodes)) == real_bytes(
        getattr(whole, rule.__name__))


@pytest.mark.parametrize("case", LARGE)
def test_nodes_from_their_index_give_the_same_bits_on_any_threads(case):
    one = rule_bytes(integrale.rules(*case, workers=1))
    assert rule_bytes(integrale.rules(*case, workers=2)) == one
    assert rule_bytes(integrale.rules(*case)) == one


@pytest.mark.parametrize("nodes", ["exact", "walk"])
@pytest.mark.parametrize("n", [1, 7, 4096, 1_000_001])
def test_a_function_of_arrays_is_given_the_nodes_of_its_choice(nodes, n):
    # sqrt is correctly rounded in both, so only the nodes could tell the two apart.
    own = integrale.rules(lambda x: np.sqrt(4 - x * x), "-1.5", "1.9", n, nodes=nodes)
    assert rule_bytes(own) == rule_bytes(integrale.rules(1, "-1.5", "1.9", n, nodes=nodes))


def test_walked_nodes_are_the_windows_values():
    rows = [["3", "0", "-1", "1", "1000000"], ["1", "0", "0", "2", "3000001"],
            ["5", "-2", "0.5", "9", "777"], ["2", "0", "-1", "1", "2"]]
    window = window_values(rows)
    choice, exponent, a, b, n = (np.array(column, dtype=object) for column in zip(*rows))
    walked = integrale.rules(window_choices(choice)[0], a, b, n, exponent, errors="coerce",
                             nodes="walk")
    assert rule_bytes(walked) == real_bytes(window.T)


@pytest.mark.parametrize("choice, a, b, n", LARGE)
def test_the_texts_and_the_batch_walk_by_default_and_take_nodes(choice, a, b, n):
    texts = [str(choice), a, b, str(n)]
    frame = pd.DataFrame({"choice": [str(choice)], "a": [a], "b": [b], "n": [str(n)]})
    for nodes in ["exact", "walk"]:
        numbers = integrale.rules(choice, a, b, n, nodes=nodes)
        answer = integrale.batch(frame, output="number", nodes=nodes)
        assert real_bytes(answer[["trapezoid", "midpoint", "simpson"]].to_numpy()[0]) \
            == rule_bytes(numbers), nodes
        written = integrale.text_rules(*texts, nodes=nodes)
        assert written == tuple(integrale.batch(frame, nodes=nodes)
                                [["trapezoid", "midpoint", "simpson"]].iloc[0]), nodes
    assert integrale.text_rules(*texts) == integrale.text_rules(*texts, nodes="walk")
    walked = integrale.batch(frame, output="number")
    assert real_bytes(walked[["trapezoid", "midpoint", "simpson"]].to_numpy()[0]) \
        == rule_bytes(integrale.rules(choice, a, b, n, nodes="walk"))


@pytest.mark.parametrize("nodes", [None, "exact", "walk"])
def test_the_dask_batch_is_the_batch(nodes):
    import dask.dataframe as dd

    cases = pd.DataFrame({"choice": ["3", "1"], "a": ["-1", "0"], "b": ["1", "2"],
                          "n": ["1000000", "3000001"]})
    given = {} if nodes is None else {"nodes": nodes}
    lazy = integrale.dask.batch(dd.from_pandas(cases, npartitions=2), output="number", **given)
    computed = lazy.compute(scheduler="sync")
    direct = integrale.batch(cases, output="number", **given)
    assert real_bytes(computed[["trapezoid", "midpoint", "simpson"]].to_numpy()) \
        == real_bytes(direct[["trapezoid", "midpoint", "simpson"]].to_numpy())


@pytest.mark.parametrize("nodes", ["exact", "walk"])
def test_the_table_says_its_nodes_and_its_rows_are_the_rules(nodes):
    rows = integrale.table(3, "-1", "1", 250_000, 3, nodes=nodes)
    assert rows.attrs["nodes"] == nodes
    for n, t, m, s in rows[["n", "trapezoid", "midpoint", "simpson"]].itertuples(index=False):
        assert real_bytes([t, m, s]) == rule_bytes(integrale.rules(3, "-1", "1", n,
                                                                   nodes=nodes)), n


def test_the_table_places_its_nodes_from_their_index_by_default():
    default = integrale.table(3, "-1", "1", 1_000_000, 1)
    assert default.attrs["nodes"] == "exact"
    exact = integrale.table(3, "-1", "1", 1_000_000, 1, nodes="exact")
    assert real_bytes(default["simpson"]) == real_bytes(exact["simpson"])


@pytest.mark.parametrize("nodes", ["exact", "walk"])
def test_the_failing_node_is_where_the_rules_fail(nodes):
    # sin(x)/x fails at 0, which the interior nodes of an even N hold.
    failure = integrale.failing_node(2, "-1", "1", 2, nodes=nodes)
    assert failure is not None and failure.x == 0 and failure.error_class == "EInvalidOp"
    assert integrale.failing_node(3, "-1", "1", 2, nodes=nodes) is None


CALLS = [
    lambda nodes: integrale.rules(3, -1, 1, 4, nodes=nodes),
    lambda nodes: integrale.trapezoid(3, -1, 1, 4, nodes=nodes),
    lambda nodes: integrale.midpoint(3, -1, 1, 4, nodes=nodes),
    lambda nodes: integrale.simpson(3, -1, 1, 4, nodes=nodes),
    lambda nodes: integrale.table(3, -1, 1, 4, 1, nodes=nodes),
    lambda nodes: integrale.failing_node(3, -1, 1, 4, nodes=nodes),
    lambda nodes: integrale.text_rules("3", "-1", "1", "4", nodes=nodes),
    lambda nodes: integrale.batch([["3", "", "-1", "1", "4"]], nodes=nodes),
    lambda nodes: integrale.dask.batch(None, nodes=nodes),
]


@pytest.mark.parametrize("call", CALLS)
@pytest.mark.parametrize("bad, error", [("Exact", ValueError), ("", ValueError),
                                        ("index", ValueError), (1, TypeError),
                                        (None, TypeError), (b"exact", TypeError)])
def test_a_bad_nodes_is_refused_by_name(call, bad, error):
    with pytest.raises(error, match="nodes"):
        call(bad)

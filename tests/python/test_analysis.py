"""integrale.table, exact and failing_node: the tool's table, true values and failing nodes."""

import math
import subprocess

import numpy as np
import pandas as pd
import pytest

import integrale
from integrale import _core, _native
from conftest import real_bytes

TABLE_CASES = [
    # choice, exponent, a, b, N, doublings
    ("3", "0", "-1", "1", "4", 6),
    ("1", "0", "-2", "2", "3", 5),
    ("5", "7", "0", "1.5", "2", 4),
    ("2", "0", "-1", "1", "1", 3),      # every row fails: sin(0)/0 is a node
    ("2", "0", "-1", "1", "3", 3),      # N = 3 fails, then 6, 12, 24 succeed
    ("4", "0", "0", "2", "5", 3),       # a true value by quadrature
    ("5", "-2", "-1", "1", "4", 2),     # divergent
    ("3", "0", "0", "1", "-1000000000", 3),  # cut short: -4E9 leaves N's 32 bits
]


def cli_table(cli, choice, exponent, a, b, steps, doublings):
    """The tool's header and rows, every number in full."""
    done = subprocess.run([cli, "-f", choice, "-n", exponent, "-a", a, "-b", b, "-N", steps,
                           "--tabella", str(doublings), "--tsv", "--esatto"],
                          capture_output=True, timeout=120, check=True)
    header, *lines = done.stdout.decode().split("\n")[:-1]
    return header.split("\t"), [line.split("\t") for line in lines]


@pytest.mark.parametrize("case", TABLE_CASES)
def test_table_is_the_tools_table(cli, case):
    choice, exponent, a, b, steps, doublings = case
    got = integrale.table(int(choice), a, b, int(steps), doublings, int(exponent), nodes="walk")
    header, expected = cli_table(cli, *case)
    # The tool shows every column but the error's class, in the same order.
    names = [name for name, _ in _native.TABLE_COLUMNS if name != "error_class"]
    assert len(names) == len(header)
    assert len(got) == len(expected)
    for row, cells in zip(got.itertuples(), expected):
        assert str(row.n) == cells[0]
        figures = list(zip(names[1:-1], cells[1:-1]))
        if row.error:
            # The true value is the table's, in every row; a failing row has no other figure.
            assert cells[-1] == row.error and row.error_class
            assert all(cell == "" for _, cell in figures)
            assert all(np.isnan(getattr(row, name)) for name, _ in figures if name != "exact")
            continue
        assert cells[-1] == "" and row.error_class == ""
        for name, cell in figures:
            value = getattr(row, name)
            if cell in ("n.d.", "nessuno", "divergente", "fuori scala"):
                assert np.isnan(value), (case, row.n, name)
            else:
                assert real_bytes(np.longdouble(cell)) == real_bytes(value), (case, row.n, name)


@pytest.mark.parametrize("choice,a,b,sign", [
    (3, -1, 1, 1),    # S lies above the integral of exp(-x^2)
    (1, 0, 1, -1),    # and below that of the root
])
def test_table_columns_are_the_rules_and_their_differences(choice, a, b, sign):
    got = integrale.table(choice, a, b, 4, 5, nodes="walk")
    assert isinstance(got, pd.DataFrame) and got["trapezoid"].dtype == np.longdouble
    assert got.attrs == {"exact_kind": "value", "exact_reason": None, "cut_short": False,
                         "nodes": "walk"}
    n = got["n"].to_numpy()
    values = integrale.rules(choice, a, b, n, nodes="walk")
    for column, rule in zip(["trapezoid", "midpoint", "simpson"], values):
        assert real_bytes(got[column].to_numpy()) == real_bytes(rule)
    true_value = integrale.exact(choice, a, b)
    assert real_bytes(got["simpson_error"].to_numpy()) == real_bytes(values.simpson - true_value)
    assert real_bytes(got["trapezoid_estimate"].to_numpy()) == real_bytes(
        2 * (values.trapezoid - values.midpoint) / 3)
    # S's estimate stands for S - I, as its error does: (S(N/2) - S(N))/15.
    estimate = got["simpson_estimate"].to_numpy()
    assert np.isnan(estimate[0])
    assert real_bytes(estimate[1:]) == real_bytes((values.simpson[:-1] - values.simpson[1:]) / 15)
    assert all(np.sign(estimate[1:]) == sign) and all(np.sign(got["simpson_error"]) == sign)


@pytest.mark.parametrize("choice,a,b,exponent,kind", [
    (3, -1, 1, 0, "value"),
    (1, -2, 2, 0, "value"),
    (4, 0, 1, 0, "value"),
    (1, -3, 1, 0, "none"),
    (5, -1, 1, -1, "divergent"),
    (5, 1, 2, -1, "value"),
    (5, 0, 2, 100000, "out of range"),
])
def test_exact_kinds(choice, a, b, exponent, kind):
    got_kind, value = integrale.exact_kind(choice, a, b, exponent)
    assert got_kind == kind
    assert isinstance(value, np.longdouble)
    assert np.isnan(value) == (kind != "value")
    if kind == "value":
        assert real_bytes(integrale.exact(choice, a, b, exponent)) == real_bytes(value)


# x^x^...^x, of 2047 levels: seconds for each of the quadrature's evaluations at 50 digits.
TOWER = "^".join(["x"] * 2047)


@pytest.mark.parametrize("choice,a,b,exponent,kind,reason", [
    ("abs(x)", -1, 2, None, "value", None),          # cut at the kink
    ("sqrt(x)", -1, 1, None, "not available", "not real"),
    ("sin(x)", -1, 1, None, "not available", "not vouched"),  # 0: all cancellation
    ("exp(x)", 0, 12000, None, "out of range", "out of range"),
    (lambda x: x, 0, 1, None, "not available", "function"),
    (5, -1, 1, -1, "divergent", None),
    (5, 0, 2, 100000, "out of range", "out of range"),
])
def test_exact_results_say_why_there_is_no_value(choice, a, b, exponent, kind, reason):
    got = integrale.exact_result(choice, a, b, exponent)
    assert isinstance(got, integrale.ExactResult) and isinstance(got.value, np.longdouble)
    assert (got.kind, got.reason) == (kind, reason)
    assert np.isnan(got.value) == (kind != "value")
    assert got.kind == integrale.exact_kind(choice, a, b, exponent)[0]
    frame = integrale.table(choice, a, b, 4, 1, exponent)
    assert (frame.attrs["exact_kind"], frame.attrs["exact_reason"]) == (kind, reason)


def test_a_true_value_past_its_budget_is_not_available_over_budget():
    assert integrale.exact_result(TOWER, 0.5, 1, exact_budget=0.001).reason == "over budget"
    assert np.isnan(integrale.exact(TOWER, 0.5, 1, exact_budget=0.001))
    frame = integrale.table(TOWER, 0.5, 1, 4, 1, exact_budget=0.001)
    assert frame.attrs["exact_reason"] == "over budget" and frame["exact"].isna().all()
    # A budget with room, or none, changes no value.
    for budget in (60, 1e300, math.inf):
        assert real_bytes(integrale.exact("abs(x)", -1, 2, exact_budget=budget)) == real_bytes(
            np.longdouble(2.5))


@pytest.mark.parametrize("budget,exception,message", [
    (0, ValueError, "exact_budget must be a positive number of seconds, not 0"),
    (-1.5, ValueError, "exact_budget must be a positive number of seconds, not -1.5"),
    (math.nan, ValueError, "exact_budget must be a positive number of seconds, not nan"),
    ("5", TypeError, "exact_budget must be a number of seconds, not str"),
    (True, TypeError, "exact_budget must be a number of seconds, not bool"),
    (None, TypeError, "exact_budget must be a number of seconds, not NoneType"),
])
def test_a_budget_that_is_no_time_is_refused(budget, exception, message):
    for call in (lambda: integrale.exact_result(3, 0, 1, exact_budget=budget),
                 lambda: integrale.table(3, 0, 1, 4, 1, exact_budget=budget)):
        with pytest.raises(exception, match=message):
            call()


def test_exact_values_against_closed_forms():
    # ln 2, and the area of the half disc of radius 2, 2π, to the last bits of 80.
    assert abs(integrale.exact(5, 1, 2, -1) - np.log(np.longdouble(2))) <= 2 * np.finfo(
        np.longdouble).eps
    assert abs(integrale.exact(1, -2, 2) - 2 * np.pi * np.longdouble(1)) < 1e-15


FAILING_NODE_CASES = [
    # choice, a, b, N, exponent, the node, the error's class
    (2, -1, 1, 2, 0, 0.0, "EInvalidOp"),        # an interior node of the closed rule
    (2, 0, 1, 4, 0, 0.0, "EInvalidOp"),         # a
    (2, -1, 1, 1, 0, 0.0, "EInvalidOp"),        # the open rule's midpoint
    (5, -1, 0, 4, -1, 0.0, "EZeroDivide"),      # b
    (1, -3, 1, 4, 0, -3.0, "EInvalidOp"),
    (5, 1E10, 2E10, 4, 4000, 1E10, "EOverflow"),
]


@pytest.mark.parametrize("choice,a,b,n,exponent,x,error_class", FAILING_NODE_CASES)
def test_failing_node_is_where_the_calculation_fails(choice, a, b, n, exponent, x, error_class):
    node = integrale.failing_node(choice, a, b, n, exponent)
    assert node is not None
    assert (float(node.x), node.error_class) == (x, error_class)
    assert isinstance(node.x, np.longdouble)
    with pytest.raises(integrale.Error) as raised:
        integrale.rules(choice, a, b, n, exponent)
    assert (raised.value.window_class, str(raised.value)) == (node.error_class, node.error)


@pytest.mark.parametrize("choice,a,b,n,exponent", [
    (3, -1, 1, 4, 0),     # no failure
    (3, 0, 1, 0, 0),      # N = 0 fails before any node
    (5, "-1.1E-2466", "1.1E-2466", 1, -2),  # the sum f(a) + f(b) overflows, no node fails
])
def test_no_failing_node(choice, a, b, n, exponent):
    assert integrale.failing_node(choice, a, b, n, exponent, nodes="walk") is None


def test_a_table_that_leaves_the_32_bits_of_n_is_cut_short():
    got = integrale.table(3, 0, 1, -1_000_000_000, 5)
    assert list(got["n"]) == [-1_000_000_000, -2_000_000_000] and got.attrs["cut_short"]
    # -4·2^29 is the last N within 32 bits.
    cut = integrale.table(3, 0, 1, -4, 30)
    assert len(cut) == 30 and cut.attrs["cut_short"]


def test_a_failing_row_has_none_of_the_rules_values():
    # N = 3: T succeeds, but 0 is a midpoint, where sin(x)/x fails; N = 6 has no node at 0.
    got = integrale.table(2, -1, 1, 3, 1, nodes="walk")
    failed, fine = got.iloc[0], got.iloc[1]
    assert failed.error_class == "EInvalidOp" and fine.error_class == ""
    figures = [name for name, kind in TABLE_FIGURES]
    assert [name for name in figures if not np.isnan(failed[name])] == ["exact"]
    assert not any(np.isnan(fine[name]) for name in ["trapezoid", "midpoint", "simpson"])


TABLE_FIGURES = [column for column in _native.TABLE_COLUMNS
                 if column[1] is np.longdouble]


CLAMPED_CHOICES = [
    # the choice as given, the choice it counts as, a case where the two differ from the others
    (0, 1, dict(a=-3, b=1, n=4)),
    (-4, 1, dict(a=-3, b=1, n=4)),
    (7, 5, dict(a=-1, b=0, n=4, exponent=-1)),
    (np.int64(9), 5, dict(a=-1, b=0, n=4, exponent=-1)),
]


@pytest.mark.parametrize("given,counted,case", CLAMPED_CHOICES)
def test_the_analysis_clamps_the_choice_as_the_rules_do(given, counted, case):
    exponent = case.get("exponent", 0)
    assert integrale.exact_kind(given, case["a"], case["b"], exponent)[0] == integrale.exact_kind(
        counted, case["a"], case["b"], exponent)[0] != "value"
    assert real_bytes(integrale.exact(given, 0, 1.5, 3)) == real_bytes(
        integrale.exact(counted, 0, 1.5, 3))
    node = integrale.failing_node(given, **case)
    assert node is not None and node == integrale.failing_node(counted, **case)
    pd.testing.assert_frame_equal(integrale.table(given, **case, doublings=2),
                                  integrale.table(counted, **case, doublings=2))
    pd.testing.assert_frame_equal(integrale.table(given, 0, 1.5, 3, 2, 3),
                                  integrale.table(counted, 0, 1.5, 3, 2, 3))


BAD_ANALYSIS_ARGUMENTS = [
    # function, arguments, exception, what its message says
    (integrale.exact, (3, [0, 1], 2), TypeError, "a must be one number"),
    (integrale.exact, (3.0, 0, 2), TypeError, "choice must be an integer"),
    (integrale.failing_node, (3, 0, 1, True), TypeError, "n must be an integer"),
    (integrale.failing_node, (3, 0, 1, 2**32), ValueError, "n must fit in 32 bits"),
    (integrale.table, (3, 0, 1, 4, -1), ValueError, "doublings must be from 0 to 30, not -1"),
    (integrale.table, (3, 0, 1, 4, 31), ValueError, "doublings must be from 0 to 30, not 31"),
    (integrale.table, (3, 0, 1, 4, 10**6), ValueError, "doublings must be from 0 to 30"),
    (integrale.table, (3, 0, 1, 4, 1.5), TypeError, "doublings must be an integer, not float"),
    (integrale.table, (3, 0, 1, 4, True), TypeError, "doublings must be an integer, not bool"),
    (integrale.table, (3, 0, 1, 4, "2"), TypeError, "doublings must be an integer, not str"),
    (integrale.table, (3, 0, 1, 4, np.array([2])), TypeError, "doublings must be an integer"),
    (integrale.exact_kind, (3, 0, 1, 2**31), ValueError, "exponent must fit in 32 bits"),
]


@pytest.mark.parametrize("function,arguments,exception,message", BAD_ANALYSIS_ARGUMENTS)
def test_bad_arguments_are_refused_naming_the_parameter(function, arguments, exception, message):
    with pytest.raises(exception, match=message):
        function(*arguments)


@pytest.mark.parametrize("function,arguments,parameter", [
    (integrale.table, (3, "x", "y", 4, 2), "a"),
    (integrale.table, (3, 0, 1, "4.", 2), "n"),
    (integrale.exact, (3, 0, "y", "z"), "b"),
    (integrale.failing_node, (3, 0, 1, 4, "y"), "exponent"),
])
def test_a_text_that_cannot_be_read_names_its_parameter(function, arguments, parameter):
    with pytest.raises(integrale.ConvertError) as raised:
        function(*arguments)
    assert raised.value.parameter == parameter and raised.value.index is None
    assert str(raised.value).startswith(f"{parameter}: '")


def test_the_analysis_takes_a_thread_count():
    assert real_bytes(integrale.exact(4, 0, 2, workers=1)) == real_bytes(integrale.exact(4, 0, 2))
    assert integrale.failing_node(2, -1, 1, 2, workers=-1) == integrale.failing_node(2, -1, 1, 2)
    pd.testing.assert_frame_equal(integrale.table(3, 0, 1, 4, 3, workers=2),
                                  integrale.table(3, 0, 1, 4, 3))
    with pytest.raises(ValueError, match="workers"):
        integrale.table(3, 0, 1, 4, 3, workers=0)


def test_analysis_takes_80_bit_limits_whole():
    third = np.longdouble(1) / 3
    assert real_bytes(integrale.exact(3, third, 1)) != real_bytes(integrale.exact(3, float(third),
                                                                                  1))
    node = integrale.failing_node(1, -2 - 4 * third, 1, 4)
    assert real_bytes(node.x) == real_bytes(-2 - 4 * third)
    assert _core.format_real(np.longdouble("6.299664053361265034")) == "6.29966405336127"

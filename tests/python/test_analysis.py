"""integrale.table, exact and failing_node: the tool's table, true values and failing nodes."""

import subprocess

import numpy as np
import pandas as pd
import pytest

import integrale
from integrale import _core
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
    got = integrale.table(int(choice), a, b, int(steps), doublings, int(exponent))
    header, expected = cli_table(cli, *case)
    # The tool shows every column but the error's class, in the same order.
    names = [name for name, _ in integrale._analysis.TABLE_COLUMNS if name != "error_class"]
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
    got = integrale.table(choice, a, b, 4, 5)
    assert isinstance(got, pd.DataFrame) and got["trapezoid"].dtype == np.longdouble
    assert got.attrs == {"exact_kind": "value", "cut_short": False}
    n = got["n"].to_numpy()
    values = integrale.rules(choice, a, b, n)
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
    assert integrale.failing_node(choice, a, b, n, exponent) is None


def test_a_table_that_leaves_the_32_bits_of_n_is_cut_short():
    got = integrale.table(3, 0, 1, -1_000_000_000, 5)
    assert list(got["n"]) == [-1_000_000_000, -2_000_000_000] and got.attrs["cut_short"]
    assert len(integrale.table(3, 0, 1, -4, 10**9)) == 30


def test_analysis_takes_one_case_only():
    with pytest.raises(TypeError):
        integrale.exact(3, [0, 1], 2)
    with pytest.raises(integrale.ConvertError):
        integrale.table(3, "x", 1, 4, 2)
    with pytest.raises(ValueError):
        integrale.table(3, 0, 1, 4, -1)


def test_analysis_takes_80_bit_limits_whole():
    third = np.longdouble(1) / 3
    assert real_bytes(integrale.exact(3, third, 1)) != real_bytes(integrale.exact(3, float(third),
                                                                                  1))
    node = integrale.failing_node(1, -2 - 4 * third, 1, 4)
    assert real_bytes(node.x) == real_bytes(-2 - 4 * third)
    assert _core.format_real(np.longdouble("6.299664053361265034")) == "6.29966405336127"

"""integrale.calculate and integrale.batch: the window's texts and errors, as integrale-cli gives
them."""

import numpy as np
import pandas as pd
import pytest

import integrale
from conftest import generated_cases, run_cli_batch


def answer_line(row):
    """A row of integrale.batch written as a line of integrale-cli --batch."""
    if row.error_class:
        return row.error
    return f"{row.closed}\t{row.open}\t{row.interpolated}"


def test_batch_answers_as_the_tool_does(cli):
    rows = generated_cases(3000, seed=17)
    answers = integrale.batch(pd.DataFrame(rows, columns=["choice", "exponent", "a", "b",
                                                          "steps"]))
    assert list(answers.index) == list(range(len(rows)))
    expected = run_cli_batch(cli, rows)
    got = [answer_line(row) for row in answers.itertuples()]
    mismatches = [(rows[i], expected[i], got[i]) for i in range(len(rows))
                  if expected[i] != got[i]]
    assert mismatches == []
    # The generator must reach both kinds of answer and every kind of error.
    classes = set(answers.error_class)
    assert {"", "EConvertError", "EZeroDivide", "EInvalidOp", "EOverflow"} <= classes


def test_calculate_agrees_with_batch_case_by_case():
    rows = generated_cases(500, seed=3)
    answers = integrale.batch(np.array(rows, dtype=object))
    for row, answer in zip(rows, answers.itertuples()):
        if answer.error_class:
            with pytest.raises(integrale.Error) as raised:
                integrale.calculate(*row)
            assert (raised.value.window_class, str(raised.value)) == (answer.error_class,
                                                                      answer.error), row
        else:
            assert integrale.calculate(*row) == (answer.closed, answer.open,
                                                 answer.interpolated), row


ERROR_CASES = [
    # fields, class, built-in it also is, the error box's text
    (dict(choice="5", exponent="-1", a="0", b="1"), integrale.ZeroDivideError, ZeroDivisionError,
     "Floating point division by zero."),
    (dict(choice="3", a="0", b="1", steps="0"), integrale.ZeroDivideError, ZeroDivisionError,
     "Floating point division by zero."),
    (dict(choice="5", exponent="4000", a="0", b="1E10"), integrale.FloatOverflowError,
     OverflowError, "Floating point overflow."),
    (dict(choice="2", a="0", b="1"), integrale.InvalidOperationError, FloatingPointError,
     "Invalid floating point operation."),
    (dict(choice="1", a="-3", b="1"), integrale.InvalidOperationError, FloatingPointError,
     "Invalid floating point operation."),
    (dict(choice="3", a="", b="1"), integrale.ConvertError, ValueError,
     "'' is not a valid floating point value."),
    (dict(choice="3", exponent="1E3", a="0", b="1"), integrale.ConvertError, ValueError,
     "'1E3' is not a valid integer value."),
    (dict(choice="3", a="7" * 5000, b="1"), integrale.ConvertError, ValueError,
     "Format result longer than 4096 characters."),
]


@pytest.mark.parametrize("fields,cls,builtin,text", ERROR_CASES)
def test_calculate_raises_the_windows_error(fields, cls, builtin, text):
    with pytest.raises(cls) as raised:
        integrale.calculate(**fields)
    assert isinstance(raised.value, integrale.Error)
    assert isinstance(raised.value, builtin)
    assert str(raised.value) == text


def test_calculate_takes_the_windows_defaults_and_texts():
    # Empty choice is 1, empty steps 4, the exponent is read for every choice.
    assert integrale.calculate(a="0", b="1") == integrale.calculate("1", "0", "0", "1", "4")
    assert integrale.calculate("7", "2", "0", "1") == integrale.calculate("5", "2", "0", "1")
    assert integrale.calculate("3", "", "-1", "1", "10") == (
        "1.48873667952733", "1.49610650499966", "1.49364989650889")
    with pytest.raises(TypeError):
        integrale.calculate(3, "", "-1", "1", "10")


BATCH_SHAPES = [
    # cases as given, the rows they stand for
    (pd.DataFrame({"choice": ["3"], "a": ["-1"], "b": ["1"], "steps": ["10"]}),
     [["3", "", "-1", "1", "10"]]),
    (pd.DataFrame({"a": [0.5, None], "b": [1, 2], "choice": [2, 2]}),
     [["2", "", "0.5", "1", ""], ["2", "", "", "2", ""]]),
    ([["1", "", "0", "1"], ["5", "3", "0", "1", "8"]],
     [["1", "", "0", "1", ""], ["5", "3", "0", "1", "8"]]),
    (np.array([["4", "", "0", "2", "3"]]), [["4", "", "0", "2", "3"]]),
]


@pytest.mark.parametrize("cases,rows", BATCH_SHAPES)
def test_batch_reads_frames_and_rows_as_field_texts(cases, rows):
    answers = integrale.batch(cases)
    assert list(answers.columns) == ["closed", "open", "interpolated", "error_class", "error"]
    assert [answer_line(row) for row in answers.itertuples()] == [
        answer_line(row) for row in integrale.batch(pd.DataFrame(
            rows, columns=["choice", "exponent", "a", "b", "steps"])).itertuples()]
    for row, answer in zip(rows, answers.itertuples()):
        if not answer.error_class:
            assert integrale.calculate(*row) == (answer.closed, answer.open, answer.interpolated)


def test_batch_keeps_the_index_and_handles_no_cases():
    frame = pd.DataFrame({"choice": ["3", "3"], "a": ["0", "x"], "b": ["1", "1"]}, index=[9, 4])
    answers = integrale.batch(frame)
    assert list(answers.index) == [9, 4]
    assert list(answers.error_class) == ["", "EConvertError"]
    assert answers.error[4] == "'x' is not a valid floating point value."
    assert len(integrale.batch(pd.DataFrame({"a": [], "b": []}))) == 0
    assert len(integrale.batch([])) == 0


@pytest.mark.parametrize("cases", [
    pd.DataFrame({"lower": ["0"]}),
    [["1", "", "0", "1", "4", "extra"]],
    np.array(["3", "", "0", "1", "4"]),
])
def test_batch_rejects_what_is_not_a_table_of_cases(cases):
    with pytest.raises(ValueError):
        integrale.batch(cases)

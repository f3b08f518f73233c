"""integrale.text_rules and integrale.batch: the window's texts and errors, as integrale-cli gives
them."""

import numpy as np
import pandas as pd
import pytest

import integrale
from integrale import _core
from conftest import generated_cases, real_bytes, run_cli_batch, window_values

# The fields of a --batch line, as the generated rows hold them.
LINE = ["choice", "exponent", "a", "b", "n"]


def answer_line(row):
    """A row of integrale.batch written as a line of integrale-cli --batch."""
    if row.error_class:
        return row.error
    return f"{row.trapezoid}\t{row.midpoint}\t{row.simpson}"


def text_rules_of(row):
    """integrale.text_rules on a row in the order of a --batch line."""
    choice, exponent, a, b, n = row
    return integrale.text_rules(choice, a, b, n, exponent)


# The rows are shared among the threads in chunks: any count gives the same answers in order.
@pytest.mark.parametrize("workers", [None, 1, 2])
def test_batch_answers_as_the_tool_does(cli, workers):
    rows = generated_cases(3000, seed=17)
    answers = integrale.batch(pd.DataFrame(rows, columns=LINE), workers=workers)
    assert list(answers.index) == list(range(len(rows)))
    expected = run_cli_batch(cli, rows)
    got = [answer_line(row) for row in answers.itertuples()]
    mismatches = [(rows[i], expected[i], got[i]) for i in range(len(rows))
                  if expected[i] != got[i]]
    assert mismatches == []
    # The generator must reach both kinds of answer and every kind of error.
    classes = set(answers.error_class)
    assert {"", "EConvertError", "EZeroDivide", "EInvalidOp", "EOverflow"} <= classes


def test_text_rules_agree_with_batch_case_by_case():
    rows = generated_cases(500, seed=3)
    answers = integrale.batch(np.array(rows, dtype=object))
    for row, answer in zip(rows, answers.itertuples()):
        if answer.error_class:
            with pytest.raises(integrale.Error) as raised:
                text_rules_of(row)
            assert (raised.value.window_class, raised.value.text) == (answer.error_class,
                                                                      answer.error), row
        else:
            assert text_rules_of(row) == (answer.trapezoid, answer.midpoint,
                                          answer.simpson), row


ERROR_CASES = [
    # fields, class, built-in it also is, the error box's text, the parameter named
    (dict(choice="5", exponent="-1", a="0", b="1"), integrale.ZeroDivideError, ZeroDivisionError,
     "Floating point division by zero.", None),
    (dict(choice="3", a="0", b="1", n="0"), integrale.StepsError, ZeroDivisionError,
     "Floating point division by zero.", "n"),
    (dict(choice="3", a="0", b="1", n=" 00"), integrale.StepsError, ValueError,
     "Floating point division by zero.", "n"),
    (dict(choice="5", exponent="4000", a="0", b="1E10"), integrale.FloatOverflowError,
     OverflowError, "Floating point overflow.", None),
    (dict(choice="2", a="0", b="1"), integrale.InvalidOperationError, FloatingPointError,
     "Invalid floating point operation.", None),
    (dict(choice="1", a="-3", b="1"), integrale.InvalidOperationError, FloatingPointError,
     "Invalid floating point operation.", None),
    (dict(choice="3", a="", b="1", n="10"), integrale.ConvertError, ValueError,
     "'' is not a valid floating point value.", "a"),
    (dict(choice="3", a="0", b="x", n="y"), integrale.ConvertError, ValueError,
     "'x' is not a valid floating point value.", "b"),
    (dict(choice="3", a="0", b="1", n="y"), integrale.ConvertError, ValueError,
     "'y' is not a valid integer value.", "n"),
    (dict(choice="x", a="0", b="1"), integrale.ConvertError, ValueError,
     "'x' is not a valid integer value.", "choice"),
    (dict(choice="3", exponent="1E3", a="0", b="1"), integrale.ConvertError, ValueError,
     "'1E3' is not a valid integer value.", "exponent"),
    (dict(choice="3", a="7" * 5000, b="1"), integrale.ConvertError, ValueError,
     "Format result longer than 4096 characters.", "a"),
]


@pytest.mark.parametrize("fields,cls,builtin,text,parameter", ERROR_CASES)
def test_text_rules_raise_the_windows_error(fields, cls, builtin, text, parameter):
    with pytest.raises(cls) as raised:
        integrale.text_rules(**fields)
    assert isinstance(raised.value, integrale.Error)
    assert isinstance(raised.value, builtin)
    assert (raised.value.text, raised.value.parameter) == (text, parameter)
    told = "n must not be 0: " if cls is integrale.StepsError else (
        f"{parameter}: " if parameter else "")
    assert str(raised.value) == told + text


def test_text_rules_take_the_windows_defaults_and_texts():
    # Empty choice is 1, empty n 4, the exponent is read for every choice.
    assert integrale.text_rules(a="0", b="1") == integrale.text_rules("1", "0", "1", "4", "0")
    assert integrale.text_rules("7", "0", "1", exponent="2") == integrale.text_rules(
        "5", "0", "1", exponent="2")
    assert integrale.text_rules("3", "-1", "1", "10") == (
        "1.48873667952733", "1.49610650499966", "1.49364989650889")
    for wrong in [dict(choice=3), dict(n=10), dict(exponent=None)]:
        with pytest.raises(TypeError, match=next(iter(wrong))):
            integrale.text_rules(**{"a": "-1", "b": "1", **wrong})


BATCH_SHAPES = [
    # cases as given, the rows they stand for
    (pd.DataFrame({"choice": ["3"], "a": ["-1"], "b": ["1"], "n": ["10"]}),
     [["3", "", "-1", "1", "10"]]),
    (pd.DataFrame({"a": [0.5, None], "b": [1, 2], "choice": [2, 2]}),
     [["2", "", "0.5", "1", ""], ["2", "", "", "2", ""]]),
    # A column of whole numbers with a missing cell is a float column: its cells are integers.
    (pd.DataFrame({"choice": [5, 5, None], "a": [0, 0, 0], "b": [1, 1, 1], "n": [10, None, 3],
                   "exponent": [2.0, np.nan, 2]}),
     [["5", "2", "0", "1", "10"], ["5", "", "0", "1", ""], ["", "2", "0", "1", "3"]]),
    # pandas' NA and None are empty fields, in any dtype.
    (pd.DataFrame({"choice": pd.array([3, pd.NA], dtype="Int64"), "a": ["0", None],
                   "b": pd.array(["1", pd.NA], dtype="string"), "n": [4, 2.5]}),
     [["3", "", "0", "1", "4"], ["", "", "", "", "2.5"]]),
    ([["1", "", "0", "1"], ["5", "3", "0", "1", "8"]],
     [["1", "", "0", "1", ""], ["5", "3", "0", "1", "8"]]),
    (np.array([["4", "", "0", "2", "3"]]), [["4", "", "0", "2", "3"]]),
]


@pytest.mark.parametrize("cases,rows", BATCH_SHAPES)
def test_batch_reads_frames_and_rows_as_field_texts(cases, rows):
    answers = integrale.batch(cases)
    assert list(answers.columns) == ["trapezoid", "midpoint", "simpson", "error_class", "error"]
    assert [answer_line(row) for row in answers.itertuples()] == [
        answer_line(row) for row in integrale.batch(pd.DataFrame(rows, columns=LINE))
        .itertuples()]


def test_batch_keeps_the_index_and_handles_no_cases():
    frame = pd.DataFrame({"choice": ["3", "3"], "a": ["0", "x"], "b": ["1", "1"]}, index=[9, 4])
    answers = integrale.batch(frame)
    assert list(answers.index) == [9, 4]
    assert list(answers.error_class) == ["", "EConvertError"]
    assert answers.error[4] == "'x' is not a valid floating point value."
    assert len(integrale.batch(pd.DataFrame({"a": [], "b": []}))) == 0
    assert len(integrale.batch([])) == 0


def test_batch_gives_numbers_bit_for_bit_the_windows():
    rows = generated_cases(500, seed=23)
    texts = integrale.batch(rows)
    numbers = integrale.batch(rows, output="number")
    assert list(numbers.index) == list(texts.index)
    window = window_values(rows)
    for column, name in enumerate(["trapezoid", "midpoint", "simpson"]):
        assert numbers[name].dtype == np.longdouble
        assert real_bytes(numbers[name].to_numpy()) == real_bytes(window[:, column])
        written = [_core.format_real(v) if not np.isnan(v) else "" for v in numbers[name]]
        assert written == list(texts[name])
    pd.testing.assert_frame_equal(numbers[["error_class", "error"]],
                                  texts[["error_class", "error"]])


@pytest.mark.parametrize("arguments,exception", [
    (dict(output="numbers"), ValueError),
    (dict(output=None), TypeError),
    (dict(workers=0), ValueError),
    (dict(workers=1.0), TypeError),
])
def test_batch_refuses_bad_options(arguments, exception):
    with pytest.raises(exception):
        integrale.batch([["3", "", "0", "1"]], **arguments)


@pytest.mark.parametrize("cases,message", [
    (pd.DataFrame({"lower": ["0"]}), "unknown column 'lower'"),
    ([["1", "", "0", "1", "4", "extra"]], "rows of at most five texts"),
    (np.array(["3", "", "0", "1", "4"]), "two dimensions"),
])
def test_batch_rejects_what_is_not_a_table_of_cases(cases, message):
    with pytest.raises(ValueError, match=message):
        integrale.batch(cases)

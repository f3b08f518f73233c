"""An integrand of one's own in the choice's place: an expression (an Integrand, or a text
compiled for the call) or a Python function of arrays of nodes. Written as the five choices, they
give the choices' bits and errors; a function's failures are its values that are not finite, its
exceptions come out unchanged, and nothing it does to the floating-point unit reaches the rules."""

import ctypes
import pickle
import random
import threading
import warnings

import numpy as np
import pandas as pd
import pytest

import integrale
from conftest import real_bytes, run_cli_batch

# The five written as expressions: the text, the choice and the exponent it stands for.
FIVE_AS_TEXTS = [
    ("sqrt(4-x*x)", 1, 0), ("sqrt(4 - x^2)", 1, 0), ("sin(x)/x", 2, 0), ("exp(-x*x)", 3, 0),
    ("exp(-x^2)", 3, 0), ("atan(x)/ln(2+x*x)", 4, 0), ("x^7", 5, 7), ("x^-3", 5, -3),
    ("x**(-2)", 5, -2),
]

# The five as NumPy functions: where NumPy computes what the kernels compute. sin(x) of NumPy
# reduces beyond 2^63, where the second choice takes 0, and -x*x of NumPy gives -inf where the
# third and fourth choices overflow: their limits stay small.
FIVE_AS_FUNCTIONS = [
    # the function, the choice, the exponent, the largest limit
    (lambda x: np.sqrt(4 - x * x), 1, 0, "1E30"),
    (lambda x: np.sin(x) / x, 2, 0, 60),
    (lambda x: np.exp(-x * x), 3, 0, 60),
    (lambda x: np.arctan(x) / np.log(2 + x * x), 4, 0, 60),
    (lambda x: x * x * x * x * x * x * x, 5, 7, "1E1000"),
]


def random_cases(seed, count, largest):
    """Limits in quarters of [-3, 3] (0 and ±2 among them) or beyond, N from 0 to 300 and a few
    negative: the cases of every rule's success and of each failure of the five."""
    rng = random.Random(seed)

    def limit():
        if rng.random() < 0.1:
            return np.longdouble(rng.choice([-1, 1])) * np.longdouble(largest)
        return np.longdouble(rng.randint(-12, 12)) / 4 if rng.random() < 0.6 else \
            np.longdouble(rng.uniform(-3, 3))

    a = np.array([limit() for _ in range(count)], dtype=np.longdouble)
    b = np.array([limit() for _ in range(count)], dtype=np.longdouble)
    n = np.array([rng.choice([0, -2, 1, 2]) if rng.random() < 0.15 else rng.randint(1, 300)
                  for _ in range(count)])
    return a, b, n


def expect_same_answers(want, got, case):
    assert real_bytes(list(got)) == real_bytes(list(want)), case
    assert list(got.error_class) == list(want.error_class), case
    assert list(got.error) == list(want.error), case


@pytest.mark.parametrize("text, choice, exponent", FIVE_AS_TEXTS, ids=[t for t, _, _ in FIVE_AS_TEXTS])
def test_the_five_as_expressions_give_their_bits_and_errors(text, choice, exponent):
    a, b, n = random_cases(seed=len(text), count=400, largest="1E1000")
    want = integrale.rules(choice, a, b, n, exponent, errors="coerce")
    assert 50 < np.count_nonzero(want.success) < 400, "both successes and failures"
    for integrand in (integrale.Integrand(text), text):
        expect_same_answers(want, integrale.rules(integrand, a, b, n, errors="coerce"), text)
    failing = np.flatnonzero(~want.success)[:10]
    for i in failing:
        assert integrale.failing_node(text, a[i], b[i], n[i]) == integrale.failing_node(
            choice, a[i], b[i], n[i], exponent), (text, i)
    want_table = integrale.table(choice, -1, 1.5, 3, 3, exponent)
    got_table = integrale.table(text, -1, 1.5, 3, 3)
    for column in ("trapezoid", "midpoint", "simpson", "romberg"):
        assert real_bytes(got_table[column]) == real_bytes(want_table[column]), (text, column)
    assert got_table["error"].tolist() == want_table["error"].tolist(), text


@pytest.mark.filterwarnings("ignore::RuntimeWarning")
@pytest.mark.parametrize("function, choice, exponent, largest", FIVE_AS_FUNCTIONS,
                         ids=[f"choice {c}" for _, c, _, _ in FIVE_AS_FUNCTIONS])
def test_the_five_as_functions_give_their_bits_and_errors(function, choice, exponent, largest):
    a, b, n = random_cases(seed=choice, count=300, largest=largest)
    n = np.where(np.arange(n.size) % 50 == 0, 5000, n)   # blocks of the rules' full size too
    want = integrale.rules(choice, a, b, n, exponent, errors="coerce")
    assert np.count_nonzero(want.success) > 50
    expect_same_answers(want, integrale.rules(function, a, b, n, errors="coerce"), choice)
    for i in np.flatnonzero(~want.success)[:10]:
        assert integrale.failing_node(function, a[i], b[i], n[i]) == integrale.failing_node(
            choice, a[i], b[i], n[i], exponent), (choice, i)


class Recorder:
    """A function of nodes that keeps each array it is given."""

    def __init__(self, values):
        self.values = values
        self.calls = []

    def __call__(self, x):
        self.calls.append(x.copy())
        return self.values(x)


def replays(recorder):
    """The one-node calls after the two ends: the nodes evaluated again one by one."""
    return [call for call in recorder.calls[2:] if call.size == 1]


# Values that are not finite between two nodes of [0, 1], and the failure they are.
NOT_FINITE = [
    (np.nan, "EInvalidOp", "Invalid floating point operation."),
    (np.inf, "EOverflow", "Floating point overflow."),
    (-np.inf, "EOverflow", "Floating point overflow."),
]


@pytest.mark.parametrize("value, error_class, error", NOT_FINITE)
def test_a_value_that_is_not_finite_fails_at_its_node_after_a_replay_of_its_block(
        value, error_class, error):
    recorder = Recorder(lambda x: np.where((x > 0.6) & (x < 0.7), value, x))
    node = integrale.failing_node(recorder, 0, 1, 10_000, nodes="walk")
    assert (node.error_class, node.error) == (error_class, error)
    # The walk: the two ends, then blocks of consecutive nodes, then the failing block again
    # node by node up to the node that fails, the first of the walk beyond 0.6.
    blocks = [call for call in recorder.calls[2:] if call.size > 1]
    walk = np.concatenate(blocks)
    assert [call.size for call in blocks[:-1]] == [2048] * (len(blocks) - 1)
    assert bool(np.all(np.diff(walk) > 0))
    again = np.concatenate(replays(recorder))
    assert real_bytes(again) == real_bytes(blocks[-1][:again.size])
    assert real_bytes(node.x) == real_bytes(again[-1]) == real_bytes(walk[walk > 0.6][0])
    coerced = integrale.rules(lambda x: np.where((x > 0.6) & (x < 0.7), value, x), 0, 1,
                              [2, 10_000], errors="coerce", nodes="walk")
    assert list(coerced.error_class) == ["", error_class]


@pytest.mark.filterwarnings("ignore::RuntimeWarning")
def test_flags_that_a_function_raises_for_nothing_replay_no_block():
    # The root of a negative that np.where throws away raises the invalid flag: no failure.
    recorder = Recorder(lambda x: np.where(x >= 0, np.sqrt(np.abs(x)), np.sqrt(x)))
    got = integrale.trapezoid(recorder, 0, 1, 10_000)
    assert real_bytes(got) == real_bytes(integrale.trapezoid("sqrt(abs(x))", 0, 1, 10_000))
    assert replays(recorder) == []


# What a function may give: anything NumPy reads as real numbers of the nodes' shape.
ACCEPTED_VALUES = [
    ("an array", lambda x: np.sqrt(4 - x * x)),
    ("a list of longdouble", lambda x: list(np.sqrt(4 - x * x))),
    ("an object array", lambda x: np.sqrt(4 - x * x).astype(object)),
]


@pytest.mark.parametrize("name, function", ACCEPTED_VALUES, ids=[n for n, _ in ACCEPTED_VALUES])
def test_values_that_numpy_reads_as_numbers_are_taken_whole(name, function):
    want = integrale.rules(1, -1, 2, [1, 7, 3000])
    assert real_bytes(list(integrale.rules(function, -1, 2, [1, 7, 3000]))) == real_bytes(
        list(want)), name


HOSTILE_VALUES = [
    # what the function gives, the exception, what its message says
    (lambda x: None, TypeError, "returned None"),
    (lambda x: x[:-1], ValueError, r"values of shape \(0,\)"),
    (lambda x: np.stack([x, x]), ValueError, r"shape \(2,"),
    (lambda x: np.full(x.shape, "1.5"), TypeError, "must give real numbers, not <U3"),
    (lambda x: x.astype(np.clongdouble), TypeError, "must give real numbers, not complex"),
    (lambda x: np.full(x.shape, np.datetime64("2026-12-17")), TypeError, "datetime64"),
    (lambda x: np.array([object()] * x.size), TypeError, "must give real numbers"),
    (lambda x: [10**4400] * x.size, TypeError, "must give real numbers"),
    (lambda x: ["a"] * x.size, TypeError, "must give real numbers, not <U1"),
]


@pytest.mark.parametrize("function, exception, message", HOSTILE_VALUES)
def test_values_that_are_no_real_numbers_of_each_node_are_refused(function, exception, message):
    for call in (lambda: integrale.rules(function, 0, 1, 4, errors="coerce", nodes="walk"),
                 lambda: integrale.table(function, 0, 1, 4, 1, nodes="walk"),
                 lambda: integrale.failing_node(function, 0, 1, 4, nodes="walk")):
        with pytest.raises(exception, match=message):
            call()


class Raised(Exception):
    pass


def raising_when(condition, thrown):
    """sqrt(4 - x*x) of nodes, NaN between 0.6 and 0.7 (so that a block is evaluated again
    node by node), raising at the first call where the condition holds; what it raises is kept
    in `thrown`."""
    def function(x):
        if condition(x):
            thrown.append(Raised(x))
            raise thrown[-1]
        return np.where((x > 0.6) & (x < 0.7), np.nan, np.sqrt(4 - x * x))

    return function


RAISING_CALLS = [
    ("at the first call", lambda x: True),
    ("in a block", lambda x: x.size > 1),
    ("in a replay", lambda x: x.size == 1 and 0.6 < x[0] < 0.7),
]


CALLS_OF_A_FUNCTION = [
    ("rules", lambda f: integrale.rules(f, 0, 1, [4, 5000], errors="coerce")),
    ("one rule", lambda f: integrale.midpoint(f, 0, 1, 5000)),
    ("the table", lambda f: integrale.table(f, 0, 1, 5000, 2)),
    ("the failing node", lambda f: integrale.failing_node(f, 0, 1, 5000)),
]


@pytest.mark.parametrize("when, condition", RAISING_CALLS, ids=[w for w, _ in RAISING_CALLS])
@pytest.mark.parametrize("name, call", CALLS_OF_A_FUNCTION, ids=[n for n, _ in CALLS_OF_A_FUNCTION])
def test_an_exception_of_the_function_comes_out_unchanged(name, call, when, condition):
    thrown = []
    with pytest.raises(Raised) as raised:
        call(raising_when(condition, thrown))
    assert thrown == [raised.value] and raised.value is thrown[0], (name, when)
    assert condition(raised.value.args[0]), (name, when)
    assert raised.traceback[-1].name == "function", name
    assert integrale.text_rules("3", "-1", "1", "10").simpson == "1.49364989650889"


LIBM = ctypes.CDLL("libm.so.6")
FE_TONEAREST, FE_TOWARDZERO = 0, 0xC00


def test_a_rounding_mode_a_function_leaves_reaches_neither_the_rules_nor_the_caller():
    def careless(x):
        values = np.sqrt(4 - x * x)
        LIBM.fesetround(FE_TOWARDZERO)
        return values

    def raising(x):
        LIBM.fesetround(FE_TOWARDZERO)
        raise Raised()

    n = [1, 10, 5000]
    assert real_bytes(list(integrale.rules(careless, 0, 1, n))) == real_bytes(
        list(integrale.rules(1, 0, 1, n)))
    assert LIBM.fegetround() == FE_TONEAREST
    with pytest.raises(Raised):
        integrale.rules(raising, 0, 1, n)
    assert LIBM.fegetround() == FE_TONEAREST
    assert integrale.text_rules("3", "-1", "1", "10").simpson == "1.49364989650889"


@pytest.mark.parametrize("exp", [np.exp, lambda x: np.exp(float(x))], ids=["arrays", "numbers"])
def test_a_function_runs_on_the_calling_thread_alone(exp):
    threads = set()
    n = 2000 if exp is np.exp else 200  # node by node is slower

    def function(x):
        threads.add(threading.get_ident())
        return exp(-x * x)

    with warnings.catch_warnings():
        warnings.simplefilter("ignore", integrale.PrecisionWarning)
        got = integrale.rules(function, -1, 1, np.full(300, n), workers=-1)
    assert threads == {threading.get_ident()}
    if exp is np.exp:
        assert real_bytes(list(got)) == real_bytes(list(integrale.rules(3, -1, 1,
                                                                        np.full(300, n))))


SCALAR_CALLS = [
    ("rules", lambda c, **k: integrale.rules(c, 0, 1, 4, **k)),
    ("simpson", lambda c, **k: integrale.simpson(c, 0, 1, 4, **k)),
    ("table", lambda c, **k: integrale.table(c, 0, 1, 4, 2, **k)),
    ("exact", lambda c, **k: integrale.exact(c, 0, 1, **k)),
    ("failing_node", lambda c, **k: integrale.failing_node(c, 0, 1, 4, **k)),
]
OWN_INTEGRANDS = [integrale.Integrand("x^2"), "x^2", lambda x: x * x]


@pytest.mark.parametrize("name, call", SCALAR_CALLS, ids=[n for n, _ in SCALAR_CALLS])
def test_an_exponent_cannot_be_given_with_an_expression_or_a_function(name, call):
    for integrand in OWN_INTEGRANDS:
        call(integrand)
        for exponent in (0, 2, "2"):
            with pytest.raises(TypeError, match="cannot be given with an expression"):
                call(integrand, exponent=exponent)


# Texts that the choice field reads as integers are expressions in the rules: "3" is 3.
TEXTS_THAT_ARE_NUMBERS = [("5", "5"), (" 3", "3"), ("9", "9"), ("2.0", "2"), ("-1", "0-1")]


@pytest.mark.parametrize("text, same", TEXTS_THAT_ARE_NUMBERS)
def test_a_text_is_always_an_expression(text, same):
    assert real_bytes(list(integrale.rules(text, 0.5, 1, 4))) == real_bytes(
        list(integrale.rules(same, 0.5, 1, 4))), text
    assert integrale.simpson(text, 0, 1, 10) == np.longdouble(eval(same))
    with pytest.raises(TypeError, match="cannot be given with an expression"):
        integrale.rules(text, 0.5, 1, 4, 2)
    for wrapped in (np.str_(text), text.encode(), np.array(text)):
        assert integrale.simpson(wrapped, 0, 1, 10) == np.longdouble(eval(same)), text
    with pytest.raises(integrale.ExpressionError):
        integrale.rules("$2", 0.5, 1, 4)
    # The window's field keeps its choice.
    assert integrale.text_rules("3", "-1", "1", "10").simpson == "1.49364989650889"


def test_several_integrands_broadcast_as_choices_do():
    square = integrale.Integrand("x^2")
    several = ["3", 3, square, "x*x", "exp(-x^2)"]
    one_by_one = [integrale.rules(c, [[0], [1]], 2, [4, 8]) for c in several]
    got = integrale.rules(several, [[0], [1]], 2, [[4], [8]])
    assert got.simpson.shape == (2, 5)
    for j, want in enumerate(one_by_one):
        for i in range(2):
            assert real_bytes(got.simpson[i, j]) == real_bytes(want.simpson[i, i]), (i, j)
    assert real_bytes(got.simpson[:, 1]) == real_bytes(got.simpson[:, 4])
    for as_array in (tuple(several), np.array(several, dtype=object)):
        assert real_bytes(integrale.simpson(as_array, 0, 1, 4)) == real_bytes(
            integrale.simpson(several, 0, 1, 4))
    assert list(integrale.simpson(np.array(["x", "2*x"]), 0, 1, 4)) == [0.5, 1]
    # A failure is its own case's, in the broadcast order, with its index there.
    coerced = integrale.rules(["1/x", 2, "x"], [0, 1, 0], 1, 4, errors="coerce")
    assert list(coerced.error_class) == ["EZeroDivide", "", ""]
    with pytest.raises(integrale.ZeroDivideError) as raised:
        integrale.rules(["x", "1/x", "1/x"], [[1], [0]], 1, 4)
    assert raised.value.index == (1, 1) and str(raised.value).startswith("case (1, 1): ")
    with pytest.raises(integrale.ConvertError) as raised:
        integrale.rules(["x", 3], 0, ["1", "b"], 4)
    assert (raised.value.index, raised.value.parameter) == ((1,), "b")
    with pytest.raises(integrale.ExpressionError, match="choice: "):
        integrale.rules(["x", "x+"], 0, 1, 4, errors="coerce")
    series = integrale.simpson(["x", 3], pd.Series([0, 1], index=["p", "q"]), 2, 4)
    assert list(series.index) == ["p", "q"]
    masked = integrale.simpson(["x", 3], np.ma.MaskedArray([0, 1], mask=[False, True]), 2, 4)
    assert list(np.ma.getmaskarray(masked)) == [False, True] and masked[0] == 2


def test_the_true_value_of_an_expression_is_vouched_for_or_not_available():
    assert real_bytes(integrale.exact("x^2", 0, 3)) == real_bytes(np.longdouble(9))
    assert integrale.exact_kind("sqrt(x)", -1, 1) == ("not available", pytest.approx(np.nan,
                                                                                      nan_ok=True))
    assert integrale.exact_kind(lambda x: x, 0, 1)[0] == "not available"
    table = integrale.table(lambda x: x * x, 0, 3, 4, 1)
    assert table.attrs["exact_kind"] == "not available" and table["exact"].isna().all()


def test_an_integrand_is_its_text_compiled_once():
    gauss = integrale.Integrand("exp(-x^2)")
    assert (gauss.text, repr(gauss)) == ("exp(-x^2)", "Integrand('exp(-x^2)')")
    assert gauss == integrale.Integrand("exp(-x^2)") != integrale.Integrand("exp(-x*x)")
    assert gauss != "exp(-x^2)"
    assert len({gauss, integrale.Integrand("exp(-x^2)")}) == 1
    again = pickle.loads(pickle.dumps(gauss))
    assert again == gauss and real_bytes(integrale.simpson(again, -1, 1, 8)) == real_bytes(
        integrale.simpson(3, -1, 1, 8))
    for not_text in (b"x", None, 3, gauss):
        with pytest.raises(TypeError, match="text must be a str"):
            integrale.Integrand(not_text)


# Texts that are no expression: the tool's Italian fault, the module's English one and the
# 1-based character where it stands.
BAD_EXPRESSIONS = [
    ("", "testo vuoto", "empty text", 1),
    ("   ", "testo vuoto", "empty text", 1),
    ("sqrt(4-x*x", "manca «)» alla posizione 11", "missing ')' at position 11", 11),
    ("foo(x)", "nome sconosciuto «foo» alla posizione 1", "unknown name 'foo' at position 1", 1),
    ("x+Sen2(x)", "nome sconosciuto «Sen2» alla posizione 3",
     "unknown name 'Sen2' at position 3", 3),
    ("é+x", "carattere non ammesso «é» (U+00E9) alla posizione 1",
     "character not allowed 'é' (U+00E9) at position 1", 1),
    ("π·x²é", "carattere non ammesso «é» (U+00E9) alla posizione 5",
     "character not allowed 'é' (U+00E9) at position 5", 5),
    ("\udc80", "carattere non ammesso «\\x80» alla posizione 1",
     "character not allowed '\\x80' at position 1", 1),
    ("x\t1", "carattere non ammesso «\\x09» alla posizione 2",
     "character not allowed '\\t' at position 2", 2),
    ("x" * 4097, "più di 4096 byte", "more than 4096 bytes", 4097),
    ("(" * 201 + "x" + ")" * 201, "più di 200 parentesi annidate alla posizione 201",
     "more than 200 nested parentheses at position 201", 201),
    ("2 3", "manca un operatore alla posizione 3", "missing operator at position 3", 3),
    ("sin x", "manca «(» dopo «sin» alla posizione 5", "missing '(' after 'sin' at position 5", 5),
    ("1e99999", "numero non valido «1e99999» alla posizione 1",
     "invalid number '1e99999' at position 1", 1),
    ("x+.", "numero non valido «.» alla posizione 3", "invalid number '.' at position 3", 3),
    ("sin(.)", "numero non valido «.» alla posizione 5", "invalid number '.' at position 5", 5),
    ("x)", "«)» senza «(» alla posizione 2", "')' without '(' at position 2", 2),
    ("x*", "manca un operando alla posizione 3", "missing operand at position 3", 3),
]


@pytest.mark.parametrize("text, fault, english, position", BAD_EXPRESSIONS,
                         ids=[repr(t[:12]) for t, _, _, _ in BAD_EXPRESSIONS])
def test_a_text_that_is_no_expression_says_what_and_where(cli, text, fault, english, position):
    message = f"espressione non valida: {fault}."
    said = f"invalid expression: {english}"
    with pytest.raises(integrale.ExpressionError) as raised:
        integrale.Integrand(text)
    error = raised.value
    assert (error.text, error.position, error.parameter, str(error)) == (
        message, position, None, said)
    assert isinstance(error, ValueError) and error.window_class == "EExpressionError"
    # In the choice's place, whatever errors= says, naming the parameter.
    with pytest.raises(integrale.ExpressionError) as raised:
        integrale.rules(text, [0, 1], 1, 4, errors="coerce")
    assert (raised.value.position, str(raised.value)) == (position, f"choice: {said}")
    if "\udc80" not in text and "\t" not in text:
        assert run_cli_batch(cli, [[text, "0", "1", "4"]], ["--espressioni"]) == [message]


def test_pasted_characters_are_the_operators_they_look_like():
    for pasted, ascii_text in (("π*x", "pi*x"), ("x−1", "x-1"), ("2×x·x", "2*x*x"),
                               ("x÷3", "x/3"), ("−x²+x³", "-x^2+x^3"), ("\ufeffx", "x")):
        assert real_bytes(integrale.simpson(pasted, 0, 1, 4)) == real_bytes(
            integrale.simpson(ascii_text, 0, 1, 4)), pasted


BATCH_EXPRESSIONS = [
    "exp(-x^2)", "sqrt(4-x*x)", "1/x", "x^4000", "sen(x)/x", "ln(x", "", "pi*cos(x)", "foo",
]


def test_a_batch_of_expressions_is_the_tools(cli):
    rows = [[text, a, b, n] for text in BATCH_EXPRESSIONS
            for a, b, n in (("-1", "1", "10"), ("0", "2.5", "4"), ("1E10", "1E20", "3"))]
    want = run_cli_batch(cli, rows, ["--espressioni"])
    cases = pd.DataFrame(rows, columns=["expression", "a", "b", "n"])
    answers = integrale.batch(cases)
    lines = [answer.error if answer.error else
             f"{answer.trapezoid}\t{answer.midpoint}\t{answer.simpson}"
             for answer in answers.itertuples()]
    # The tool reads an empty expression as its text; the batch, as no expression: choice 1.
    empty = [i for i, row in enumerate(rows) if row[0] == ""]
    assert [line for i, line in enumerate(lines) if i not in empty] == [
        line for i, line in enumerate(want) if i not in empty]
    assert answers.loc[empty, "simpson"].tolist() == integrale.batch(
        [["", "", a, b, n] for _, a, b, n in (rows[i] for i in empty)])["simpson"].tolist()
    numbers = integrale.batch(cases[cases.expression == "exp(-x^2)"], output="number")
    assert real_bytes(numbers["simpson"].to_numpy()) == real_bytes(integrale.simpson(
        "exp(-x^2)", [-1, 0, 1e10], [1, 2.5, 1e20], [10, 4, 3], nodes="walk"))


def test_a_batch_row_with_an_expression_and_a_choice_fails_alone():
    cases = pd.DataFrame({
        "expression": [integrale.Integrand("x^2"), "x^2", None, "x^2", pd.NA],
        "choice": [None, "2", "2", None, None],
        "exponent": [None, None, None, 3, None],
        "a": ["1"] * 5, "b": ["2"] * 5, "n": ["4"] * 5})
    both = "l'espressione prende il posto di choice ed exponent: non vanno insieme."
    texts = integrale.batch(cases)
    numbers = integrale.batch(cases, output="number")
    for answers in (texts, numbers):
        assert answers["error_class"].tolist() == ["", "EExpressionError", "", "EExpressionError",
                                                   ""]
        assert answers["error"].tolist() == ["", both, "", both, ""]
    assert texts["simpson"].tolist() == [
        integrale.text_rules("5", "1", "2", "4", "2").simpson, "",
        integrale.text_rules("2", "1", "2", "4").simpson, "",
        integrale.text_rules("1", "1", "2", "4").simpson]
    assert numbers["simpson"].isna().tolist() == [False, True, False, True, False]

"""The public functions of the rules: on texts as the calculator reads them, and on numbers."""

from __future__ import annotations

import warnings
from typing import Literal, Protocol, Union

import numpy as np
import numpy.typing as npt

from . import _checks, _native, _rules
from ._errors import error_of
from ._integrand import Choice
from ._results import Rules, TextRules

#: The value of one rule: a scalar for one case, an array (or Series) for array cases.
RuleValues = Union[np.longdouble, npt.NDArray[np.longdouble]]
Errors = Literal["raise", "coerce", "nan"]

_TEXT_PARAMETERS = ("choice", "a", "b", "n", "exponent")


def text_rules(choice: str = "", a: str = "", b: str = "", n: str = "", exponent: str = "",
               *, workers: int | None = None) -> TextRules:
    """The three rules on the texts of one case, written as texts.

    The texts are read as the calculator reads its fields and the results written as it
    writes them, with at most 15 significant digits.

    Parameters
    ----------
    choice : str, optional
        The function of x by number, 1 to 5 (below 1 counts as 1, above 5 as 5); empty is 1.
    a, b : str
        The limits, decimal texts with the decimal mark of the system locale.
    n : str, optional
        The number of steps N; empty is 4.
    exponent : str, optional
        The integer exponent of x**exponent (choice 5); empty is 0.
    workers : int, optional
        The number of threads; see `rules`.

    Returns
    -------
    TextRules
        The texts of T, M and S, as ``TextRules(trapezoid, midpoint, simpson)``.

    Raises
    ------
    TypeError
        If a parameter is not a text.
    integrale.Error
        If the calculation fails; the subclass names the failure, and ``str()`` is its
        message. An empty ``a`` or ``b`` is a `ConvertError`.

    See Also
    --------
    rules : the same rules on numbers, as ``numpy.longdouble``.

    Examples
    --------
    >>> import integrale
    >>> integrale.text_rules("3", "-1", "1", "10")
    TextRules(trapezoid='1.48873667952733', midpoint='1.49610650499966', simpson='1.49364989650889')
    >>> integrale.text_rules("2", "0", "1")
    Traceback (most recent call last):
    ...
    integrale.InvalidOperationError: Invalid floating point operation.
    """
    fields = dict(zip(_TEXT_PARAMETERS, (choice, a, b, n, exponent)))
    for name, value in fields.items():
        if not isinstance(value, str):
            raise TypeError(f"{name} must be a text, not {_checks.type_name(value)}")
    threads = _checks.workers(workers)
    [answer] = _native.field_answers([[choice, exponent, a, b, n]], threads)
    if answer.error_class:
        raise error_of(answer.error_class, answer.error)
    return TextRules(answer.trapezoid, answer.midpoint, answer.simpson)


def calculate(choice: str = "", exponent: str = "", a: str = "", b: str = "", steps: str = "",
              ) -> TextRules:
    """Deprecated: ``text_rules(choice, a, b, n, exponent)``, with the parameters in this order.

    Parameters
    ----------
    choice, exponent, a, b, steps : str, optional
        The texts of `text_rules`; ``steps`` is its ``n``.

    Returns
    -------
    TextRules
        As `text_rules`; the deprecated names ``closed``, ``open`` and ``interpolated`` still
        give the three texts.
    """
    warnings.warn("integrale.calculate(choice, exponent, a, b, steps) is deprecated: use "
                  "integrale.text_rules(choice, a, b, n, exponent)", DeprecationWarning,
                  stacklevel=2)
    return text_rules(choice, a, b, steps, exponent)


_CASE_PARAMETERS = """    choice : int, str, Integrand, callable or array_like
        The function of x. By number: 1 sqrt(4 - x**2), 2 sin(x)/x, 3 exp(-x**2),
        4 atan(x)/ln(2 + x**2), 5 x**exponent; below 1 counts as 1, above 5 as 5, and a text
        that reads as an integer, such as ``"3"``, is that number, as in the calculator's
        field. Or an `Integrand`; or any other text, an expression compiled for the call as
        `Integrand` compiles it; or a function of x, called with arrays of nodes (see Notes).
    a, b : float or str or array_like
        The limits of integration. A float is its exact binary value, a ``numpy.longdouble``
        is taken whole, and a text is read as a decimal number, so that ``"0.1"`` is the 80-bit
        value nearest 0.1. An infinity or NaN cannot be read.
    n : int or str or array_like
        The number of steps N, within 32 bits. N = 0 fails as a division by zero. A negative
        N gives values, as the calculator does: with h = (b - a)/N it visits no interior
        node and no midpoint, so that T is h (f(a) + f(b))/2 and M is h times 0."""
_INTEGER_EXPONENT = """    exponent : int or str or array_like, optional
        The integer exponent of choice 5, within 32 bits; read for every choice. None
        (default) is 0. It cannot be given with an expression or a function."""
_ERRORS = """    errors : {"raise", "coerce", "nan"}, optional
        ``"raise"`` (default) raises the error of the first failing case, in the order of the
        broadcast cases. ``"coerce"`` gives NaN where a case fails and goes on. ``"nan"`` is
        deprecated: it gives ``(values, messages)``, as ``"coerce"`` with the
        messages of `Rules.error` beside."""
_WORKERS = """    workers : int, optional
        The number of threads among which the cases (or the nodes of one large case) are
        shared: -1 for every core the process may use, -2 for all but one, and so on. None
        (default) takes the thread budget of the process."""
_RAISES = """    Raises
    ------
    TypeError
        If an argument has a wrong type: a bool, a float where an integer goes, an
        ``exponent`` beside an expression or a function; or if a function gives values that
        are not real numbers.
    ValueError
        If an integer does not fit in 32 bits, ``errors`` or ``workers`` is not valid, or a
        function gives values of another shape than its nodes'. The message names the
        parameter, and its element for an array.
    integrale.ExpressionError
        If a text in the choice's place is not an expression, whatever ``errors`` is; its
        ``position`` is the byte of the fault.
    integrale.Error
        With ``errors="raise"``, for the first case that fails, as the subclass that names
        the failure (a `ConvertError` for a text that is not a number). Its ``index`` is the
        case's position among array cases and its ``parameter`` the argument that could not
        be read; ``str()`` gives both before the message."""
_NOTES = """    Notes
    -----
    The arguments broadcast together like a ufunc's operands, and a pandas Series gives
    Series with its index. The cases under the mask of a ``numpy.ma`` masked array are not
    computed: their values are masked. When several arguments of one case cannot be read, the
    case's error is that of the first in the order of the parameters.

    A function in the choice's place is called with 1-d ``numpy.longdouble`` arrays of the
    very nodes the rules visit, in their order: f(a) and f(b) as arrays of one node, then
    the trapezoid rule's interior nodes and the midpoints in blocks of up to 2048 consecutive
    nodes (x = x + h, as the rules walk them). It gives their values, an array of the same
    shape (of anything ``numpy.asarray`` reads as real numbers); the rules add them in node
    order. A value that is not finite is the case's failure: NaN an `InvalidOperationError`,
    an infinity a `FloatOverflowError`. A block that holds a failure, or whose sum
    overflows, is evaluated again node by node (the function called with arrays of one node)
    up to the failing node. The floating-point flags and settings a call leaves are undone
    after it. The function runs on the calling thread, whatever ``workers`` is, with the GIL
    held during its calls only; an exception it raises comes out of the call unchanged,
    whatever ``errors`` is."""


def _rule_doc(summary: str, returns: str, examples: str) -> str:
    return f"""{summary}

    Parameters
    ----------
{_CASE_PARAMETERS}
{_INTEGER_EXPONENT}
{_ERRORS}
{_WORKERS}

    Returns
    -------
{returns}

{_RAISES}

{_NOTES}

    Examples
    --------
{examples}
    """


_ONE_RULE_RETURNS = """    numpy.longdouble or ndarray
        {what}, bit for bit the calculator's value, for each case; NaN where a case failed
        with ``errors="coerce"``."""


class _OneRule(Protocol):
    def __call__(self, choice: Choice, a: npt.ArrayLike, b: npt.ArrayLike,
                 n: npt.ArrayLike, exponent: npt.ArrayLike | None = None, *,
                 errors: Errors = "raise", workers: int | None = None) -> RuleValues: ...


def _one_rule(rule: str, doc: str) -> _OneRule:
    """The public function of one rule: the three rules' run, with only that rule computed."""
    def one_rule(choice: Choice, a: npt.ArrayLike, b: npt.ArrayLike, n: npt.ArrayLike,
                 exponent: npt.ArrayLike | None = None, *, errors: Errors = "raise",
                 workers: int | None = None) -> RuleValues:
        values: RuleValues = _rules.one_rule(rule, choice, a, b, n, exponent, errors, workers)
        return values

    one_rule.__name__ = one_rule.__qualname__ = rule
    one_rule.__doc__ = doc
    return one_rule


def rules(choice: Choice, a: npt.ArrayLike, b: npt.ArrayLike, n: npt.ArrayLike,
          exponent: npt.ArrayLike | None = None, *, errors: Errors = "raise",
          workers: int | None = None) -> Rules:
    result: Rules = _rules.all_rules(choice, a, b, n, exponent, errors, workers)
    return result


trapezoid = _one_rule("trapezoid", _rule_doc(
    "The closed composite trapezoid rule T over N equal steps of [a, b].",
    _ONE_RULE_RETURNS.format(what="T"), """    >>> import integrale
    >>> integrale.trapezoid(3, -1, 1, 10)
    1.4887366795273341293
    >>> integrale.trapezoid(3, -1, 1, [1, 2, 4])
    array([0.73575888, 1.36787944, 1.4627405 ], dtype=float128)
    >>> integrale.trapezoid(3, [0, "x"], 1, 4, errors="coerce")
    array([0.7429841,       nan], dtype=float128)
    >>> import numpy as np
    >>> integrale.trapezoid(lambda x: np.sqrt(4 - x*x), 0, 2, 8) == integrale.trapezoid(1, 0, 2, 8)
    True"""))
midpoint = _one_rule("midpoint", _rule_doc(
    "The open composite midpoint rule M over N equal steps of [a, b].",
    _ONE_RULE_RETURNS.format(what="M"), """    >>> import integrale
    >>> integrale.midpoint(2, -1, 1, 2)
    1.9177021544168120011"""))
simpson = _one_rule("simpson", _rule_doc(
    "S = (2M + T)/3, the composite Simpson rule over 2N half-steps of [a, b].\n\n"
    "    T and M are computed first; a failure of either fails S.",
    _ONE_RULE_RETURNS.format(what="S"), """    >>> import integrale, numpy as np
    >>> integrale.simpson(3, -1, 1, 2 ** np.arange(3))
    array([1.57858629, 1.49436086, 1.49371076], dtype=float128)"""))
rules.__doc__ = _rule_doc(
    "T, M and S at once, with the error of each case that fails.\n\n"
    "    A case fails at the first of the three rules that fails.",
    """    Rules
        ``trapezoid``, ``midpoint`` and ``simpson``, bit for bit the calculator's values,
        and ``error_class``, ``error`` of each case; it unpacks as ``t, m, s = result``.""",
    """    >>> import integrale
    >>> integrale.rules(3, -1, 1, 10)
    Rules(trapezoid=1.4887366795273341293, midpoint=1.4961065049996633249, simpson=1.4936498965088869263)
    >>> result = integrale.rules(1, [0, -3], 1, 4, errors="coerce")
    >>> list(result.error)
    ['', 'Invalid floating point operation.']
    >>> integrale.rules(1, [0, -3], 1, 4)
    Traceback (most recent call last):
    ...
    integrale.InvalidOperationError: case 1: Invalid floating point operation.
    >>> integrale.rules("exp(-x^2)", -1, 1, 10).simpson
    1.4936498965088869263""")

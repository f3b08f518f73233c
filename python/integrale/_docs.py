"""The docstrings' shared parts, in one place: the parameters, errors and notes of the rules
on numbers, and those of the analysis, with the two templates that put a docstring together
from them and a function's own summary, returns and examples."""

from __future__ import annotations

_CASE_PARAMETERS = """    choice : int, str, Integrand, callable or array_like
        The function of x. By number, an integer or an integer array: 1 sqrt(4 - x**2),
        2 sin(x)/x, 3 exp(-x**2), 4 atan(x)/ln(2 + x**2), 5 x**exponent; below 1 counts as 1,
        above 5 as 5. Or an `Integrand`; or a text, always an expression compiled for the
        call as `Integrand` compiles it (``"3"`` is the constant 3); or a function of x (see
        Notes). A list, tuple or array of texts, Integrands and choices is several integrands,
        broadcast as an array of choices is.
    a, b : float or str or array_like
        The limits of integration. A float is its exact binary value, a ``numpy.longdouble``
        is taken whole, and a text is read as a decimal number, so that ``"0.1"`` is the 80-bit
        value nearest 0.1. An infinity or NaN cannot be read.
    n : int or str or array_like
        The number of steps N, within 32 bits. N = 0 fails as a division by zero, a
        `StepsError` (a ``ValueError`` naming ``n``) where it is raised. A negative
        N gives values, as the calculator does: with h = (b - a)/N it visits no interior
        node and no midpoint, so that T is h (f(a) + f(b))/2 and M is h times 0."""
_INTEGER_EXPONENT = """    exponent : int or str or array_like, optional
        The integer exponent of choice 5, within 32 bits; read for every choice. None
        (default) is 0. It cannot be given with an expression or a function."""
_FUNCTION = """    args : tuple, optional
        More arguments of a function in the choice's place, called as ``f(x, *args)``, as
        SciPy's ``quad`` does; one that is not a tuple is one argument.
    vectorized : bool, optional
        Whether a function in the choice's place takes arrays of nodes: None (default) tries
        an array first and goes node by node where that fails; True and False say which."""
_ERRORS = """    errors : {"raise", "coerce"}, optional
        ``"raise"`` (default) raises the error of the first failing case, in the order of the
        broadcast cases. ``"coerce"`` gives NaN where a case fails and goes on."""
_NODES = """    nodes : {"exact", "walk"}, optional
        How the rules place their nodes. ``"exact"`` (default) places each from its index,
        a + i (b - a)/N, within 1.28 ulps of ``max(|a|, |b|)`` of its true place at any N, and
        sums the values in fixed compensated blocks: the accurate answer, the same bits on
        any number of ``workers``. ``"walk"`` walks them as the calculator does, x = x + h
        from a with every step rounded: bit for bit the calculator's values, whose nodes
        drift from their places as N grows."""
_WORKERS = """    workers : int, optional
        The number of threads among which the cases (or the nodes of one large case) are
        shared: -1 for every core the process may use, -2 for all but one, and so on; more
        than those cores count as them. None (default) takes the thread budget of the
        process."""
#: ``output=`` of every call that gives 80-bit numbers.
OUTPUT = """    output : {"longdouble", "float", "text"}, optional
        How the 80-bit values come back: ``"longdouble"`` (default) as ``numpy.longdouble``,
        every bit; ``"float"`` rounded to the nearest float64 (a Python float, a float64
        array or column), for JSON and plotting; ``"text"`` as the shortest text that reads
        back to the same 80 bits (a str, an array or column of str). `converted` does the
        same to a result after the call."""
_RAISES = """    Raises
    ------
    TypeError
        If an argument has a wrong type: a bool, a float where an integer goes, an
        ``exponent`` beside an expression or a function; or if a function gives values that
        are not real numbers or None; ``args`` beside a choice or an expression.
    ValueError
        If an integer does not fit in 32 bits, ``errors``, ``nodes``, ``workers`` or
        ``output`` is not valid, or a function gives values of another shape than its nodes'
        and takes no single numbers either. The message names the parameter, and its element
        for an array.
    integrale.ExpressionError
        If a text in the choice's place is not an expression, whatever ``errors`` is; its
        ``position`` is the character of the fault.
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
    the trapezoid rule's interior nodes and the midpoints in blocks of consecutive nodes
    (placed as ``nodes`` says). It gives their values, an array of the same
    shape (of anything ``numpy.asarray`` reads as real numbers); the rules add them in node
    order. A value that is not finite is the case's failure: NaN an `InvalidOperationError`,
    an infinity a `FloatOverflowError`. A block that holds a failure, or whose sum
    overflows, is evaluated again node by node (the function called with arrays of one node)
    up to the failing node. The floating-point flags and settings a call leaves are undone
    after it. The function runs on the calling thread, whatever ``workers`` is, with the GIL
    held during its calls only; an exception it raises comes out of the call unchanged,
    whatever ``errors`` is.

    A function of one number, such as ``math.sin``, that raises TypeError or ValueError for
    an array or gives no array of its shape, is called node by node with
    ``numpy.longdouble`` scalars (much slower: ``vectorized=False`` skips the first try);
    one that refuses ``numpy.longdouble`` too, as SciPy's special functions do, with the
    nodes as floats. Values narrower than ``numpy.longdouble``, such as float64, are taken
    with a `PrecisionWarning`, once a call: their digits beyond float64 are not 80-bit."""


def rule_doc(summary: str, returns: str, examples: str) -> str:
    return f"""{summary}

    Parameters
    ----------
{_CASE_PARAMETERS}
{_INTEGER_EXPONENT}
{_ERRORS}
{_NODES}
{_WORKERS}
{_FUNCTION}
{OUTPUT}

    Returns
    -------
{returns}

{_RAISES}

{_NOTES}

    Examples
    --------
{examples}
    """


ONE_RULE_RETURNS = """    numpy.longdouble or ndarray
        {what} for each case, bit for bit the calculator's value with ``nodes="walk"``; NaN
        where a case failed with ``errors="coerce"``."""

#: ``nodes=`` of the calls that answer as the calculator does: walked by default.
_WALKED_NODES = """    nodes : {"walk", "exact"}, optional
        How the rules place their nodes: ``"walk"`` (default) as the calculator walks them,
        ``"exact"`` each from its index, as in `rules`."""


def with_walked_nodes(doc: str | None) -> str:
    """A docstring of a call that answers as the calculator does, its ``nodes`` parameter
    filled in where the line ``{nodes}`` holds its place."""
    return (doc or "").replace("    {nodes}", _WALKED_NODES)


_ANALYSIS_PARAMETERS = {
    "choice": """    choice : int, str, Integrand or callable
        The function of x, as in `rules`: 1 to 5 (below 1 counts as 1, above 5 as 5), an
        `Integrand`, the text of an expression (always: ``"3"`` is the constant 3), or a
        function of x.""",
    "args": """    args, vectorized : optional
        A function's more arguments and whether it takes arrays, as in `rules`.""",
    "a, b": """    a, b : float or str
        The limits of integration, one number each, read as by `rules`.""",
    "n": """    n : int or str
        The number of steps N{of_what}, within 32 bits.""",
    "doublings": """    doublings : int
        How many times N is doubled, 0 to 30.""",
    "exponent": """    exponent : int or str, optional
        The integer exponent of choice 5; None (default) is 0. It cannot be given with an
        expression or a function.""",
    "nodes": """    nodes : {{"exact", "walk"}}, optional
        How the rules place their nodes, as in `rules`: ``"exact"`` (default) each from its
        index, ``"walk"`` as the calculator walks them.""",
    "exact_budget": """    exact_budget : float, optional
        The seconds an expression's true value may take, 5 by default; ``math.inf`` is no
        limit. Past them the value is not available, for the reason ``"over budget"``.""",
    "workers": """    workers : int, optional
        The number of threads, as in `rules`.""",
    "output": OUTPUT.replace("{", "{{").replace("}", "}}"),
}


def analysis_doc(summary: str, parameters: list[str], returns: str, examples: str,
         out_of_range: str = "an integer does not fit in 32 bits", of_what: str = "") -> str:
    """A numpydoc docstring of one of the analysis functions, from its own parts."""
    listed = "\n".join(_ANALYSIS_PARAMETERS[name] for name in parameters).format(of_what=of_what)
    checked = [f"``{name}``" for name in ("nodes", "exact_budget", "workers", "output")
               if name in parameters]
    not_valid = " or ".join([", ".join(checked[:-1]), checked[-1]] if len(checked) > 1
                            else checked)
    return f"""{summary}

    Parameters
    ----------
{listed}

    Returns
    -------
{returns}

    Raises
    ------
    TypeError
        If an argument has a wrong type, or is an array; if ``exponent`` is given beside an
        expression or a function; if a function gives values that are not real numbers.
    ValueError
        If {out_of_range}, or {not_valid} is not valid; if a function gives values of another
        shape than its nodes'.
    integrale.ConvertError
        If a text cannot be read; its ``parameter`` names the argument.
    integrale.ExpressionError
        If a text in the choice's place is not an expression.

    Examples
    --------
{examples}
    """

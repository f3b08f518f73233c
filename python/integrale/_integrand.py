"""The integrand of a call in place of the choice: an expression compiled once (`Integrand`), a
text compiled for the call, or a Python function of ``numpy.longdouble`` arrays of nodes."""

from __future__ import annotations

import functools

import textwrap
from typing import Any, Callable, Union, overload

import numpy as np
import numpy.typing as npt

from . import _checks, _core, _native
from ._errors import ExpressionError, error_of, token_text
from ._function import FunctionOfNodes


def _functions() -> str:
    """The functions an expression may call, from the core's table of its operations."""
    names = " ".join(name for name, _, _, _ in _core.FUNCTIONS)
    aliases = " ".join(alias for _, aliases, _, _ in _core.FUNCTIONS for alias in aliases)
    window = " ".join(name for _, _, spellings, _ in _core.FUNCTIONS for name in spellings)
    return (f"the functions ``{names}`` and also ``{aliases}`` (``log`` is the natural "
            f"logarithm), and the spellings of the calculator's window ``{window}``")


#: Integrand's description of its text, wrapped as the docstring's other paragraphs.
_TEXT_DESCRIPTION = textwrap.fill(
    "The expression in x: numbers with ``.`` as the decimal mark (``2``, ``0.5``, ``1E-3``); "
    "``+ - * /``, a unary sign, parentheses; ``^`` or ``**`` for a power (an integer exponent "
    "written as a literal, such as ``x^7``, ``x^-2`` or ``x^(-2)``, takes the calculator's own "
    f"x^n, any other the real power); {_functions()}; the constants ``pi`` and ``e``. Spaces "
    "anywhere; at most 4096 bytes and 200 nested parentheses.",
    width=95, initial_indent=8 * " ", subsequent_indent=8 * " ", break_long_words=False,
    break_on_hyphens=False)


class Integrand:
    __doc__ = f"""A function of x written as an expression, compiled once for every call it is given to.

    It goes wherever a choice goes: `rules`, `trapezoid`, `midpoint`, `simpson`, `table`,
    `exact`, `exact_kind` and `failing_node`. The rules run it in the calculator's 80-bit
    arithmetic, each operation checked: the first result that is not finite is the failure,
    with the calculator's error classes. Written as the five choices are, it gives their values
    and errors bit for bit.

    Parameters
    ----------
    text : str
{_TEXT_DESCRIPTION}

    Attributes
    ----------
    text : str
        The expression as it was given.

    Raises
    ------
    TypeError
        If ``text`` is not a str.
    integrale.ExpressionError
        If the text is not an expression; its ``position`` is the 1-based character of the
        fault, its ``text`` the calculator's message in Italian.

    Calling it, ``integrand(x)``, gives its values at x in that same checked arithmetic.

    Notes
    -----
    An Integrand cannot be changed. Two Integrands are equal when their texts are, and hash
    alike. An Integrand pickles as its
    text and is compiled again where it is unpickled, so that it can be sent to Dask workers.

    Examples
    --------
    >>> import integrale
    >>> gauss = integrale.Integrand("exp(-x^2)")
    >>> integrale.simpson(gauss, -1, 1, 10) == integrale.simpson(3, -1, 1, 10)
    True
    >>> gauss
    Integrand('exp(-x^2)')
    >>> gauss(1)
    0.3678794411714423216
    >>> integrale.Integrand("sqrt(4 - x*x")
    Traceback (most recent call last):
    ...
    integrale.ExpressionError: invalid expression: missing ')' at position 13
    """

    __slots__ = ("_text", "_compiled")
    _text: str
    _compiled: Any

    def __init__(self, text: str) -> None:
        object.__setattr__(self, "_text", _checks.text(text, "text", "a str"))
        object.__setattr__(self, "_compiled", _compiled(text, None))

    def __setattr__(self, name: str, value: Any) -> None:
        raise AttributeError(f"Integrand is immutable: {name} cannot be assigned")

    @overload
    def __call__(self, x: float | np.floating[Any] | np.integer[Any]  # type: ignore[misc]
                 ) -> np.longdouble: ...
    @overload
    def __call__(self, x: npt.ArrayLike) -> npt.NDArray[np.longdouble]: ...

    def __call__(self, x: npt.ArrayLike) -> Any:
        """The expression at x (a number or an array), as the rules evaluate it: in 80-bit
        arithmetic, each operation checked. Where a value is not finite, the rules' error
        (`ZeroDivideError`, `InvalidOperationError`, `FloatOverflowError`) is raised, its
        ``node`` the x and its ``index`` the x's position in an array.

        >>> import integrale
        >>> integrale.Integrand("sin(x)/x")([0.5, 1])
        array([0.95885108, 0.84147098], dtype=float128)
        >>> integrale.Integrand("ln(x)")(0)
        Traceback (most recent call last):
        ...
        integrale.ZeroDivideError: Floating point division by zero.
        """
        nodes = np.asarray(x)
        if nodes.dtype.kind not in "biuf" or nodes.dtype.kind == "b":
            raise TypeError(f"x must be a number or an array of numbers, not {nodes.dtype}"
                            if nodes.ndim else
                            f"x must be a number or an array of numbers, not "
                            f"{_checks.type_name(x)}")
        flat = np.ascontiguousarray(nodes, dtype=np.longdouble).ravel()
        values, failure = _core.evaluate(self._compiled, flat)
        if failure is not None:
            position, error_class, text, node = failure
            index = tuple(int(i) for i in np.unravel_index(position, nodes.shape))
            raise error_of(error_class, text, index=index if nodes.ndim else None, node=node)
        return values.reshape(nodes.shape) if nodes.ndim else values[0]

    @property
    def text(self) -> str:
        return self._text

    def __repr__(self) -> str:
        return f"Integrand({self._text!r})"

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Integrand):
            return NotImplemented
        return self._text == other._text

    def __hash__(self) -> int:
        return hash((Integrand, self._text))

    def __reduce__(self) -> tuple[type[Integrand], tuple[str]]:
        return Integrand, (self._text,)


@functools.lru_cache(maxsize=256)
def _compile(text: str) -> tuple[Any, str, int, str, bytes]:
    """The core's compilation of a text: a program is immutable, so that the calls that give
    the same text (quad or the rules in a loop) share one."""
    return _core.compile_expression(_native.expression_bytes(text))


def _compiled(text: str, parameter: str | None) -> Any:
    compiled, message, position, fault, token = _compile(text)
    if compiled is None:
        raise ExpressionError(message, parameter=parameter, position=position, fault=fault,
                              token=token_text(token))
    return compiled


#: A function of the caller's in place of the choice: of arrays of nodes or of one number, with
#: the call's ``args`` after x.
NodeFunction = Callable[..., npt.ArrayLike]
#: What goes in the choice's place: choices by number or text, an Integrand, an expression's
#: text or a function.
Choice = Union[npt.ArrayLike, Integrand, NodeFunction]
#: The integrand of a call in place of the choice, as the core takes it: None (the choice's), a
#: compiled expression, or a function of the nodes that gives their numpy.longdouble values.
CoreIntegrand = Union[None, _core.Expression,
                      Callable[[npt.NDArray[np.longdouble]], npt.NDArray[np.longdouble]]]


def function_arguments(args: Any) -> tuple[Any, ...]:
    """``args=`` as SciPy's quad takes it: a tuple, or one argument alone."""
    return args if isinstance(args, tuple) else (args,)


def integrand_of(choice: Any, exponent: Any, name: str = "choice", args: Any = (),
                 vectorized: Any = None) -> tuple[Any, Any, CoreIntegrand]:
    """The choice, the exponent and the core's integrand of a call: the choice and exponent as
    given (None is exponent 0) where the choice is one; else None, None and the expression or
    function, with which an exponent cannot be given. A text is always an expression. The
    parameter's name is `name`; ``args`` and ``vectorized`` are a function's."""
    if isinstance(choice, np.ndarray) and choice.ndim == 0 and choice.dtype.kind in "USO":
        choice = choice[()]  # one text or object, as it stands alone
    arguments = function_arguments(args)
    where = "f" if name == "f" else "in place of the choice"
    if vectorized is not None and not isinstance(vectorized, (bool, np.bool_)):
        raise TypeError(f"vectorized must be None, True or False, not {vectorized!r}")
    if arguments and (isinstance(choice, Integrand) or not callable(choice)):
        raise TypeError(f"args are the arguments of a function {where}: they cannot be given "
                        "with a choice or an expression")
    if isinstance(choice, Integrand):
        integrand: CoreIntegrand = choice._compiled
    elif isinstance(choice, (str, bytes)):
        text = choice.decode("utf-8", "surrogateescape") if isinstance(choice, bytes) else choice
        integrand = _compiled(str(text), name)
    elif callable(choice):
        integrand = FunctionOfNodes(choice, arguments,
                                    None if vectorized is None else bool(vectorized),
                                    f"the function {where}" if where != "f" else "f")
    else:
        return choice, 0 if exponent is None else exponent, None
    if exponent is not None:
        raise TypeError("exponent is the exponent of choice 5: it cannot be given with an "
                        "expression or a function in place of the choice")
    return None, None, integrand

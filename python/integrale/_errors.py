"""The errors of integrale: one base class, and the calculator's error classes beneath it.

Each class also derives from the built-in exception Python code expects for that failure, so
that ``except ZeroDivisionError`` catches a division by zero of the rules too.
"""

from __future__ import annotations

import re
from typing import Any

from . import _core


class Error(Exception):
    """Every failure of a calculation of integrale.

    Parameters
    ----------
    text : str
        The error's message as the calculator shows it, period included.
    index : tuple of int, optional
        The position of the failing case in the broadcast array of cases; None for one case.
    parameter : str, optional
        The parameter whose value could not be read; None for a failure of the calculation.
    node : numpy.longdouble, optional
        The abscissa whose evaluation of the integrand failed, where `quad` knows it.

    Attributes
    ----------
    text : str
        The calculator's message alone, without the case's position or the parameter.
    index : tuple of int or None
        The failing case's position among array cases.
    parameter : str or None
        The parameter that failed to convert.
    node : numpy.longdouble or None
        The abscissa at which the integrand failed, where `quad` gives it.
    window_class : str
        The error's class as ``integrale-cli`` names it, such as ``"EZeroDivide"``.

    Notes
    -----
    ``str()`` of an error is ``text``, preceded by the case's position and the parameter where
    they are known: ``"case 2, a: 'x' is not a valid floating point value."``.
    """

    window_class = "Exception"

    def __init__(self, text: str, *, index: tuple[int, ...] | None = None,
                 parameter: str | None = None, node: Any = None) -> None:
        self.text = text
        self.index = index
        self.parameter = parameter
        self.node = node
        where = []
        if index is not None:
            where.append(f"case {index[0] if len(index) == 1 else index}")
        if parameter is not None:
            where.append(parameter)
        described = self._described()
        super().__init__(f"{', '.join(where)}: {described}" if where else described)

    def _described(self) -> str:
        """What ``str()`` says after the case and the parameter: the calculator's text."""
        return self.text


class ZeroDivideError(Error, ZeroDivisionError):
    """A non-zero value divided by zero: "Floating point division by zero."."""

    window_class = "EZeroDivide"


class StepsError(ZeroDivideError, ValueError):
    """N = 0 steps: the rules' step h = (b - a)/N divides by zero.

    A `ZeroDivideError` as the calculator reports it, whose ``text`` is its message
    "Floating point division by zero.", and a ``ValueError`` of the parameter ``n``, which
    ``str()`` names: ``"n must not be 0: Floating point division by zero."``.
    """

    def __init__(self, text: str, *, index: tuple[int, ...] | None = None,
                 parameter: str | None = "n", node: Any = None) -> None:
        super().__init__(text, index=index, parameter=parameter, node=node)
        where = f"case {index[0] if len(index) == 1 else index}, " if index is not None else ""
        self.args = (f"{where}{parameter} must not be 0: {text}",)


class FloatOverflowError(Error, OverflowError):
    """A value beyond the largest of the 80-bit format: "Floating point overflow."."""

    window_class = "EOverflow"


class InvalidOperationError(Error, FloatingPointError):
    """An operation without a value, such as 0/0: "Invalid floating point operation."."""

    window_class = "EInvalidOp"


class ConvertError(Error, ValueError):
    """A text (or number) that is not a valid value of its parameter."""

    window_class = "EConvertError"


class OutOfMemoryError(Error, MemoryError):
    """The memory ran out during a calculation."""

    window_class = "EOutOfMemory"


class ExpressionError(Error, ValueError):
    """A text that is not an expression: what is wrong, and where.

    Parameters
    ----------
    text : str
        The calculator's message, such as
        ``"espressione non valida: manca «)» alla posizione 7."``.
    index, parameter
        As for `Error`.
    position : int, optional
        The 1-based character of the fault in the text.
    fault : str, optional
        What is wrong, by name: ``"unknown_name"``, ``"missing_closing"`` and the others of
        the compiler. Where it is given, ``str()`` is an English message.
    token : str, optional
        The name, number or character in question; "" where the fault names none.

    Attributes
    ----------
    text : str
        The calculator's message in Italian, as ``integrale-cli`` writes it.
    position : int or None
        The 1-based character of the text at which the fault stands; for a text that ends too
        soon, its length + 1. None where it is not known.
    fault : str or None
        The fault's name, as above.
    token : str or None
        The text in question; a byte that is no UTF-8 as ``\\xCF``.

    Notes
    -----
    ``str()`` is ``"invalid expression: "`` and what is wrong, with the position in
    characters: ``"invalid expression: unknown name 'Sen2' at position 3"``.
    """

    window_class = "EExpressionError"

    def __init__(self, text: str, *, index: tuple[int, ...] | None = None,
                 parameter: str | None = None, position: int | None = None,
                 node: Any = None, fault: str | None = None, token: str | None = None) -> None:
        self.position = position
        self.fault = fault
        self.token = token
        super().__init__(text, index=index, parameter=parameter, node=node)

    def _described(self) -> str:
        if self.fault not in _FAULTS:
            return self.text
        what = _FAULTS[self.fault].format(token=_quoted(self.token or ""))
        if self.fault not in ("empty", "too_long"):
            what += f" at position {self.position}"
        return f"invalid expression: {what}"


#: The English of each fault of the compiler; {token} is the quoted token.
_FAULTS = {
    "empty": "empty text",
    "too_long": "more than 4096 bytes",
    "too_deep": "more than 200 nested parentheses",
    "unknown_name": "unknown name {token}",
    "unknown_character": "character not allowed {token}",
    "invalid_number": "invalid number {token}",
    "missing_operand": "missing operand",
    "missing_operator": "missing operator",
    "missing_opening": "missing '(' after {token}",
    "missing_closing": "missing ')'",
    "unexpected_closing": "')' without '('",
}


def _quoted(token: str) -> str:
    r"""The token in quotes, a character that does not show by its escape, and each character
    beyond ASCII also by its code point, since it may look like another.

    >>> print(_quoted("é"), _quoted("\t"), _quoted(token_text(b"\xcf")))
    'é' (U+00E9) '\t' '\xCF'
    """
    shown = "".join(c if c.isprintable() else c.encode("unicode_escape").decode("ascii")
                    for c in token)
    points = ", ".join(f"U+{ord(c):04X}" for c in token if ord(c) >= 0x80)
    return f"'{shown}'" + (f" ({points})" if points else "")


def token_text(token: bytes) -> str:
    r"""A token's bytes as the message shows them: UTF-8, a byte that is none as ``\xNN``."""
    return re.sub(r"\\x([0-9a-f]{2})", lambda m: "\\x" + m.group(1).upper(),
                  token.decode("utf-8", "backslashreplace"))


#: The exception of each error class of the core: the one place where a failure that the core
#: reports becomes Python's. The classes that no subclass stands for are `Error` itself.
EXCEPTIONS: dict[_core.ErrorClass, type[Error]] = {
    _core.ErrorClass.Exception: Error,
    _core.ErrorClass.EMathError: Error,
    _core.ErrorClass.EInvalidOp: InvalidOperationError,
    _core.ErrorClass.EZeroDivide: ZeroDivideError,
    _core.ErrorClass.EOverflow: FloatOverflowError,
    _core.ErrorClass.EConvertError: ConvertError,
    _core.ErrorClass.EOutOfMemory: OutOfMemoryError,
    _core.ErrorClass.EOutOfResources: Error,
    _core.ErrorClass.EExpressionError: ExpressionError,
}


def error_of(error_class: _core.ErrorClass, text: str, *, index: tuple[int, ...] | None = None,
             parameter: str | None = None, node: Any = None, steps: int | None = None) -> Error:
    """The exception of an error the core reports by its class and message; with ``steps``
    = 0, a division by zero is that of N (when no parameter failed to read)."""
    if steps == 0 and error_class == _core.ErrorClass.EZeroDivide and parameter is None:
        return StepsError(text, index=index, node=node)
    return EXCEPTIONS[error_class](text, index=index, parameter=parameter, node=node)


def at_case(error: Error, index: tuple[int, ...]) -> Error:
    """The same error, of the case at ``index`` of a larger broadcast."""
    moved = type(error)(error.text, index=index, parameter=error.parameter, node=error.node)
    if isinstance(error, ExpressionError) and isinstance(moved, ExpressionError):
        moved.position = error.position
    return moved

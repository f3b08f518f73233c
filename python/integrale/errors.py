"""The errors of integrale: one base class, and the window's error classes beneath it.

Each class also derives from the built-in exception Python code expects for that failure, so
that ``except ZeroDivisionError`` catches a division by zero of the rules too. ``str()`` of an
error is the text of the window's error box, period included.
"""

from . import _core


class Error(Exception):
    """Every failure of a calculation of integrale."""

    #: The class of the error as the window and ``integrale-cli`` name it.
    window_class = "Exception"


class ZeroDivideError(Error, ZeroDivisionError):
    """A non-zero value divided by zero: "Floating point division by zero."."""

    window_class = "EZeroDivide"


class FloatOverflowError(Error, OverflowError):
    """A value beyond the largest of the 80-bit format: "Floating point overflow."."""

    window_class = "EOverflow"


class InvalidOperationError(Error, FloatingPointError):
    """An operation without a value, such as 0/0: "Invalid floating point operation."."""

    window_class = "EInvalidOp"


class ConvertError(Error, ValueError):
    """A text (or number) that is not a valid value of its field."""

    window_class = "EConvertError"


class OutOfMemoryError(Error, MemoryError):
    """The memory ran out during a calculation."""

    window_class = "EOutOfMemory"


_BY_WINDOW_CLASS = {
    getattr(_core.ErrorClass, cls.window_class): cls
    for cls in (ZeroDivideError, FloatOverflowError, InvalidOperationError, ConvertError,
                OutOfMemoryError)
}


def error_of(window_class, text):
    """The exception object for an error the core reported by its class and box text.

    ``window_class`` is a ``_core.ErrorClass``; a class without a Python class of its own (such
    as ``Exception``, for an error of an unexpected kind) gives ``Error``.
    """
    return _BY_WINDOW_CLASS.get(window_class, Error)(text)

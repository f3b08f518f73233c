"""Deprecated: the error classes are ``integrale.Error`` and its subclasses."""

import warnings

from ._errors import (ConvertError, Error, FloatOverflowError, InvalidOperationError,
                      OutOfMemoryError, ZeroDivideError)

__all__ = ["ConvertError", "Error", "FloatOverflowError", "InvalidOperationError",
           "OutOfMemoryError", "ZeroDivideError"]

warnings.warn("integrale.errors is deprecated: its classes are integrale.Error and its "
              "subclasses", DeprecationWarning, stacklevel=2)

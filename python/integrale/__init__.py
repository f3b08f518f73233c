"""INTEGRALE's exact 80-bit quadrature rules in Python.

The same core as the desktop calculator and ``integrale-cli``: every value is bit for bit
theirs, computed in the x87 80-bit format that NumPy calls ``numpy.longdouble``.

- `trapezoid`, `midpoint`, `simpson` and `rules` take numbers (or texts), broadcast over NumPy
  arrays and return ``numpy.longdouble``;
- `text_rules` takes the texts of one case and gives the results as texts;
- `table`, `exact`, `exact_kind`, `exact_result` and `failing_node` give the convergence table,
  the true value (within ``exact_budget=`` seconds, and why there is none) and the node where a
  calculation fails;
- `quad` gives the integral to a tolerance, as SciPy's ``quad`` does, on finite and infinite
  intervals;
- every result compares equal by value, is immutable and pickles; ``output="float"`` or
  ``output="text"`` (or `converted` after the call) gives its values as float64 or exact texts,
  for JSON;
- `batch` answers a table of cases of texts as ``integrale-cli --batch`` does, and
  `integrale.dask.batch` the same on a Dask cluster.

Every call that computes releases the GIL, takes ``workers=`` (SciPy's meaning: the threads it
may use, -1 for every core; by default the process's thread budget) and stops at Ctrl+C with
``KeyboardInterrupt``.

The five functions of x, chosen by number: 1 sqrt(4 - x**2), 2 sin(x)/x, 3 exp(-x**2),
4 atan(x)/ln(2 + x**2), 5 x**exponent with an integer exponent. In the choice's place there may
stand any other function: an `Integrand` (an expression compiled once), the text of an
expression (a text is always one: ``"3"`` is the constant 3), a list of these, or a Python
function of ``numpy.longdouble`` arrays of nodes or of one number, with ``args=`` after x.
"""

from __future__ import annotations

from ._version import __version__
from ._errors import (ConvertError, Error, ExpressionError, FloatOverflowError,
                      InvalidOperationError, OutOfMemoryError, StepsError, ZeroDivideError)
from ._function import PrecisionWarning
from ._integrand import Integrand
from ._rules import Rules, midpoint, rules, simpson, trapezoid
from ._texts import TextRules, text_rules
from ._analysis import (ExactKind, ExactResult, FailingNode, exact, exact_kind, exact_result,
                        failing_node, table)
from ._batch import batch
from ._quad import IntegrationWarning, Quad, quad
from ._output import converted

__all__ = [
    "__version__",
    "trapezoid", "midpoint", "simpson", "rules", "Rules", "text_rules", "TextRules",
    "table", "exact", "exact_kind", "ExactKind", "exact_result", "ExactResult", "failing_node",
    "FailingNode", "batch", "Integrand", "quad", "Quad", "IntegrationWarning", "PrecisionWarning",
    "converted",
    "Error", "ZeroDivideError", "FloatOverflowError", "InvalidOperationError", "ConvertError",
    "ExpressionError", "OutOfMemoryError", "StepsError",
]

# The public classes and functions are shown (help() says "in module integrale"), documented and
# pickled under the package's name.
for _public in (Error, ZeroDivideError, FloatOverflowError, InvalidOperationError, ConvertError,
                ExpressionError, OutOfMemoryError, StepsError, Rules, TextRules, ExactKind,
                ExactResult, FailingNode, Integrand, Quad, IntegrationWarning, PrecisionWarning,
                trapezoid, midpoint, simpson, rules, text_rules, table, exact, exact_kind,
                exact_result, failing_node, batch, quad, converted):
    _public.__module__ = __name__
del _public


def __dir__() -> list[str]:
    return sorted(__all__)

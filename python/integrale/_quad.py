"""The integral to a tolerance: SciPy's quad in 80 bits, broadcast over the limits."""

from __future__ import annotations

import math
import warnings
from typing import Any, Iterator

import numpy as np
import numpy.typing as npt

from . import _checks, _core, _integrand, _native, _numbers, _output, _results, _several
from ._errors import error_of
from ._integrand import Choice
from ._output import Output
from ._rules import ERRORS, Errors, _series_index


class IntegrationWarning(UserWarning):
    """The tolerance asked of `quad` was not reached: the value is the best estimate found,
    and its error estimate says how far it may be off."""


#: What `quad` asks by default: about nine units of the last bit of the 64-bit significand,
#: which the double-exponential rules reach on smooth integrands and end-point singularities.
EPSABS = 1e-18
EPSREL = 1e-18
LIMIT = 200


class Quad(_results.Result):
    """The integral to a tolerance, as `quad` gives it.

    Unpacks as ``value, error = result``, as SciPy's ``quad`` returns. For arrays of limits
    every attribute is an array of the limits' broadcast shape.

    Attributes
    ----------
    value : numpy.longdouble or ndarray
        The integral; NaN where the case failed.
    error : numpy.longdouble or ndarray
        The method's estimate of ``|value - integral|``; NaN where the case failed.
    evaluations : int or ndarray
        The evaluations of the integrand that the value took.
    method : str or ndarray of str
        ``"tanh-sinh"`` (a finite interval), ``"exp-sinh"`` (one infinite end),
        ``"sinh-sinh"`` (both infinite), or ``"gauss-kronrod"`` where the method of the
        interval missed the tolerance and adaptive Gauss-Kronrod came closer.
    reached : bool or ndarray of bool
        Whether the error estimate meets ``max(epsabs, epsrel * |value|)``.
    error_class, message : str or ndarray of str
        The class and message of each case's error (``""`` where it succeeded).
    node : numpy.longdouble or ndarray
        The abscissa at which the integrand failed; NaN where none did.

    Notes
    -----
    A value, as `Rules` is: equal by its bits, immutable, picklable, hashable where every
    field is a scalar.
    """

    __slots__ = ("value", "error", "evaluations", "method", "reached", "error_class",
                 "message", "node")
    _SHOWN = ("value", "error", "evaluations", "method", "reached")
    value: Any
    error: Any
    evaluations: Any
    method: Any
    reached: Any
    error_class: Any
    message: Any
    node: Any

    def __init__(self, value: Any, error: Any, evaluations: Any, method: Any, reached: Any,
                 error_class: Any = "", message: Any = "", node: Any = np.longdouble("nan"),
                 ) -> None:
        self._set(value, error, evaluations, method, reached, error_class, message, node)

    def __iter__(self) -> Iterator[Any]:
        return iter((self.value, self.error))

    def __len__(self) -> int:
        return 2

    def __getitem__(self, position: int) -> Any:
        return (self.value, self.error)[position]

    def _shows_all(self) -> bool:
        return bool(np.any(self.error_class != ""))


def _limits(value: Any, name: str) -> npt.NDArray[np.longdouble]:
    """Limits as the rules read them, an infinity of either sign allowed; NaN is no limit."""
    values, failures = _numbers.reals(value, name)
    flat = values.ravel()
    for i, cls, msg in failures:
        if not np.isinf(flat[i]) or isinstance(np.asarray(value, dtype=object).ravel()[i], str):
            raise error_of(cls, msg, parameter=name)
    return values


def _integers(value: Any, name: str) -> npt.NDArray[np.int32]:
    """Choices or exponents as the rules read them; a text that is no integer is the error."""
    values, failures = _numbers.integers(value, name)
    if failures:
        raise error_of(*failures[0][1:], parameter=name)
    return values


def _tolerance(value: Any, name: str) -> float:
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, (int, float, np.integer,
                                                                     np.floating)):
        raise TypeError(f"{name} must be a number, not {_checks.type_name(value)}")
    if not (value >= 0 and math.isfinite(value)):
        raise ValueError(f"{name} must be a finite number >= 0, not {value!r}")
    return float(value)


_NUMBERS = (float, int, np.floating, np.integer)
_EXACT_INT64 = 2**63


def _one_number(value: Any) -> bool:
    """A number that is one limit as it stands, with nothing to read, broadcast or refuse: the
    common call, which skips the arrays' machinery."""
    return (isinstance(value, _NUMBERS) and not isinstance(value, (bool, np.bool_))
            and not (isinstance(value, int) and abs(value) >= _EXACT_INT64)
            and not np.isnan(value))


def _one_int32(value: Any) -> bool:
    return bool(isinstance(value, (int, np.integer))
                and not isinstance(value, (bool, np.bool_)) and -(2**31) <= value < 2**31)


def _one_integral(choice: Any, exponent: Any, integrand: Any, a: Any, b: Any,
                  tolerance: tuple[float, float, int], threads: int, coerce: bool) -> Quad:
    if integrand is None:
        choice = int(_numbers.clamped_choices(choice))
    value, error, evaluations, method, reached, failure = _core.run_one_quad(
        choice, exponent, a, b, integrand, *tolerance, threads)
    if failure is not None:
        _, cls, text, x = failure
        if not coerce:
            raise error_of(cls, text, node=x)
        nan = np.longdouble("nan")
        return Quad(nan, nan, evaluations, _core.QUAD_METHODS[method], False, cls.name, text,
                    nan if x is None else x)
    if not reached:
        warnings.warn(f"the tolerance was not reached: the error estimate is {error:.3g} for "
                      f"the value {value:.20g}", IntegrationWarning, stacklevel=3)
    return Quad(value, error, evaluations, _core.QUAD_METHODS[method], reached)


def _as(result: Quad, output: str) -> Quad:
    converted: Quad = result if output == "longdouble" else _output.converted(result, output)
    return converted


def quad(f: Choice, a: npt.ArrayLike, b: npt.ArrayLike, exponent: npt.ArrayLike | None = None,
         *, epsabs: float = EPSABS, epsrel: float = EPSREL, limit: int = LIMIT,
         errors: Errors = "raise", workers: int | None = None, args: Any = (),
         vectorized: bool | None = None, output: Output = "longdouble") -> Quad:
    wanted = _output.checked(output)
    coerce = _checks.one_of(errors, "errors", ERRORS) == "coerce"
    threads = _checks.threads(workers)
    absolute, relative = _tolerance(epsabs, "epsabs"), _tolerance(epsrel, "epsrel")
    if absolute == 0 and relative == 0:
        raise ValueError("epsabs and epsrel cannot both be 0")
    pieces = _checks.integer_in(limit, "limit", 1, 2**31 - 1)
    if _several.integrands(f) is not None:
        # A text is an expression here too, never a choice's number: one integrand a call.
        raise TypeError("f must be one integrand, or choices as integers: an array that holds "
                        "texts or Integrands is several integrands, which quad takes one at a "
                        "time")
    choice, exponent, integrand = _integrand.integrand_of(f, exponent, "f", args, vectorized)
    if _one_number(a) and _one_number(b) and (
            integrand is not None or _one_int32(choice) and _one_int32(exponent)):
        return _as(_one_integral(choice, exponent, integrand, a, b,
                                 (absolute, relative, pieces), threads, coerce), wanted)
    low, high = _limits(a, "a"), _limits(b, "b")
    arrays: list[npt.NDArray[Any]] = [low, high]
    if integrand is None:
        choices = _integers(choice, "f")
        exponents = _integers(exponent, "exponent")
        arrays += [_numbers.clamped_choices(choices), exponents]
    broadcast = [np.ascontiguousarray(x).ravel() for x in np.broadcast_arrays(*arrays)]
    shape = np.broadcast_shapes(*(x.shape for x in arrays))
    empty = np.empty(0, dtype=np.int32)
    choice_flat, exponent_flat = (broadcast[2], broadcast[3]) if integrand is None else (empty,
                                                                                         empty)
    value, error, evaluations, method, reached, failures = _core.run_quad(
        choice_flat, exponent_flat, broadcast[0], broadcast[1], integrand, absolute, relative,
        pieces, threads)
    size = value.size
    error_class = np.full(size, "", dtype=object)
    message = np.full(size, "", dtype=object)
    node = np.full(size, np.nan, dtype=np.longdouble)
    for index, cls, text, x in failures:
        if not coerce:
            raise error_of(cls, text, index=tuple(int(i) for i in np.unravel_index(index, shape))
                           if shape else None, node=x)
        error_class[index], message[index] = cls.name, text
        value[index] = error[index] = np.nan
        if x is not None:
            node[index] = x
    methods = np.array(_core.QUAD_METHODS, dtype=object)[method]
    missed = int(np.count_nonzero(~reached & (error_class == "")))
    if missed:
        if shape:
            warnings.warn(f"{missed} of {size} integrals did not reach the tolerance; see each "
                          "one's error and reached", IntegrationWarning, stacklevel=2)
        else:
            warnings.warn(f"the tolerance was not reached: the error estimate is {error[0]:.3g}"
                          f" for the value {value[0]:.20g}", IntegrationWarning, stacklevel=2)
    columns = [value, error, evaluations, methods, reached, error_class, message, node]
    if not shape:
        first = [column[0] for column in columns]
        first[2] = int(first[2])
        first[4] = bool(first[4])
        return _as(Quad(*first), wanted)
    indices: list[Any] = [i for i in map(_series_index, (a, b)) if i is not None]
    index = indices[0] if indices else None
    if index is not None and len(shape) == 1:
        import pandas as pd

        return _as(Quad(*(pd.Series(column, index=index, dtype=column.dtype)
                          for column in columns)), wanted)
    return _as(Quad(*(column.reshape(shape) for column in columns)), wanted)


quad.__doc__ = """The integral of f over [a, b] to a tolerance, in 80-bit arithmetic.

    SciPy's ``quad`` for the x87 80-bit format: adaptive, with an error estimate, infinite
    limits allowed, and the end points never evaluated, so that an integrand that is not
    defined there (``sin(x)/x`` at 0, ``sqrt(x)*ln(x)`` at 0) still has its integral. A finite
    interval takes tanh-sinh quadrature, one infinite end exp-sinh, both sinh-sinh (Boost.Math's
    double-exponential rules, whose nodes crowd towards the ends and so absorb end-point
    singularities); where that method misses the tolerance, adaptive Gauss-Kronrod (61 points,
    the piece with the largest error halved until the tolerance or ``limit`` pieces) is tried
    too and the better estimate kept.

    Parameters
    ----------
    f : int, str, Integrand, callable or array_like
        The function of x, as the rules take it: a choice 1 to 5 (with ``exponent`` for 5), the
        text of an expression (always: ``"3"`` is the constant 3), an `Integrand`, or a
        function of ``numpy.longdouble`` arrays of nodes (called here with one node at a
        time) or of one number, such as ``math.sin``, as in `rules`.
    a, b : float or str or array_like
        The limits, as the rules read them, and ``numpy.inf`` or ``-numpy.inf`` too. b < a gives
        the negated integral over [b, a]. They broadcast together (with the choice and the
        exponent where f is a choice); a pandas Series gives Series with its index.
    exponent : int or array_like, optional
        The integer exponent of choice 5.
    epsabs, epsrel : float, optional
        The tolerance: met when the error estimate is at most ``max(epsabs, epsrel * |value|)``.
        Both 1e-18 by default, about nine units of the last bit; a value of tiny magnitude
        needs ``epsabs`` smaller. Below about 2e-19 relative, rounding alone moves the value.
    limit : int, optional
        The most pieces of the Gauss-Kronrod rule (200 by default).
    errors : {"raise", "coerce"}, optional
        ``"raise"`` (default) raises the error of the first failing case; ``"coerce"`` gives
        NaN and the error's class and message in the result.
    workers : int, optional
        The threads among which the integrals of array limits are shared, and the evaluations
        of one integral whose integrand is costly (the same bits on any number): -1 for every
        core; None (default) the thread budget of the process.
    args : tuple, optional
        More arguments of a function f, called as ``f(x, *args)``, as in SciPy.
    vectorized : bool, optional
        Whether a function f takes arrays, as in `rules`: None (default) tries.
    output : {"longdouble", "float", "text"}, optional
        How ``value``, ``error`` and ``node`` come back, as in `rules`: ``numpy.longdouble``
        (default), the nearest float64, or the shortest text that reads back to the 80 bits.

    Returns
    -------
    Quad
        ``value`` (numpy.longdouble), ``error``, ``evaluations``, ``method``, ``reached``;
        unpacks as ``value, error``.

    Raises
    ------
    integrale.Error
        Where the integrand is not finite at a node the method evaluates, as the rules fail:
        `ZeroDivideError`, `InvalidOperationError` or `FloatOverflowError`, its ``node`` the
        abscissa. Past 2**2048, beyond every scale of the limits, an integrand that overflows
        (a power of x in a function that vanishes there) counts as 0.
    TypeError, ValueError
        For arguments of a wrong type or value, naming the parameter.

    Warns
    -----
    IntegrationWarning
        Where the tolerance was not reached; ``reached`` is then False.
    PrecisionWarning
        Where a function f gives values narrower than 80 bits, such as float64.

    Examples
    --------
    >>> import integrale, numpy as np
    >>> result = integrale.quad("sin(x)/x", 0, 1)
    >>> result.value, result.method, result.reached
    (0.94608307036718301494, 'tanh-sinh', True)
    >>> value, error = integrale.quad("exp(-x^2)", -np.inf, np.inf)
    >>> value
    1.7724538509055160274
    >>> integrale.quad("sqrt(x)*ln(x)", 0, 1).value
    -0.44444444444444444444
    >>> integrale.quad(3, 0, [1, 2, np.inf]).value
    array([0.74682413, 0.88208139, 0.88622693], dtype=float128)
    >>> integrale.quad(lambda x, k: np.exp(-k * x * x), 0, np.inf, args=(1,)).value
    0.88622692545275801366
    """

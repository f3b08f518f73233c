"""The rules on the texts of one case, as the calculator's window reads its fields and writes its
results."""

from __future__ import annotations

from typing import NamedTuple

from . import _checks, _core, _docs
from ._errors import error_of
from ._rules import Nodes

_TEXT_PARAMETERS = ("choice", "a", "b", "n", "exponent")


class TextRules(NamedTuple):
    """The three results as the calculator writes them, with at most 15 significant digits."""

    trapezoid: str
    """T, the closed composite trapezoid rule."""
    midpoint: str
    """M, the open composite midpoint rule."""
    simpson: str
    """S, the interpolated value (2M + T)/3."""


def text_rules(choice: str = "", a: str = "", b: str = "", n: str = "", exponent: str = "",
               *, nodes: Nodes = "walk", workers: int | None = None) -> TextRules:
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
    {nodes}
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
    ValueError
        If ``nodes`` or ``workers`` is not valid.
    integrale.Error
        If the calculation fails; the subclass names the failure, and ``str()`` is its
        message, after the parameter whose text cannot be read. An empty ``a`` or ``b`` is a
        `ConvertError`; N = 0 a `StepsError`, also a ``ValueError``, that names ``n``.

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
    >>> integrale.text_rules("3", "", "1", "10")
    Traceback (most recent call last):
    ...
    integrale.ConvertError: a: '' is not a valid floating point value.
    """
    for name, value in zip(_TEXT_PARAMETERS, (choice, a, b, n, exponent)):
        _checks.text(value, name)
    placement = _checks.nodes(nodes)
    threads = _checks.threads(workers)
    [answer] = _core.run_field_cases([[choice, exponent, a, b, n]], placement, threads)
    if answer.error_class is not None:
        fields = dict(zip(_TEXT_PARAMETERS, (choice, a, b, n, exponent)))
        parameter = _unread_field(fields, answer.error) if answer.error_class == _CONVERT else None
        raise error_of(answer.error_class, answer.error, parameter=parameter,
                       steps=_steps(n) if parameter is None else None)
    return TextRules(answer.closed, answer.open, answer.interpolated)


_CONVERT = _core.ErrorClass.EConvertError
_INTEGER_FIELDS = ("choice", "n", "exponent")


def _unread_field(fields: dict[str, str], error: str) -> str | None:
    """The first field, in the order the window reads them, whose text fails as the case
    failed; an empty integer field is its default, and reads."""
    for name, text in fields.items():
        if name in _INTEGER_FIELDS and not text:
            continue
        parse = _core.parse_integers if name in _INTEGER_FIELDS else _core.parse_reals
        _, failures = parse([text])
        if failures and failures[0].error == error:
            return name
    return None


def _steps(n: str) -> int | None:
    """N as the window reads its field, None where it cannot be read."""
    if not n:
        return None
    values, failures = _core.parse_integers([n])
    return None if failures else int(values[0])


text_rules.__doc__ = _docs.with_walked_nodes(text_rules.__doc__)

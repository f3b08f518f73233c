# The compiled core of integrale, as the package's own code calls it.
import enum
from typing import Callable, Sequence, Union

import numpy as np
import numpy.typing as npt

_Reals = npt.NDArray[np.longdouble]
_Integers = npt.NDArray[np.int32]

class Expression: ...

# None (the choice's), a compiled expression, or a function of an array of nodes.
_Integrand = Union[None, Expression, Callable[[_Reals], _Reals]]

class ErrorClass(enum.Enum):
    Exception: int
    EMathError: int
    EInvalidOp: int
    EZeroDivide: int
    EOverflow: int
    EConvertError: int
    EOutOfMemory: int
    EOutOfResources: int
    EExpressionError: int

class RuleSet(enum.Enum):
    Closed: int
    Open: int
    Interpolated: int
    All: int

class ExactKind(enum.Enum):
    VALUE: int
    NONE: int
    DIVERGENT: int
    OUT_OF_RANGE: int
    NOT_AVAILABLE: int

class ColumnKind(enum.Enum):
    STEPS: int
    VALUE: int
    DIFFERENCE: int
    ORDER: int
    TRUE_VALUE: int
    ERROR_CLASS: int
    ERROR_TEXT: int

class CaseAnswer:
    @property
    def ok(self) -> bool: ...
    @property
    def closed(self) -> str: ...
    @property
    def open(self) -> str: ...
    @property
    def interpolated(self) -> str: ...
    @property
    def error_class(self) -> ErrorClass | None: ...
    @property
    def error(self) -> str: ...

class Failure:
    @property
    def index(self) -> int: ...
    @property
    def error_class(self) -> ErrorClass: ...
    @property
    def error(self) -> str: ...

TABLE_COLUMNS: tuple[tuple[str, ColumnKind], ...]
# The functions of an expression: (name, aliases, the window's spellings, operands).
FUNCTIONS: tuple[tuple[str, tuple[str, ...], tuple[str, ...], int], ...]
FIRST_CHOICE: int
LAST_CHOICE: int

def run_field_cases(cases: Sequence[Sequence[str]], threads: int = 0) -> list[CaseAnswer]: ...
def compile_expression(text: bytes) -> tuple[Expression | None, str, int]: ...
def run_rules(choice: npt.ArrayLike, exponent: npt.ArrayLike, a: npt.ArrayLike,
              b: npt.ArrayLike, n: npt.ArrayLike, integrand: _Integrand, wanted: RuleSet,
              stop_at_first_failure: bool, threads: int = 0,
              ) -> tuple[_Reals, _Reals, _Reals, list[Failure]]: ...
def batch_columns(choice: list[str], exponent: list[str], a: list[str], b: list[str],
                  n: list[str], expression: list[str | None], values: bool, threads: int = 0,
                  ) -> tuple[list[str], list[str], list[str], list[str], list[str],
                             tuple[_Reals, _Reals, _Reals] | None]: ...
def window_values(cases: Sequence[Sequence[str]], threads: int = 0) -> _Reals: ...
def parse_reals(texts: Sequence[str]) -> tuple[_Reals, list[Failure]]: ...
def parse_integers(texts: Sequence[str]) -> tuple[_Integers, list[Failure]]: ...
def integer_text_error(text: str) -> tuple[ErrorClass, str]: ...
def real_text_error(text: str) -> tuple[ErrorClass, str]: ...
def exact(choice: int, exponent: int, a: npt.ArrayLike, b: npt.ArrayLike,
          integrand: _Integrand = None, threads: int = 0,
          ) -> tuple[ExactKind, np.longdouble]: ...
def failing_node(choice: int, exponent: int, a: npt.ArrayLike, b: npt.ArrayLike, steps: int,
                 integrand: _Integrand = None, threads: int = 0,
                 ) -> tuple[np.longdouble, str, str] | None: ...
def table(choice: int, exponent: int, a: npt.ArrayLike, b: npt.ArrayLike, steps: int,
          doublings: int, integrand: _Integrand = None, threads: int = 0,
          ) -> dict[str, object]: ...
def format_real(value: npt.ArrayLike) -> str: ...

# The compiled core of integrale, as the package's own code calls it: written by hand and held
# to the compiled module by mypy's stubtest (python.stubtest), its functions' parameters by
# test_package.py, since pybind11's functions show stubtest no signature.
from typing import Callable, ClassVar, Sequence, Union

import numpy as np
import numpy.typing as npt

_Reals = npt.NDArray[np.longdouble]
_Integers = npt.NDArray[np.int32]

# The metaclass of every class pybind11 binds.
class _Pybind11Type(type): ...

# What every enumeration of pybind11 has: its members are instances, named and numbered.
class _Enumeration(metaclass=_Pybind11Type):
    def __init__(self, value: int) -> None: ...
    def __eq__(self, other: object) -> bool: ...
    def __ne__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...
    def __index__(self) -> int: ...
    def __int__(self) -> int: ...
    def __getstate__(self) -> int: ...
    def __setstate__(self, state: int) -> None: ...
    @property
    def name(self) -> str: ...
    @property
    def value(self) -> int: ...

# The classes bound without a constructor: pybind11's __init__ refuses every call.
class _Unconstructible(metaclass=_Pybind11Type):
    def __init__(self, *args: object, **kwargs: object) -> None: ...

class Expression(_Unconstructible): ...

# None (the choice's), a compiled expression, or a function of an array of nodes.
_Integrand = Union[None, Expression, Callable[[_Reals], _Reals]]

class ErrorClass(_Enumeration):
    __members__: ClassVar[dict[str, ErrorClass]]
    Exception: ClassVar[ErrorClass]
    EMathError: ClassVar[ErrorClass]
    EInvalidOp: ClassVar[ErrorClass]
    EZeroDivide: ClassVar[ErrorClass]
    EOverflow: ClassVar[ErrorClass]
    EConvertError: ClassVar[ErrorClass]
    EOutOfMemory: ClassVar[ErrorClass]
    EOutOfResources: ClassVar[ErrorClass]
    EExpressionError: ClassVar[ErrorClass]

class RuleSet(_Enumeration):
    __members__: ClassVar[dict[str, RuleSet]]
    Closed: ClassVar[RuleSet]
    Open: ClassVar[RuleSet]
    Interpolated: ClassVar[RuleSet]
    All: ClassVar[RuleSet]

class NodePlacement(_Enumeration):
    __members__: ClassVar[dict[str, NodePlacement]]
    WALK: ClassVar[NodePlacement]
    EXACT: ClassVar[NodePlacement]

class ExactKind(_Enumeration):
    __members__: ClassVar[dict[str, ExactKind]]
    VALUE: ClassVar[ExactKind]
    NONE: ClassVar[ExactKind]
    DIVERGENT: ClassVar[ExactKind]
    OUT_OF_RANGE: ClassVar[ExactKind]
    NOT_AVAILABLE: ClassVar[ExactKind]

class ExactReason(_Enumeration):
    __members__: ClassVar[dict[str, ExactReason]]
    NONE: ClassVar[ExactReason]
    OUT_OF_RANGE: ClassVar[ExactReason]
    NOT_VOUCHED: ClassVar[ExactReason]
    NOT_REAL: ClassVar[ExactReason]
    OVER_BUDGET: ClassVar[ExactReason]
    STOPPED: ClassVar[ExactReason]
    FUNCTION: ClassVar[ExactReason]

class ColumnKind(_Enumeration):
    __members__: ClassVar[dict[str, ColumnKind]]
    STEPS: ClassVar[ColumnKind]
    VALUE: ClassVar[ColumnKind]
    DIFFERENCE: ClassVar[ColumnKind]
    ORDER: ClassVar[ColumnKind]
    TRUE_VALUE: ClassVar[ColumnKind]
    ERROR_CLASS: ClassVar[ColumnKind]
    ERROR_TEXT: ClassVar[ColumnKind]

class CaseAnswer(_Unconstructible):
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

class Failure(_Unconstructible):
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

def run_field_cases(cases: Sequence[Sequence[str]], nodes: NodePlacement = ...,
                    threads: int = 0) -> list[CaseAnswer]: ...
def compile_expression(text: bytes) -> tuple[Expression | None, str, int, str, bytes]: ...
def run_rules(choice: npt.ArrayLike, exponent: npt.ArrayLike, a: npt.ArrayLike,
              b: npt.ArrayLike, n: npt.ArrayLike, integrand: _Integrand, wanted: RuleSet,
              stop_at_first_failure: bool, nodes: NodePlacement = ..., threads: int = 0,
              ) -> tuple[_Reals, _Reals, _Reals, list[Failure]]: ...
def batch_columns(choice: list[str], exponent: list[str], a: list[str], b: list[str],
                  n: list[str], expression: list[str | None], values: bool,
                  nodes: NodePlacement = ..., threads: int = 0,
                  ) -> tuple[list[str], list[str], list[str], list[str], list[str],
                             tuple[_Reals, _Reals, _Reals] | None]: ...
def parse_reals(texts: Sequence[str]) -> tuple[_Reals, list[Failure]]: ...
def parse_integers(texts: Sequence[str]) -> tuple[_Integers, list[Failure]]: ...
def integer_text_error(text: str) -> tuple[ErrorClass, str]: ...
def real_text_error(text: str) -> tuple[ErrorClass, str]: ...
def exact(choice: int | None, exponent: int | None, a: npt.ArrayLike, b: npt.ArrayLike,
          integrand: _Integrand = None, budget: float = 5.0, threads: int = 0,
          ) -> tuple[ExactKind, np.longdouble, ExactReason]: ...
def failing_node(choice: int | None, exponent: int | None, a: npt.ArrayLike, b: npt.ArrayLike, steps: int,
                 integrand: _Integrand = None, nodes: NodePlacement = ..., threads: int = 0,
                 ) -> tuple[np.longdouble, ErrorClass, str] | None: ...
def table(choice: int | None, exponent: int | None, a: npt.ArrayLike, b: npt.ArrayLike, steps: int,
          doublings: int, integrand: _Integrand = None, nodes: NodePlacement = ...,
          budget: float = 5.0, threads: int = 0,
          ) -> dict[str, object]: ...
def format_real(value: npt.ArrayLike) -> str: ...
QUAD_METHODS: tuple[str, ...]
def run_quad(choice: npt.ArrayLike, exponent: npt.ArrayLike, a: npt.ArrayLike, b: npt.ArrayLike,
             integrand: _Integrand, epsabs: float, epsrel: float, limit: int, threads: int = 0,
             ) -> tuple[_Reals, _Reals, npt.NDArray[np.uint64], npt.NDArray[np.uint8],
                        npt.NDArray[np.bool_],
                        list[tuple[int, ErrorClass, str, np.longdouble | None]]]: ...
def run_one_quad(choice: int | None, exponent: int | None, a: npt.ArrayLike, b: npt.ArrayLike,
                 integrand: _Integrand, epsabs: float, epsrel: float, limit: int,
                 threads: int = 0,
                 ) -> tuple[np.longdouble, np.longdouble, int, int, bool,
                            tuple[int, ErrorClass, str, np.longdouble | None] | None]: ...
def evaluate(expression: Expression, x: npt.ArrayLike,
             ) -> tuple[_Reals, tuple[int, ErrorClass, str, np.longdouble] | None]: ...

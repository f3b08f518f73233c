# The compiled core of integrale, as the package's own code calls it.
from typing import Sequence

import numpy as np
import numpy.typing as npt

_Failures = list[tuple[int, str, str]]
_Reals = npt.NDArray[np.longdouble]
_Integers = npt.NDArray[np.int32]

RULES_CLOSED: int
RULES_OPEN: int
RULES_INTERPOLATED: int
RULES_ALL: int

def run_field_cases(cases: Sequence[Sequence[str]],
                    ) -> list[tuple[bool, str, str, str, str, str]]: ...
def run_rules(choice: npt.ArrayLike, exponent: npt.ArrayLike, a: npt.ArrayLike,
              b: npt.ArrayLike, n: npt.ArrayLike, wanted: int, stop_at_first_failure: bool,
              ) -> tuple[_Reals, _Reals, _Reals, _Failures]: ...
def window_values(cases: Sequence[Sequence[str]]) -> _Reals: ...
def parse_reals(texts: Sequence[str]) -> tuple[_Reals, _Failures]: ...
def parse_integers(texts: Sequence[str]) -> tuple[_Integers, _Failures]: ...
def exact(choice: int, exponent: int, a: npt.ArrayLike, b: npt.ArrayLike,
          ) -> tuple[str, np.longdouble]: ...
def failing_node(choice: int, exponent: int, a: npt.ArrayLike, b: npt.ArrayLike, steps: int,
                 ) -> tuple[np.longdouble, str, str] | None: ...
def table(choice: int, exponent: int, a: npt.ArrayLike, b: npt.ArrayLike, steps: int,
          doublings: int) -> dict[str, object]: ...
def format_real(value: npt.ArrayLike) -> str: ...

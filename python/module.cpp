// The compiled part of the Python package `integrale`: thin bindings over the library's cases,
// rules and tables, one registration an area (python/bindings.h). Broadcasting, the conversion of
// Python values and the error classes live in the package's Python code; every computation here
// runs without the GIL, within the call's limits, and stops at a signal. The integrand of a call
// is the choice's, an expression's or a Python function's (python/call_integrand.h); a function
// runs on the calling thread alone, with the GIL taken for its calls only.
#include <pybind11/pybind11.h>

#include "base/real.h"
#include "engine/integrand_choices.h"
#include "python/bindings.h"

namespace py = pybind11;

PYBIND11_MODULE(_core, m) {
  using namespace integrale;
  m.doc() = "The compiled core of integrale; use the package's functions instead.";
  ResetFloatEnvironment();
  init_types(m);
  init_integrands(m);
  init_texts(m);
  init_cases(m);
  init_rules(m);
  init_analysis(m);
  init_quad(m);
  init_evaluate(m);
  m.attr("FIRST_CHOICE") = kFirstChoice;
  m.attr("LAST_CHOICE") = kLastChoice;
}

// The three rules on numbers over flat arrays of cases.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "commands/rule_cases.h"
#include "python/bindings.h"

namespace py = pybind11;

namespace integrale {

namespace {

// Runs the wanted rules over flat arrays of cases and returns three value arrays with the list of
// failures. RunRules checks the sizes, describes inputs and outputs as spans over the numpy
// memory, and lets RunRuleCases work on them inside Unlocked. The arrays must outlive that call,
// as the spans only point into them.
std::tuple<FlatArray<Real>, FlatArray<Real>, FlatArray<Real>, std::vector<RuleFailure>> RunRules(
    const FlatArray<std::int32_t>& choice, const FlatArray<std::int32_t>& exponent,
    const FlatArray<Real>& lower, const FlatArray<Real>& upper,
    const FlatArray<std::int32_t>& steps, const py::object& integrand, RuleSet wanted,
    bool stop_at_first_failure, NodePlacement nodes, unsigned threads) {
  const CallIntegrand f(integrand);
  const py::ssize_t n = lower.size();
  // The choice and the exponent are read only where the call has no integrand of its own.
  const bool by_choice = !f.Integrand().has_value();
  if (upper.size() != n || steps.size() != n ||
      (by_choice && (choice.size() != n || exponent.size() != n))) {
    throw py::value_error("the case arrays differ in size");
  }
  FlatArray<Real> closed(n);
  FlatArray<Real> open(n);
  FlatArray<Real> interpolated(n);
  // The choice and exponent spans start empty and are filled only when the cases are given by
  // choice.
  RuleCases cases{f.Integrand(), {}, {}, SpanOf(lower), SpanOf(upper), SpanOf(steps)};
  cases.nodes = nodes;
  if (by_choice) {
    cases.choice = SpanOf(choice);
    cases.exponent = SpanOf(exponent);
  }
  // These are views of the arrays returned below, so the results need no further copying; they
  // must not be used once the arrays are moved out.
  const RuleOutputs outputs{SpanOf(closed), SpanOf(open), SpanOf(interpolated)};
  std::vector<RuleFailure> failures = Unlocked(
      threads, [&] { return RunRuleCases(cases, wanted, outputs, stop_at_first_failure); }, &f);
  return {std::move(closed), std::move(open), std::move(interpolated), std::move(failures)};
}

}  // namespace

// The default for nodes is converted during def, so init_types must have registered NodePlacement
// first.
void init_rules(py::module_& m) {
  m.def("run_rules", &RunRules, py::arg("choice"), py::arg("exponent"), py::arg("a"), py::arg("b"),
        py::arg("n"), py::arg("integrand"), py::arg("wanted"), py::arg("stop_at_first_failure"),
        py::arg("nodes") = NodePlacement::kWalk, py::arg("threads") = 0,
        "Runs the rules over flat arrays of cases; gives the closed, open and interpolated "
        "values and the Failures in array order. The choice and the exponent are read only "
        "where the integrand is None.");
}

}  // namespace integrale

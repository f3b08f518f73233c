// The error classes under the names the window gives them, the rule sets, and the two results
// that carry an error: a case of texts and a failed element.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "base/errors.h"
#include "commands/calculator_case.h"
#include "commands/rule_cases.h"
#include "engine/exact_rules.h"
#include "python/bindings.h"

namespace py = pybind11;

namespace integrale {

// Registers the types that the module's other calls take and return: the error classes, the rule
// sets, the node placements, and two read-only result classes. It must run before any binding that
// has a NodePlacement default, because pybind11 converts defaults at definition. CaseAnswer and
// Failure have no constructor here, so Python receives them from calls and cannot create them.
void init_types(py::module_& m) {
  py::enum_<ErrorClass> error_class(m, "ErrorClass",
                                    "The window's error classes, named as it names them.");
  // The loop relies on the enumerators running from 0 to kErrorClassCount - 1 without gaps.
  for (std::size_t i = 0; i < kErrorClassCount; ++i) {
    const auto value = static_cast<ErrorClass>(i);
    // The names are literals, so their views end in a NUL.
    error_class.value(ErrorClassName(value).data(), value);
  }
  py::enum_<RuleSet>(m, "RuleSet", "Which rules a call of run_rules wants.")
      .value("Closed", RuleSet::Closed)
      .value("Open", RuleSet::Open)
      .value("Interpolated", RuleSet::Interpolated)
      .value("All", RuleSet::All);
  py::enum_<NodePlacement>(m, "NodePlacement", "How the rules place their nodes.")
      .value("WALK", NodePlacement::kWalk, "the window's walk, x <- x + h from a, bit for bit")
      .value("EXACT", NodePlacement::kExact,
             "each node from its index, within 1.28 ulps of its place at any N");
  py::class_<CaseAnswer>(m, "CaseAnswer", "The window's answer to one case of five field texts.")
      .def_property_readonly("ok", &CaseAnswer::Ok)
      .def_readonly("closed", &CaseAnswer::closed)
      .def_readonly("open", &CaseAnswer::open)
      .def_readonly("interpolated", &CaseAnswer::interpolated)
      .def_property_readonly(
          "error_class",
          [](const CaseAnswer& answer) -> std::optional<ErrorClass> {
            // The empty optional becomes None through pybind11/stl.h. On success error_class is
            // thus None while error is an empty text.
            return answer.Error() ? std::optional(answer.Error()->error_class) : std::nullopt;
          },
          "None when the case succeeded.")
      .def_property_readonly(
          "error",
          [](const CaseAnswer& answer) {
            // The text is built anew at each access.
            return answer.Error() ? answer.Error()->Text() : std::string();
          },
          "The error box's text, \"\" when ok.");
  // The nested error is flattened into two properties, so Python needs no binding for CaseError
  // itself.
  py::class_<RuleFailure>(m, "Failure", "A failed element: its flat index and the window's error.")
      .def_readonly("index", &RuleFailure::index)
      .def_property_readonly("error_class",
                             [](const RuleFailure& failure) { return failure.error.error_class; })
      .def_property_readonly("error",
                             [](const RuleFailure& failure) { return failure.error.Text(); });
}

}  // namespace integrale

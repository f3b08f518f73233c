// Cases of five field texts, answered as the window answers each: one by one as CaseAnswers, or
// a batch's answer by column.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "commands/field_cases.h"
#include "numtext/decimal_mark.h"
#include "python/bindings.h"

namespace py = pybind11;

namespace integrale {

namespace {

// Five texts in the order of a --batch line: choice, exponent, a, b, steps.
using CaseTexts = std::array<std::string, 5>;

// The window reads the system's decimal mark before each calculation; so does every call here,
// before it lets other threads in.
std::vector<CaseAnswer> RunFieldRows(const std::vector<CaseTexts>& rows, NodePlacement nodes,
                                     unsigned threads) {
  ReadDecimalMark();
  std::vector<CaseInput> cases;
  cases.reserve(rows.size());
  for (const CaseTexts& texts : rows) {
    cases.push_back({texts[0], texts[1], texts[2], texts[3], texts[4], std::nullopt, nodes});
  }
  return Unlocked(threads, [&cases] { return RunFieldCases(cases); });
}

// A batch's answer by column, from cases of five texts given by field and, where a case has one,
// its expression in place of the choice and the exponent (an empty list when none has): the three
// result texts, the error's class as the window names it ("" where none) and its text; with
// `values`, T, M and S as numpy.longdouble too, NaN where the case fails (else None).
py::tuple BatchColumns(const std::vector<std::string>& choice,
                       const std::vector<std::string>& exponent,
                       const std::vector<std::string>& lower, const std::vector<std::string>& upper,
                       const std::vector<std::string>& steps,
                       const std::vector<std::optional<std::string>>& expression, bool values,
                       NodePlacement nodes, unsigned threads) {
  const std::size_t n = choice.size();
  if (exponent.size() != n || lower.size() != n || upper.size() != n || steps.size() != n ||
      (!expression.empty() && expression.size() != n)) {
    throw py::value_error("the field columns differ in size");
  }
  ReadDecimalMark();
  const FieldColumns columns{choice, exponent, lower, upper, steps, expression, nodes};
  const std::vector<CaseAnswer> answers =
      Unlocked(threads, [&columns] { return RunFieldCases(columns); });
  const auto size = static_cast<py::ssize_t>(n);
  py::list closed(size), open(size), interpolated(size), error_class(size), error(size);
  const py::str none;
  for (std::size_t i = 0; i < n; ++i) {
    const CaseAnswer& answer = answers[i];
    const auto at = static_cast<py::ssize_t>(i);
    closed[at] = TextOf(answer.closed);
    open[at] = TextOf(answer.open);
    interpolated[at] = TextOf(answer.interpolated);
    if (answer.Error()) {
      const std::string_view name = answer.Error()->ClassName();
      error_class[at] = py::str(name.data(), name.size());
      error[at] = TextOf(answer.Error()->Text());
    } else {
      error_class[at] = none;
      error[at] = none;
    }
  }
  py::object numbers = py::none();
  if (values) {
    FlatArray<Real> t(size), m(size), s(size);
    constexpr Real nan = std::numeric_limits<Real>::quiet_NaN();
    for (std::size_t i = 0; i < n; ++i) {
      const CaseOutcome& outcome = answers[i].outcome;
      const auto at = static_cast<py::ssize_t>(i);
      t.mutable_data()[at] = outcome.Ok() ? *outcome.closed : nan;
      m.mutable_data()[at] = outcome.Ok() ? *outcome.open : nan;
      s.mutable_data()[at] = outcome.Ok() ? *outcome.interpolated : nan;
    }
    numbers = py::make_tuple(t, m, s);
  }
  return py::make_tuple(closed, open, interpolated, error_class, error, numbers);
}

}  // namespace

void init_cases(py::module_& m) {
  m.def("run_field_cases", &RunFieldRows, py::arg("cases"), py::arg("nodes") = NodePlacement::kWalk,
        py::arg("threads") = 0,
        "Runs the window's Calculate on each case of five field texts; gives a CaseAnswer per "
        "case.");
  m.def("batch_columns", &BatchColumns, py::arg("choice"), py::arg("exponent"), py::arg("a"),
        py::arg("b"), py::arg("n"), py::arg("expression"), py::arg("values"),
        py::arg("nodes") = NodePlacement::kWalk, py::arg("threads") = 0,
        "Answers cases of five texts given by field: the columns closed, open, interpolated, "
        "error_class and error as lists of texts, and with values the arrays T, M and S.");
}

}  // namespace integrale

// The true value, the failing node and the convergence table of one case.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/integrand_truth.h"
#include "analysis/table_columns.h"
#include "commands/case_calculation.h"
#include "python/bindings.h"

namespace py = pybind11;

namespace integrale {

namespace {

// Binds three calls, exact, failing_node and table, that each work on a single case, together with
// the enums their answers use. Each call wraps the Python integrand in a CallIntegrand, gathers
// the case's numbers with CallCaseValues, and hands the calculation to Unlocked as a lambda. The
// C++ result is turned into Python objects only once Unlocked has returned. kTableColumns drives
// both the dict that TableOf fills and the TABLE_COLUMNS tuple, so the two agree on names and
// order.
py::str NameOf(const TableColumn& column) {
  return {column.python_name.data(), column.python_name.size()};
}

template <class T>
FlatArray<T> ArrayOf(const std::vector<T>& values) {
  return FlatArray<T>(static_cast<py::ssize_t>(values.size()), values.data());
}

// One case's numbers on the call's integrand, which stands in place of the choice where it has
// one.
CaseValues CallCaseValues(std::optional<std::int32_t> choice, std::optional<std::int32_t> exponent,
                          const FlatArray<Real>& a, const FlatArray<Real>& b, std::int32_t steps,
                          const CallIntegrand& f, NodePlacement nodes = NodePlacement::kWalk) {
  // The limits arrive as arrays of Real because a Python float holds only a double, which would
  // round a long double on its way in.
  return {f.IntegrandOr(choice, exponent), RealOf(a), RealOf(b), steps, nodes};
}

// The library's budget of a true value, in seconds.
double DefaultBudget() {
  // This runs when the module is initialised, as the default of the budget arguments, so Python's
  // default follows the library's constant.
  return std::chrono::duration<double>(kDefaultTruthBudget).count();
}

// The limits of a true value from its budget in seconds, which the package has checked to be
// positive: one beyond a billion seconds (infinity among them) is none.
TruthLimits LimitsOf(double budget) {
  // The negated test also catches NaN, which compares false with everything and would otherwise
  // reach the cast. The bound keeps the cast in range: 1e9 seconds are 1e18 nanoseconds, and a
  // 64-bit count ends near 9.2e18.
  if (!(budget < 1e9)) {
    return {std::chrono::nanoseconds::max(), nullptr};
  }
  // The cast truncates towards zero, so 2.5 seconds become 2500000000 nanoseconds.
  const auto time =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(budget));
  // A positive budget under a nanosecond, such as 1e-10 seconds, truncates to 0; it is lifted to 1
  // so that it stays a positive limit.
  return {std::max(time, std::chrono::nanoseconds(1)), nullptr};
}

// The columns of kTableColumns under their Python names, each as its kind holds it.
py::dict TableOf(std::optional<std::int32_t> choice, std::optional<std::int32_t> exponent,
                 const FlatArray<Real>& a, const FlatArray<Real>& b, std::int32_t steps,
                 int doublings, const py::object& integrand, NodePlacement nodes, double budget,
                 unsigned threads) {
  // Unlocked is given the address of f, so f must live until that call has returned.
  const CallIntegrand f(integrand);
  const CaseValues values = CallCaseValues(choice, exponent, a, b, steps, f, nodes);
  const TruthLimits truth = LimitsOf(budget);
  // The lambda captures by reference, which holds because Unlocked gives back its result before
  // the locals go. It names no Python object itself.
  const TableColumns columns = Unlocked(
      threads, [&values, doublings, &truth] { return TableColumnsOf(values, doublings, truth); },
      &f);
  py::dict table;
  for (std::size_t i = 0; i < kTableColumns.size(); ++i) {
    const TableColumn& column = kTableColumns[i];
    // There is no default: a kind added without a case here would leave its column out of the dict
    // while TABLE_COLUMNS still listed it.
    switch (column.kind) {
      case ColumnKind::Steps:
        table[NameOf(column)] = ArrayOf(columns.steps);
        break;
      case ColumnKind::ErrorClass:
        table[NameOf(column)] = columns.error_class;
        break;
      case ColumnKind::ErrorText:
        table[NameOf(column)] = columns.error;
        break;
      case ColumnKind::Value:
      case ColumnKind::Difference:
      case ColumnKind::Order:
      case ColumnKind::TrueValue:
        // reals is indexed by the column's place in the whole of kTableColumns, not by its rank
        // among the real columns. A real column at place 3 is therefore reals[3], whatever kinds
        // stand before it.
        table[NameOf(column)] = ArrayOf(columns.reals[i]);
        break;
    }
  }
  // These three entries describe the table as a whole and are not in TABLE_COLUMNS, so a caller
  // that walks that tuple has to ask for them by name.
  table["exact_kind"] = columns.exact_kind;
  table["exact_reason"] = columns.exact_reason;
  table["cut_short"] = columns.cut_short;
  return table;
}

}  // namespace

// pybind11 converts default arguments when def runs, so NodePlacement must already be registered
// (init_types does it) before this function is called.
void init_analysis(py::module_& m) {
  py::enum_<TrueValueKind>(m, "ExactKind", "Whether a true integral has a value, and why not.")
      .value("VALUE", TrueValueKind::Value, "the integral's value, within 2 ulps")
      .value("NONE", TrueValueKind::None, "the integrand is not real on all of [a, b]")
      .value("DIVERGENT", TrueValueKind::Divergent, "x^n, n <= -1, over an interval holding 0")
      .value("OUT_OF_RANGE", TrueValueKind::OutOfRange, "beyond the range of the 80-bit format")
      .value("NOT_AVAILABLE", TrueValueKind::NotAvailable,
             "an expression's integral that its quadrature cannot vouch for, or a function's");
  // NONE means different things in the two enums: as an ExactKind the integrand is not real on the
  // interval, as an ExactReason there is nothing further to explain.
  py::enum_<TrueValueReason>(m, "ExactReason", "Why a true integral has no value.")
      .value("NONE", TrueValueReason::None, "it has one, or its ExactKind says why not")
      .value("OUT_OF_RANGE", TrueValueReason::OutOfRange, "beyond the range of the 80-bit format")
      .value("NOT_VOUCHED", TrueValueReason::NotVouched, "the quadrature cannot vouch for 2 ulps")
      .value("NOT_REAL", TrueValueReason::NotReal,
             "the expression is not real, or not finite, at a node of the quadrature")
      .value("OVER_BUDGET", TrueValueReason::OverBudget, "its time budget ran out first")
      .value("STOPPED", TrueValueReason::Stopped, "the call was stopped")
      .value("FUNCTION", TrueValueReason::Function, "a function's: only the rules evaluate it");
  py::enum_<ColumnKind>(m, "ColumnKind", "What a column of the convergence table holds.")
      .value("STEPS", ColumnKind::Steps)
      .value("VALUE", ColumnKind::Value)
      .value("DIFFERENCE", ColumnKind::Difference)
      .value("ORDER", ColumnKind::Order)
      .value("TRUE_VALUE", ColumnKind::TrueValue)
      .value("ERROR_CLASS", ColumnKind::ErrorClass)
      .value("ERROR_TEXT", ColumnKind::ErrorText);
  py::list table_columns;
  for (const TableColumn& column : kTableColumns) {
    // Casting column.kind to Python needs ColumnKind registered, so this loop has to come after
    // the enum above.
    table_columns.append(py::make_tuple(NameOf(column), column.kind));
  }
  m.attr("TABLE_COLUMNS") = py::tuple(table_columns);

  m.def(
      "exact",
      [](std::optional<std::int32_t> choice, std::optional<std::int32_t> exponent,
         const FlatArray<Real>& a, const FlatArray<Real>& b, const py::object& integrand,
         double budget, unsigned threads) {
        const CallIntegrand f(integrand);
        // The steps are 0 because a true value has none: only the integrand and the limits are
        // passed on below.
        const CaseValues values = CallCaseValues(choice, exponent, a, b, 0, f);
        const TruthLimits truth = LimitsOf(budget);
        const TrueValue answer = Unlocked(
            threads,
            [&values, &truth] { return TrueIntegral(values.integrand, values.a, values.b, truth); },
            &f);
        return py::make_tuple(answer.kind, ScalarOf(answer.value), answer.reason);
      },
      py::arg("choice"), py::arg("exponent"), py::arg("a"), py::arg("b"),
      py::arg("integrand") = py::none(), py::arg("budget") = DefaultBudget(),
      py::arg("threads") = 0,
      "The true integral as (ExactKind, value, ExactReason), within the budget in seconds; the "
      "value is 0 where the kind is not VALUE.");
  m.def(
      "failing_node",
      [](std::optional<std::int32_t> choice, std::optional<std::int32_t> exponent,
         const FlatArray<Real>& a, const FlatArray<Real>& b, std::int32_t steps,
         const py::object& integrand, NodePlacement nodes, unsigned threads) -> py::object {
        const CallIntegrand f(integrand);
        const CaseValues values = CallCaseValues(choice, exponent, a, b, steps, f, nodes);
        // The whole case is calculated, but only its error is kept; the results are dropped.
        const std::optional<CaseError> error = Unlocked(
            threads, [&values] { return CalculateCase(values).error; }, &f);
        // None has two meanings here: the calculation succeeded, or it failed with an error tied
        // to no node. A caller cannot take None as proof of success.
        if (!error || !error->failing_node) {
          return py::none();
        }
        return py::make_tuple(ScalarOf(*error->failing_node), error->error_class, error->Text());
      },
      py::arg("choice"), py::arg("exponent"), py::arg("a"), py::arg("b"), py::arg("steps"),
      py::arg("integrand") = py::none(), py::arg("nodes") = NodePlacement::kWalk,
      py::arg("threads") = 0,
      "The node where the calculation fails as (x, ErrorClass, error), or None.");
  m.def("table", &TableOf, py::arg("choice"), py::arg("exponent"), py::arg("a"), py::arg("b"),
        py::arg("steps"), py::arg("doublings"), py::arg("integrand") = py::none(),
        py::arg("nodes") = NodePlacement::kWalk, py::arg("budget") = DefaultBudget(),
        py::arg("threads") = 0,
        "The convergence table as a dict of the columns of TABLE_COLUMNS, with the ExactKind and "
        "the ExactReason of the true value, computed within the budget in seconds, and whether "
        "the table was cut short.");
}

}  // namespace integrale

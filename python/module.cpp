// The compiled part of the Python package `integrale`: thin bindings over the window's command
// and the rules on flat arrays. Broadcasting, the conversion of Python values and the error
// classes live in the package's Python code; every computation here runs without the GIL, on at
// most the `threads` it is given (0: the process's budget), and stops at a signal. The integrand
// of a call is the choice's, an expression's or a Python function's (python/call_integrand.h);
// a function runs on the calling thread alone, with the GIL taken for its calls only.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "analysis/case_integrand.h"
#include "analysis/integrand_choices.h"
#include "analysis/table_columns.h"
#include "base/real.h"
#include "commands/calculator_case.h"
#include "commands/error_box_text.h"
#include "commands/window_error.h"
#include "engine/compute_pool.h"
#include "engine/integrand_choices.h"
#include "engine/stop_request.h"
#include "engine/thread_budget.h"
#include "numtext/convert_error.h"
#include "numtext/decimal_mark.h"
#include "numtext/number_text.h"
#include "python/analysis_bindings.h"
#include "python/call_integrand.h"
#include "python/field_cases.h"
#include "python/rule_cases.h"

namespace py = pybind11;

namespace integrale {

namespace {

// Python's check for signals, with the GIL taken back for that moment only: true when a handler
// raised (SIGINT's raises KeyboardInterrupt), its exception then pending.
bool PythonSignalRaised(void* /*context*/) noexcept {
  try {
    const py::gil_scoped_acquire locked;
    return PyErr_CheckSignals() != 0;
  } catch (...) {
    return false;
  }
}

// The threads of a call: the caller's count (workers=) first, else the process's budget as it
// was when the module first computed. The caller's count comes before every other source, so a
// count above the pool's budget widens it; the calls that take the default stay within theirs.
unsigned ThreadsOfCall(unsigned threads) {
  ComputePool& pool = ComputePool::OfProcess();
  static const unsigned budget = pool.Threads();
  const unsigned wanted = threads == 0 ? budget : std::min(threads, kMostThreads);
  if (wanted > pool.Threads()) {
    pool.SetThreads(wanted);
  }
  return wanted;
}

// Runs `compute` without the GIL, on at most `threads` threads (0: the process's budget), and
// stoppable: a signal handler that raises stops the computation between two blocks of its work,
// and its exception comes out here, the floating-point environment clean and the pool idle; so
// does the exception of the integrand's Python function, which runs on this thread alone.
template <class Compute>
auto Unlocked(unsigned threads, Compute compute, const CallIntegrand* integrand = nullptr) {
  StopRequest stop(&PythonSignalRaised, nullptr);
  const bool alone = integrand != nullptr && integrand->OnCallingThreadOnly();
  const CallLimits limits{&stop, alone ? 1u : ThreadsOfCall(threads)};
  try {
    const ScopedCallLimits scoped(limits);
    const py::gil_scoped_release unlocked;
    return compute();
  } catch (const Stopped&) {
    ResetFloatEnvironment();
    if (!(integrand != nullptr && integrand->RestoreError()) && PyErr_Occurred() == nullptr) {
      PyErr_SetNone(PyExc_KeyboardInterrupt);
    }
    throw py::error_already_set();
  }
}

// Five texts in the order of a --batch line: choice, exponent, a, b, steps.
using CaseTexts = std::array<std::string, 5>;

// The window reads the system's decimal mark before each calculation; so does every call here,
// before it lets other threads in.
std::vector<CaseAnswer> RunFieldRows(const std::vector<CaseTexts>& cases, unsigned threads) {
  ReadDecimalMark();
  std::array<std::vector<std::string>, 5> fields;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    fields[f].reserve(cases.size());
    for (const CaseTexts& texts : cases) {
      fields[f].push_back(texts[f]);
    }
  }
  const FieldColumns columns{fields[0], fields[1], fields[2], fields[3], fields[4]};
  return Unlocked(threads,
                  [&columns] { return RunFieldCases(columns, *CurrentCallLimits().threads); });
}

template <class T>
using FlatArray = py::array_t<T, py::array::c_style | py::array::forcecast>;

py::str TextOf(const std::string& text) {
  return {text.data(), text.size()};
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
                       unsigned threads) {
  const std::size_t n = choice.size();
  if (exponent.size() != n || lower.size() != n || upper.size() != n || steps.size() != n ||
      (!expression.empty() && expression.size() != n)) {
    throw py::value_error("the field columns differ in size");
  }
  ReadDecimalMark();
  const FieldColumns columns{choice, exponent, lower, upper, steps, expression};
  const std::vector<CaseAnswer> answers = Unlocked(
      threads, [&columns] { return RunFieldCases(columns, *CurrentCallLimits().threads); });
  const auto size = static_cast<py::ssize_t>(n);
  py::list closed(size), open(size), interpolated(size), error_class(size), error(size);
  const py::str none;
  for (std::size_t i = 0; i < n; ++i) {
    const CaseAnswer& answer = answers[i];
    const auto at = static_cast<py::ssize_t>(i);
    closed[at] = TextOf(answer.closed);
    open[at] = TextOf(answer.open);
    interpolated[at] = TextOf(answer.interpolated);
    if (answer.error_class) {
      const std::string_view name = ErrorClassName(*answer.error_class);
      error_class[at] = py::str(name.data(), name.size());
    } else {
      error_class[at] = none;
    }
    error[at] = TextOf(answer.error);
  }
  py::object numbers = py::none();
  if (values) {
    FlatArray<Real> t(size), m(size), s(size);
    constexpr Real nan = std::numeric_limits<Real>::quiet_NaN();
    for (std::size_t i = 0; i < n; ++i) {
      const CaseAnswer& answer = answers[i];
      const auto at = static_cast<py::ssize_t>(i);
      t.mutable_data()[at] = answer.Ok() ? answer.values.ClosedResult : nan;
      m.mutable_data()[at] = answer.Ok() ? answer.values.OpenResult : nan;
      s.mutable_data()[at] = answer.Ok() ? answer.values.InterpolatedResult : nan;
    }
    numbers = py::make_tuple(t, m, s);
  }
  return py::make_tuple(closed, open, interpolated, error_class, error, numbers);
}

template <class T>
std::span<const T> SpanOf(const FlatArray<T>& array) {
  return {array.data(), static_cast<std::size_t>(array.size())};
}

template <class T>
std::span<T> SpanOf(FlatArray<T>& array) {
  return {array.mutable_data(), static_cast<std::size_t>(array.size())};
}

std::tuple<FlatArray<Real>, FlatArray<Real>, FlatArray<Real>, std::vector<RuleFailure>> RunRules(
    const FlatArray<std::int32_t>& choice, const FlatArray<std::int32_t>& exponent,
    const FlatArray<Real>& lower, const FlatArray<Real>& upper,
    const FlatArray<std::int32_t>& steps, const py::object& integrand, RuleSet wanted,
    bool stop_at_first_failure, unsigned threads) {
  const py::ssize_t n = choice.size();
  if (exponent.size() != n || lower.size() != n || upper.size() != n || steps.size() != n) {
    throw py::value_error("the case arrays differ in size");
  }
  FlatArray<Real> closed(n);
  FlatArray<Real> open(n);
  FlatArray<Real> interpolated(n);
  const CallIntegrand f(integrand);
  RuleCases cases{SpanOf(choice), SpanOf(exponent), SpanOf(lower), SpanOf(upper), SpanOf(steps)};
  cases.expression = f.Expression().get();
  cases.function = f.Function();
  const RuleOutputs outputs{SpanOf(closed), SpanOf(open), SpanOf(interpolated)};
  std::vector<RuleFailure> failures = Unlocked(
      threads,
      [&] {
        return RunRuleCases(cases, wanted, outputs, stop_at_first_failure,
                            *CurrentCallLimits().threads);
      },
      &f);
  return {std::move(closed), std::move(open), std::move(interpolated), std::move(failures)};
}

// Texts read as the window reads its fields; a text that is not a number is a failure of its
// element, the value there left 0.
template <class T, class Parse>
std::pair<FlatArray<T>, std::vector<RuleFailure>> ParseTexts(const std::vector<std::string>& texts,
                                                             Parse parse) {
  FlatArray<T> values(static_cast<py::ssize_t>(texts.size()));
  std::vector<RuleFailure> failures;
  T* out = values.mutable_data();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    try {
      out[i] = parse(texts[i]);
    } catch (...) {
      out[i] = 0;
      const WindowError error = CurrentWindowError();
      failures.push_back({i, error.error_class, ErrorBoxText(error.message)});
    }
  }
  return {std::move(values), std::move(failures)};
}

// A numpy.longdouble (or any number) as a Real: pybind11's own conversion would pass through a
// double and lose the last 11 bits.
Real RealOf(const FlatArray<Real>& value) {
  if (value.size() != 1) {
    throw py::type_error("one number expected");
  }
  return value.data()[0];
}

// A Real as a numpy.longdouble scalar: pybind11 itself would round it to a Python float.
py::object ScalarOf(Real value) {
  FlatArray<Real> array(1);
  array.mutable_data()[0] = value;
  return array[py::int_(0)];
}

py::str NameOf(const TableColumn& column) {
  return {column.python_name.data(), column.python_name.size()};
}

template <class T>
FlatArray<T> ArrayOf(const std::vector<T>& values) {
  return FlatArray<T>(static_cast<py::ssize_t>(values.size()), values.data());
}

// One case's numbers on the call's integrand.
CaseValues CallCaseValues(std::int32_t choice, std::int32_t exponent, const FlatArray<Real>& a,
                          const FlatArray<Real>& b, std::int32_t steps, const CallIntegrand& f) {
  return {choice, exponent, RealOf(a), RealOf(b), steps, f.Expression(), f.Function()};
}

// The columns of kTableColumns under their Python names, each as its kind holds it.
py::dict TableOf(std::int32_t choice, std::int32_t exponent, const FlatArray<Real>& a,
                 const FlatArray<Real>& b, std::int32_t steps, int doublings,
                 const py::object& integrand, unsigned threads) {
  const CallIntegrand f(integrand);
  const CaseValues values = CallCaseValues(choice, exponent, a, b, steps, f);
  const TableColumns columns = Unlocked(
      threads, [&values, doublings] { return TableColumnsOf(values, doublings); }, &f);
  py::dict table;
  for (std::size_t i = 0; i < kTableColumns.size(); ++i) {
    const TableColumn& column = kTableColumns[i];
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
      default:
        table[NameOf(column)] = ArrayOf(columns.reals[i]);
        break;
    }
  }
  table["exact_kind"] = columns.exact_kind;
  table["cut_short"] = columns.cut_short;
  return table;
}

// The class that ErrorClassName names so: the failing node carries the name it gave.
ErrorClass ErrorClassNamed(std::string_view name) {
  for (std::size_t i = 0; i < kErrorClassCount; ++i) {
    const auto error_class = static_cast<ErrorClass>(i);
    if (ErrorClassName(error_class) == name) {
      return error_class;
    }
  }
  return ErrorClass::Exception;
}

// The window's class and error box's text of a rejected number text, 4096-byte rule included.
std::pair<ErrorClass, std::string> RejectionOf(const EConvertError& error) {
  return {ErrorClassOf(error), ErrorBoxText(error)};
}

// The error classes under the names the window gives them, the rule sets, and the two results
// that carry an error: a case of texts and a failed element.
void BindTypes(py::module_& m) {
  py::enum_<ErrorClass> error_class(m, "ErrorClass",
                                    "The window's error classes, named as it names them.");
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
  py::class_<CaseAnswer>(m, "CaseAnswer", "The window's answer to one case of five field texts.")
      .def_property_readonly("ok", &CaseAnswer::Ok)
      .def_readonly("closed", &CaseAnswer::closed)
      .def_readonly("open", &CaseAnswer::open)
      .def_readonly("interpolated", &CaseAnswer::interpolated)
      .def_readonly("error_class", &CaseAnswer::error_class, "None when the case succeeded.")
      .def_readonly("error", &CaseAnswer::error, "The error box's text, \"\" when ok.");
  py::class_<RuleFailure>(m, "Failure", "A failed element: its flat index and the window's error.")
      .def_readonly("index", &RuleFailure::index)
      .def_readonly("error_class", &RuleFailure::error_class)
      .def_readonly("error", &RuleFailure::error);
}

}  // namespace

}  // namespace integrale

PYBIND11_MODULE(_core, m) {
  using namespace integrale;
  m.doc() = "The compiled core of integrale; use the package's functions instead.";
  integrale::ResetFloatEnvironment();
  BindTypes(m);
  BindIntegrands(m);

  m.def("run_field_cases", &RunFieldRows, py::arg("cases"), py::arg("threads") = 0,
        "Runs the window's Calculate on each case of five field texts; gives a CaseAnswer per "
        "case.");
  m.def("run_rules", &RunRules, py::arg("choice"), py::arg("exponent"), py::arg("a"), py::arg("b"),
        py::arg("n"), py::arg("integrand"), py::arg("wanted"), py::arg("stop_at_first_failure"),
        py::arg("threads") = 0,
        "Runs the rules over flat arrays of cases; gives the closed, open and interpolated "
        "values and the Failures in array order.");
  m.def("batch_columns", &BatchColumns, py::arg("choice"), py::arg("exponent"), py::arg("a"),
        py::arg("b"), py::arg("n"), py::arg("expression"), py::arg("values"),
        py::arg("threads") = 0,
        "Answers cases of five texts given by field: the columns closed, open, interpolated, "
        "error_class and error as lists of texts, and with values the arrays T, M and S.");
  m.def(
      "parse_reals",
      [](const std::vector<std::string>& texts) {
        ReadDecimalMark();
        return ParseTexts<Real>(texts, [](const std::string& t) { return ParseRealText(t); });
      },
      py::arg("texts"),
      "Reads texts as the window reads a and b; gives the values and the failures.");
  m.def(
      "parse_integers",
      [](const std::vector<std::string>& texts) {
        return ParseTexts<std::int32_t>(texts,
                                        [](const std::string& t) { return ParseIntegerText(t); });
      },
      py::arg("texts"),
      "Reads texts as the window reads its integer fields; gives the values and the failures.");
  py::enum_<TrueValueKind>(m, "ExactKind", "Whether a true integral has a value, and why not.")
      .value("VALUE", TrueValueKind::Value, "the integral's value, within 2 ulps")
      .value("NONE", TrueValueKind::None, "the integrand is not real on all of [a, b]")
      .value("DIVERGENT", TrueValueKind::Divergent, "x^n, n <= -1, over an interval holding 0")
      .value("OUT_OF_RANGE", TrueValueKind::OutOfRange, "beyond the range of the 80-bit format")
      .value("NOT_AVAILABLE", TrueValueKind::NotAvailable,
             "an expression's integral that its quadrature cannot vouch for, or a function's");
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
    table_columns.append(py::make_tuple(NameOf(column), column.kind));
  }
  m.attr("TABLE_COLUMNS") = py::tuple(table_columns);

  m.def(
      "integer_text_error",
      [](const std::string& text) { return RejectionOf(InvalidIntegerText(text)); },
      py::arg("text"), "The class and the error box's text of an integer field holding the text.");
  m.def(
      "real_text_error", [](const std::string& text) { return RejectionOf(InvalidRealText(text)); },
      py::arg("text"), "The class and the error box's text of a limit field holding the text.");
  m.def(
      "exact",
      [](std::int32_t choice, std::int32_t exponent, const FlatArray<Real>& a,
         const FlatArray<Real>& b, const py::object& integrand, unsigned threads) {
        const CallIntegrand f(integrand);
        const CaseValues values = CallCaseValues(choice, exponent, a, b, 0, f);
        const TrueValue answer = Unlocked(
            threads, [&values] { return TrueIntegral(values); }, &f);
        return std::make_pair(answer.kind, ScalarOf(answer.value));
      },
      py::arg("choice"), py::arg("exponent"), py::arg("a"), py::arg("b"),
      py::arg("integrand") = py::none(), py::arg("threads") = 0,
      "The true integral as (ExactKind, value); the value is 0 where the kind is not VALUE.");
  m.def(
      "failing_node",
      [](std::int32_t choice, std::int32_t exponent, const FlatArray<Real>& a,
         const FlatArray<Real>& b, std::int32_t steps, const py::object& integrand,
         unsigned threads) {
        const CallIntegrand f(integrand);
        const CaseValues values = CallCaseValues(choice, exponent, a, b, steps, f);
        std::optional<NodeAnswer> node = Unlocked(
            threads, [&values] { return FailingNodeOf(values); }, &f);
        return node ? py::make_tuple(ScalarOf(node->x), ErrorClassNamed(node->error_class),
                                     node->error)
                    : py::object(py::none());
      },
      py::arg("choice"), py::arg("exponent"), py::arg("a"), py::arg("b"), py::arg("steps"),
      py::arg("integrand") = py::none(), py::arg("threads") = 0,
      "The node where the calculation fails as (x, ErrorClass, error), or None.");
  m.def("table", &TableOf, py::arg("choice"), py::arg("exponent"), py::arg("a"), py::arg("b"),
        py::arg("steps"), py::arg("doublings"), py::arg("integrand") = py::none(),
        py::arg("threads") = 0,
        "The convergence table as a dict of the columns of TABLE_COLUMNS, with the ExactKind of "
        "the true value and whether the table was cut short.");
  m.def(
      "format_real", [](const FlatArray<Real>& value) { return FormatRealText(RealOf(value)); },
      py::arg("value"), "A value written as the window writes its results.");
  m.attr("FIRST_CHOICE") = kFirstChoice;
  m.attr("LAST_CHOICE") = kLastChoice;
}

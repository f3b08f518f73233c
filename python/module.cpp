// The compiled part of the Python package `integrale`: thin bindings over the window's command
// and the rules on flat arrays. Broadcasting, the conversion of Python values and the error
// classes live in the package's Python code; everything here runs without the GIL.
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
#include <tuple>
#include <utility>
#include <vector>

#include "analysis/integrand_choices.h"
#include "analysis/table_columns.h"
#include "base/real.h"
#include "commands/calculator_case.h"
#include "commands/error_box_text.h"
#include "commands/window_error.h"
#include "engine/integrand_choices.h"
#include "numtext/convert_error.h"
#include "numtext/decimal_mark.h"
#include "numtext/number_text.h"
#include "python/analysis_bindings.h"
#include "python/rule_cases.h"

namespace py = pybind11;

namespace integrale {

namespace {

// Five texts in the order of a --batch line: choice, exponent, a, b, steps.
using CaseTexts = std::array<std::string, 5>;

CaseInput CaseInputOf(const CaseTexts& texts) {
  return {texts[0], texts[1], texts[2], texts[3], texts[4]};
}

// The window reads the system's decimal mark before each calculation; so does every call here,
// before it lets other threads in.
std::vector<CaseAnswer> RunFieldCases(const std::vector<CaseTexts>& cases) {
  ReadDecimalMark();
  std::vector<CaseAnswer> answers;
  answers.reserve(cases.size());
  const py::gil_scoped_release unlocked;
  for (const CaseTexts& texts : cases) {
    answers.push_back(RunCase(CaseInputOf(texts)));
  }
  return answers;
}

template <class T>
using FlatArray = py::array_t<T, py::array::c_style | py::array::forcecast>;

// The values behind the window's texts, for checking that the rules on numbers give the very
// same bits: a row of T, M and S per case, NaN where the case fails.
FlatArray<Real> RunWindowValues(const std::vector<CaseTexts>& cases) {
  ReadDecimalMark();
  FlatArray<Real> values({static_cast<py::ssize_t>(cases.size()), py::ssize_t{3}});
  Real* out = values.mutable_data();
  const py::gil_scoped_release unlocked;
  for (const CaseTexts& texts : cases) {
    const CaseAnswer answer = RunCase(CaseInputOf(texts));
    constexpr Real nan = std::numeric_limits<Real>::quiet_NaN();
    *out++ = answer.Ok() ? answer.values.ClosedResult : nan;
    *out++ = answer.Ok() ? answer.values.OpenResult : nan;
    *out++ = answer.Ok() ? answer.values.InterpolatedResult : nan;
  }
  return values;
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
    const FlatArray<std::int32_t>& steps, RuleSet wanted, bool stop_at_first_failure) {
  const py::ssize_t n = choice.size();
  if (exponent.size() != n || lower.size() != n || upper.size() != n || steps.size() != n) {
    throw py::value_error("the case arrays differ in size");
  }
  FlatArray<Real> closed(n);
  FlatArray<Real> open(n);
  FlatArray<Real> interpolated(n);
  const RuleCases cases{SpanOf(choice), SpanOf(exponent), SpanOf(lower), SpanOf(upper),
                        SpanOf(steps)};
  const RuleOutputs outputs{SpanOf(closed), SpanOf(open), SpanOf(interpolated)};
  std::vector<RuleFailure> failures;
  {
    const py::gil_scoped_release unlocked;
    failures = RunRuleCases(cases, wanted, outputs, stop_at_first_failure);
  }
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

// The columns of kTableColumns under their Python names, each as its kind holds it.
py::dict TableOf(std::int32_t choice, std::int32_t exponent, const FlatArray<Real>& a,
                 const FlatArray<Real>& b, std::int32_t steps, int doublings) {
  TableColumns columns;
  {
    const py::gil_scoped_release unlocked;
    columns = TableColumnsOf({choice, exponent, RealOf(a), RealOf(b), steps}, doublings);
  }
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

  m.def("run_field_cases", &RunFieldCases, py::arg("cases"),
        "Runs the window's Calculate on each case of five field texts; gives a CaseAnswer per "
        "case.");
  m.def("run_rules", &RunRules, py::arg("choice"), py::arg("exponent"), py::arg("a"), py::arg("b"),
        py::arg("n"), py::arg("wanted"), py::arg("stop_at_first_failure"),
        "Runs the rules over flat arrays of cases; gives the closed, open and interpolated "
        "values and the Failures in array order.");
  m.def("window_values", &RunWindowValues, py::arg("cases"),
        "The values behind the window's three texts for each case of five field texts, as rows "
        "of numpy.longdouble; NaN where the case fails.");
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
      .value("OUT_OF_RANGE", TrueValueKind::OutOfRange, "beyond the range of the 80-bit format");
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
         const FlatArray<Real>& b) {
        const TrueValue answer = TrueIntegral(choice, exponent, RealOf(a), RealOf(b));
        return std::make_pair(answer.kind, ScalarOf(answer.value));
      },
      py::arg("choice"), py::arg("exponent"), py::arg("a"), py::arg("b"),
      "The true integral as (ExactKind, value); the value is 0 where the kind is not VALUE.");
  m.def(
      "failing_node",
      [](std::int32_t choice, std::int32_t exponent, const FlatArray<Real>& a,
         const FlatArray<Real>& b, std::int32_t steps) {
        std::optional<NodeAnswer> node =
            FailingNodeOf({choice, exponent, RealOf(a), RealOf(b), steps});
        return node ? py::make_tuple(ScalarOf(node->x), node->error_class, node->error)
                    : py::object(py::none());
      },
      py::arg("choice"), py::arg("exponent"), py::arg("a"), py::arg("b"), py::arg("steps"),
      "The node where the calculation fails as (x, error_class, error), or None.");
  m.def("table", &TableOf, py::arg("choice"), py::arg("exponent"), py::arg("a"), py::arg("b"),
        py::arg("steps"), py::arg("doublings"),
        "The convergence table as a dict of the columns of TABLE_COLUMNS, with the ExactKind of "
        "the true value and whether the table was cut short.");
  m.def(
      "format_real", [](const FlatArray<Real>& value) { return FormatRealText(RealOf(value)); },
      py::arg("value"), "A value written as the window writes its results.");
  m.attr("FIRST_CHOICE") = kFirstChoice;
  m.attr("LAST_CHOICE") = kLastChoice;
}

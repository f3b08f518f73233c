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
#include "base/errors.h"
#include "base/real.h"
#include "commands/error_box_text.h"
#include "numtext/convert_error.h"
#include "numtext/decimal_mark.h"
#include "numtext/number_text.h"
#include "python/analysis_bindings.h"
#include "python/field_case.h"
#include "python/rule_cases.h"

namespace py = pybind11;

namespace integrale {

namespace {

using AnswerTuple =
    std::tuple<bool, std::string, std::string, std::string, std::string, std::string>;
using FailureTuple = std::tuple<std::size_t, std::string, std::string>;

AnswerTuple AsTuple(FieldAnswer answer) {
  return {answer.ok,
          std::move(answer.closed),
          std::move(answer.open),
          std::move(answer.interpolated),
          std::move(answer.error_class),
          std::move(answer.error)};
}

// Five texts in the order of a --batch line: choice, exponent, a, b, steps.
using CaseTexts = std::array<std::string, 5>;

FieldCase FieldCaseOf(const CaseTexts& texts) {
  return {texts[0], texts[1], texts[2], texts[3], texts[4]};
}

// The window reads the system's decimal mark before each calculation; so does every call here,
// before it lets other threads in.
std::vector<AnswerTuple> RunFieldCases(const std::vector<CaseTexts>& cases) {
  ReadDecimalMark();
  std::vector<AnswerTuple> answers;
  answers.reserve(cases.size());
  const py::gil_scoped_release unlocked;
  for (const CaseTexts& texts : cases) {
    answers.push_back(AsTuple(RunFieldCase(FieldCaseOf(texts))));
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
    const FieldAnswer answer = RunFieldCase(FieldCaseOf(texts));
    constexpr Real nan = std::numeric_limits<Real>::quiet_NaN();
    *out++ = answer.ok ? answer.closed_value : nan;
    *out++ = answer.ok ? answer.open_value : nan;
    *out++ = answer.ok ? answer.interpolated_value : nan;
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

std::tuple<FlatArray<Real>, FlatArray<Real>, FlatArray<Real>, std::vector<FailureTuple>> RunRules(
    const FlatArray<std::int32_t>& choice, const FlatArray<std::int32_t>& exponent,
    const FlatArray<Real>& lower, const FlatArray<Real>& upper,
    const FlatArray<std::int32_t>& steps, int wanted, bool stop_at_first_failure) {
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
    failures = RunRuleCases(cases, static_cast<RuleSet>(wanted), outputs, stop_at_first_failure);
  }
  std::vector<FailureTuple> failure_tuples;
  failure_tuples.reserve(failures.size());
  for (RuleFailure& failure : failures) {
    failure_tuples.emplace_back(failure.index, std::move(failure.error_class),
                                std::move(failure.error));
  }
  return {std::move(closed), std::move(open), std::move(interpolated), std::move(failure_tuples)};
}

// Texts read as the window reads its fields; a text that is not a number is a failure of its
// element, the value there left 0.
template <class T, class Parse>
std::pair<FlatArray<T>, std::vector<FailureTuple>> ParseTexts(const std::vector<std::string>& texts,
                                                              Parse parse) {
  FlatArray<T> values(static_cast<py::ssize_t>(texts.size()));
  std::vector<FailureTuple> failures;
  T* out = values.mutable_data();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    try {
      out[i] = parse(texts[i]);
    } catch (const Exception& error) {
      out[i] = 0;
      failures.emplace_back(i, std::string(error.ClassName()), ErrorBoxText(error));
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
std::pair<std::string, std::string> RejectionOf(const EConvertError& error) {
  return {std::string(error.ClassName()), ErrorBoxText(error)};
}

}  // namespace

}  // namespace integrale

PYBIND11_MODULE(_core, m) {
  using namespace integrale;
  m.doc() = "The compiled core of integrale; use the package's functions instead.";
  integrale::ResetFloatEnvironment();

  m.def("run_field_cases", &RunFieldCases, py::arg("cases"),
        "Runs the window's Calculate on each case of five field texts; gives, per case, "
        "(ok, closed, open, interpolated, error_class, error).");
  m.def("run_rules", &RunRules, py::arg("choice"), py::arg("exponent"), py::arg("a"), py::arg("b"),
        py::arg("n"), py::arg("wanted"), py::arg("stop_at_first_failure"),
        "Runs the rules over flat arrays of cases; gives the closed, open and interpolated "
        "values and the failures as (index, error_class, error) in array order.");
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
  m.attr("RULES_CLOSED") = static_cast<int>(RuleSet::Closed);
  m.attr("RULES_OPEN") = static_cast<int>(RuleSet::Open);
  m.attr("RULES_INTERPOLATED") = static_cast<int>(RuleSet::Interpolated);
  m.attr("RULES_ALL") = static_cast<int>(RuleSet::All);
}

// The window's number texts: fields read as the window reads them, results written as it writes
// them, and the error of a rejected text.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "commands/case_error.h"
#include "commands/error_box_text.h"
#include "commands/rule_cases.h"
#include "numtext/convert_error.h"
#include "numtext/decimal_mark.h"
#include "numtext/number_text.h"
#include "python/bindings.h"

namespace py = pybind11;

namespace integrale {

namespace {

// Texts read as the window reads its fields; a text that is not a number is a failure of its
// element, the value there left 0.
template <class T, class Parse>
std::pair<FlatArray<T>, std::vector<RuleFailure>> ParseTexts(const std::vector<std::string>& texts,
                                                             Parse parse) {
  FlatArray<T> values(static_cast<py::ssize_t>(texts.size()));
  std::vector<RuleFailure> failures;
  T* out = values.mutable_data();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const NodeNote no_node;
    try {
      out[i] = parse(texts[i]);
    } catch (...) {
      out[i] = 0;
      failures.push_back({i, CurrentCaseError(no_node)});
    }
  }
  return {std::move(values), std::move(failures)};
}

// The window's class and error box's text of a rejected number text, 4096-byte rule included.
std::pair<ErrorClass, std::string> RejectionOf(const EConvertError& error) {
  return {error.Class(), ErrorBoxText(error)};
}

}  // namespace

void init_texts(py::module_& m) {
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
  m.def(
      "integer_text_error",
      [](const std::string& text) { return RejectionOf(InvalidIntegerText(text)); },
      py::arg("text"), "The class and the error box's text of an integer field holding the text.");
  m.def(
      "real_text_error", [](const std::string& text) { return RejectionOf(InvalidRealText(text)); },
      py::arg("text"), "The class and the error box's text of a limit field holding the text.");
  m.def(
      "format_real", [](const FlatArray<Real>& value) { return FormatRealText(RealOf(value)); },
      py::arg("value"), "A value written as the window writes its results.");
}

}  // namespace integrale

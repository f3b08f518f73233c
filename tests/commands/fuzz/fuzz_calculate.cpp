// Calculate on any five field texts: only a conversion or an arithmetic error escapes; the
// fields are left as the command's steps say, also when it fails; a result reads back; the
// floating-point control setting is the standard one afterwards.
//
// The input: one byte of settings (bit 0: "," as the mark, bit 1: Edit1 hidden before), then the
// texts of Edit8, Edit1, Edit3, Edit4 and Edit5, each ended by a line feed (missing ones empty).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "base/real.h"
#include "commands/calculate_command.h"
#include "numtext/number_text.h"
#include "tests/numtext/fuzz/fuzz_check.h"

namespace {

using namespace integrale;

// Texts no calculation writes: a result field that still holds one was not written.
constexpr const char* kOldEdit2 = "old 2";
constexpr const char* kOldEdit6 = "old 6";
constexpr const char* kOldEdit7 = "old 7";

// The work of one calculation grows with N and, for x^n, with N·|n|: inputs beyond these bounds
// are skipped, so that each execution stays short.
constexpr std::int64_t kMaxSteps = 1 << 14;
constexpr std::int64_t kMaxPowerFactors = 1 << 18;

std::string_view NextField(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  const std::string_view field = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  return field;
}

// The integer a field gives once defaulted, or 0 when it does not read (Calculate then stops).
std::int64_t IntegerOr0(std::string_view text, std::string_view default_text) {
  try {
    return ParseIntegerText(text.empty() ? default_text : text);
  } catch (const EConvertError&) {
    return 0;
  }
}

bool TooLong(const CalculatorFields& fields) {
  const std::int64_t steps = std::llabs(IntegerOr0(fields.Edit5, "4"));
  const std::int64_t exponent = std::llabs(IntegerOr0(fields.Edit1, "0"));
  const bool power = IntegerOr0(fields.Edit8, "1") >= 5;
  return steps > kMaxSteps || (power && (2 * steps + 1) * exponent > kMaxPowerFactors);
}

bool IsConversionMessageOf(const std::string& message, const CalculatorFields& fields) {
  if (message == "Format result longer than 4096 characters") {
    return true;
  }
  for (const std::string* text : {&fields.Edit1, &fields.Edit8, &fields.Edit5}) {
    if (message == "'" + *text + "' is not a valid integer value") {
      return true;
    }
  }
  for (const std::string* text : {&fields.Edit3, &fields.Edit4}) {
    if (message == "'" + *text + "' is not a valid floating point value") {
      return true;
    }
  }
  return false;
}

void RequireReadsBack(const std::string& text) {
  fuzz::Require(!text.empty() && text.size() <= 23, "a result text of 1 to 23 bytes");
  Real value = 0;
  try {
    value = ParseRealText(text);
  } catch (const EConvertError&) {
    fuzz::Require(false, "a result text reads back");
  }
  fuzz::Require(std::isfinite(value), "a result is finite");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) {
    return 0;
  }
  SetLocaleDecimalMark((data[0] & 1) != 0 ? ',' : '.');
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  CalculatorFields fields;
  fields.Edit8 = NextField(rest);
  fields.Edit1 = NextField(rest);
  fields.Edit3 = NextField(rest);
  fields.Edit4 = NextField(rest);
  fields.Edit5 = NextField(rest);
  fields.Edit2 = kOldEdit2;
  fields.Edit6 = kOldEdit6;
  fields.Edit7 = kOldEdit7;
  fields.Edit1Visible = (data[0] & 2) == 0;
  if (TooLong(fields)) {
    return 0;
  }
  const CalculatorFields before = fields;

  ResetFloatEnvironment();
  CalculatorValues values;
  try {
    Calculate(fields, values);
  } catch (const EConvertError& error) {
    fuzz::Require(IsConversionMessageOf(error.Message(), fields), "the message names a field");
    fuzz::Require(
        fields.Edit2 == kOldEdit2 && fields.Edit6 == kOldEdit6 && fields.Edit7 == kOldEdit7,
        "a conversion error writes no result");
    fuzz::Require(fields.Edit1Visible == before.Edit1Visible,
                  "a conversion error leaves Edit1's visibility");
  } catch (const EMathError&) {
    // Only the combination of step 10 fails after T and M are written.
    const bool results_written = fields.Edit2 != kOldEdit2;
    fuzz::Require(fields.Edit7 == kOldEdit7, "a failed calculation leaves Edit7");
    fuzz::Require(!results_written || fields.Edit6 != kOldEdit6, "T is written only with M");
  }
  fuzz::Require(X87ControlWord() == StandardFloatEnvironment::kX87ControlWord,
                "Calculate keeps the control word");
  ResetFloatEnvironment();

  fuzz::Require(fields.Edit3 == before.Edit3 && fields.Edit4 == before.Edit4,
                "the limits' fields are never rewritten");
  const bool finished = fields.Edit7 != kOldEdit7;
  if (finished) {
    RequireReadsBack(fields.Edit2);
    RequireReadsBack(fields.Edit6);
    RequireReadsBack(fields.Edit7);
    fuzz::Require(values.FunctionChoice >= 1 && values.FunctionChoice <= 5, "choice in 1..5");
    fuzz::Require(fields.Edit8 == FormatIntegerText(values.FunctionChoice),
                  "Edit8 shows the choice used");
    fuzz::Require(fields.Edit1Visible, "Edit1 is shown after a finished calculation");
    fuzz::Require(values.FunctionChoice == 5 || fields.Edit1.empty(),
                  "Edit1 is emptied after choices 1 to 4");
  }
  ResetFloatEnvironment();
  return 0;
}

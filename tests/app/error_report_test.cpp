// The texts of the error reports.
#include "app/error_report.h"

#include <gtest/gtest.h>

#include <string>

namespace integrale {
namespace {

// The period goes on without a look at how the message ends, so "" gives "." and "Ends with a
// period." gives two. FatalErrorText, tested below, does look.
TEST(ErrorReport, BoxTextAppendsAPeriodEveryTime) {
  struct Case {
    std::string message;
    std::string want;
  };
  const Case cases[] = {
      {"Floating point division by zero", "Floating point division by zero."},
      {"''' is not a valid floating point value", "''' is not a valid floating point value."},
      {"", "."},
      {"Ends with a period.", "Ends with a period.."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.want, ErrorBoxText(Exception(c.message))) << c.message;
  }
}

TEST(ErrorReport, FatalTextAddsAPeriodOnlyWhereMissing) {
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  };
  // Each row calls FatalErrorText while the table is built, so the loop only compares. EZeroDivide
  // is made without a message and must supply its own, while "Done." must keep its single period.
  const Case cases[] = {
      {"arithmetic", FatalErrorText(EZeroDivide(), "integrale"),
       "Exception EZeroDivide in module integrale at 00000000.\nFloating point division by zero."},
      {"with period", FatalErrorText(EConvertError("Done."), "quad"),
       "Exception EConvertError in module quad at 00000000.\nDone."},
      {"resources", FatalErrorText(EOutOfResources("Error creating window"), "integrale"),
       "Exception EOutOfResources in module integrale at 00000000.\nError creating window."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.want, c.text) << c.name;
  }
}

TEST(ErrorReport, OneOutOfMemoryErrorForEveryShortage) {
  InstallErrorMachinery();
  const EOutOfMemory* first = &OutOfMemoryError();
  // Addresses are compared, not texts: a second object with the same message would fail here.
  EXPECT_EQ(first, &OutOfMemoryError());
  EXPECT_EQ("Out of memory", first->Message());
}

}  // namespace
}  // namespace integrale

/*
 * Runs whole calculations on plain structs of field texts and checks what each leaves behind:
 * texts, the visibility of Edit1, the stored numbers and the error. Calculate changes both its
 * arguments in place, so a failure halfway leaves the work of the earlier steps visible, and the
 * tables pin down exactly how far it got. The decimal mark and the quit hook outlive a single
 * test, so the tests that set them also put them back.
 */
#include "commands/calculate_command.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "numtext/number_text.h"
#include "tests/support/error_of.h"

namespace integrale {
namespace {

using testing::ErrorOf;

// ErrorOf gives the class name, a colon and the message. An empty a ends in this error because,
// unlike the choice, n and N, it has no default.
const char* const kEmptyRealText = "EConvertError: '' is not a valid floating point value";

// Result fields as an earlier calculation left them, to show what a failure keeps.
constexpr const char* kOld = "old";

// One calculation from the fields before it to the fields after it. The last two members are what
// CalculatorValues must hold at the end; a 0 there can mean that the calculation stopped before
// storing the number, as with the bad exponent 'abc', or that 0 was really read, as with N = 0.
struct CommandCase {
  const char* name;
  CalculatorFields before;
  CalculatorFields after;
  const char* error;  // "" when the calculation ends normally
  std::int32_t choice;
  std::int32_t steps;
};

// Compares the texts by walking kFieldTable, whose entries hold pointers to the text members, so a
// text is compared only if it has an entry there. Edit1Visible is no text and is compared apart.
void ExpectFields(const CalculatorFields& want, const CalculatorFields& got, const char* name) {
  for (const FieldDescription& field : kFieldTable) {
    EXPECT_EQ(want.*field.Text, got.*field.Text) << name << ": " << field.Name;
  }
  EXPECT_EQ(want.Edit1Visible, got.Edit1Visible) << name << ": Edit1Visible";
}

// The rows follow the order of the steps: n, the choice, a, b, N, the evaluations, then the
// results. A bad b therefore finds n already defaulted to 0 but N still empty. For x^3 on [0, 2]
// with N = 4 the step is 0.5, T = 0.5 * 8.5 = 4.25, M = 0.5 * 7.75 = 3.875 and S = (T + 2M) / 3 =
// 4. In the last row T and M are both 1E4932 and already written when 2M leaves the range, so only
// Edit7 keeps its old text.
TEST(Calculate, DefaultsNormalisesWritesAndStopsAtTheFailingStep) {
  // Fields in declaration order: Edit8 choice, Edit1 n, Edit3 a, Edit4 b, Edit5 N,
  // Edit2 closed, Edit6 open, Edit7 interpolated, Edit1Visible.
  const CommandCase cases[] = {
      {"the road of one calculation: e^(-x^2) on [-1, 1], N = 10",
       {"3", "", "-1", "1", "10", kOld, kOld, kOld, true},
       {"3", "", "-1", "1", "10", "1.48873667952733", "1.49610650499966", "1.49364989650889", true},
       "",
       3,
       10},
      {"fresh window: n and choice defaulted, then the empty a fails",
       {"", "", "", "", "", "", "", "", true},
       {"1", "0", "", "", "", "", "", "", true},
       kEmptyRealText,
       1,
       0},
      {"only a and b: the quarter circle with N = 4",
       {"", "", "0", "2", "", "", "", "", true},
       {"1", "", "0", "2", "4", "2.99570906810244", "3.18392922061191", "3.12118916977542", true},
       "",
       1,
       4},
      {"choice above 5 becomes x^n, which keeps its exponent field",
       {"9", "3", "0", "2", "4", kOld, kOld, kOld, false},
       {"5", "3", "0", "2", "4", "4.25", "3.875", "4", true},
       "",
       5,
       4},
      {"choice below 1 becomes 1",
       {"-2", "", "0", "2", "", kOld, kOld, kOld, true},
       {"1", "", "0", "2", "4", "2.99570906810244", "3.18392922061191", "3.12118916977542", true},
       "",
       1,
       4},
      {"a leading zero is dropped from the choice",
       {"03", "", "-1", "1", "10", kOld, kOld, kOld, true},
       {"3", "", "-1", "1", "10", "1.48873667952733", "1.49610650499966", "1.49364989650889", true},
       "",
       3,
       10},
      {"sin(x)/x at a = 0 fails in the first evaluation, which hid Edit1",
       {"2", "", "0", "1", "4", kOld, kOld, kOld, true},
       {"2", "0", "0", "1", "4", kOld, kOld, kOld, false},
       testing::kInvalidOp,
       2,
       4},
      {"N = 0 with a != b fails before any evaluation: visibility unchanged",
       {"1", "", "0", "1", "0", kOld, kOld, kOld, false},
       {"1", "0", "0", "1", "0", kOld, kOld, kOld, false},
       testing::kZeroDivide,
       1,
       0},
      {"N = 0 with a = b is 0/0",
       {"1", "", "1", "1", "0", kOld, kOld, kOld, true},
       {"1", "0", "1", "1", "0", kOld, kOld, kOld, true},
       testing::kInvalidOp,
       1,
       0},
      {"a bad exponent stops choice 1 before the choice is read",
       {"", "abc", "0", "2", "", kOld, kOld, kOld, true},
       {"", "abc", "0", "2", "", kOld, kOld, kOld, true},
       "EConvertError: 'abc' is not a valid integer value",
       0,
       0},
      {"an exponent with an exponent part is no integer",
       {"2", "1E3", "0", "2", "", kOld, kOld, kOld, true},
       {"2", "1E3", "0", "2", "", kOld, kOld, kOld, true},
       "EConvertError: '1E3' is not a valid integer value",
       0,
       0},
      {"a bad b leaves the empty N undefaulted",
       {"4", "", "0", "2,5", "", kOld, kOld, kOld, true},
       {"4", "0", "0", "2,5", "", kOld, kOld, kOld, true},
       "EConvertError: '2,5' is not a valid floating point value",
       4,
       0},
      {"a bad N is not replaced",
       {"4", "", "0", "2", "4 ", kOld, kOld, kOld, true},
       {"4", "0", "0", "2", "4 ", kOld, kOld, kOld, true},
       "EConvertError: '4 ' is not a valid integer value",
       4,
       0},
      {"x^n with a negative exponent at 0 shows Edit1 before failing",
       {"5", "-1", "0", "1", "2", kOld, kOld, kOld, false},
       {"5", "-1", "0", "1", "2", kOld, kOld, kOld, true},
       testing::kZeroDivide,
       5,
       2},
      {"negative N: two closed nodes, no open one",
       {"4", "", "-1", "3", "-2", kOld, kOld, kOld, true},
       {"4", "", "-1", "3", "-2", "0.194007671383443", "0", "0.064669223794481", true},
       "",
       4,
       -2},
      {"a run long enough for every core",
       {"4", "", "-1", "3", "100000", kOld, kOld, kOld, true},
       {"4", "", "-1", "3", "100000", "1.24141653627454", "1.24141653629416", "1.24141653628762",
        true},
       "",
       4,
       100000},
      {"the node 0 deep in a run shared among the cores: Edit1 stays hidden",
       {"2", "", "-1", "1", "131072", kOld, kOld, kOld, true},
       {"2", "0", "-1", "1", "131072", kOld, kOld, kOld, false},
       testing::kInvalidOp,
       2,
       131072},
      {"the combination overflows after T and M are shown",
       {"5", "0", "0", "1E4932", "1", kOld, kOld, kOld, true},
       {"5", "0", "0", "1E4932", "1", "1E4932", "1E4932", kOld, true},
       testing::kOverflow,
       5,
       1},
  };
  for (const CommandCase& c : cases) {
    // Calculate writes into its arguments, so each row works on its own copy and on new values; a
    // number kept from the row before would hide a step that was never reached.
    CalculatorFields fields = c.before;
    CalculatorValues values;
    EXPECT_EQ(c.error, ErrorOf([&] { Calculate(fields, values); })) << c.name;
    ExpectFields(c.after, fields, c.name);
    EXPECT_EQ(c.choice, values.FunctionChoice) << c.name;
    EXPECT_EQ(c.steps, values.StepCount) << c.name;
  }
}

TEST(Calculate, AFailingCalculationKeepsTheEarlierResults) {
  CalculatorFields fields{"1", "", "0", "2", "4", "", "", "", true};
  CalculatorValues values;
  Calculate(fields, values);
  const CalculatorValues done = values;
  const CalculatorFields shown = fields;

  // With a = -3 the number under the root is 4 - 9 = -5.
  fields.Edit3 = "-3";  // the root of a negative number at the first node
  EXPECT_EQ(testing::kInvalidOp, ErrorOf([&] { Calculate(fields, values); }));
  EXPECT_EQ(done.ClosedResult, values.ClosedResult);
  EXPECT_EQ(done.OpenResult, values.OpenResult);
  // The bounds are stored as they are read, the results only once the evaluations have succeeded,
  // so after this failure the new bound stands beside the old results.
  EXPECT_EQ(-3.0L, values.LowerBound);
  EXPECT_EQ(shown.Edit2, fields.Edit2);
  EXPECT_FALSE(fields.Edit1Visible);
  // The empty exponent was defaulted to 0 on reading, and only a calculation that succeeds with
  // this choice leaves the field empty again.
  EXPECT_EQ("0", fields.Edit1);

  // Only a is put back: Edit1 still holds 0 and is still hidden, and the calculation itself must
  // undo both to match the first one.
  fields.Edit3 = "0";
  Calculate(fields, values);
  EXPECT_EQ(done.ClosedResult, values.ClosedResult);
  ExpectFields(shown, fields, "the next calculation shows Edit1 again");
}

TEST(Calculate, ReadsAndWritesWithTheCurrentDecimalMark) {
  SetLocaleDecimalMark(',');
  // x on [0, 1.5] in one step: T = 1.5 * (0 + 1.5) / 2 and M = 1.5 * 0.75, both 1.125.
  CalculatorFields fields{"5", "1", "0", "1,5", "1", "", "", "", true};
  CalculatorValues values;
  const std::string error = ErrorOf([&] { Calculate(fields, values); });
  // The mark is shared by later tests, which expect a point. ErrorOf has already caught any error,
  // so this line is reached even when the calculation fails.
  SetLocaleDecimalMark('.');
  EXPECT_EQ("", error);
  EXPECT_EQ("1,125", fields.Edit2);
  EXPECT_EQ("1,125", fields.Edit6);
}

int quit_requests = 0;

TEST(ExitCommand, PostsTheQuitRequestThroughTheHook) {
  // Starting from 0 here keeps the count right when the tests are repeated in one process.
  quit_requests = 0;
  Button1Click();  // no hook yet: nothing happens
  SetQuitRequestHook([] { ++quit_requests; });
  Button1Click();
  RequestQuit();
  // Without this the hook would stay set, and the first click of a repeated run would be counted
  // too. The count is 2: one click and one direct request after the hook was set.
  SetQuitRequestHook(nullptr);
  EXPECT_EQ(2, quit_requests);
}

}  // namespace
}  // namespace integrale

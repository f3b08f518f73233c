// Long use of one window: thousands of presses of "Calcola" on valid and hostile texts, each
// giving exactly what the command gives on a copy of the same fields, each error reported in one
// box, every calculation after an error correct, and the memory in use flat.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/error_report.h"
#include "base/real.h"
#include "commands/calculate_command.h"
#include "numtext/number_text.h"
#include "platform/application.h"
#include "tests/app/box_closer.h"
#include "ui/form1.h"

#if defined(__SANITIZE_ADDRESS__)
// From the AddressSanitizer run-time (g++ ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace integrale {
namespace {

constexpr int kPresses = 5000;
constexpr int kWarmUpPresses = 500;
// The memory in use after the last press may exceed that after the warm-up by this much: room for
// the allocator's own bookkeeping, far below what one leaked text per press would take.
constexpr long kMemoryMarginBytes = 8L << 20;
// A press evaluates 2N + 1 nodes, and x^n multiplies |n| factors at each: beyond these bounds the
// press is made cheaper, so that the whole run stays within a few minutes also under the
// sanitizers.
constexpr std::int64_t kMaxSteps = 5000;
constexpr std::int64_t kMaxPowerFactors = 200000;

// The memory the program holds: resident memory, or under AddressSanitizer the bytes allocated
// and not freed (its quarantine of freed blocks would hide the rest in the resident size).
long MemoryInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) {
      return std::strtol(line.c_str() + 6, nullptr, 10) * 1024;
    }
  }
  return -1;
#endif
}

// Texts for the fields: numbers of every form, valid and not.
class TextGenerator {
 public:
  explicit TextGenerator(std::uint64_t seed) : random_(seed) {}

  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
  bool OneIn(int n) { return Below(n) == 0; }

  std::string Digits(int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) {
      digits += static_cast<char>('0' + Below(10));
    }
    return digits;
  }

  std::string Integer(std::int64_t low, std::int64_t high) {
    const auto span = static_cast<std::uint64_t>(high - low) + 1;
    return FormatIntegerText(
        static_cast<std::int32_t>(low + static_cast<std::int64_t>(random_() % span)));
  }

  // Texts that are no number, or not in this field's form.
  std::string Hostile() {
    static const char* const kTexts[] = {
        "",
        " ",
        "  ",
        "\t1",
        "1\t",
        "abc",
        "-",
        "+",
        "$",
        "-$1F",
        "0x1F",
        "+-1",
        "1 000",
        "1,5",
        "1.2.3",
        "1E",
        "1e+",
        "-.",
        ".",
        "E5",
        "1E5000",
        "1e-5000",
        "2E4932",
        "INF",
        "NAN",
        "\xC2\xBD",
        "\xEF\xBC\x93",
        "\xD9\xA3",
        "3"
        "\xE2\x82\xAC",
        "\xCF\x80",
        "\xE2\x88\x92"
        "1",
        "\x01",
        "\x7F",
        "9999999999",
        "$100000000",
        "-2147483649",
        "2147483648",
    };
    if (OneIn(8)) {
      return LongText();
    }
    return kTexts[Below(std::size(kTexts))];
  }

  // Several thousand bytes: long runs of zeros or digits, around the 4096-character limit of
  // the messages, sometimes with a mark or an exponent inside.
  std::string LongText() {
    const int length = 3000 + Below(3000);
    switch (Below(4)) {
      case 0:
        return std::string(static_cast<std::size_t>(length), '0') + Digits(1 + Below(3));
      case 1:
        return "0." + std::string(static_cast<std::size_t>(length), '0') + "1";
      case 2:
        return Digits(length) + (OneIn(2) ? ".5" : "e-3000");
      default:
        return std::string(static_cast<std::size_t>(length), ' ') + "7";
    }
  }

  // A 32-bit integer text: decimal, hexadecimal, blanks before it, and some hostile texts.
  std::string IntegerText(std::int64_t low, std::int64_t high) {
    switch (Below(10)) {
      case 0:
        return Hostile();
      case 1: {
        static const char* const kHex[] = {"$0", "$7fffffff", "$80000000", "$FFFFFFFF", "$a"};
        return kHex[Below(std::size(kHex))];
      }
      case 2:
        return std::string(static_cast<std::size_t>(Below(4)), ' ') + "00" + Integer(low, high);
      default:
        return Integer(low, high);
    }
  }

  // A real text in every form: sign, digits, either mark, exponents huge and tiny.
  std::string RealText() {
    if (OneIn(10)) {
      return Hostile();
    }
    std::string text = std::string(static_cast<std::size_t>(Below(3) == 0 ? Below(3) : 0), ' ');
    static const char* const kSigns[] = {"", "", "-", "+"};
    text += kSigns[Below(4)];
    text += Digits(Below(3) == 0 ? Below(25) : 1 + Below(3));
    if (OneIn(2)) {
      text += OneIn(6) ? ',' : '.';
      text += Digits(Below(12));
    }
    if (OneIn(3)) {
      text += OneIn(2) ? 'e' : 'E';
      static const char* const kExponentSigns[] = {"", "+", "-"};
      text += kExponentSigns[Below(3)];
      text += OneIn(3) ? Integer(0, 6000) : Integer(0, 40);
    }
    if (OneIn(20)) {
      text += ' ';
    }
    return text;
  }

  std::string ChoiceText() {
    if (OneIn(5)) {
      return IntegerText(-2147483648LL, 2147483647LL);
    }
    return OneIn(10) ? "" : Integer(1, 5);
  }

  std::string ExponentText() { return OneIn(5) ? "" : IntegerText(-3000, 3000); }

  std::string StepsText() {
    switch (Below(8)) {
      case 0:
        return "";
      case 1:
        return IntegerText(-2147483648LL, 0);
      case 2:
        return Integer(-3, 3);
      default:
        return IntegerText(1, 3000);
    }
  }

 private:
  std::mt19937_64 random_;
};

// The integer a field gives once defaulted, or 0 when it does not read.
std::int64_t ReadOr0(const std::string& text, const char* default_text) {
  try {
    return ParseIntegerText(text.empty() ? default_text : text);
  } catch (const EConvertError&) {
    return 0;
  }
}

CalculatorFields FieldsOf(const TForm1& form) {
  CalculatorFields fields;
  fields.Edit8 = form.Edit8->Text();
  fields.Edit1 = form.Edit1->Text();
  fields.Edit3 = form.Edit3->Text();
  fields.Edit4 = form.Edit4->Text();
  fields.Edit5 = form.Edit5->Text();
  fields.Edit2 = form.Edit2->Text();
  fields.Edit6 = form.Edit6->Text();
  fields.Edit7 = form.Edit7->Text();
  fields.Edit1Visible = form.Edit1->Visible();
  return fields;
}

void SetFields(TForm1& form, const CalculatorFields& fields) {
  form.Edit8->SetText(fields.Edit8);
  form.Edit1->SetText(fields.Edit1);
  form.Edit3->SetText(fields.Edit3);
  form.Edit4->SetText(fields.Edit4);
  form.Edit5->SetText(fields.Edit5);
  form.Edit2->SetText(fields.Edit2);
  form.Edit6->SetText(fields.Edit6);
  form.Edit7->SetText(fields.Edit7);
  form.Edit1->SetVisible(fields.Edit1Visible);
}

std::string Describe(const CalculatorFields& f) {
  const auto shorten = [](const std::string& text) {
    return text.size() > 60 ? text.substr(0, 60) + "...(" + std::to_string(text.size()) + ")"
                            : text;
  };
  return "Edit8='" + shorten(f.Edit8) + "' Edit1='" + shorten(f.Edit1) +
         (f.Edit1Visible ? "' shown" : "' hidden") + " Edit3='" + shorten(f.Edit3) + "' Edit4='" +
         shorten(f.Edit4) + "' Edit5='" + shorten(f.Edit5) + "' Edit2='" + f.Edit2 + "' Edit6='" +
         f.Edit6 + "' Edit7='" + f.Edit7 + "'";
}

class Soak : public ::testing::Test {
 protected:
  void SetUp() override {
    TApplication::SetOnException(ReportCommandError);
    SetLocaleDecimalMark('.');
    form_.Show();
    form_.Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.Widget()));
  }
  void TearDown() override { TApplication::SetOnException(nullptr); }

  // One press, by the mouse or by Space on the focused button; the texts of its boxes.
  std::vector<std::string> Press(bool by_keyboard) {
    const testing::BoxCloser closer;
    QWidget* button = form_.Button2->Widget();
    if (by_keyboard) {
      button->setFocus();
      QTest::keyClick(button, Qt::Key_Space);
    } else {
      QTest::mouseClick(button, Qt::LeftButton);
    }
    return closer.Texts();
  }

  TForm1 form_;
};

TEST_F(Soak, ThousandsOfPressesGiveWhatTheCommandGivesAndKeepTheMemoryFlat) {
  TextGenerator generate(20261216);
  int errors = 0;
  int check_presses = 0;
  long memory_after_warm_up = 0;
  for (int press = 1; press <= kPresses; ++press) {
    CalculatorFields typed = FieldsOf(form_);
    typed.Edit8 = generate.ChoiceText();
    typed.Edit1 = generate.ExponentText();
    typed.Edit3 = generate.RealText();
    typed.Edit4 = generate.RealText();
    typed.Edit5 = generate.StepsText();
    // Negative counts of any size visit no node; positive ones stay within a few thousand.
    while (ReadOr0(typed.Edit5, "4") > kMaxSteps) {
      typed.Edit5 = generate.StepsText();
    }
    const bool power = ReadOr0(typed.Edit8, "1") >= 5;
    const std::int64_t steps = std::max<std::int64_t>(ReadOr0(typed.Edit5, "4"), 0);
    while (power && (2 * steps + 2) * std::llabs(ReadOr0(typed.Edit1, "0")) > kMaxPowerFactors) {
      typed.Edit1 = generate.Integer(-3, 3);
    }
    SetFields(form_, typed);

    // The command on a copy of the same texts (as the fields hold them) and visibility.
    CalculatorFields want = FieldsOf(form_);
    CalculatorValues values = form_.Values;
    std::string want_box;
    ResetFloatEnvironment();
    try {
      Calculate(want, values);
    } catch (const Exception& error) {
      want_box = ErrorBoxText(error);
    }
    ResetFloatEnvironment();

    const std::vector<std::string> boxes = Press(press % 2 == 0);
    const CalculatorFields got = FieldsOf(form_);
    ASSERT_EQ(Describe(want), Describe(got)) << "press " << press << " on " << Describe(typed);
    ASSERT_EQ(want_box.empty() ? 0U : 1U, boxes.size()) << "press " << press;
    if (!want_box.empty()) {
      ++errors;
      ASSERT_EQ(want_box, boxes.front()) << "press " << press;

      // The next calculation is correct: a known one, after which the window is put back.
      CalculatorFields known;
      known.Edit8 = "3";
      known.Edit3 = "-1";
      known.Edit4 = "1";
      known.Edit5 = "10";
      SetFields(form_, known);
      ++check_presses;
      ASSERT_TRUE(Press(false).empty()) << "after the error of press " << press;
      ASSERT_EQ("1.48873667952733 1.49610650499966 1.49364989650889",
                form_.Edit2->Text() + " " + form_.Edit6->Text() + " " + form_.Edit7->Text())
          << "after the error of press " << press;
      SetFields(form_, got);
    }
    if (press == kWarmUpPresses) {
      memory_after_warm_up = MemoryInUse();
    }
  }
  const long memory_at_end = MemoryInUse();
  std::printf(
      "soak: %d presses, %d errors reported, %d check presses; memory %ld after %d "
      "presses, %ld at the end\n",
      kPresses, errors, check_presses, memory_after_warm_up, kWarmUpPresses, memory_at_end);
  EXPECT_GT(errors, kPresses / 10) << "the generator gives too few hostile texts";
  EXPECT_GT(kPresses - errors, kPresses / 10) << "the generator gives too few valid texts";
  EXPECT_LE(memory_at_end, memory_after_warm_up + kMemoryMarginBytes);
}

}  // namespace
}  // namespace integrale

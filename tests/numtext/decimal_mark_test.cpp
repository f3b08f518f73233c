/*
 * Checks the path from a system settings file to the decimal mark of number conversions: a text
 * gives a locale name, a list of files gives the name to use, and that name gives a mark. The
 * cases write their files into a folder of their own and pass the paths in, so the expected names
 * do not depend on the machine's settings. Tests that need a real comma or a two-byte mark point
 * LOCPATH at compiled test locales and skip when these are absent. ReadDecimalMark changes the
 * mark the conversions use, so the test that calls it holds a DecimalMarkScope.
 */
#include "numtext/decimal_mark.h"

#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "numtext/locale_settings.h"
#include "numtext/number_text.h"
#include "tests/numtext/decimal_mark_scope.h"
#include "tests/support/error_of.h"

// With LOCPATH set, glibc's newlocale builds its search path with argz_add_sep and keeps it with
// the locale data it caches for the rest of the process; LeakSanitizer counts that as a leak.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:__argz_add_sep\n";
}

namespace integrale {
namespace {

using testing::DecimalMarkScope;
using testing::ErrorOf;

// LC_ALL comes before LC_NUMERIC and LC_NUMERIC before LANG, whatever the order of the lines; only
// between lines of the same name does the later one win. An empty value counts as unset, so
// "LC_ALL=" followed by LANG=it_IT.UTF-8 gives it_IT.UTF-8.
TEST(LocaleSettings, NamesTheLocaleOfNumbers) {
  const struct {
    const char* name;
    const char* text;
    // Empty when the text names no locale for numbers.
    const char* locale;
  } cases[] = {
      {"nothing", "", ""},
      {"LANG", "LANG=it_IT.UTF-8\n", "it_IT.UTF-8"},
      {"no final newline", "LANG=it_IT.UTF-8", "it_IT.UTF-8"},
      {"LC_NUMERIC before LANG", "LANG=en_US.UTF-8\nLC_NUMERIC=de_DE.UTF-8\n", "de_DE.UTF-8"},
      {"LC_ALL before all", "LC_ALL=fr_FR.UTF-8\nLC_NUMERIC=de_DE.UTF-8\nLANG=C\n", "fr_FR.UTF-8"},
      {"double quotes", "LANG=\"it_IT.UTF-8\"\n", "it_IT.UTF-8"},
      {"single quotes", "LANG='it_IT.UTF-8'\n", "it_IT.UTF-8"},
      {"comments and blanks", "# LANG=de_DE.UTF-8\n\n  \nLANG=it_IT.UTF-8\n", "it_IT.UTF-8"},
      {"blanks around", "  LANG = it_IT.UTF-8 \r\n", "it_IT.UTF-8"},
      {"empty LC_ALL is unset", "LC_ALL=\nLANG=it_IT.UTF-8\n", "it_IT.UTF-8"},
      {"empty quotes are unset", "LC_NUMERIC=\"\"\nLANG=it_IT.UTF-8\n", "it_IT.UTF-8"},
      {"the later line wins", "LANG=de_DE.UTF-8\nLANG=it_IT.UTF-8\n", "it_IT.UTF-8"},
      {"other names only", "LANGUAGE=it_IT:en\nLC_TIME=de_DE.UTF-8\n", ""},
      {"a line without =", "LANG\nit_IT.UTF-8\n", ""},
      {"lowercase name", "lang=it_IT.UTF-8\n", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.locale, NumericLocaleName(c.text)) << c.name;
  }
}

// A folder of its own for the settings files of one test.
class DecimalMarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test name keep test processes that run side by side out of each
    // other's files.
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("integrale-mark-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  // Runs after a skipped or failed test too. LOCPATH belongs to the whole process, so a value left
  // behind would reach the tests that follow.
  void TearDown() override {
    ::unsetenv("LOCPATH");
    std::filesystem::remove_all(folder_);
  }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (folder_ / name).string();
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is returned. A file that already has this name is replaced.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string Missing(const std::string& name) const { return (folder_ / name).string(); }

  // Settings naming locale in LANG, from the first of the two usual files.
  SystemLocaleSettings SettingsFor(const std::string& locale) {
    // Both file names are fixed, so a second call replaces what the first one wrote. The second
    // file names C: a reader that took it by mistake would give a point where a comma is expected.
    return SystemLocaleSettings{
        {Write("locale.conf", "LANG=" + locale + "\n"), Write("locale", "LANG=C\n")}};
  }

  // The compiled test locales (scripts/make-test-locales); skips when they are missing.
  void UseTestLocales(const char* locale) {
    const std::filesystem::path dir = INTEGRALE_TEST_LOCALES_DIR;
    if (!std::filesystem::exists(dir / locale / "LC_NUMERIC")) {
      // GTEST_SKIP returns from this helper only, so a test that calls it must check IsSkipped()
      // and return by itself.
      GTEST_SKIP() << "the test locale " << locale << " was not compiled into " << dir
                   << " (scripts/make-test-locales needs localedef and Debian's locales package)";
    }
    ::setenv("LOCPATH", dir.c_str(), 1);
  }

 private:
  std::filesystem::path folder_;
};

TEST_F(DecimalMarkTest, ReadsTheFirstSettingsFileThatExists) {
  const SystemLocaleSettings second_only{{Missing("locale.conf"), Write("locale", "LANG=x\n")}};
  EXPECT_EQ("x", SystemNumericLocaleName(second_only));
  // This creates the locale.conf that second_only needs to be missing, so the check above has to
  // come first.
  const SystemLocaleSettings both{{Write("locale.conf", "LANG=y\n"), Write("locale", "LANG=x\n")}};
  EXPECT_EQ("y", SystemNumericLocaleName(both));
  // The first file exists but names no locale. The name stays empty although the second file holds
  // x: existence ends the search, not content.
  const SystemLocaleSettings first_without_name{
      {Write("locale.conf", "# empty\n"), Write("locale", "LANG=x\n")}};
  EXPECT_EQ("", SystemNumericLocaleName(first_without_name));
  const SystemLocaleSettings none{{Missing("locale.conf"), Missing("locale")}};
  EXPECT_EQ("", SystemNumericLocaleName(none));
}

TEST_F(DecimalMarkTest, GivesAPointWithoutAUsableLocale) {
  const struct {
    const char* name;
    SystemLocaleSettings settings;
  } cases[] = {
      {"no settings file", SystemLocaleSettings{{Missing("locale.conf"), Missing("locale")}}},
      {"no locale named", SystemLocaleSettings{{Write("empty", "\n")}}},
      {"C", SettingsFor("C")},
      {"POSIX", SettingsFor("POSIX")},
      {"C.UTF-8", SettingsFor("C.UTF-8")},
      {"not on this machine", SettingsFor("xx_XX.UTF-8")},
      {"a path", SettingsFor("/nonexistent/it_IT.UTF-8")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ('.', SystemDecimalMark(c.settings)) << c.name;
  }
}

TEST_F(DecimalMarkTest, NeverLooksAtTheProcessEnvironment) {
  // Without a loadable Italian locale the environment could not produce a comma, and the point
  // expected below would prove nothing.
  UseTestLocales("it_IT.UTF-8");
  if (IsSkipped()) {
    return;
  }
  ::setenv("LC_ALL", "it_IT.UTF-8", 1);
  ::setenv("LC_NUMERIC", "it_IT.UTF-8", 1);
  ::setenv("LANG", "it_IT.UTF-8", 1);
  // The file names no locale, so a comma could come only from the variables set above.
  const char mark = SystemDecimalMark(SystemLocaleSettings{{Write("empty", "\n")}});
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_NUMERIC");
  ::unsetenv("LANG");
  EXPECT_EQ('.', mark);
}

TEST_F(DecimalMarkTest, TakesTheCommaOfAnItalianSystemLocale) {
  UseTestLocales("it_IT.UTF-8");
  if (IsSkipped()) {
    return;
  }
  // Starts from a known point and puts the previous mark back when the test ends, even if a check
  // fails.
  const DecimalMarkScope scope('.');
  ReadDecimalMark(SettingsFor("it_IT.UTF-8"));
  const char comma = LocaleDecimalMark();
  const std::string third = FormatRealText(1.0L / 3);
  // Only the mark in force is accepted: under the comma "1.5" is refused while "1,5" reads as one
  // and a half.
  const std::string error = ErrorOf([] { ParseRealText("1.5"); });
  const Real one_and_a_half = ParseRealText("1,5");
  // The settings change back: the next conversions take the point again.
  ReadDecimalMark(SettingsFor("C.UTF-8"));
  const char point = LocaleDecimalMark();
  const std::string stale = ErrorOf([] { ParseRealText("1,5"); });

  EXPECT_EQ(',', comma);
  EXPECT_EQ("0,333333333333333", third);
  EXPECT_EQ("EConvertError: '1.5' is not a valid floating point value", error);
  EXPECT_EQ(1.5L, one_and_a_half);
  EXPECT_EQ('.', point);
  EXPECT_EQ("EConvertError: '1,5' is not a valid floating point value", stale);
}

TEST_F(DecimalMarkTest, GivesAPointForAMarkOfTwoBytes) {
  UseTestLocales("ps_AF.UTF-8");
  if (IsSkipped()) {
    return;
  }
  // The locale must load and have its two-byte mark, or the "." below would prove nothing.
  const locale_t pashto = newlocale(LC_NUMERIC_MASK, "ps_AF.UTF-8", locale_t{});
  // Stops the test here when the locale did not load, since nl_langinfo_l must not be given a null
  // locale.
  ASSERT_NE(locale_t{}, pashto);
  // Copied into a string before freelocale, because nl_langinfo_l returns a pointer into the
  // locale's own data.
  const std::string radix = nl_langinfo_l(RADIXCHAR, pashto);
  freelocale(pashto);
  // The mark is a single char, so a radix of two bytes cannot be held and the point takes its
  // place.
  const char mark = SystemDecimalMark(SettingsFor("ps_AF.UTF-8"));
  EXPECT_EQ("\xD9\xAB", radix);
  EXPECT_EQ('.', mark);
}

}  // namespace
}  // namespace integrale

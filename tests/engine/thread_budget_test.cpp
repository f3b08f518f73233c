// The budget of compute threads: the caller's figure, then INTEGRALE_THREADS, then
// OMP_NUM_THREADS, then the cores; a text that is no number passes the word to the next source.
#include "engine/thread_budget.h"

#include <gtest/gtest.h>

#include <optional>

namespace integrale {
namespace {

TEST(ThreadBudget, ReadsACountOrNothing) {
  struct Case {
    const char* text;
    std::optional<unsigned> want;
  };
  for (const Case c :
       {Case{"1", 1}, Case{"4", 4}, Case{" 3 ", 3}, Case{"0", 1}, Case{"000", 1}, Case{"256", 256},
        Case{"257", 256}, Case{"99999999999999999999999", 256}, Case{"4,2", 4}, Case{"2,", 2},
        Case{"", std::nullopt}, Case{"  ", std::nullopt}, Case{"-1", std::nullopt},
        Case{"+2", std::nullopt}, Case{"2.5", std::nullopt}, Case{"due", std::nullopt},
        Case{"0x10", std::nullopt}, Case{",3", std::nullopt}}) {
    EXPECT_EQ(c.want, ThreadCountOfText(c.text)) << "«" << c.text << "»";
  }
}

TEST(ThreadBudget, TakesTheFirstSourceThatNamesACount) {
  struct Case {
    const char* name;
    ThreadSources sources;
    unsigned want;
  };
  for (const Case& c : {
           Case{"the caller first", {3, "5", "7", 2}, 3},
           Case{"the caller, clamped", {0, "5", "7", 2}, 1},
           Case{"INTEGRALE_THREADS", {std::nullopt, "5", "7", 2}, 5},
           Case{"OMP_NUM_THREADS", {std::nullopt, nullptr, "1", 2}, 1},
           Case{"a junk INTEGRALE_THREADS", {std::nullopt, "molti", "6", 2}, 6},
           Case{"an empty OMP_NUM_THREADS", {std::nullopt, nullptr, "", 2}, 2},
           Case{"the cores", {std::nullopt, nullptr, nullptr, 8}, 8},
       }) {
    EXPECT_EQ(c.want, ThreadBudgetOf(c.sources)) << c.name;
  }
}

}  // namespace
}  // namespace integrale

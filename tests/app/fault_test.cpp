// Faults inside the program: an allocation that fails in a calculation is reported as "Out of
// memory." and the program goes on; an error thrown on any path by which Qt calls our code is
// reported once and never leaves that call.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "app/error_report.h"
#include "base/errors.h"
#include "numtext/number_text.h"
#include "platform/application.h"
#include "platform/event_border.h"
#include "platform/settings_watch.h"
#include "tests/app/box_closer.h"
#include "ui/form1.h"

// The allocation hook: this program's own operator new, which fails on demand on the thread that
// armed it (Qt's other threads allocate undisturbed). Every form of new and delete is replaced, so
// that each block is freed by the allocator that gave it.
namespace {

enum class FailMode { Never, NthAllocation, LargeAllocations };

FailMode fail_mode = FailMode::Never;
std::size_t allocations_left = 0;
std::size_t large_bytes = 0;
std::size_t failures = 0;
std::thread::id armed_thread;

// Qt is built without the clean-up that an exception needs on its way out of Qt's frames: an
// allocation that Qt makes itself never fails here, only those of our code and of the standard
// library it calls.
bool MadeByQt(const void* caller) {
  Dl_info library{};
  return dladdr(caller, &library) != 0 && library.dli_fname != nullptr &&
         std::strstr(library.dli_fname, "libQt6") != nullptr;
}

bool ShouldFail(std::size_t size, const void* caller) {
  if (fail_mode == FailMode::Never || std::this_thread::get_id() != armed_thread ||
      MadeByQt(caller)) {
    return false;
  }
  if (fail_mode == FailMode::LargeAllocations) {
    return size >= large_bytes;
  }
  if (--allocations_left > 0) {
    return false;
  }
  fail_mode = FailMode::Never;  // one failure, then memory is back
  return true;
}

void* Allocate(std::size_t size, const void* caller) {
  if (ShouldFail(size, caller)) {
    ++failures;
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) {
    return block;
  }
  throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t size, const void* caller) noexcept {
  try {
    return Allocate(size, caller);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size, __builtin_return_address(0));
}
void* operator new[](std::size_t size) {
  return Allocate(size, __builtin_return_address(0));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, __builtin_return_address(0));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size, __builtin_return_address(0));
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}

namespace integrale {
namespace {

// The n-th allocation from now fails, once.
void FailAllocationNumber(std::size_t n) {
  armed_thread = std::this_thread::get_id();
  allocations_left = n;
  fail_mode = FailMode::NthAllocation;
}
// Every allocation of at least `bytes` fails until Disarm.
void FailAllocationsOf(std::size_t bytes) {
  armed_thread = std::this_thread::get_id();
  large_bytes = bytes;
  fail_mode = FailMode::LargeAllocations;
}
void Disarm() {
  fail_mode = FailMode::Never;
}

class Faults : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallErrorMachinery();
    // The report needs memory of its own: an armed failure ends where the report begins.
    SetOnException([] {
      Disarm();
      ReportCommandError();
    });
    form_.Show();
    form_.Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.Widget()));
  }
  void TearDown() override {
    Disarm();
    SetOnException(nullptr);
  }

  void EnterKnownCalculation() {
    form_.Edit8->SetText("3");
    form_.Edit1->SetText("");
    form_.Edit3->SetText("-1");
    form_.Edit4->SetText("1");
    form_.Edit5->SetText("10");
    form_.Edit2->SetText("old");
    form_.Edit6->SetText("old");
    form_.Edit7->SetText("old");
  }
  std::string Results() const {
    return form_.Edit2->Text() + " " + form_.Edit6->Text() + " " + form_.Edit7->Text();
  }
  static constexpr const char* kKnownResults = "1.48873667952733 1.49610650499966 1.49364989650889";

  TForm1 form_;
};

TEST_F(Faults, AnAllocationFailingInACalculationIsReportedAndTheProgramGoesOn) {
  // Every allocation of one press fails in turn, until a press needs fewer.
  std::size_t failed_presses = 0;
  std::size_t failed_with_results_shown = 0;
  bool complete = false;
  for (std::size_t n = 1; n <= 500 && !complete; ++n) {
    EnterKnownCalculation();
    form_.Button2->OnClick = [this, n] {
      struct DisarmAtEnd {
        ~DisarmAtEnd() { Disarm(); }
      } disarm;
      FailAllocationNumber(n);
      form_.Button2Click();
    };
    const std::size_t failures_before = failures;
    std::vector<std::string> boxes;
    {
      const testing::BoxCloser closer;
      QTest::mouseClick(form_.Button2->Widget(), Qt::LeftButton);
      boxes = closer.Texts();
    }
    form_.Button2->OnClick = [this] { form_.Button2Click(); };
    if (failures == failures_before) {
      complete = true;
      EXPECT_TRUE(boxes.empty()) << "allocation " << n;
      EXPECT_EQ(kKnownResults, Results()) << "allocation " << n;
      continue;
    }
    ++failed_presses;
    ASSERT_EQ(std::vector<std::string>{"Out of memory."}, boxes) << "allocation " << n;
    if (form_.Edit2->Text() != "old" && form_.Edit7->Text() == "old") {
      ++failed_with_results_shown;  // the failure came after the first result was formed
    }

    // The next calculation is correct.
    EnterKnownCalculation();
    const testing::BoxCloser closer;
    QTest::mouseClick(form_.Button2->Widget(), Qt::LeftButton);
    EXPECT_TRUE(closer.Texts().empty()) << "after allocation " << n;
    EXPECT_EQ(kKnownResults, Results()) << "after allocation " << n;
  }
  std::printf("faults: %zu presses with a failed allocation, %zu of them after the first result\n",
              failed_presses, failed_with_results_shown);
  EXPECT_TRUE(complete);
  EXPECT_GT(failed_presses, 0U);
  EXPECT_GT(failed_with_results_shown, 0U) << "no failure came among the results";
}

// A widget of the test whose event handler throws, as any handler of ours might.
class ThrowingWidget final : public QWidget {
 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) {
      throw EOverflow();
    }
    return QWidget::event(event);
  }
};

TEST_F(Faults, AnErrorOnAnyPathFromQtIsReportedOnceAndGoesNoFurther) {
  namespace fs = std::filesystem;
  const fs::path folder =
      fs::path(::testing::TempDir()) /
      ("integrale-faults-" + std::to_string(QCoreApplication::applicationPid()));
  fs::create_directories(folder);
  const std::string settings_file = (folder / "locale.conf").string();
  std::ofstream(settings_file) << "LANG=C\n";
  TSettingsWatch watch(SystemLocaleSettings{{settings_file}});
  // Larger than the settings reader's first buffer, so that reading it needs a larger one.
  const std::string large_settings = "#" + std::string(std::size_t{2} << 20, 'x') + "\nLANG=C\n";

  ThrowingWidget widget;
  QCloseEvent close;
  QEvent user(QEvent::User);
  const struct {
    const char* name;
    std::function<void()> cause;
    const char* want;
  } paths[] = {
      {"a click, straight from the button's signal",
       [this] {
         form_.Button2->OnClick = [] { throw EConvertError("from a click"); };
         qobject_cast<QPushButton*>(form_.Button2->Widget())->click();
       },
       "from a click."},
      {"the close event of the main form, out of memory while posting the quit request",
       [this, &close] {
         form_.MarkAsMainForm();
         FailAllocationsOf(1);
         static_cast<QObject*>(form_.Widget())->event(&close);
         Disarm();
       },
       "Out of memory."},
      {"the settings watch, out of memory while reading a large settings file",
       [&] {
         FailAllocationsOf(std::size_t{1} << 20);
         std::ofstream(settings_file) << large_settings;
       },
       "Out of memory."},
      {"an event sent to a widget", [&] { QCoreApplication::sendEvent(&widget, &user); },
       "Floating point overflow."},
      {"an event posted to a widget, through the event loop",
       [&] { QCoreApplication::postEvent(&widget, new QEvent(QEvent::User)); },
       "Floating point overflow."},
  };
  for (const auto& path : paths) {
    const testing::BoxCloser closer;
    EXPECT_NO_THROW(path.cause()) << path.name;
    // The events that come later, and time for a second report that must not come.
    static_cast<void>(QTest::qWaitFor([&closer] { return !closer.Texts().empty(); }, 5000));
    QTest::qWait(100);
    Disarm();
    EXPECT_EQ(std::vector<std::string>{path.want}, closer.Texts()) << path.name;
  }
  fs::remove_all(folder);

  // The program goes on: the window calculates.
  form_.Button2->OnClick = [this] { form_.Button2Click(); };
  EnterKnownCalculation();
  const testing::BoxCloser closer;
  QTest::mouseClick(form_.Button2->Widget(), Qt::LeftButton);
  EXPECT_TRUE(closer.Texts().empty());
  EXPECT_EQ(kKnownResults, Results());
}

}  // namespace
}  // namespace integrale

// The error classes. Every failure is reported by throwing one of these; each carries the one
// message text that the error box shows (without the period the box appends).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace integrale {

// The error classes, most general first, named as the classes below: whatever reports an error
// (the window's boxes, the command-line tool, the Python module) names it by these. The last is
// the rejection of an expression text (expression/expression_error.h), which the window never
// meets.
enum class ErrorClass : std::uint8_t {
  Exception,
  EMathError,
  EInvalidOp,
  EZeroDivide,
  EOverflow,
  EConvertError,
  EOutOfMemory,
  EOutOfResources,
  EExpressionError,
};

inline constexpr std::size_t kErrorClassCount =
    static_cast<std::size_t>(ErrorClass::EExpressionError) + 1;

// "EZeroDivide": the class's name, as the fatal error text shows it.
constexpr std::string_view ErrorClassName(ErrorClass error_class) {
  constexpr std::array<std::string_view, kErrorClassCount> kNames = {
      "Exception",     "EMathError",   "EInvalidOp",      "EZeroDivide",      "EOverflow",
      "EConvertError", "EOutOfMemory", "EOutOfResources", "EExpressionError",
  };
  return kNames[static_cast<std::size_t>(error_class)];
}

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}

  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }
  // The most derived of the classes above that this error is.
  virtual ErrorClass Class() const noexcept { return ErrorClass::Exception; }
  std::string_view ClassName() const noexcept { return ErrorClassName(Class()); }

 private:
  std::string message_;
};

// Error classes with the constructors of their base, or with one fixed message. A class name
// and a base cannot stand in parentheses, so the arguments go in bare.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define INTEGRALE_ERROR_CLASS(Name, Base)                                   \
  class Name : public Base {                                                \
   public:                                                                  \
    using Base::Base;                                                       \
    ErrorClass Class() const noexcept override { return ErrorClass::Name; } \
  }

// An error class whose every object carries the one message Text.
#define INTEGRALE_FIXED_ERROR_CLASS(Name, Base, Text)                       \
  class Name : public Base {                                                \
   public:                                                                  \
    Name() : Base(Text) {}                                                  \
    ErrorClass Class() const noexcept override { return ErrorClass::Name; } \
  }
// NOLINTEND(bugprone-macro-parentheses)

INTEGRALE_ERROR_CLASS(EMathError, Exception);
INTEGRALE_ERROR_CLASS(EConvertError, Exception);

// The three arithmetic errors of the floating-point environment.
INTEGRALE_FIXED_ERROR_CLASS(EInvalidOp, EMathError, "Invalid floating point operation");
INTEGRALE_FIXED_ERROR_CLASS(EZeroDivide, EMathError, "Floating point division by zero");
INTEGRALE_FIXED_ERROR_CLASS(EOverflow, EMathError, "Floating point overflow");

// By hand: one fixed message of its own, and the constructor with a message for its one derived
// class, which neither macro gives.
class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() : Exception("Out of memory") {}
  ErrorClass Class() const noexcept override { return ErrorClass::EOutOfMemory; }

 protected:
  explicit EOutOfMemory(std::string message) : Exception(std::move(message)) {}
};

// A window-system resource refused: "Error creating window class", "Error creating window",
// "Error creating window device context" or "Out of system resources".
class EOutOfResources : public EOutOfMemory {
 public:
  explicit EOutOfResources(std::string message) : EOutOfMemory(std::move(message)) {}
  ErrorClass Class() const noexcept override { return ErrorClass::EOutOfResources; }
};

#undef INTEGRALE_FIXED_ERROR_CLASS
#undef INTEGRALE_ERROR_CLASS

}  // namespace integrale

// The error classes. Every failure is reported by throwing one of these; each carries the one
// message text that the error box shows (without the period the box appends).
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace integrale {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}

  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }
  // The class's own name, as the fatal error text shows it ("EZeroDivide").
  virtual std::string_view ClassName() const noexcept { return "Exception"; }

 private:
  std::string message_;
};

// A class name and a base class cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)

// An error class with the constructors of its base.
#define INTEGRALE_ERROR_CLASS(Name, Base)                                  \
  class Name : public Base {                                               \
   public:                                                                 \
    using Base::Base;                                                      \
    std::string_view ClassName() const noexcept override { return #Name; } \
  }

// An error class whose every object carries the one message Text.
#define INTEGRALE_FIXED_ERROR_CLASS(Name, Base, Text)                      \
  class Name : public Base {                                               \
   public:                                                                 \
    Name() : Base(Text) {}                                                 \
    std::string_view ClassName() const noexcept override { return #Name; } \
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
  std::string_view ClassName() const noexcept override { return "EOutOfMemory"; }

 protected:
  explicit EOutOfMemory(std::string message) : Exception(std::move(message)) {}
};

// A window-system resource refused: "Error creating window class", "Error creating window",
// "Error creating window device context" or "Out of system resources".
class EOutOfResources : public EOutOfMemory {
 public:
  explicit EOutOfResources(std::string message) : EOutOfMemory(std::move(message)) {}
  std::string_view ClassName() const noexcept override { return "EOutOfResources"; }
};

#undef INTEGRALE_FIXED_ERROR_CLASS
#undef INTEGRALE_ERROR_CLASS

}  // namespace integrale

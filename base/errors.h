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

// A class name cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define INTEGRALE_ERROR_CLASS(Name, Base)                                  \
  class Name : public Base {                                               \
   public:                                                                 \
    using Base::Base;                                                      \
    std::string_view ClassName() const noexcept override { return #Name; } \
  }
// NOLINTEND(bugprone-macro-parentheses)

INTEGRALE_ERROR_CLASS(EMathError, Exception);
INTEGRALE_ERROR_CLASS(EConvertError, Exception);

// The three arithmetic errors of the floating-point environment, each with its fixed message.
class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
  std::string_view ClassName() const noexcept override { return "EInvalidOp"; }
};

class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
  std::string_view ClassName() const noexcept override { return "EZeroDivide"; }
};

class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
  std::string_view ClassName() const noexcept override { return "EOverflow"; }
};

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

#undef INTEGRALE_ERROR_CLASS

}  // namespace integrale

/*
 * Both overloads end in one place, so the period is added alike.
 */
#include "commands/error_box_text.h"

namespace integrale {

std::string ErrorBoxText(const Exception& error) {
  return ErrorBoxText(error.Message());
}

std::string ErrorBoxText(std::string_view message) {
  return std::string(message) + ".";
}

}  // namespace integrale

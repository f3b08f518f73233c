#include "commands/error_box_text.h"

namespace integrale {

std::string ErrorBoxText(const Exception& error) {
  return error.Message() + ".";
}

}  // namespace integrale

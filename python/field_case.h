// One press of "Calcola" on five field texts, for the Python module: the three result texts, or
// the error the window would show, with its class, so that Python can raise the matching class.
#pragma once

#include <string>

#include "base/real.h"

namespace integrale {

struct FieldCase {
  std::string choice;    // Edit8
  std::string exponent;  // Edit1
  std::string lower;     // Edit3
  std::string upper;     // Edit4
  std::string steps;     // Edit5
};

struct FieldAnswer {
  bool ok = false;
  std::string closed;
  std::string open;
  std::string interpolated;
  std::string error_class;  // "EZeroDivide", …; "" when ok
  std::string error;        // the error box's text, "" when ok
  // The values behind the three texts, when ok: T and M as the window keeps them, and S as
  // its interpolated text is formatted from.
  Real closed_value = 0;
  Real open_value = 0;
  Real interpolated_value = 0;
};

// Runs Calculate on a fresh window's fields filled with the case. Catches every error, and
// leaves the floating-point environment clean after it, as the window's error reporting does.
FieldAnswer RunFieldCase(FieldCase input);

}  // namespace integrale

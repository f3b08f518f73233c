// A control's font as the window definition names it.
#pragma once

#include <string>

#include "platform/colors.h"

namespace integrale {

struct TFont {
  std::string Name = "MS Sans Serif";
  // Negative: the character height in pixels at 96 dpi, internal leading excluded.
  int Height = -13;
  TColor Color = clWindowText;
  bool Bold = false;
  bool Underline = false;

  bool operator==(const TFont&) const = default;
};

// The family that stands for "MS Sans Serif", which no Linux desktop has: an installed sans
// serif, Liberation Sans first as it keeps Arial's metrics, DejaVu Sans after it.
inline constexpr const char* kSansSerifSubstitutes[] = {"Liberation Sans", "DejaVu Sans"};

}  // namespace integrale

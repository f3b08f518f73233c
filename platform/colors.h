// The named colours of the window, as fixed 0xRRGGBB values: the window looks the same on any
// desktop theme, dark ones included.
#pragma once

#include <cstdint>

namespace integrale {

using TColor = std::uint32_t;

inline constexpr TColor clMaroon = 0x800000;
inline constexpr TColor clRed = 0xFF0000;
inline constexpr TColor clBlue = 0x0000FF;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clWindow = 0xFFFFFF;
inline constexpr TColor clWindowText = 0x000000;
inline constexpr TColor clBtnFace = 0xF0F0F0;
inline constexpr TColor clActiveBorder = 0xB4B4B4;

}  // namespace integrale

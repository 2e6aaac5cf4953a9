// SPDX-License-Identifier: MIT
#include "platform/system_colors.h"

#include <array>
#include <atomic>

namespace orvanta {

namespace {

constexpr Color Rgb(uint32_t red, uint32_t green, uint32_t blue) { return red | green << 8 | blue << 16; }

// Atomic entries: the test bench may refresh the table from the desktop on
// the window thread while a transition resolves a colour on its worker.
std::array<std::atomic<Color>, kSystemColorCount> system_colors{{
    {Rgb(192, 192, 192)},  //  0 scroll bar
    {Rgb(0, 128, 128)},    //  1 desktop background
    {Rgb(0, 0, 128)},      //  2 active caption
    {Rgb(128, 128, 128)},  //  3 inactive caption
    {Rgb(192, 192, 192)},  //  4 menu
    {Rgb(255, 255, 255)},  //  5 window
    {Rgb(0, 0, 0)},        //  6 window frame
    {Rgb(0, 0, 0)},        //  7 menu text
    {Rgb(0, 0, 0)},        //  8 window text
    {Rgb(255, 255, 255)},  //  9 caption text
    {Rgb(192, 192, 192)},  // 10 active border
    {Rgb(192, 192, 192)},  // 11 inactive border
    {Rgb(128, 128, 128)},  // 12 application workspace
    {Rgb(0, 0, 128)},      // 13 highlight
    {Rgb(255, 255, 255)},  // 14 highlight text
    {Rgb(192, 192, 192)},  // 15 button face
    {Rgb(128, 128, 128)},  // 16 button shadow
    {Rgb(128, 128, 128)},  // 17 grey text
    {Rgb(0, 0, 0)},        // 18 button text
    {Rgb(192, 192, 192)},  // 19 inactive caption text
    {Rgb(255, 255, 255)},  // 20 button highlight
    {Rgb(64, 64, 64)},     // 21 dark 3-D shadow
    {Rgb(223, 223, 223)},  // 22 3-D light
    {Rgb(0, 0, 0)},        // 23 tooltip text
    {Rgb(255, 255, 225)},  // 24 tooltip background
    {Rgb(180, 180, 180)},  // 25 unassigned
    {Rgb(0, 0, 255)},      // 26 hot-tracked item
    {Rgb(16, 132, 208)},   // 27 active caption gradient
    {Rgb(181, 181, 181)},  // 28 inactive caption gradient
    {Rgb(0, 0, 128)},      // 29 flat menu highlight
    {Rgb(192, 192, 192)},  // 30 flat menu bar
}};

bool IsSystemColorIndex(int index) { return index >= 0 && index < kSystemColorCount; }

}  // namespace

Color GetSysColor(int index) {
  return IsSystemColorIndex(index) ? system_colors[static_cast<std::size_t>(index)].load(std::memory_order_relaxed) : 0;
}

void SetSysColor(int index, Color color) {
  if (IsSystemColorIndex(index)) system_colors[static_cast<std::size_t>(index)].store(color, std::memory_order_relaxed);
}

Color ResolveColor(int32_t value) {
  if (value >= 0) return static_cast<Color>(value);
  return GetSysColor(static_cast<int>(static_cast<uint32_t>(value) & 0xFFu));
}

}  // namespace orvanta

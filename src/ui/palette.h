// The sixteen colours of the text screen, by the numbers COLOR takes: 0..7 for backgrounds and
// foregrounds, 8..15 the bright foregrounds (a foreground of 16 and more blinks).
#pragma once

namespace quill::ui {

enum Colour : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

}  // namespace quill::ui

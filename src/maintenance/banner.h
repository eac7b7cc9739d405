// The installer's banner: "YEWBOUGH INSTALLATION" in large letters, six lines of 206
// characters, that slides in from the right of the splash box and scrolls through it to the
// left, over and over.
#pragma once

#include <array>
#include <string>

#include "ui/console.h"

namespace quill::maintenance {

inline constexpr int kBannerLines = 6;
inline constexpr int kBannerLength = 206;

// The six lines: the letters' strokes shaded (lines 2 to 5), edged above and below with
// box-drawing characters (lines 1 and 6), blanks after them so that the banner scrolls out.
const std::array<std::string, kBannerLines>& BannerLines();

// Where the banner stands in its box.
struct BannerScroller {
  static constexpr int kLeftEdge = 3;
  static constexpr float kStepSeconds = 0.1f;
  int column = 25;
  int width = 51;
  int offset = 0;
  float lastStep = 0.0f;
};

// One step of the banner in rows `top` to `top` + 5, when at least 0.1 s have passed on the
// clock reading `now` since the last step (either way round midnight); otherwise nothing.
void ScrollBanner(ui::Console& console, BannerScroller& scroller, int top, float now);

}  // namespace quill::maintenance

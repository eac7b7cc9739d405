/*
 * Shows loading progress in a pop-up box and settles how many lines a load really produced. The
 * box saves the screen beneath it when constructed, fills as Show is called, and gives the screen
 * back only in Close, so each box needs that call.
 */
#include "screens/viewer_parts.h"

#include <algorithm>
#include <string>

#include "screens/line_painter.h"
#include "text/glyphs.h"
#include "text/text.h"
#include "ui/palette.h"

namespace quill {
namespace {

using enum ui::Colour;

// The bar fills columns 4 to 76, the box's whole interior.
constexpr int kProgressCells = 73;

}  // namespace

LinesParsedBox::LinesParsedBox(ui::Console& console, int middleRow, int lineCount)
    : console_(console),
      middleRow_(middleRow),
      linesPerCell_(std::max(lineCount / kProgressCells, 1)),
      done_(ui::Attribute(kLightRed, kDarkGrey)) {
  const int m = middleRow_;
  // Two columns and one row more than the box, so that the shadow is restored too.
  ui::SaveRegion(console_, 3, m, 79, m + 4, saved_);
  ui::DrawBox(console_, 3, m, 77, m + 3, {kWhite, kCyan});
  ui::DrawShadow(console_, 3, m, 77, m + 3, kDarkGrey, ui::kShadowRight);
  console_.PutText(m, 8, "Lines Parsed: ", ui::Attribute(kWhite, kCyan));
  const uint8_t scale = ui::Attribute(kBlack, kCyan);
  console_.PutText(m + 1, 4, "0%", scale);
  console_.PutText(m + 1, 6, text::Repeat(glyph::kMiddleDot, 33), scale);
  console_.PutText(m + 1, 39, "50%", scale);
  console_.PutText(m + 1, 42, text::Repeat(glyph::kMiddleDot, 31), scale);
  console_.PutText(m + 1, 73, "100%", scale);
  console_.PutText(m + 2, 4, text::Repeat(glyph::kDarkShade, kProgressCells),
                   ui::Attribute(kLightGrey, kDarkGrey));
}

void LinesParsedBox::Show(int shown) {
  console_.PutText(middleRow_, 22, text::Picture("####", shown), ui::Attribute(kYellow, kCyan));
  for (const int target = std::min(shown / linesPerCell_, kProgressCells); cells_ < target;
       ++cells_)
    console_.Poke(middleRow_ + 2, 4 + cells_, static_cast<uint8_t>(glyph::kFullBlock), done_);
}

void LinesParsedBox::Close() {
  console_.PutText(middleRow_ + 2, 4, text::Repeat(glyph::kFullBlock, kProgressCells), done_);
  ui::RestoreRegion(console_, 3, middleRow_, 79, middleRow_ + 4, saved_);
}

int LinesLoaded(library::LineStartTable& lineStarts, int found, int lineCount, int64_t textLength) {
  int lines = std::min(found, lineCount);
  const auto next = static_cast<std::size_t>(lines) + 1;
  // Text left after the last line found counts as one more line; an entry still 0 marks no start.
  if (lines < lineCount && lineStarts[next] >= 1 && lineStarts[next] <= textLength) {
    if (lineStarts.size() <= next + 1) lineStarts.resize(next + 2);
    lineStarts[next + 1] = static_cast<int32_t>(textLength + 2);
    ++lines;
  }
  return lines;
}

}  // namespace quill

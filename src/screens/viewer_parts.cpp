#include "screens/viewer_parts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "screens/line_painter.h"
#include "ui/glyphs.h"
#include "ui/input.h"
#include "ui/palette.h"
#include "ui/text.h"

namespace quill {
namespace {

using enum ui::Colour;

constexpr float kTrackRepeat = 0.18f;
constexpr int kProgressCells = 73;

}  // namespace

ui::ScreenInput ViewerWaitForInput(ui::Console& console, HeldButton& button,
                                   const std::function<void()>& idle) {
  const bool mouseActive = console.state().mouseActive;
  if (mouseActive) ui::MouseShow(console);
  if (button.held && mouseActive) {
    const float start = ui::Timer(console);
    for (;;) {
      int x = 0;
      int y = 0;
      const int buttons = ui::MouseStatus(console, x, y);
      if ((buttons & (ui::kLeftButton | ui::kRightButton)) == 0) break;
      const float now = ui::Timer(console);
      if (button.track ? std::fabs(now - start) >= kTrackRepeat : now != start) break;
      idle();
    }
  }
  if (mouseActive) ui::MouseHide(console);
  const ui::ScreenInput input = ui::WaitForKeyOrClick(
      console, {.reader = ui::KeyReader::Dos, .idle = idle, .clicked = ui::OneMainButton});
  button.held = input.key.empty();
  button.track = false;
  return input;
}

LinesParsedBox::LinesParsedBox(ui::Console& console, int middleRow, int lineCount)
    : console_(console),
      m_(middleRow),
      linesPerCell_(std::max(lineCount / kProgressCells, 1)),
      done_(ui::Attribute(kLightRed, kDarkGrey)) {
  const int m = m_;
  ui::SaveRegion(console_, 3, m, 79, m + 4, saved_);
  ui::DrawBox(console_, 3, m, 77, m + 3, kWhite, kCyan, 1, ui::kSingleLine);
  ui::DrawShadow(console_, 3, m, 77, m + 3, kDarkGrey, ui::kShadowRight);
  PutText(m, 8, "Lines Parsed: ", ui::Attribute(kWhite, kCyan));
  const uint8_t scale = ui::Attribute(kBlack, kCyan);
  PutText(m + 1, 4, "0%", scale);
  PutText(m + 1, 6, text::Repeat(glyph::kMiddleDot, 33), scale);
  PutText(m + 1, 39, "50%", scale);
  PutText(m + 1, 42, text::Repeat(glyph::kMiddleDot, 31), scale);
  PutText(m + 1, 73, "100%", scale);
  PutText(m + 2, 4, text::Repeat(glyph::kDarkShade, kProgressCells),
          ui::Attribute(kLightGrey, kDarkGrey));
}

void LinesParsedBox::Show(int shown) {
  PutText(m_, 22, text::Picture("####", shown), ui::Attribute(kYellow, kCyan));
  for (const int target = std::min(shown / linesPerCell_, kProgressCells); cells_ < target;
       ++cells_)
    console_.Poke(m_ + 2, 4 + cells_, static_cast<uint8_t>(glyph::kFullBlock), done_);
}

void LinesParsedBox::Close() {
  PutText(m_ + 2, 4, text::Repeat(glyph::kFullBlock, kProgressCells), done_);
  ui::RestoreRegion(console_, 3, m_, 79, m_ + 4, saved_);
}

void LinesParsedBox::PutText(int row, int column, std::string_view text, uint8_t attribute) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = column + static_cast<int>(i);
    if (c > 80) break;
    console_.Poke(row, c, static_cast<uint8_t>(text[i]), attribute);
  }
}

int LinesLoaded(library::LineStartTable& lineStarts, int found, int lineCount,
                int64_t textLength) {
  int lines = std::min(found, lineCount);
  const auto next = static_cast<std::size_t>(lines) + 1;
  if (lines < lineCount && lineStarts[next] >= 1 && lineStarts[next] <= textLength) {
    if (lineStarts.size() <= next + 1) lineStarts.resize(next + 2);
    lineStarts[next + 1] = static_cast<int32_t>(textLength + 2);
    ++lines;
  }
  return lines;
}

int FindLineHolding(library::RecordStore& store, ProgramState& state,
                    const library::LineStartTable& lineStarts, int first, int last,
                    std::string_view upperText) {
  if (upperText.empty()) return 0;
  for (int line = first; line <= last; ++line) {
    const std::string upper =
        text::UpperCase(ExpandTabs(library::GetLine(store, state, lineStarts, line)));
    if (upper.find(upperText) != std::string::npos) return line;
  }
  return 0;
}

}  // namespace quill

/*
 * Moves a window of screen rows over a range of stored text lines, and handles its keys, wheel,
 * find, clipboard copy and scroll bar. The state shared by these methods is the range, the line on
 * the top row and the first column. Jumps and page moves go through ShowFrom, which repaints the
 * rows with the caller's painter, while single-line moves shift the screen and paint one row. Both
 * then call UpdateThumb, which redraws the track only when the thumb's end moves. SetRange draws
 * nothing, so ShowFirstPage has to follow it to paint the new range and measure its thumb.
 */
#include "screens/text_window.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "screens/line_painter.h"
#include "text/cp437.h"
#include "text/glyphs.h"
#include "text/text.h"
#include "ui/draw.h"
#include "ui/find_box.h"
#include "ui/input.h"
#include "ui/palette.h"

namespace quill {
namespace {

using enum ui::Colour;

constexpr int kLastFirstColumn = 249;
constexpr float kNoticeSeconds = 3.0f;
constexpr float kCopyNoticeSeconds = 1.0f;

constexpr std::string_view kNotFound = " Sorry, no other occurences of your query found";

}  // namespace

// Both ends of a zone count as inside it; where zones overlap, the earlier one in the span wins.
int KeyAt(std::span<const ClickZone> zones, int column) {
  for (const ClickZone& zone : zones)
    if (zone.first <= column && column <= zone.last) return zone.key;
  return 0;
}

// The console and the line-start table are held by reference and must outlive the window; `what`
// is copied.
TextWindow::TextWindow(ui::Console& console, const library::LineStartTable& lineStarts,
                       Layout layout, RowPainter paint, std::string_view what)
    : console_(console),
      state_(console.state()),
      store_(console.machine().xms),
      lineStarts_(lineStarts),
      layout_(layout),
      paint_(std::move(paint)),
      what_(what) {}

void TextWindow::SetRange(int first, int last) {
  first_ = first;
  // An empty range is stored as last = first - 1, however far below `first` the caller's `last`
  // lies: 5 to 2 becomes 5 to 4, so Length() is 0 and not negative.
  last_ = std::max(last, first - 1);
  topLine_ = first;
}

int TextWindow::LastShown() const { return std::min(topLine_ + layout_.rows - 1, last_); }

void TextWindow::ShowFirstPage() {
  firstColumn_ = 1;
  ShowFrom(first_);
  // With 20 rows over 100 lines the first page gives 20 * 19 / 100 = 3, so the thumb is 4 rows
  // long. A range that fits the window gives 19 and fills the track.
  thumbLength_ = ThumbPosition() + 1;
  // Forced, because the length may have changed while the thumb's end stayed on the same row.
  UpdateThumb(true);
}

void TextWindow::ShowFrom(int line) {
  topLine_ = std::max(line, first_);
  // Lines past the range's end go to the painter too, which blanks those rows and so clears what
  // the previous page left there.
  for (int i = 0; i < layout_.rows; ++i) paint_(layout_.top + i, topLine_ + i);
  UpdateThumb();
}

bool TextWindow::Act(int code) {
  switch (code) {
    case ui::key::kDown: LineDown(); break;
    case ui::key::kUp: LineUp(); break;
    case ui::key::kPageDown: PageDown(); break;
    case ui::key::kPageUp: PageUp(); break;
    // Home works in two steps: a window shifted sideways first returns to column 1 on the same
    // lines, and only from column 1 does it jump to the first line.
    case ui::key::kHome:
      if (firstColumn_ == 1) {
        ShowFrom(first_);
      } else {
        firstColumn_ = 1;
        Redraw();
      }
      break;
    case ui::key::kEnd: ShowFrom(std::max(first_, last_ - layout_.rows + 1)); break;
    case ui::key::kRight:
    case ui::key::kLeft:
    case ui::key::kCtrlRight:
    case ui::key::kCtrlLeft: {
      const int step = code == ui::key::kRight || code == ui::key::kLeft ? 1 : layout_.width;
      const int sign = code == ui::key::kRight || code == ui::key::kCtrlRight ? 1 : -1;
      firstColumn_ = std::clamp(firstColumn_ + sign * step, 1, kLastFirstColumn);
      Redraw();
      break;
    }
    case ui::key::kCtrlInsert: CopyToClipboard(); break;
    default: return false;
  }
  return true;
}

void TextWindow::LineDown() {
  if (LastShown() >= last_) return;
  int up = 1;
  ui::ScrollRegion(console_, up, 1, layout_.top, layout_.left, bottomRow(),
                   layout_.left + layout_.width - 1, state_.colours.text, state_.colours.textBack);
  // topLine_ must move before the paint, since LastShown() is worked out from it and has to name
  // the line just uncovered.
  ++topLine_;
  paint_(bottomRow(), LastShown());
  UpdateThumb();
}

void TextWindow::LineUp() {
  if (topLine_ <= first_) return;
  int down = 0;
  ui::ScrollRegion(console_, down, 1, layout_.top, layout_.left, bottomRow(),
                   layout_.left + layout_.width - 1, state_.colours.text, state_.colours.textBack);
  --topLine_;
  paint_(layout_.top, topLine_);
  UpdateThumb();
}

void TextWindow::PageDown() {
  if (LastShown() >= last_) return;
  ShowFrom(std::min(LastShown() + 1, std::max(first_, last_ - layout_.rows + 1)));
}

// Nothing while the whole range fits in the window or its first line is on the top row.
void TextWindow::PageUp() {
  if (Length() <= layout_.rows || topLine_ <= first_) return;
  ShowFrom(std::max(first_, topLine_ - layout_.rows));
}

void TextWindow::Find(const ui::EntryFieldOptions& field) {
  ui::FindBox box(console_, " Find Text: ");
  findText_ = text::UpperCase(text::TrimRight(box.Ask(findText_, field)));

  // The search starts below the top row, so after a hit, which becomes the top line, the same text
  // finds the next one. It doesn't wrap round to the range's start.
  const int found = FindLine(topLine_ + 1, findText_);
  if (found != 0) {
    box.Restore();
    ShowFrom(found);
    // Blue stands in when the text background is already red, so that the lit row still stands
    // out.
    const int background = state_.colours.textBack == kRed ? kBlue : kRed;
    console_.PutText(
        layout_.top, layout_.left,
        text::PadRight(text::Mid(Line(found), firstColumn_, layout_.width), layout_.width),
        ui::Attribute(kWhite, background));
    return;
  }

  // A failed search forgets the text, so the next find box is offered an empty one.
  findText_.clear();
  box.ShowNotice(kNotFound);
  ui::Pause(console_, kNoticeSeconds);
  ui::FlushKeys(console_);
  box.Restore();
}

void TextWindow::CopyToClipboard() {
  std::string utf8;
  for (int line = first_; line <= last_; ++line) {
    // Reads the stored line directly and not through Line(), so tabs reach the clipboard as tabs.
    for (const char c : library::GetLine(store_, state_, lineStarts_, line)) {
      // A plain char may be signed, and bytes from 0x80 up would then compare as negative and pass
      // for ASCII. Code 0x82, é in code page 437, goes out as the two bytes C3 A9.
      const auto code = static_cast<uint8_t>(c);
      if (code < 0x80) {
        utf8 += c;
      } else {
        text::AppendUtf8(utf8, text::Cp437ToUnicode(code));
      }
    }
    utf8 += '\n';
  }
  console_.machine().host().CopyToClipboard(utf8);
  ui::FindBox box(console_, "");
  box.ShowNotice(" The " + what_ + " is on the clipboard (" +
                 std::to_string(std::max(Length(), 0)) + " lines)");
  ui::Pause(console_, kCopyNoticeSeconds);
  box.Restore();
}

bool TextWindow::Wheel(const ui::ScreenInput& input) {
  if (input.wheel == 0) return false;
  for (int i = 0; i < std::abs(input.wheel) * ui::kWheelLines; ++i) {
    if (input.wheel > 0) {
      LineDown();
    } else {
      LineUp();
    }
  }
  // True even when the window is already at an end and nothing moved: the turn has been used up.
  return true;
}

std::string TextWindow::Line(int line) {
  // Tabs are expanded here so that find and the lit row count columns as firstColumn_ does.
  return ExpandTabs(library::GetLine(store_, state_, lineStarts_, line));
}

// The first line from `from` to the range's last whose text, in capitals, holds `upperText`;
// 0 when none does (an empty text never matches).
int TextWindow::FindLine(int from, std::string_view upperText) {
  if (upperText.empty()) return 0;
  for (int line = from; line <= last_; ++line)
    if (text::UpperCase(Line(line)).find(upperText) != std::string::npos) return line;
  return 0;
}

// How far down the range the window's bottom row is, in track rows.
int TextWindow::ThumbPosition() const {
  if (Length() <= 0) return 0;
  // Multiplied before dividing, in 64 bits, so that the fraction isn't lost and a long range can't
  // overflow. On the last page the result is rows - 1, the bottom of the track.
  return static_cast<int>(int64_t{LastShown() - first_ + 1} * (layout_.rows - 1) / Length());
}

// Held at the window's top row, so a thumb longer than the space above its end doesn't run over
// the arrow.
int TextWindow::ThumbTop() const { return std::max(layout_.top, ThumbBottom() - thumbLength_ + 1); }

void TextWindow::UpdateThumb(bool force) {
  const int position = ThumbPosition();
  if (!force && position == thumbPosition_) return;
  thumbPosition_ = position;
  DrawTrack();
}

void TextWindow::DrawTrack() {
  if (scrollColumn_ == 0) return;
  const uint8_t track = ui::Attribute(kBlack, kLightGrey);
  const uint8_t thumb = ui::Attribute(kWhite, kLightGrey);
  const bool empty = Length() <= 0;
  for (int row = layout_.top; row <= bottomRow(); ++row) {
    const bool onThumb = !empty && row >= ThumbTop() && row <= ThumbBottom();
    console_.Poke(row, scrollColumn_,
                  static_cast<uint8_t>(onThumb ? glyph::kFullBlock : glyph::kLightShade),
                  onThumb ? thumb : track);
  }
}

void TextWindow::DragThumb(int row, const std::function<void()>& paged,
                           const std::function<void()>& idle) {
  ui::DragThumb(
      console_, row, [this] { return ThumbTop(); },
      [&](int direction) {
        const int before = topLine_;
        if (direction > 0) {
          PageDown();
        } else {
          PageUp();
        }
        paged();
        // Tells the drag loop whether the page really moved; at either end of the range it did
        // not.
        return topLine_ != before;
      },
      idle);
  LetGo();
}

ui::ScreenInput TextWindow::WaitForInput(const std::function<void()>& idle) {
  const bool mouseActive = state_.mouseActive;
  if (mouseActive) ui::MouseShow(console_);
  repeat_.Wait(console_, idle);
  if (mouseActive) ui::MouseHide(console_);
  const ui::ScreenInput input = ui::WaitForKeyOrClick(
      console_,
      {.reader = ui::KeyReader::Dos, .idle = idle, .clicked = ui::OneMainButton, .wheel = true});
  if (input.wheel != 0) {
    repeat_.Stop();
  } else if (input.key.empty()) {
    // A click is first taken as one off the track; ScrollBarKey changes that through HoldOnTrack
    // once the row proves to be on it. A key or a wheel turn ends the repeat instead.
    repeat_.Clicked(false);
  } else {
    repeat_.Stop();
  }
  return input;
}

int TextWindow::ScrollBarKey(int y) {
  if (y == layout_.top - 1) return ui::key::kUp;
  if (y == bottomRow() + 1) return ui::key::kDown;
  if (y < layout_.top || y > bottomRow()) return 0;
  // The thumb is tested before the track is held, so pressing it doesn't start the track's paging
  // repeat. An empty range has no thumb to press.
  if (Length() > 0 && ThumbTop() <= y && y <= ThumbBottom()) return kOnThumb;
  HoldOnTrack();
  return y > ThumbBottom() ? ui::key::kPageDown : ui::key::kPageUp;
}

}  // namespace quill

// The scrolling text window of the source viewer and the tutorial viewer: a window of screen
// rows over a range of lines held in the text store (a whole snippet, or the tutorial's current
// frame). It keeps the line on its top row and the first column shown, moves by lines and by
// pages, finds a text and shows the line that holds it, keeps the thumb of its scroll bar, and
// waits for the next key or click with the repeat of a held button. The viewer around it paints
// the rows (each in its own colours), draws the scroll bar's arrows and keeps its own keys.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "library/record_store.h"
#include "ui/console.h"
#include "ui/screen_input.h"
#include "ui/scroll_mouse.h"
#include "ui/text_entry.h"

namespace quill {

// A stretch of one screen row that acts as a key when clicked: columns `first` to `last`. A
// zone with a label is a button drawn at `first`: a blank, the label (a tilde marks a hot key
// and takes no column), a blank.
struct ClickZone {
  int first;
  int last;
  int key;
  std::string_view label = {};
};

// The zone of a button with `label` drawn at `column`.
constexpr ClickZone ButtonZone(int column, std::string_view label, int key) {
  int shown = 0;
  for (const char c : label) shown += c == '~' ? 0 : 1;
  return {column, column + shown + 1, key, label};
}

// The key of the zone that holds `column`; 0 when none does.
int KeyAt(std::span<const ClickZone> zones, int column);

class TextWindow {
 public:
  // The window's rows `top` to `top + rows - 1`, `width` columns of text from `left`.
  struct Layout {
    int top;
    int rows;
    int left;
    int width;
  };
  // Paints `line` on screen row `row` from the first column shown; a line outside the range
  // paints the row blank.
  using RowPainter = std::function<void(int row, int line)>;

  // `what` names the range in the copy's notice ("snippet", "frame").
  TextWindow(ui::Console& console, const library::LineStartTable& lineStarts, Layout layout,
             RowPainter paint, std::string_view what);

  // The lines `first` to `last` (none when `last` < `first`); nothing is drawn.
  void SetRange(int first, int last);
  // A new width (the tutorial's frames on or off); nothing is drawn.
  void SetWidth(int width) { layout_.width = width; }

  int first() const { return first_; }
  int last() const { return last_; }
  int rows() const { return layout_.rows; }
  int width() const { return layout_.width; }
  int topRow() const { return layout_.top; }
  int bottomRow() const { return layout_.top + layout_.rows - 1; }
  int topLine() const { return topLine_; }
  int firstColumn() const { return firstColumn_; }
  // The line on the bottom row, or the last line of a range that ends above it; first() - 1
  // while no line is shown.
  int LastShown() const;
  int Length() const { return last_ - first_ + 1; }

  // The range's first page from column 1, and the thumb measured from it.
  void ShowFirstPage();
  // The window with `line` (at least the range's first) on its top row.
  void ShowFrom(int line);
  void Redraw() { ShowFrom(topLine_); }

  // The window's own keys: ↑ ↓ PgUp PgDn Home End ← → Ctrl+← Ctrl+→, and Ctrl+Ins (the copy
  // to the clipboard). False for any other key.
  bool Act(int code);
  void LineDown();
  void LineUp();
  void PageDown();
  void PageUp();

  // Asks for a find text in the find box and, from the window's second line to the range's
  // last, shows the first line holding it on the top row, lit; otherwise says so for a while.
  // The text is kept, so the next find goes on from there.
  void Find(const ui::EntryFieldOptions& field);
  // Puts the range's lines on the desktop's clipboard (as UTF-8, each ending in a line feed)
  // and says so over the window for a moment.
  void CopyToClipboard();
  // A turn of the wheel in `input` scrolls three lines a notch; false when it holds none.
  bool Wheel(const ui::ScreenInput& input);

  // The scroll bar's track in `column` beside the window's rows (0: none). The thumb is as
  // many rows long as the range's first page made it and ends on the row that tells how far
  // down the range the window's bottom row is; a range without lines has no thumb.
  void SetScrollColumn(int column) { scrollColumn_ = column; }
  // Redraws the track when the thumb's end has moved, or always with `force`.
  void UpdateThumb(bool force = false);
  int ThumbTop() const;
  int ThumbBottom() const { return layout_.top + thumbPosition_; }
  // A press on the thumb at `row`: while the button stays down the window pages towards the
  // pointer; `paged` runs after every page (the viewer's indicator), `idle` meanwhile.
  void DragThumb(int row, const std::function<void()>& paged, const std::function<void()>& idle);

  // The next key or main button. While a button stays down from the last click the wait ends
  // at once for the next repeat (on the scroll track after the track's repeat delay, elsewhere
  // on the next timer tick); `idle` (the title's sweep) runs meanwhile.
  ui::ScreenInput WaitForInput(const std::function<void()>& idle);
  // The last click fell on the scroll track: its repeat waits the track's delay.
  void HoldOnTrack() { repeat_.Clicked(true); }
  // The last click is done with: the next wait waits for new input.
  void LetGo() { repeat_.Stop(); }

  // What a click at row `y` in the scroll-bar column does, with the arrows on the rows above
  // and below the window: ↑, ↓, PgUp or PgDn (a track click, which repeats with the track's
  // delay), kOnThumb on any row of the thumb, or 0 off the bar.
  static constexpr int kOnThumb = -1000;
  int ScrollBarKey(int y);

 private:
  std::string Line(int line);
  int FindLine(int from, std::string_view upperText);
  int ThumbPosition() const;
  void DrawTrack();

  ui::Console& console_;
  ProgramState& state_;
  library::RecordStore store_;
  const library::LineStartTable& lineStarts_;
  Layout layout_;
  RowPainter paint_;
  const std::string what_;

  int first_ = 1;
  int last_ = 0;
  int topLine_ = 1;
  int firstColumn_ = 1;
  std::string findText_;

  int scrollColumn_ = 0;
  int thumbLength_ = 1;
  int thumbPosition_ = -1;  // the thumb's end, in rows below the window's top, when last drawn

  ui::ButtonRepeat repeat_;
};

}  // namespace quill

// What the tutorial viewer and the source viewer do alike: the wait for a key or a click with
// the held-button repeat, the "Lines Parsed" box while a text loads, and the search for a
// line holding the find text.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "library/record_store.h"
#include "ui/console.h"
#include "ui/draw.h"
#include "ui/screen_input.h"

namespace quill {

// The two flags a viewer keeps between waits: whether the last input was a click (the button
// may still be down), and whether it fell on the scroll track (which repeats more slowly).
struct HeldButton {
  bool held = false;
  bool track = false;
};

// While a button stays down from the last click the wait ends at once for the next repeat
// (on the track, after the repeat delay; elsewhere on the next timer tick); otherwise it waits
// for a key or one main button, with `idle` (the title's sweep) running meanwhile.
ui::ScreenInput ViewerWaitForInput(ui::Console& console, HeldButton& button,
                                   const std::function<void()>& idle);

// The box with the count of lines parsed and the bar of cells under its 0%..100% scale,
// around `middleRow`; the screen under it comes back on Close.
class LinesParsedBox {
 public:
  LinesParsedBox(ui::Console& console, int middleRow, int lineCount);
  // The count shown and the cells lit so far for `shown` lines.
  void Show(int shown);
  // The bar full, then the screen under the box again.
  void Close();

 private:
  void PutText(int row, int column, std::string_view text, uint8_t attribute);

  ui::Console& console_;
  int m_;
  int linesPerCell_;
  int cells_ = 0;
  uint8_t done_;
  ui::RegionBuffer saved_;
};

// The lines a load has for a text of `lineCount` lines after `found` terminators in its
// `textLength` bytes: bytes after the last terminator count as one more line, as if a
// terminator followed them, and get their end in `lineStarts`.
int LinesLoaded(library::LineStartTable& lineStarts, int found, int lineCount,
                int64_t textLength);

// The first line from `first` to `last` whose tab-expanded text, in capitals, holds `upperText`;
// 0 when none does.
int FindLineHolding(library::RecordStore& store, ProgramState& state,
                    const library::LineStartTable& lineStarts, int first, int last,
                    std::string_view upperText);

}  // namespace quill

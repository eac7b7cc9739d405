// What the tutorial viewer and the source viewer do alike while a text loads: the "Lines
// Parsed" box and the count of the lines loaded. (Their text window is screens/text_window.h.)
#pragma once

#include <cstdint>
#include <string_view>

#include "library/record_store.h"
#include "ui/console.h"
#include "ui/draw.h"

namespace quill {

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
  ui::Console& console_;
  int middleRow_;
  int linesPerCell_;
  int cells_ = 0;
  uint8_t done_;
  ui::RegionBuffer saved_;
};

// The lines a load has for a text of `lineCount` lines after `found` terminators in its
// `textLength` bytes: bytes after the last terminator count as one more line, as if a
// terminator followed them, and get their end in `lineStarts`.
int LinesLoaded(library::LineStartTable& lineStarts, int found, int lineCount, int64_t textLength);

}  // namespace quill

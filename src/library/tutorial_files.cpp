/*
 * Reads an article's frame table and works out which of the article's lines a frame shows. The
 * table is parsed from the first lines; choosing the first frame, stepping and finding a range
 * then need only the table and the line count.
 */
#include "library/tutorial_files.h"

#include <algorithm>

#include "text/text.h"

namespace quill::library {

std::string Frame::Characters(int first, int last) const {
  return text::PadRight(text::Mid(line, first, last - first + 1), last - first + 1);
}

Frame ParseFrame(std::string_view line) {
  Frame frame;
  frame.line = text::Left(line, kFrameLineWidth);
  if (!frame.line.empty()) frame.kind = static_cast<unsigned char>(frame.line[0]);
  frame.start = static_cast<int>(text::Val(text::Mid(frame.line, 2, 4)));
  frame.length = static_cast<int>(text::Val(text::Mid(frame.line, 6, 4)));
  return frame;
}

bool IsFrameLine(std::string_view line) {
  // Where char is signed, characters above 127 would be negative without the cast and pass as
  // frame lines.
  return !line.empty() && static_cast<unsigned char>(line[0]) <= kHeadingKind;
}

FrameTable ReadFrameTable(const std::function<std::string(int)>& line, int lineCount) {
  FrameTable table;
  int n = 1;
  for (; n <= std::min(lineCount, kMaxFrames); ++n) {
    const std::string text = line(n);
    if (!IsFrameLine(text)) break;
    table.frames.push_back(ParseFrame(text));
  }
  // The line after the table is the title, also when the table holds all 50 frames.
  if (n <= lineCount) table.title = text::TrimRight(line(n));
  return table;
}

int FirstFrame(const FrameTable& table) {
  for (int n = 1; n <= table.Count(); ++n) {
    if (table.At(n).HasLength()) return n;
  }
  return 0;
}

int StepFrame(const FrameTable& table, int current, int direction) {
  const int count = table.Count();
  if (count < 2 || current < 1 || current > count) return current;
  int n = current;
  // Coming back to the current frame ends the loop, so it stops even when no frame has a length.
  for (;;) {
    n += direction < 0 ? -1 : 1;
    if (n > count) n = 1;
    if (n < 1) n = count;
    if (n == current || table.At(n).HasLength()) return n;
  }
}

FrameRange RangeOf(const FrameTable& table, int frame, int lineCount) {
  if (frame < 1 || frame > table.Count()) return {1, 0};
  const Frame& f = table.At(frame);
  const int before = table.Count() + f.start;
  FrameRange range;
  range.firstLine = before + 1;
  range.lastLine = f.HasLength() ? std::min(before + f.length, lineCount) : before;
  return range;
}

}  // namespace quill::library

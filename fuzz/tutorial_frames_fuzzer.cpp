// The frame table of a tutorial article on arbitrary article text (lines ended by the
// terminator byte 227, as in a ".TUT" file).
//
// Properties: the table holds at most 50 frames, the article's leading frame lines, each cut
// to 80 characters; the title is the line after them; the first frame shown and every step
// land on a frame with a length (or stay where no other has one), and a step forward undone
// by a step back returns to the frame; no frame's lines run past the article's end or number
// more than its length.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "library/tutorial_files.h"

namespace {

using namespace quill::library;

constexpr char kTerminator = '\xE3';

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find(kTerminator, start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::vector<std::string> lines = Lines(std::string_view(reinterpret_cast<const char*>(data), size));
  const int lineCount = static_cast<int>(lines.size());
  int asked = 0;
  const FrameTable table = ReadFrameTable(
      [&](int n) {
        FUZZ_CHECK(n >= 1 && n <= lineCount);
        ++asked;
        return lines[static_cast<std::size_t>(n - 1)];
      },
      lineCount);
  FUZZ_CHECK(asked <= kMaxFrames + 1);

  const int count = table.Count();
  FUZZ_CHECK(count >= 0 && count <= kMaxFrames && count <= lineCount);
  for (int n = 1; n <= count; ++n) {
    const Frame& frame = table.At(n);
    const std::string& line = lines[static_cast<std::size_t>(n - 1)];
    FUZZ_CHECK(IsFrameLine(line));
    FUZZ_CHECK(frame.line == line.substr(0, kFrameLineWidth));
    FUZZ_CHECK(frame.Characters(3, 12).size() == 10);
  }
  if (count < lineCount && count < kMaxFrames) FUZZ_CHECK(!IsFrameLine(lines[static_cast<std::size_t>(count)]));
  if (count < lineCount) {
    std::string title = lines[static_cast<std::size_t>(count)];
    while (!title.empty() && title.back() == ' ') title.pop_back();
    FUZZ_CHECK(table.title == title);
  }

  const int first = FirstFrame(table);
  FUZZ_CHECK(first >= 0 && first <= count);
  if (first > 0) FUZZ_CHECK(table.At(first).HasLength());
  for (int n = 1; n <= count; ++n) {
    for (const int direction : {1, -1}) {
      const int next = StepFrame(table, n, direction);
      FUZZ_CHECK(next >= 1 && next <= count);
      FUZZ_CHECK(next == n || table.At(next).HasLength());
      if (table.At(n).HasLength()) FUZZ_CHECK(StepFrame(table, next, -direction) == n);
    }
    const FrameRange range = RangeOf(table, n, lineCount);
    FUZZ_CHECK(range.Lines() >= 0 && range.Lines() <= std::max(table.At(n).length, 0));
    if (range.Lines() > 0) FUZZ_CHECK(range.lastLine <= lineCount);
  }
  FUZZ_CHECK(RangeOf(table, 0, lineCount).Lines() == 0);
  FUZZ_CHECK(RangeOf(table, count + 1, lineCount).Lines() == 0);
  return 0;
}

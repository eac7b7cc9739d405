// Tutorial files: a ".TUT" text file with the articles' lines back to back (every line ends
// with the terminator byte 227) and a ".TDX" index of 78-byte records in the layout of a
// packet index, one per article.
//
// An article is a frame table followed by its body. The frame table is the article's first
// lines, as long as a line's first character has a code of 2 or less, at most 50 of them.
// A frame line holds its kind (character 1; 2 marks a heading), its start (characters 2 to 5,
// the number of body lines before the frame) and its length (characters 6 to 9, 0 for a
// heading without text of its own), then its title from character 10. The first body line is
// the article's title.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::library {

inline constexpr int kMaxFrames = 50;
// The tutorial viewer's table of line starts has entries 0 to 6,000.
inline constexpr int kMaxArticleLines = 5999;
inline constexpr std::size_t kArticleLineStartEntries = 6001;
// Only the first 80 characters of a frame line are kept.
inline constexpr int kFrameLineWidth = 80;
inline constexpr int kHeadingKind = 2;

struct Frame {
  std::string line;  // the frame-table line, at most 80 characters
  int kind = 0;
  int start = 0;   // body lines before the frame's first line
  int length = 0;  // 0: a heading that cannot be shown

  bool HasLength() const { return length > 0; }
  bool IsHeading() const { return kind == kHeadingKind; }
  // Characters first to last (from 1) of the line, padded with blanks to that width.
  std::string Characters(int first, int last) const;
};

// A frame line's fields; start and length that are not numbers read as 0.
Frame ParseFrame(std::string_view line);

// Whether an article line belongs to the frame table by its first character. An empty line
// has no first character and starts the body.
bool IsFrameLine(std::string_view line);

struct FrameTable {
  std::vector<Frame> frames;  // frame 1 is frames[0]
  std::string title;          // the first body line, trailing blanks removed

  int Count() const { return static_cast<int>(frames.size()); }
  // Frame n, from 1.
  const Frame& At(int n) const { return frames[static_cast<std::size_t>(n - 1)]; }
};

// Reads the frame table of an article of `lineCount` lines through `line` (article line n,
// from 1, without its terminator).
FrameTable ReadFrameTable(const std::function<std::string(int)>& line, int lineCount);

// The frame shown first: the first one that has a length; 0 when there is none.
int FirstFrame(const FrameTable& table);

// The next (direction +1) or previous (-1) frame from `current`, wrapping at both ends and
// stepping over frames without a length. The current frame stays when no other one has a
// length.
int StepFrame(const FrameTable& table, int current, int direction);

// The article lines a frame shows: firstLine to lastLine, empty when lastLine < firstLine.
// A frame that runs past the article's last line ends there.
struct FrameRange {
  int firstLine = 1;
  int lastLine = 0;
  int Lines() const { return lastLine >= firstLine ? lastLine - firstLine + 1 : 0; }
};
FrameRange RangeOf(const FrameTable& table, int frame, int lineCount);

}  // namespace quill::library

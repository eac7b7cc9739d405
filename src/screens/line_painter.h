// The source viewer's colouring of one snippet line: which part of the 74 shown columns is
// code, which is a comment and which is a metacommand. Pure: a line in, colour runs out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill {

// The window's width in characters.
inline constexpr int kViewerTextWidth = 74;

// The three foregrounds the painter chooses from (the scheme's colourText, colourLabel and
// colourNotice).
struct PaintColours {
  int text = 7;
  int comment = 15;
  int notice = 14;
};

// A stretch of shown characters in one foreground.
struct ColourRun {
  std::string text;
  int foreground = 0;
  friend bool operator==(const ColourRun&, const ColourRun&) = default;
};

// Every tab becomes four blanks, one after the other from the left (no tab stops).
std::string ExpandTabs(std::string_view line);

// The 74 columns of a tab-expanded line shown from character `firstColumn` (from 1) on, cut
// or padded with blanks, as runs of one colour each (together exactly 74 characters):
// - a whole-line comment (REM or an apostrophe first) in the comment colour;
// - a $INCLUDE: metacommand behind an apostrophe or REM in the notice colour (but never in a
//   line that also holds PRINT);
// - a line holding a form feed as a row of dashes;
// - otherwise a comment that starts inside the line (an apostrophe, or a semicolon when
//   `codeOf` names ASM, that is not inside a string) in the comment colour from its start;
//   no such comment is looked for when `codeOf` names TEXT.
std::vector<ColourRun> PaintLine(std::string_view line, int firstColumn, std::string_view codeOf,
                                 const PaintColours& colours);

}  // namespace quill

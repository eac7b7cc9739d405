/*
 * Draws a banner in large letters and moves it across the screen one column per step. The art is
 * built once from a table of letter shapes, shaded row by row and edged above and below, and later
 * calls share it. The caller keeps the scroller state and calls repeatedly with the current time.
 * Steps that are due first slide the text in from the right, then move a window along it, and
 * start over at its end.
 */
#include "maintenance/banner.h"

#include <cmath>
#include <string_view>

#include "text/glyphs.h"
#include "text/text.h"
#include "ui/palette.h"

namespace quill::maintenance {

namespace {

// The letters, four rows each; '#' is a stroke.
struct Letter {
  char name;
  std::array<std::string_view, 4> rows;
};

// The four rows of a letter must be equally wide, or the letters after it no longer line up. A
// character of kWords without an entry here becomes a gap, as the space does.
constexpr std::array<Letter, 14> kLetters = {{
    {'A', {" ### ", "#   #", "#####", "#   #"}},
    {'B', {"#### ", "#### ", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#### ", "#####"}},
    {'G', {" ####", "#    ", "#  ##", " ### "}},
    {'H', {"#   #", "#####", "#   #", "#   #"}},
    {'I', {"###", " # ", " # ", "###"}},
    {'L', {"#    ", "#    ", "#    ", "#####"}},
    {'N', {"#   #", "##  #", "#  ##", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", " ### "}},
    {'S', {" ####", "##   ", "   ##", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", " ### "}},
    {'W', {"#   #", "# # #", "## ##", "#   #"}},
    {'Y', {"#   #", " # # ", "  #  ", "  #  "}},
}};

constexpr std::string_view kWords = "YEWBOUGH INSTALLATION";
constexpr int kLeadingBlanks = 2;
constexpr int kWordGap = 4;

// The shade of each stroke row, darkest at the top.
constexpr std::array<char, 4> kShades = {glyph::kFullBlock, glyph::kDarkShade, glyph::kMediumShade,
                                         glyph::kLightShade};

const Letter* Find(char c) {
  for (const Letter& letter : kLetters) {
    if (letter.name == c) return &letter;
  }
  return nullptr;
}

// An edge above or below a row of strokes: each run of strokes gets a corner at each end and
// a line between them.
std::string Edge(const std::string& strokes, char left, char right) {
  // The strokes "## #" give a left corner, a right corner, a blank and a plain line: a single
  // stroke is both first and last, so it gets no corner.
  std::string edge(strokes.size(), ' ');
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    if (strokes[i] != '#') continue;
    const bool first = i == 0 || strokes[i - 1] != '#';
    const bool last = i + 1 == strokes.size() || strokes[i + 1] != '#';
    edge[i] = first && !last ? left : last && !first ? right : glyph::kHorizontal;
  }
  return edge;
}

std::array<std::string, kBannerLines> BuildBanner() {
  std::array<std::string, 4> strokes;
  for (std::string& row : strokes) row = text::Spaces(kLeadingBlanks);
  for (const char c : kWords) {
    const Letter* letter = Find(c);
    for (std::size_t r = 0; r < strokes.size(); ++r) {
      // The blank after each letter keeps neighbouring strokes apart, so Edge sees them as
      // separate runs.
      strokes[r] += letter != nullptr ? std::string(letter->rows[r]) + " " : text::Spaces(kWordGap);
    }
  }
  std::array<std::string, kBannerLines> lines;
  lines[0] = Edge(strokes[0], glyph::kTopLeft, glyph::kTopRight);
  for (std::size_t r = 0; r < strokes.size(); ++r) {
    std::string& line = lines[r + 1];
    line = strokes[r];
    for (char& cell : line) {
      if (cell == '#') cell = kShades[r];
    }
  }
  // Edge looks for '#', which the shading has replaced in the finished lines, so it is given the
  // untouched strokes.
  lines[5] = Edge(strokes[3], glyph::kBottomLeft, glyph::kBottomRight);
  for (std::string& line : lines) line = text::PadRight(line, kBannerLength);
  return lines;
}

}  // namespace

const std::array<std::string, kBannerLines>& BannerLines() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::array<std::string, kBannerLines> lines = BuildBanner();
  return lines;
}

void ScrollBanner(ui::Console& console, BannerScroller& s, int top, float now) {
  // The absolute difference also lets a step through when the time falls back to a small value; a
  // plain difference would hold the banner still until the old time was passed.
  if (std::fabs(now - s.lastStep) < BannerScroller::kStepSeconds) return;
  s.lastStep = now;
  const auto& lines = BannerLines();
  console.Color(ui::kLightGrey, ui::kBlue);
  if (s.column != BannerScroller::kLeftEdge) {
    // Sliding in from the right.
    ++s.width;
    // After a restart the first step prints one character at column 76 and the next prints two at
    // column 75, so the right end stays at column 76.
    for (int line = 0; line < kBannerLines; ++line) {
      console.PrintAt(top + line, s.column,
                      text::Left(lines[static_cast<std::size_t>(line)], s.width));
    }
    --s.column;
  } else {
    // Scrolling to the left.
    ++s.offset;
    // The window is one wider than s.width because it starts one column left of the last sliding
    // step, which keeps the right end where it was.
    for (int line = 0; line < kBannerLines; ++line) {
      console.PrintAt(top + line, BannerScroller::kLeftEdge,
                      text::Mid(lines[static_cast<std::size_t>(line)], s.offset, s.width + 1));
    }
  }
  if (s.offset >= kBannerLength) {
    s.offset = 0;
    s.width = 0;
    s.column = 76;
  }
}

}  // namespace quill::maintenance

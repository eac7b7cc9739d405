/*
 * Draws the building blocks of the screens through a Console: frames, shadows, buttons, scroll
 * bars and a moving light bar, along with saving, restoring and scrolling rectangles of cells.
 * Frames and scroll bars are printed, so they change the shared colours and cursor and leave them
 * changed; shadows and the light bar rewrite only attributes, so the characters beneath stay. The
 * light bar's position and direction live in the program state and advance one step at a time when
 * the clock allows. A saved region can be put back correctly only with a rectangle of the same
 * shape.
 */
#include "ui/draw.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "text/glyphs.h"
#include "text/text.h"
#include "ui/input.h"
#include "ui/palette.h"

namespace quill::ui {

namespace {

constexpr float kSweepInterval = 0.01f;

// The colours of one scheme in the order of the scheme table.
struct SchemeColours {
  // Rows of kSchemes and the list built for scheme 0 are filled in by position, so a change of
  // order here must be made in both.
  int text, textBack, label, notice, frameLight, frameDark, bar;
};

constexpr std::array<SchemeColours, 6> kSchemes = {{
    {7, 1, 15, 14, 11, 0, 5},   // Default: replaced by the stored colours
    {8, 7, 15, 14, 15, 0, 1},   // Winter
    {15, 3, 11, 14, 11, 0, 1},  // Ocean
    {15, 2, 10, 14, 10, 0, 5},  // Emerald
    {14, 4, 15, 10, 12, 0, 1},  // Fire
    {15, 5, 11, 14, 13, 0, 1},  // Barney
}};

// Indexed by the same scheme number as kSchemes, so the two tables must keep the same order and
// length.
constexpr std::array<std::string_view, 6> kSchemeNames = {"Default", "Winter ", "Ocean  ",
                                                          "Emerald", "Fire   ", "Barney "};

// The width counts only the middle characters; with both ends the line is width + 2 long.
std::string Line(char first, char middle, int width) { return first + text::Repeat(middle, width); }

std::string Line(char first, char middle, int width, char last) {
  return Line(first, middle, width) + last;
}

uint8_t Byte(char c) { return static_cast<uint8_t>(c); }

}  // namespace

void SetUpTextScreen(Console& console, int rows) {
  auto& machine = console.machine();
  machine.video.SetMode(rows);
  // The row count is read back from the video after the mode is set, so the mouse and the screen
  // agree. Locate also checks against that count, so it too has to follow SetMode.
  machine.mouse.SetScreenRows(machine.video.rows());
  console.Locate(1, 1);
  console.ShowCursor(false);
}

void ApplyColourScheme(ProgramState& state, int scheme) {
  if (scheme < 0 || scheme >= static_cast<int>(kSchemes.size())) {
    // The other six colours keep their earlier values here.
    state.colours.bar = 5;
    return;
  }
  // A copy, so that scheme 0 can be overwritten with the stored colours. Only six colours are
  // stored; the bar is fixed at 5.
  SchemeColours colours = kSchemes[static_cast<std::size_t>(scheme)];
  if (scheme == 0) {
    const auto& stored = state.settings.storedColours;
    colours = {stored[0], stored[1], stored[2], stored[3], stored[4], stored[5], 5};
  }
  state.colours.text = colours.text;
  state.colours.textBack = colours.textBack;
  state.colours.label = colours.label;
  state.colours.notice = colours.notice;
  state.colours.frameLight = colours.frameLight;
  state.colours.frameDark = colours.frameDark;
  state.colours.bar = colours.bar;
}

std::string_view ColourSchemeName(int scheme) {
  // An unknown number gives an empty view. The names are literals, so a returned view stays valid.
  if (scheme < 0 || scheme >= static_cast<int>(kSchemeNames.size())) return {};
  return kSchemeNames[static_cast<std::size_t>(scheme)];
}

RaisedBoxStyle ReaderFrame(const ReaderColours& colours, Relief relief) {
  return {static_cast<Colour>(colours.frameLight), static_cast<Colour>(colours.frameDark),
          static_cast<Colour>(colours.textBack), relief};
}

void DrawBox(Console& console, int left, int top, int right, int bottom, const BoxStyle& style) {
  const bool doubled = style.line == BoxLine::kDouble;
  const char topLeft = doubled ? glyph::kDoubleTopLeft : glyph::kTopLeft;
  const char topRight = doubled ? glyph::kDoubleTopRight : glyph::kTopRight;
  const char bottomLeft = doubled ? glyph::kDoubleBottomLeft : glyph::kBottomLeft;
  const char bottomRight = doubled ? glyph::kDoubleBottomRight : glyph::kBottomRight;
  const char horizontal = doubled ? glyph::kDoubleHorizontal : glyph::kHorizontal;
  const char vertical = doubled ? glyph::kDoubleVertical : glyph::kVertical;
  // Columns strictly between the two sides: left 10 and right 20 give 9, and the edge lines come
  // to 11 characters.
  const int width = right - left - 1;

  console.Color(style.foreground, style.background);
  console.Locate(top, left);
  console.Print(Line(topLeft, horizontal, width, topRight), true);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    console.Locate(row, left);
    console.Print(std::string(1, vertical));
    if (style.filled) console.Print(text::Spaces(width));
    // The right side is positioned explicitly because a hollow box prints nothing between its
    // sides, leaving the cursor just after the left one.
    console.Locate(row, right);
    console.Print(std::string(1, vertical));
  }
  console.Locate(bottom, left);
  // No line end here: a box whose corner is the screen's last cell leaves only a pending wrap and
  // does not scroll the screen.
  console.Print(Line(bottomLeft, horizontal, width, bottomRight));
}

void DrawRaisedBox(Console& console, int left, int top, int right, int bottom,
                   const RaisedBoxStyle& style) {
  // The top and left edges take one colour, the right and bottom edges the other.
  const bool raised = style.relief == Relief::kRaised;
  // Sinking a frame is just an exchange of the two edge colours; the drawing below is the same for
  // both reliefs.
  const int lit = raised ? style.light : style.dark;
  const int shaded = raised ? style.dark : style.light;
  const int background = style.background;
  const int width = right - left - 1;

  console.Locate(top, left);
  console.Color(lit, background);
  // The top-right corner is left out because it belongs to the shaded right edge. At the bottom
  // only the left corner is lit, and the rest of that row is shaded.
  console.Print(Line(glyph::kTopLeft, glyph::kHorizontal, width));
  console.Color(shaded, background);
  console.Print(std::string(1, glyph::kTopRight));
  for (int row = top + 1; row <= bottom - 1; ++row) {
    console.Locate(row, left);
    console.Color(lit, background);
    console.Print(std::string(1, glyph::kVertical));
    console.Print(text::Spaces(width));
    console.Locate(row, right);
    console.Color(shaded, background);
    console.Print(std::string(1, glyph::kVertical));
  }
  console.Locate(bottom, left);
  console.Color(lit, background);
  console.Print(std::string(1, glyph::kBottomLeft));
  console.Color(shaded, background);
  console.Print(text::Repeat(glyph::kHorizontal, width) + glyph::kBottomRight);
}

void DrawShadow(Console& console, int left, int top, int right, int bottom, int attribute,
                int side) {
  const auto shade = static_cast<uint8_t>(attribute);
  // The shadow is two columns wide and starts one row below the top. For a box from column 10, row
  // 5 to column 20, row 8, a right shadow covers columns 21 and 22 on rows 6 to 9; a left one
  // covers columns 8 and 9.
  const int first = side == kShadowRight ? right + 1 : left - 2;
  for (int row = top + 1; row <= bottom + 1; ++row) {
    console.PokeAttribute(row, first, shade);
    console.PokeAttribute(row, first + 1, shade);
  }
  // The bottom strip is shifted two columns towards the shadow's side: for the same box it runs
  // from 12 to 22 on the right, or from 8 to 18 on the left.
  const int from = side == kShadowRight ? left + 2 : left - 2;
  const int to = side == kShadowRight ? right + 2 : right - 2;
  for (int column = from; column <= to; ++column) {
    console.PokeAttribute(bottom + 1, column, shade);
  }
}

void DrawScrollBar(Console& console, int column, int top, int bottom) {
  console.Color(kBlack, kCyan);
  console.PrintAt(top, column, std::string(1, glyph::kUpArrow));
  console.Color(kBlue, kCyan);
  // The arrows take the end cells, so the track is empty when top and bottom are adjacent.
  for (int row = top + 1; row <= bottom - 1; ++row) {
    console.PrintAt(row, column, std::string(1, glyph::kDarkShade));
  }
  console.Color(kBlack, kCyan);
  console.PrintAt(bottom, column, std::string(1, glyph::kDownArrow));
}

// Lays the button out from left to right, with x as the last column written: a blank, the label,
// then another blank. A raised "~OK" at column 10 has blanks at 10 and 13 and letters at 11 and
// 12. Its half-block shadow goes on the left when shadowRight is 0 and on the right when it is -1,
// where it reaches column 14.
void DrawButton(Console& console, int style, int column, int row, std::string_view label,
                int textColour, int backColour, int hotColour, int shadowForeground,
                int shadowBackground, int shadowRight) {
  const std::string blank = " ";
  const std::string upperHalf(1, glyph::kUpperHalf);
  const std::string lowerHalf(1, glyph::kLowerHalf);
  int x = column;

  if (style == kRaisedButton && shadowRight == 0) {
    console.Color(shadowForeground, shadowBackground);
    console.PrintAt(row, x - 1, lowerHalf);
    console.PrintAt(row + 1, x - 1, upperHalf + upperHalf);
  }
  if (style == kFlatTab) {
    console.Background(shadowBackground);
    console.PrintAt(row, x, blank);
    // A flat tab's face starts one column right of the given column when shadowRight is -1,
    // otherwise one column left of it; everything after this follows the moved x.
    x = shadowRight == -1 ? x + 1 : x - 1;
    console.PrintAt(row + 1, x, blank);
  }
  console.Color(textColour, backColour);
  console.PrintAt(row, x, blank);

  int foreground = textColour;
  for (char c : label) {
    // A tilde takes no column, so x is not advanced, and the hot colour lasts for one character
    // because the foreground is reset at the end of the loop.
    if (c == '~') {
      foreground = hotColour;
      continue;
    }
    ++x;
    // Poke leaves the current colours alone, so the hot colour never reaches the printing around
    // it.
    console.Poke(row, x, Byte(c), static_cast<uint8_t>(backColour * 16 + foreground));
    console.Color(shadowForeground, shadowBackground);
    console.PrintAt(row + 1, x, style == kRaisedButton ? upperHalf : blank);
    foreground = textColour;
  }

  if (style == kFlatTab) {
    console.Color(shadowForeground, shadowBackground);
    console.PrintAt(row + 1, x + 1, blank);
    if (shadowRight == 0) console.PrintAt(row, x + 2, blank);
  }
  console.Color(textColour, backColour);
  // Here x is still the last label column, so the closing blank and the right shadow are placed
  // relative to it.
  console.PrintAt(row, x + 1, blank);
  if (style == kRaisedButton && shadowRight == -1) {
    console.Color(shadowForeground, shadowBackground);
    console.PrintAt(row, x + 2, lowerHalf);
    console.PrintAt(row + 1, x + 1, upperHalf + upperHalf);
  }
}

// The window is ten cells wide: four rising, two bright, four falling. The outermost cells get
// attribute 0, which blacks out what the previous step left behind as long as the step is one
// column.
void SweepStep(Console& console, int& column, int row, int& step, int leftBound, int rightBound) {
  static constexpr std::array<uint8_t, 4> kRising = {0, 8, 7, 15};
  static constexpr std::array<uint8_t, 4> kFalling = {15, 7, 8, 0};
  column += step;
  // The rising part is skipped once it would start left of the bound. The bright pair is still
  // drawn and goes on to the edge by itself.
  if (column >= leftBound) {
    for (int i = 0; i < 4; ++i) console.PokeAttribute(row, column + i, kRising[i]);
  }
  console.PokeAttribute(row, column + 4, 15);
  console.PokeAttribute(row, column + 5, 15);
  // The falling part ends at column + 9, so it is drawn only while that is within the right bound.
  // With bounds 2 and 79, it is last drawn at column 70, and the window turns at column 74 on the
  // right and -2 on the left.
  if (column < rightBound - 8) {
    for (int i = 0; i < 4; ++i) console.PokeAttribute(row, column + 6 + i, kFalling[i]);
  }
  // The window turns where its edge meets a bound. A window left outside the bounds by a
  // screen with other bounds turns back towards them instead of running off the row.
  if (column + 5 >= rightBound) step = -1;
  if (column + 4 <= leftBound) step = 1;
}

void SweepIfDue(Console& console, float& noted, int leftBound, int rightBound) {
  const float now = Timer(console);
  // The absolute difference makes a clock that has jumped back count as due too, so the sweep does
  // not wait for it to catch up.
  if (std::fabs(now - noted) <= kSweepInterval) return;
  auto& state = console.state();
  SweepStep(console, state.sweep.column, state.sweep.row, state.sweep.step, leftBound, rightBound);
  noted = now;
}

void SaveRegion(Console& console, int left, int top, int right, int bottom, RegionBuffer& buffer) {
  if (right < left || bottom < top) return;
  // Two numbers per cell: a region of 3 columns by 2 rows needs 12.
  const auto needed = static_cast<std::size_t>((right - left + 1) * (bottom - top + 1) * 2);
  // The buffer only grows, so a reused one can hold old numbers beyond the current region.
  if (buffer.size() < needed) buffer.resize(needed);
  std::size_t at = 0;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      const auto cell = console.video().Get(0, row, column);
      buffer[at++] = cell.character;
      buffer[at++] = cell.attribute;
    }
  }
}

void RestoreRegion(Console& console, int left, int top, int right, int bottom,
                   const RegionBuffer& buffer) {
  std::size_t at = 0;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      // Both numbers of a cell must be present; a buffer that is too short, or was never filled,
      // ends the restore early.
      if (at + 1 >= buffer.size()) return;
      const auto character = static_cast<uint8_t>(buffer[at++]);
      const auto attribute = static_cast<uint8_t>(buffer[at++]);
      console.Poke(row, column, character, attribute);
    }
  }
}

void ScrollRegion(Console& console, int& direction, int lines, int top, int left, int bottom,
                  int right, int foreground, int background) {
  const uint8_t fill = Attribute(foreground, background);
  if (direction != 0) {
    // The variable is overwritten in both branches. A scroll down leaves 7, which is non-zero, so
    // a caller has to set it to 0 again before each further scroll down.
    direction = 6;
    console.video().ScrollUp(lines, top, left, bottom, right, fill);
  } else {
    direction = 7;
    console.video().ScrollDown(lines, top, left, bottom, right, fill);
  }
}

void CopyPage(Console& console, int from, int to) { console.video().CopyPage(from, to); }

}  // namespace quill::ui

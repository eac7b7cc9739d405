// The drawing operations on page 0: boxes with their line ends, raised edges, shadows,
// buttons and tabs cell by cell, the light-bar sweep, saved regions, scrolls and the colour
// schemes of the reader screens.
#include "ui/draw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/rig.h"

namespace quill::ui {
namespace {

using platform::Cell;
using test::Rig;
using namespace std::string_literals;

// A dot, not a blank, so that filled insides and cleared cells show up against it.
constexpr uint8_t kBackdrop = '.';
constexpr uint8_t kBackdropAttr = 0x07;

// Covers page 0 with dots so that every cell an operation writes stands out.
void Backdrop(Rig& rig) {
  // The row count comes from the machine, so taller screens are covered to the bottom as well.
  for (int row = 1; row <= rig.machine().video.rows(); ++row) {
    for (int column = 1; column <= 80; ++column) {
      rig.console().Poke(row, column, kBackdrop, kBackdropAttr);
    }
  }
}

// Packs the attributes into a string so that a whole run compares at once. An attribute of 0
// becomes a zero byte inside it.
std::string Attrs(Rig& rig, int row, int column, int length) {
  std::string attrs;
  for (int c = column; c < column + length; ++c) attrs += static_cast<char>(rig.Attr(row, c));
  return attrs;
}

TEST(DrawBox, FramesFillsAndNarrowBoxes) {
  Rig rig;
  Backdrop(rig);
  // The corners are given as left, top, right, bottom: columns 10 to 14, rows 5 to 8. The reads
  // below start at column 9 and take seven cells, so a dot on either side proves that nothing
  // spilled over.
  DrawBox(rig.console(), 10, 5, 14, 8, {kWhite, kRed});
  EXPECT_EQ(rig.Text(5, 9, 7), ".\xDA\xC4\xC4\xC4\xBF.");
  EXPECT_EQ(rig.Text(6, 9, 7), ".\xB3   \xB3.");
  EXPECT_EQ(rig.Text(7, 9, 7), ".\xB3   \xB3.");
  EXPECT_EQ(rig.Text(8, 9, 7), ".\xC0\xC4\xC4\xC4\xD9.");
  for (int row = 5; row <= 8; ++row) {
    // The background is the high half of an attribute and the foreground the low half: 4 * 16 + 15
    // is 0x4F.
    EXPECT_EQ(Attrs(rig, row, 10, 5), std::string(5, '\x4F')) << row;
  }
  // Not ended on the bottom row: the cursor stays behind the corner.
  EXPECT_EQ(rig.Cursor().row, 8);
  EXPECT_EQ(rig.Cursor().column, 15);

  // Unfilled, double line: the inside keeps what was there.
  DrawBox(
      rig.console(), 20, 5, 23, 7,
      {.foreground = kLightGrey, .background = kBlue, .line = BoxLine::kDouble, .filled = false});
  EXPECT_EQ(rig.Text(5, 20, 4), "\xC9\xCD\xCD\xBB");
  EXPECT_EQ(rig.Text(6, 20, 4), "\xBA..\xBA");
  // The attribute must survive too, since dots alone would not show a recoloured inside.
  EXPECT_EQ(rig.Attr(6, 21), kBackdropAttr);
  EXPECT_EQ(rig.Text(7, 20, 4), "\xC8\xCD\xCD\xBC");

  // right = left + 1: corners and verticals only, even with fill.
  DrawBox(rig.console(), 30, 5, 31, 8, {kWhite, kRed});
  EXPECT_EQ(rig.Text(5, 29, 4), ".\xDA\xBF.");
  EXPECT_EQ(rig.Text(6, 29, 4), ".\xB3\xB3.");
  EXPECT_EQ(rig.Text(8, 29, 4), ".\xC0\xD9.");
}

TEST(DrawBox, FullWidthBoxOnTheLastRowsDoesNotScroll) {
  Rig rig;
  Backdrop(rig);
  // A marker in the first cell: a scroll of even one row would carry it off the screen.
  rig.console().Poke(1, 1, 'A', 0x07);
  DrawBox(rig.console(), 1, 23, 80, 25, {kWhite, kBlue});
  EXPECT_EQ(rig.Char(1, 1), 'A');
  // Row 22 must still be backdrop; had the screen scrolled, the box's top edge would be here.
  EXPECT_EQ(rig.Char(22, 1), kBackdrop);
  EXPECT_EQ(rig.Char(23, 1), 0xDA);
  EXPECT_EQ(rig.Char(23, 80), 0xBF);
  EXPECT_EQ(rig.Char(24, 80), 0xB3);
  EXPECT_EQ(rig.Char(25, 1), 0xC0);
  EXPECT_EQ(rig.Char(25, 80), 0xD9);
}

// The top right corner belongs to the shaded edge and the bottom left one to the lit edge. The
// inside is blank, but its attribute carries the lit colour.
TEST(DrawRaisedBox, EdgesTakeTheirColours) {
  // L: the lit colour (top and left edges), S: the shaded one (right and bottom edges).
  const std::vector<std::string> expected = {"LLLLS", "L   S", "LSSSS"};
  for (Relief relief : {Relief::kRaised, Relief::kSunken}) {
    const bool raised = relief == Relief::kRaised;
    Rig rig;
    Backdrop(rig);
    DrawRaisedBox(rig.console(), 10, 5, 14, 7, {kLightCyan, kBlack, kBlue, relief});
    // A sunken box is the same drawing with the two colours exchanged.
    const int lit = raised ? kLightCyan : kBlack;
    const int shaded = raised ? kBlack : kLightCyan;
    EXPECT_EQ(rig.Text(5, 10, 5), "\xDA\xC4\xC4\xC4\xBF") << raised;
    EXPECT_EQ(rig.Text(6, 10, 5), "\xB3   \xB3") << raised;
    EXPECT_EQ(rig.Text(7, 10, 5), "\xC0\xC4\xC4\xC4\xD9") << raised;
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 5; ++c) {
        const char role = expected[static_cast<size_t>(r)][static_cast<size_t>(c)];
        const int foreground = role == 'S' ? shaded : lit;
        EXPECT_EQ(rig.Attr(5 + r, 10 + c), Attribute(foreground, 1))
            << "raised " << raised << " row " << 5 + r << " column " << 10 + c;
      }
    }
  }
}

TEST(DrawShadow, RewritesAttributesOnTheChosenSide) {
  struct Case {
    int side;
    std::vector<std::string> mask;  // rows 4..8, columns 6..19; '#' gets the shadow
  };
  // The box covers columns 10..15, rows 4..7.
  const std::vector<Case> cases = {
      {kShadowRight, {"..............",
                      "..........##..",
                      "..........##..",
                      "..........##..",
                      "......######.."}},
      {kShadowLeft, {"..............",
                     "..##..........",
                     "..##..........",
                     "..##..........",
                     "..######......"}},
  };
  // The shadow lies one row down and two columns to the side. On the right it takes columns 16 and
  // 17 in rows 5 to 7, then columns 12 to 17 in row 8; on the left it takes columns 8 and 9, then
  // 8 to 13.
  for (const auto& c : cases) {
    Rig rig;
    // Varied cells show that the shadow changes attributes only and leaves each character as it
    // was.
    rig.FillPattern();
    const auto before = rig.Cells();
    DrawShadow(rig.console(), 10, 4, 15, 7, 8, c.side);
    for (int row = 4; row <= 8; ++row) {
      for (int column = 6; column <= 19; ++column) {
        // Cells run row by row from 0, so row 4, column 6 is at 3 * 80 + 5 = 245.
        const auto old = before[static_cast<size_t>((row - 1) * 80 + column - 1)];
        const auto& maskRow = c.mask[static_cast<size_t>(row - 4)];
        const bool shaded = maskRow[static_cast<size_t>(column - 6)] == '#';
        EXPECT_EQ(rig.Char(row, column), old.character) << row << "," << column;
        EXPECT_EQ(rig.Attr(row, column), shaded ? 8 : old.attribute)
            << "side " << c.side << " row " << row << " column " << column;
      }
    }
  }
}

TEST(DrawScrollBar, ArrowsAndTrack) {
  Rig rig;
  Backdrop(rig);
  // Column 80, rows 4 to 8: the arrows take both end rows and the track the three between. Rows 3
  // and 9 are read as well, to show that the bar stops there.
  DrawScrollBar(rig.console(), 80, 4, 8);
  EXPECT_EQ(rig.Char(3, 80), kBackdrop);
  EXPECT_EQ(rig.Char(4, 80), 24);
  EXPECT_EQ(rig.Attr(4, 80), 0x30);
  for (int row = 5; row <= 7; ++row) {
    EXPECT_EQ(rig.Char(row, 80), 178) << row;
    EXPECT_EQ(rig.Attr(row, 80), 0x31) << row;
  }
  EXPECT_EQ(rig.Char(8, 80), 25);
  EXPECT_EQ(rig.Attr(8, 80), 0x30);
  EXPECT_EQ(rig.Char(9, 80), kBackdrop);
}

// Expected cells of a row: characters and attributes side by side.
void ExpectRow(Rig& rig, int row, int column, const std::string& chars, const std::string& attrs,
               const char* what) {
  // Each string's own length sets how many cells are read, so the two must be equally long to
  // cover the same cells.
  EXPECT_EQ(rig.Text(row, column, static_cast<int>(chars.size())), chars) << what << " row " << row;
  EXPECT_EQ(Attrs(rig, row, column, static_cast<int>(attrs.size())), attrs)
      << what << " row " << row;
}

TEST(DrawButton, RaisedButtonWithShadowOnTheRight) {
  Rig rig;
  Backdrop(rig);
  // Hot x, and a trailing tilde that changes nothing.
  DrawButton(rig.console(), kRaisedButton, 10, 5, "E~xit~", 0, 2, 14, 0, 1, -1);
  // The face covers columns 10 to 15, the label with a blank on each side. Its shadow is a lower
  // half block at column 16 and upper half blocks below, from column 11 to 16. The hot x is 14 on
  // 2, 0x2E, and the shadow 0 on 1, 0x10.
  ExpectRow(rig, 5, 9, ". Exit \xDC.", "\x07\x20\x20\x2E\x20\x20\x20\x10\x07", "raised");
  ExpectRow(rig, 6, 9, "..\xDF\xDF\xDF\xDF\xDF\xDF.", "\x07\x07\x10\x10\x10\x10\x10\x10\x07",
            "raised");
}

TEST(DrawButton, RaisedButtonWithShadowOnTheLeft) {
  Rig rig;
  Backdrop(rig);
  // The last argument picks the side: 0 puts the shadow on the left, -1 on the right. The face
  // stays at column 10, so the shadow begins at column 9 and the lower row ends one column before
  // the face does.
  DrawButton(rig.console(), kRaisedButton, 10, 5, "OK", 0, 2, 14, 0, 1, 0);
  ExpectRow(rig, 5, 8, ".\xDC OK .", "\x07\x10\x20\x20\x20\x20\x07", "raised left");
  ExpectRow(rig, 6, 8, ".\xDF\xDF\xDF\xDF..", "\x07\x10\x10\x10\x10\x07\x07", "raised left");
}

TEST(DrawButton, FlatTabs) {
  {
    Rig rig;
    Backdrop(rig);
    rig.console().Color(3, 6);  // the tab's first blank keeps the current foreground
    DrawButton(rig.console(), kFlatTab, 10, 5, "Ab", 15, 1, 14, 7, 0, 0);
    // The blank at column 13 has attribute 0x07, the same as the backdrop, so only its character
    // shows that the tab wrote it.
    ExpectRow(rig, 5, 8, ". Ab  .", "\x07\x1F\x1F\x1F\x1F\x07\x07", "flat left");
    ExpectRow(rig, 6, 8, ".    ..", "\x07\x03\x07\x07\x07\x07\x07", "flat left");
  }
  {
    Rig rig;
    Backdrop(rig);
    rig.console().Color(3, 6);
    DrawButton(rig.console(), kFlatTab, 10, 5, "Ab", 15, 1, 14, 7, 0, -1);
    // With the side turned round, the face moves to columns 11 to 14, and the blank with the kept
    // foreground 3 comes first in both rows.
    ExpectRow(rig, 5, 9, ".  Ab .", "\x07\x03\x1F\x1F\x1F\x1F\x07", "flat right");
    ExpectRow(rig, 6, 9, "..    .", "\x07\x07\x03\x07\x07\x07\x07", "flat right");
  }
}

// A tilde is not drawn and takes no room. In Read/E~xtracted the x is at position 6 of the shown
// text, counted from 0; a tilde at the end has nothing to mark.
TEST(DrawButton, TildeMarksOnlyTheNextCharacter) {
  struct Case {
    const char* label;
    const char* shown;
    int hot;  // position in the shown text, -1 for none
  };
  const Case cases[] = {
      {"Plain", "Plain", -1},
      {"Read/E~xtracted", "Read/Extracted", 6},
      {"~A", "A", 0},
      {"End~", "End", -1},
  };
  for (const auto& c : cases) {
    Rig rig;
    DrawButton(rig.console(), kRaisedButton, 10, 5, c.label, 0, 2, 14, 0, 1, -1);
    const std::string shown = c.shown;
    // The label starts at column 11, behind the blank that opens the button at column 10.
    EXPECT_EQ(rig.Text(5, 11, static_cast<int>(shown.size())), shown) << c.label;
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
      EXPECT_EQ(rig.Attr(5, 11 + i), i == c.hot ? 0x2E : 0x20) << c.label << " at " << i;
    }
    // The blank directly behind the label shows that a removed tilde leaves no gap and no leftover
    // character.
    EXPECT_EQ(rig.Char(5, 11 + static_cast<int>(shown.size())), ' ') << c.label;
  }
}

TEST(SweepStep, FirstStepLightsColumns2To11) {
  Rig rig;
  Backdrop(rig);
  int column = 1, step = 1;
  SweepStep(rig.console(), column, 2, step, 2, 79);
  EXPECT_EQ(column, 2);
  // Ten cells from the new column on: dark at both ends and brightest in the middle four. The s
  // suffix is needed because the text holds zero bytes, at which a plain literal would end.
  EXPECT_EQ(Attrs(rig, 2, 1, 12), "\x07\x00\x08\x07\x0F\x0F\x0F\x0F\x07\x08\x00\x07"s);
  EXPECT_EQ(rig.Text(2, 1, 12), std::string(12, '.'));  // characters stay
  EXPECT_EQ(rig.Cursor().row, 1);
  EXPECT_EQ(rig.Cursor().column, 1);
}

// The window is ten cells wide and may hang over the bounds. At 74 it would reach column 83 and at
// -2 it starts before the screen, so cells outside 2 to 79 have to be skipped.
TEST(SweepStep, TurnsAt74AndMinus2AndStaysInsideTheBounds) {
  Rig rig;
  Backdrop(rig);
  int column = 1, step = 1;
  std::vector<int> turns;
  // A crossing from one turn to the other is 76 steps, so 5000 steps give many turns each way.
  for (int i = 0; i < 5000; ++i) {
    const int before = step;
    SweepStep(rig.console(), column, 2, step, 2, 79);
    if (step != before) turns.push_back(column);
    ASSERT_EQ(rig.Attr(2, 1), kBackdropAttr) << "step " << i << " at column " << column;
    ASSERT_EQ(rig.Attr(2, 80), kBackdropAttr) << "step " << i << " at column " << column;
  }
  ASSERT_GE(turns.size(), 4u);
  // The sweep sets out to the right, so turns with an even index are at 74 and the others at -2.
  for (size_t i = 0; i < turns.size(); ++i) EXPECT_EQ(turns[i], i % 2 == 0 ? 74 : -2) << i;
  for (int row : {1, 3}) {
    EXPECT_EQ(Attrs(rig, row, 1, 80), std::string(80, static_cast<char>(kBackdropAttr))) << row;
  }
}

TEST(SweepStep, WindowLeftOutsideNarrowerBoundsComesBack) {
  // A screen with the title's own bounds takes over the window where the last one left it.
  struct Case {
    int column, step;
  };
  // One window starts beyond the right bound and moves right, the other before the left bound and
  // moves left, so both are heading away from 20 to 60.
  for (const Case& c : {Case{70, 1}, Case{1, -1}}) {
    Rig rig;
    int column = c.column, step = c.step;
    for (int i = 0; i < 200; ++i) SweepStep(rig.console(), column, 2, step, 20, 60);
    // The limits follow the bounds as in the wide sweep: four columns before the left one, 20 - 4
    // = 16, and five before the right one, 60 - 5 = 55.
    EXPECT_GE(column, 16) << c.column << "," << c.step;
    EXPECT_LE(column, 55) << c.column << "," << c.step;
  }
}

TEST(SweepIfDue, StepsWhenTheClockHasMoved) {
  Rig rig;
  auto& state = rig.state();
  state.sweep.column = 1;
  state.sweep.row = 2;
  state.sweep.step = 1;

  rig.host().SetTimeOfDay(100.0);
  // The noted time belongs to the caller, while column, row and step are in the program state.
  // Zero differs from the clock, so the first call steps and notes the time.
  float noted = 0.0f;
  SweepIfDue(rig.console(), noted);
  EXPECT_EQ(state.sweep.column, 2);
  // The clock moves in ticks of about 0.055 seconds, so the noted value may be off by up to one.
  EXPECT_NEAR(noted, 100.0, 0.06);

  rig.host().SetTimeOfDay(100.01);  // the same clock tick
  SweepIfDue(rig.console(), noted);
  EXPECT_EQ(state.sweep.column, 2);

  rig.host().SetTimeOfDay(100.1);  // the next tick
  SweepIfDue(rig.console(), noted);
  EXPECT_EQ(state.sweep.column, 3);

  // Across midnight the difference counts, whatever its sign.
  noted = 86399.9f;
  rig.host().SetTimeOfDay(0.2);
  SweepIfDue(rig.console(), noted, 2, 79);
  EXPECT_EQ(state.sweep.column, 4);
  // The new time replaces the old one although it is smaller; otherwise each later call would find
  // a difference and step.
  EXPECT_LT(noted, 1.0f);
}

TEST(SaveRegion, RestoreGivesBackEveryCell) {
  Rig rig;
  rig.FillPattern();
  const auto before = rig.Cells();
  RegionBuffer buffer(2001);
  // 31 columns by 8 rows at two bytes a cell fill 496 bytes of the buffer.
  SaveRegion(rig.console(), 10, 5, 40, 12, buffer);
  // Character, then attribute, row by row from the top left.
  EXPECT_EQ(buffer[0], rig.Char(5, 10));
  EXPECT_EQ(buffer[1], rig.Attr(5, 10));
  EXPECT_EQ(buffer[2], rig.Char(5, 11));
  // A row of 31 cells takes 62 bytes, so this is the first cell of the second row.
  EXPECT_EQ(buffer[62], rig.Char(6, 10));
  DrawBox(rig.console(), 12, 5, 38, 10, {kWhite, kRed, BoxLine::kDouble});
  // The left shadow reaches columns 10 and 11 and row 11, still inside the saved region, so
  // restoring it can bring back the whole page.
  DrawShadow(rig.console(), 12, 5, 38, 10, 8, kShadowLeft);
  DrawButton(rig.console(), kRaisedButton, 20, 7, "~Yes", 0, 2, 14, 0, 4, -1);
  RestoreRegion(rig.console(), 10, 5, 40, 12, buffer);
  EXPECT_EQ(rig.Cells(), before);
}

// Any direction but 0 moves the rows up, 0 moves them down, and 0 lines blank the whole window.
TEST(ScrollRegion, DirectionAndFill) {
  struct Case {
    int direction, lines;
    int after;             // what the caller's direction holds afterwards
    const char* column1;   // rows 4..8, column 11, after the scroll ('_' a blank)
  };
  const Case cases[] = {
      {1, 1, 6, "CDEF_"},
      {-1, 2, 6, "DEF__"},
      {0, 1, 7, "_BCDE"},
      {1, 0, 6, "_____"},
      {0, 0, 7, "_____"},
  };
  for (const auto& c : cases) {
    Rig rig;
    Backdrop(rig);
    for (int row = 3; row <= 9; ++row) {
      for (int column = 10; column <= 20; ++column) {
        // Rows 3 to 9 hold A to G, so the window's rows 4 to 8 start as BCDEF; one line up gives
        // CDEF and a blank.
        rig.console().Poke(row, column, static_cast<uint8_t>('A' + row - 3), 0x07);
      }
    }
    // ScrollRegion writes to its direction argument, leaving 6 after up and 7 after down, so it
    // gets a copy and the table stays as it is.
    int direction = c.direction;
    ScrollRegion(rig.console(), direction, c.lines, 4, 11, 8, 15, 14, 1);
    EXPECT_EQ(direction, c.after) << c.direction << "/" << c.lines;
    std::string column;
    for (int row = 4; row <= 8; ++row) {
      column += rig.Char(row, 11) == ' ' ? '_' : static_cast<char>(rig.Char(row, 11));
      if (rig.Char(row, 11) == ' ') {
        // Rows that open up take the given colours, 14 on 1.
        EXPECT_EQ(rig.Attr(row, 11), 0x1E) << row;
      }
    }
    EXPECT_EQ(column, c.column1) << c.direction << "/" << c.lines;
    // Outside the window nothing moves.
    EXPECT_EQ(rig.Char(3, 11), 'A');
    EXPECT_EQ(rig.Char(9, 11), 'G');
    // Columns 10 and 16 stand directly beside the window, which covers 11 to 15.
    EXPECT_EQ(rig.Char(4, 10), 'B');
    EXPECT_EQ(rig.Char(4, 16), 'B');
  }
}

TEST(CopyPage, WholePageBothWays) {
  Rig rig;
  rig.FillPattern();
  const auto before = rig.Cells();
  CopyPage(rig.console(), 0, 2);
  // Page 0 is overwritten between the copies, so the pattern can only come back from page 2.
  Backdrop(rig);
  CopyPage(rig.console(), 2, 0);
  EXPECT_EQ(rig.Cells(), before);
}

TEST(SetUpTextScreen, RowsCursorAndMouse) {
  Rig rig;
  Backdrop(rig);
  rig.console().Locate(10, 10);
  SetUpTextScreen(rig.console(), 43);
  EXPECT_EQ(rig.console().rows(), 43);
  EXPECT_FALSE(rig.Cursor().visible);
  EXPECT_EQ(rig.Char(10, 10), ' ');
  // Row 50 lies below the screen. The pointer stopping at 43 shows that its range follows the new
  // row count.
  rig.machine().mouse.HostEvent(1, 50, 0);
  EXPECT_EQ(rig.machine().mouse.row(), 43);
}

TEST(ColourScheme, TablesAndStoredDefault) {
  struct Case {
    int scheme;
    int text, back, label, notice, light, dark, bar;
  };
  const Case cases[] = {
      {0, 6, 2, 12, 13, 9, 3, 5},  // the stored colours below
      {1, 8, 7, 15, 14, 15, 0, 1},   {2, 15, 3, 11, 14, 11, 0, 1},
      {3, 15, 2, 10, 14, 10, 0, 5},  {4, 14, 4, 15, 10, 12, 0, 1},
      {5, 15, 5, 11, 14, 13, 0, 1},
  };
  for (const auto& c : cases) {
    ProgramState state;
    // The stored colours are in the order text, background, label, notice, light and dark. There
    // is none for the bar, which scheme 0 sets to 5 itself.
    state.settings.storedColours = {6, 2, 12, 13, 9, 3};
    // No scheme uses 99, so a bar left unset would fail.
    state.colours.bar = 99;
    ApplyColourScheme(state, c.scheme);
    EXPECT_EQ(state.colours.text, c.text) << c.scheme;
    EXPECT_EQ(state.colours.textBack, c.back) << c.scheme;
    EXPECT_EQ(state.colours.label, c.label) << c.scheme;
    EXPECT_EQ(state.colours.notice, c.notice) << c.scheme;
    EXPECT_EQ(state.colours.frameLight, c.light) << c.scheme;
    EXPECT_EQ(state.colours.frameDark, c.dark) << c.scheme;
    EXPECT_EQ(state.colours.bar, c.bar) << c.scheme;
  }

  ProgramState state;
  ApplyColourScheme(state, 1);
  // An unknown number keeps the colours of scheme 1 but moves the bar from 1 to 5.
  ApplyColourScheme(state, 9);  // only the bar changes
  EXPECT_EQ(state.colours.text, 8);
  EXPECT_EQ(state.colours.textBack, 7);
  EXPECT_EQ(state.colours.bar, 5);

  // The names are padded with blanks to seven characters, so a shorter one printed over a longer
  // one leaves no remains.
  const char* names[] = {"Default", "Winter ", "Ocean  ", "Emerald", "Fire   ", "Barney "};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ColourSchemeName(i), names[i]) << i;
}

}  // namespace
}  // namespace quill::ui

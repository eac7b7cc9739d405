// The help window on the virtual host: which help lines it shows after keys and clicks, how it
// shows headings, its frame, thumb and title bar, and the screen it puts back when it closes.
#include "ui/help_viewer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "support/rig.h"

namespace quill::ui {
namespace {

using platform::Cell;
using test::Rig;

constexpr int kHelpLines = 385;
constexpr int kWidth = 57;
constexpr int kTextColumn = 12;
constexpr uint8_t kHeadingAttr = 0x3F;  // white on cyan
constexpr uint8_t kLineAttr = 0x30;     // black on cyan

// Help line k of the fixture. The first line of every section is a heading, and so is every
// tenth line; the other lines carry their number at both ends so that a cut line shows.
std::string FixtureLine(int k) {
  char buffer[80];
  const bool first = k == 1 || k == 146 || k == 226 || k == 277 || k == 326 || k == 350 ||
                     k == 368;
  if (first || k % 10 == 0) {
    std::snprintf(buffer, sizeof buffer, "~Heading %03d", k);
  } else {
    std::snprintf(buffer, sizeof buffer, "line %03d", k);
  }
  std::string line(buffer);
  line.resize(kWidth - 4, ' ');
  std::snprintf(buffer, sizeof buffer, "%03d.", k);
  return line + buffer;
}

bool IsHeading(int k) { return FixtureLine(k)[0] == '~'; }

// What the window shows of line k from column 12: a heading without its marker, and a blank
// where its marker's place leaves the row's last text column.
std::string Shown(int k) {
  const std::string line = FixtureLine(k);
  return IsHeading(k) ? line.substr(1) + " " : line;
}

// A program file: an image of a few bytes, then the help text as its last 21,945 bytes.
void WriteProgram(Rig& rig) {
  std::string bytes = "\x7F" "ELF image, settings, drivers and song";
  for (int k = 1; k <= kHelpLines; ++k) bytes += FixtureLine(k);
  rig.WriteFile("QUILL", bytes);
  rig.machine().programPath = rig.Path("QUILL").string();
}

void SetRows(Rig& rig, int rows) {
  rig.machine().video.SetMode(rows);
  rig.state().screenRows = rows;
}

// The sweep on the title row, as the start-up leaves it.
void StartSweep(Rig& rig) {
  rig.state().sweep.column = 1;
  rig.state().sweep.row = 2;
  rig.state().sweep.step = 1;
}

struct Section {
  int first = 1;
  int end = 146;
  ui::TitleBar titleBar = ui::TitleBar::Leave;
  std::string_view helpTitle = "HELP: YEW Lantern Reader v1.5";
};

void Open(Rig& rig, Section section, int& sweepLeft) {
  rig.Start([&rig, section, &sweepLeft] {
    HelpViewer(rig.console(), section.titleBar, "Title",
               HelpSection{section.first, section.end, section.helpTitle}, sweepLeft, 79);
  });
}

// Checks that the window's text rows show help lines from `firstShown` on; returns the first
// row that differs, 0 when all agree.
int PageMismatch(Rig& rig, int firstShown) {
  const int rows = rig.machine().video.rows() - 10;
  for (int w = 0; w < rows; ++w) {
    const int k = firstShown + w;
    const int row = 5 + w;
    if (rig.Text(row, kTextColumn, kWidth) != Shown(k)) return row;
    if (rig.Attr(row, kTextColumn) != (IsHeading(k) ? kHeadingAttr : kLineAttr)) return row;
  }
  return 0;
}

TEST(HelpViewer, KeysScrollTheDirectorySection) {
  struct Case {
    std::vector<std::string_view> keys;
    int firstShown;  // of the 15 text rows on 25 rows
  };
  const std::vector<Case> cases = {
      {{}, 1},
      {{"End"}, 131},
      {{"End", "Home"}, 1},
      {{"PgDn"}, 16},
      {{"PgDn", "PgDn", "PgUp"}, 16},
      {{"PgDn", "PgDn", "Down", "PgUp"}, 17},
      {{"Down", "PgUp"}, 1},
      {{"End", "PgDn"}, 131},
      {{"Up"}, 1},
      {{"Down"}, 2},
      {{"Down", "Down", "Up"}, 2},
      {{"End", "Down"}, 131},
      {{"End", "Up"}, 130},
      {{"End", "Up", "End"}, 131},
      {{"x", "Enter", "Tab", "F1", "Left"}, 1},
  };
  for (const auto& c : cases) {
    std::string keys;
    for (auto k : c.keys) keys += std::string(k) + " ";
    Rig rig;
    WriteProgram(rig);
    int sweepLeft = 2;
    Open(rig, {}, sweepLeft);
    for (auto k : c.keys) rig.Key(k);
    ASSERT_TRUE(rig.Running()) << keys << rig.failure();
    EXPECT_EQ(PageMismatch(rig, c.firstShown), 0) << "after " << keys;
  }
}

TEST(HelpViewer, DrawsItsFrameTitleAndHeadingsOnTheCoveredScreen) {
  Rig rig;
  WriteProgram(rig);
  rig.FillPattern();
  int sweepLeft = 2;
  Open(rig, {}, sweepLeft);
  ASSERT_TRUE(rig.Running()) << rig.failure();

  // Double frame over columns 10..70, rows 4..20.
  EXPECT_EQ(rig.Char(4, 10), 0xC9);
  EXPECT_EQ(rig.Char(20, 10), 0xC8);
  EXPECT_EQ(rig.Char(20, 70), 0xBC);
  EXPECT_EQ(rig.Attr(20, 40), 0x3F);
  // 29 characters: 41 - 32 / 2 = 25.
  EXPECT_EQ(rig.Text(4, 25, 33), "[ HELP: YEW Lantern Reader v1.5 ]");
  EXPECT_EQ(rig.Attr(4, 25), 0x3F);
  EXPECT_EQ(rig.Attr(4, 27), 0x3E);
  EXPECT_EQ(rig.Attr(4, 57), 0x3F);
  EXPECT_EQ(rig.Text(4, 12, 3), "[\xFE]");
  EXPECT_EQ(rig.Attr(4, 13), 0x3A);
  // Scroll bar: arrows, a thumb of FIX(16 * 13 / 145) + 1 = 2 cells, then the track.
  EXPECT_EQ(rig.Char(5, 70), 0x18);
  EXPECT_EQ(rig.Attr(5, 70), 0x70);
  EXPECT_EQ(rig.Char(19, 70), 0x19);
  std::string bar;
  for (int row = 6; row <= 18; ++row) bar += static_cast<char>(rig.Char(row, 70));
  EXPECT_EQ(bar, "\xDB\xDB" + std::string(11, '\xB2'));
  // Shadow on the right and below, the characters under it kept.
  const uint8_t under = static_cast<uint8_t>(10 * 7 + 71);
  EXPECT_EQ(rig.Char(10, 71), under);
  EXPECT_EQ(rig.Attr(10, 71), 0x08);
  EXPECT_EQ(rig.Attr(21, 72), 0x08);
  EXPECT_EQ(rig.Attr(21, 12), 0x08);
  // Line 1 is a heading: shown from its second character, white; line 2 black.
  EXPECT_EQ(rig.Text(5, 12, 11), "Heading 001");
  EXPECT_EQ(rig.Attr(5, 12), kHeadingAttr);
  EXPECT_EQ(rig.Text(6, 12, kWidth), FixtureLine(2));
  EXPECT_EQ(rig.Attr(6, 12), kLineAttr);
  EXPECT_EQ(rig.Char(6, 11), ' ');
  EXPECT_EQ(rig.Char(6, 69), ' ');
}

TEST(HelpViewer, ThumbFollowsTheLastShownLine) {
  struct Case {
    std::vector<std::string_view> keys;
    std::string bar;  // rows 6..18 of column 70: T thumb, . track
  };
  const std::vector<Case> cases = {
      {{}, "TT..........."},
      {{"PgDn"}, ".TT.........."},          // K = FIX(29 * 13 / 145) = 2
      {{"End"}, "...........TT"},           // K = 12
      {{"End", "Home"}, "TT..........."},   // K = 1
      {{"Down"}, "TT..........."},          // K = 1
  };
  for (const auto& c : cases) {
    std::string keys;
    for (auto k : c.keys) keys += std::string(k) + " ";
    Rig rig;
    WriteProgram(rig);
    int sweepLeft = 2;
    Open(rig, {}, sweepLeft);
    for (auto k : c.keys) rig.Key(k);
    std::string bar;
    for (int row = 6; row <= 18; ++row) {
      const uint8_t ch = rig.Char(row, 70);
      bar += ch == 0xDB ? 'T' : ch == 0xB2 ? '.' : '?';
    }
    EXPECT_EQ(bar, c.bar) << "after " << keys;
  }
}

TEST(HelpViewer, AShortSectionLeavesTheRestBlankAndDoesNotScroll) {
  Rig rig;
  WriteProgram(rig);
  int sweepLeft = 2;
  Open(rig, {.first = 300, .end = 305}, sweepLeft);
  ASSERT_TRUE(rig.Running()) << rig.failure();

  auto text = [&rig] {
    std::string all;
    for (int row = 5; row <= 19; ++row) all += rig.Text(row, 11, 59) + "\n";
    return all;
  };
  for (int k = 300; k <= 304; ++k) {
    EXPECT_EQ(rig.Text(5 + k - 300, 12, kWidth), Shown(k)) << "line " << k;
  }
  for (int row = 10; row <= 19; ++row) {
    EXPECT_EQ(rig.Text(row, 11, 59), std::string(59, ' ')) << "row " << row;
  }
  const std::string before = text();
  for (auto k : {"Down", "Up", "PgDn", "PgUp", "Home", "End", "Down"}) {
    rig.Key(k);
    EXPECT_EQ(text(), before) << "after " << k;
  }
  EXPECT_TRUE(rig.Running());
}

TEST(HelpViewer, EveryWayOfClosingPutsTheScreenBack) {
  struct Case {
    std::string_view how;
    std::function<void(Rig&)> close;
  };
  const std::vector<Case> cases = {
      {"Esc", [](Rig& rig) { rig.Key("Esc"); }},
      {"close button", [](Rig& rig) { rig.Click(13, 4, 1); }},
      {"right button", [](Rig& rig) { rig.Click(40, 12, 2); }},
      {"right button on the text", [](Rig& rig) { rig.Click(30, 8, 2); }},
  };
  for (const auto& c : cases) {
    Rig rig;
    WriteProgram(rig);
    rig.state().mouseActive = true;
    rig.FillPattern();
    const auto before = rig.Cells();
    int sweepLeft = 2;
    Open(rig, {}, sweepLeft);
    rig.Keys({"PgDn", "Down"});
    c.close(rig);
    // The pressed close button shows for 0.1 s.
    ASSERT_TRUE(rig.Running()) << c.how << " " << rig.failure();
    EXPECT_EQ(rig.Char(4, 13), 0x0F) << c.how;
    EXPECT_EQ(rig.Attr(4, 13), 0x3A) << c.how;
    rig.Advance(0.2);
    EXPECT_FALSE(rig.Running()) << c.how;
    EXPECT_TRUE(rig.Cells() == before) << c.how;
    EXPECT_EQ(rig.state().textOutput.background, 0) << c.how;
    EXPECT_TRUE(rig.machine().mouse.PointerVisible()) << c.how;
  }
}

TEST(HelpViewer, ClicksOnTheArrowsAndTheTrack) {
  Rig rig;
  WriteProgram(rig);
  rig.state().mouseActive = true;
  int sweepLeft = 2;
  Open(rig, {}, sweepLeft);

  struct Step {
    int column, row;
    int firstShown;
  };
  const std::vector<Step> steps = {
      {70, 19, 2},   // down arrow
      {70, 19, 3},
      {70, 5, 2},    // up arrow
      {70, 12, 17},  // track below the thumb: a page on
      {70, 12, 32},  // the thumb now ends on row 10
      {70, 6, 17},   // track above the thumb: a page back
      {70, 6, 2},    // 31 - 30 leaves the last shown line on 16
      {70, 6, 2},    // the thumb's top row (K = 1): nothing
      {70, 5, 1},
      {70, 5, 1},    // up arrow on the first page: nothing
      {40, 10, 1},   // the text: nothing
      {70, 4, 1},    // the frame above the bar: nothing
  };
  for (const auto& s : steps) {
    rig.Click(s.column, s.row, 1);
    rig.Advance(0.25);
    ASSERT_TRUE(rig.Running()) << s.column << "," << s.row << " " << rig.failure();
    EXPECT_EQ(PageMismatch(rig, s.firstShown), 0) << "click at " << s.column << "," << s.row;
  }
}

// A press on either row of the two-row thumb drags it; the wheel scrolls three lines a notch.
TEST(HelpViewer, TheThumbDragsFromEitherRowAndTheWheelScrolls) {
  Rig rig;
  WriteProgram(rig);
  rig.state().mouseActive = true;
  int sweepLeft = 2;
  Open(rig, {}, sweepLeft);
  const auto thumbAt = [&rig](int row) { return rig.Char(row, 70) == 219; };
  ASSERT_TRUE(thumbAt(6) && thumbAt(7) && !thumbAt(8));
  for (const int grabbed : {6, 7}) {
    rig.Mouse(70, grabbed, 1);
    rig.Mouse(70, grabbed + 6, 1);
    rig.Advance(1.0);
    EXPECT_TRUE(thumbAt(grabbed + 6)) << "from " << grabbed;
    EXPECT_FALSE(thumbAt(6)) << "from " << grabbed;
    rig.Mouse(70, grabbed + 6, 0);
    rig.Key("Home");
    rig.Advance(0.25);
    EXPECT_EQ(PageMismatch(rig, 1), 0);
  }
  rig.Wheel(40, 10, 1);
  EXPECT_EQ(PageMismatch(rig, 4), 0);
  rig.Wheel(40, 10, 2);
  EXPECT_EQ(PageMismatch(rig, 10), 0);
  rig.Wheel(40, 10, -1);
  EXPECT_EQ(PageMismatch(rig, 7), 0);
}

TEST(HelpViewer, AButtonHeldOnAnArrowRepeatsAfterTheFirstDelay) {
  Rig rig;
  WriteProgram(rig);
  rig.state().mouseActive = true;
  int sweepLeft = 2;
  Open(rig, {}, sweepLeft);
  rig.Mouse(70, 19, 1);
  rig.Advance(1.0);  // about 18 ticks
  rig.Mouse(70, 19, 0);
  rig.Advance(0.5);
  int firstShown = 0;
  for (int k = 1; k <= 131 && firstShown == 0; ++k) {
    if (PageMismatch(rig, k) == 0) firstShown = k;
  }
  EXPECT_GE(firstShown, 17);
  EXPECT_LE(firstShown, 22);
}

TEST(HelpViewer, TitleModeRedrawsTheTitleBarAndRunsTheSweep) {
  const std::string title(45, 'T');  // 41 - 22.5 = 18.5, halves to even: column 18
  {
    Rig rig;
    WriteProgram(rig);
    rig.FillPattern();
    StartSweep(rig);
    int sweepLeft = 2;
    rig.Start([&] {
      HelpViewer(rig.console(), TitleBar::Sweep, title, kTutorialViewerHelp, sweepLeft, 79);
    });
    ASSERT_TRUE(rig.Running()) << rig.failure();
    EXPECT_EQ(sweepLeft, 18);
    EXPECT_EQ(rig.Text(2, 2, 16), std::string(16, ' '));
    EXPECT_EQ(rig.Text(2, 18, 45), title);
    EXPECT_EQ(rig.Text(2, 63, 16), std::string(16, ' '));
    EXPECT_EQ(rig.Char(2, 79), static_cast<uint8_t>(2 * 7 + 79));  // outside the 77 blanks
    auto lit = [&rig] {
      std::string attrs;
      for (int column = 2; column <= 78; ++column) attrs += static_cast<char>(rig.Attr(2, column));
      return attrs;
    };
    const std::string first = lit();
    rig.Advance(0.5);
    EXPECT_NE(lit(), first) << "the sweep stood still";
    rig.Key("Esc");
    rig.Advance(0.2);
    ASSERT_FALSE(rig.Running());
    // The redrawn title bar stays.
    EXPECT_EQ(rig.Text(2, 18, 45), title);
  }
  {
    Rig rig;
    WriteProgram(rig);
    rig.FillPattern();
    StartSweep(rig);
    const auto before = rig.Cells();
    int sweepLeft = 5;
    rig.Start([&] {
      HelpViewer(rig.console(), TitleBar::Leave, title, kConfigurationHelp, sweepLeft, 79);
    });
    rig.Advance(0.5);
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(rig.Char(2, column), static_cast<uint8_t>(2 * 7 + column));
      EXPECT_EQ(rig.Attr(2, column), static_cast<uint8_t>(2 * 13 + column * 3));
    }
    EXPECT_EQ(sweepLeft, 5);
    rig.Key("Esc");
    rig.Advance(0.2);
    EXPECT_TRUE(rig.Cells() == before);
  }
}

TEST(HelpViewer, On43RowsTheWindowShows33Lines) {
  Rig rig;
  WriteProgram(rig);
  SetRows(rig, 43);
  int sweepLeft = 2;
  Open(rig, {.first = 146, .end = 226, .helpTitle = "HELP: YEW Group Search"}, sweepLeft);
  ASSERT_TRUE(rig.Running()) << rig.failure();
  EXPECT_EQ(rig.Char(38, 10), 0xC8);  // frame bottom at row last-5
  EXPECT_EQ(rig.Char(37, 70), 0x19);  // down arrow at row last-6
  EXPECT_EQ(PageMismatch(rig, 146), 0);
  EXPECT_EQ(rig.Text(37, 12, kWidth), FixtureLine(178));
  rig.Key("PgDn");
  EXPECT_EQ(PageMismatch(rig, 179), 0);
  rig.Key("End");  // 80 lines: 48..80 of the section
  EXPECT_EQ(PageMismatch(rig, 193), 0);
  rig.Key("Down");
  EXPECT_EQ(PageMismatch(rig, 193), 0);
}

TEST(HelpViewer, AMissingProgramFileShowsAnEmptyWindowAndCreatesNothing) {
  Rig rig;
  rig.machine().programPath = rig.Path("QUILL").string();
  int sweepLeft = 2;
  Open(rig, {}, sweepLeft);
  ASSERT_TRUE(rig.Running()) << rig.failure();
  for (int row = 5; row <= 19; ++row) EXPECT_EQ(rig.Text(row, 11, 59), std::string(59, ' '));
  rig.Keys({"PgDn", "End", "Down", "Esc"});
  rig.Advance(0.2);
  EXPECT_FALSE(rig.Running());
  EXPECT_FALSE(rig.Exists("QUILL"));
}

}  // namespace
}  // namespace quill::ui

// The tutorial viewer on the virtual host: small tutorial files written by the test, the viewer
// driven by keys and the mouse, and the screen and the saved files read back.
#include "screens/tutorial_viewer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/virtual/scripted_printer.h"
#include "state/error_trap.h"
#include "support/rig.h"
#include "text/glyphs.h"
#include "text/text.h"

namespace quill {
namespace {

using test::Rig;

constexpr int kLast = 25;
constexpr int kWindowTop = 6;
constexpr int kWindowBottom = 22;
constexpr int kWindowRows = 17;
constexpr int kPanelColumn = 63;
constexpr uint8_t kText = ui::Attribute(7, 1);
constexpr uint8_t kLabel = ui::Attribute(15, 1);
constexpr uint8_t kLit = ui::Attribute(0, 7);  // the panel's highlight on a blue background
constexpr uint8_t kThumb = glyph::kFullBlock;
constexpr uint8_t kTrack = glyph::kLightShade;

std::string Field(int value) {
  const std::string digits = std::to_string(value);
  return std::string(4 - std::min<std::size_t>(digits.size(), 4), ' ') + digits;
}
std::string FrameLine(int kind, int start, int length, const std::string& title) {
  return std::string(1, static_cast<char>(kind)) + Field(start) + Field(length) + title;
}

// An article: frames of the given lengths ("H" entries are headings), each frame's lines
// numbered "Fn line k" after a title line.
struct Article {
  std::vector<std::string> frameLines;
  std::vector<std::string> body{"The Article Title"};

  void Frame(const std::string& title, int lines) {
    frameLines.push_back(FrameLine(1, static_cast<int>(body.size()), lines, title));
    for (int k = 1; k <= lines; ++k)
      body.push_back(title + " line " + std::to_string(k));
  }
  void Heading(const std::string& title) {
    frameLines.push_back(FrameLine(2, static_cast<int>(body.size()), 0, title));
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> all = frameLines;
    all.insert(all.end(), body.begin(), body.end());
    return all;
  }
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + glyph::kTerminator;
  return bytes;
}

class TutorialViewerTest : public ::testing::Test {
 protected:
  TutorialViewerTest() {
    InstallErrorTrap(rig_.machine(), rig_.state());
    ProgramState& state = rig_.state();
    state.xmsTextHandle = rig_.machine().xms.Allocate(2048);
    state.colours = {.textBack = 1, .text = 7, .label = 15, .notice = 14, .frameLight = 11,
                     .frameDark = 0, .bar = 5};
    state.sweep.column = 1;
    state.sweep.row = 2;
    state.sweep.step = 1;
  }

  // Writes the article behind another one into LESSONS.TUT and opens it.
  void Open(const std::vector<std::string>& lines, int lineCount = -1) {
    const std::string other = Joined({"Another article", "with two lines"});
    rig_.WriteFile("LESSONS.TUT", other + Joined(lines));
    const int count = lineCount >= 0 ? lineCount : static_cast<int>(lines.size());
    OpenAt(static_cast<int64_t>(other.size()) + 1, count);
  }
  void OpenAt(int64_t position, int lineCount, std::string name = "LESSONS") {
    rig_.Start([this, position, lineCount, name] {
      TutorialViewer(rig_.console(), name, lineCount, position);
    });
  }

  // Every cell but the title row's colours, which the sweep keeps changing.
  std::vector<platform::Cell> Screen() const {
    std::vector<platform::Cell> cells = rig_.Cells();
    for (std::size_t i = 80; i < 160; ++i) cells[i].attribute = 0;
    return cells;
  }

  std::string Window(int row, int width = 56) const { return rig_.Text(row, 4, width); }
  std::string Shown(int row) const { return text::TrimRight(Window(row)); }
  std::string Panel(int row) const { return rig_.Text(row, kPanelColumn, 15); }

  Rig rig_;
};

// Three frames, a heading between them.
Article Small() {
  Article a;
  a.Frame("Starting out", 3);
  a.Heading("Going further");
  a.Frame("Loops", 2);
  a.Frame("Decisions", 4);
  return a;
}

TEST_F(TutorialViewerTest, LayoutIsExactToTheCell) {
  rig_.FillPattern();
  const auto before = rig_.Cells();
  Open(Small().Lines());

  // The title, black on black, at round(41 - 17 / 2) = 32 (halves to even).
  EXPECT_EQ(rig_.Text(2, 2, 78), text::PadRight(std::string(30, ' ') + "The Article Title", 78));
  EXPECT_EQ(rig_.Attr(2, 2), ui::Attribute(0, 0));
  EXPECT_EQ(rig_.Attr(2, 79), ui::Attribute(0, 0));

  // Row 4: the frame title button and the frames button on the raised frame.
  EXPECT_EQ(rig_.Text(4, 4, 52), " " + text::PadRight("Starting out", 50) + " ");
  EXPECT_EQ(rig_.Attr(4, 5), ui::Attribute(15, 3));
  EXPECT_EQ(rig_.Char(4, 56), static_cast<uint8_t>(glyph::kLowerHalf));
  EXPECT_EQ(rig_.Text(4, 64, 11), " No Frames ");
  EXPECT_EQ(rig_.Attr(4, 65), ui::Attribute(0, 2));
  EXPECT_EQ(rig_.Attr(4, 68), ui::Attribute(14, 2));  // the hot key F
  EXPECT_EQ(rig_.Char(4, 1), static_cast<uint8_t>(glyph::kTopLeft));
  EXPECT_EQ(rig_.Attr(4, 1), ui::Attribute(11, 1));

  // Two sunken frames, the scroll bar in column 61 between them.
  EXPECT_EQ(rig_.Char(5, 3), static_cast<uint8_t>(glyph::kTopLeft));
  EXPECT_EQ(rig_.Char(5, 60), static_cast<uint8_t>(glyph::kTopRight));
  EXPECT_EQ(rig_.Char(5, 62), static_cast<uint8_t>(glyph::kTopLeft));
  EXPECT_EQ(rig_.Char(23, 78), static_cast<uint8_t>(glyph::kBottomRight));
  EXPECT_EQ(rig_.Char(5, 61), static_cast<uint8_t>(glyph::kUpArrow));
  EXPECT_EQ(rig_.Char(23, 61), static_cast<uint8_t>(glyph::kDownArrow));
  EXPECT_EQ(rig_.Attr(5, 61), ui::Attribute(0, 7));

  // The first frame: its three lines, the rest of the window blank.
  EXPECT_EQ(Window(6), text::PadRight("Starting out line 1", 56));
  EXPECT_EQ(Window(8), text::PadRight("Starting out line 3", 56));
  EXPECT_EQ(Window(9), text::Spaces(56));
  EXPECT_EQ(rig_.Attr(6, 4), kText);
  // A frame that fits shows a thumb over the whole track.
  for (int row = kWindowTop; row <= kWindowBottom; ++row) EXPECT_EQ(rig_.Char(row, 61), kThumb);
  EXPECT_EQ(rig_.Attr(6, 61), ui::Attribute(15, 7));

  // The panel: the current frame lit, the heading in the label colour.
  EXPECT_EQ(Panel(6), "Starting out   ");
  EXPECT_EQ(rig_.Attr(6, kPanelColumn), kLit);
  EXPECT_EQ(Panel(7), "Going further  ");
  EXPECT_EQ(rig_.Attr(7, kPanelColumn), kLabel);
  EXPECT_EQ(Panel(8), "Loops          ");
  EXPECT_EQ(rig_.Attr(8, kPanelColumn), kText);
  EXPECT_EQ(Panel(10), text::Spaces(15));

  EXPECT_EQ(rig_.Text(kLast, 12, 57),
            "E(X)tract  (F)rames  (S)elect Article  (N)ext/+  (P)rev/-");
  EXPECT_EQ(rig_.Attr(kLast, 12), ui::Attribute(0, 3));
  EXPECT_EQ(rig_.Attr(kLast, 14), ui::Attribute(15, 3));
  EXPECT_EQ(rig_.Attr(kLast, 58), ui::Attribute(15, 3));  // "+"
  EXPECT_EQ(rig_.Attr(kLast, 68), ui::Attribute(15, 3));  // "-"

  rig_.Key("Esc");
  EXPECT_FALSE(rig_.Running());
  EXPECT_EQ(rig_.Cells(), before);
}

TEST_F(TutorialViewerTest, AnEnlargedListGetsTheTitleBoxBack) {
  rig_.state().listFullScreen = true;
  rig_.FillPattern();
  Open(Small().Lines());
  EXPECT_EQ(rig_.Char(1, 1), static_cast<uint8_t>(glyph::kDoubleTopLeft));
  EXPECT_EQ(rig_.Char(3, 80), static_cast<uint8_t>(glyph::kDoubleBottomRight));
  EXPECT_EQ(rig_.Attr(1, 1), ui::Attribute(3, 0));
  EXPECT_EQ(rig_.Char(2, 1), static_cast<uint8_t>(glyph::kDoubleVertical));
  EXPECT_EQ(text::Trim(rig_.Text(2, 2, 78)), "The Article Title");
}

TEST_F(TutorialViewerTest, NextAndPreviousWrapAndSkipHeadings) {
  Open(Small().Lines());
  struct Step {
    const char* key;
    std::string frame;  // its title, also on the button
    int panelRow;
  };
  const std::vector<Step> steps = {
      {"N", "Loops", 8},         {"+", "Decisions", 9},   {"Tab", "Starting out", 6},
      {"P", "Decisions", 9},     {"-", "Loops", 8},       {"p", "Starting out", 6},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    rig_.Key(step.key);
    EXPECT_EQ(Window(6), text::PadRight(step.frame + " line 1", 56));
    EXPECT_EQ(rig_.Text(4, 5, 50), text::PadRight(step.frame, 50));
    for (int row = 6; row <= 9; ++row) {
      const bool lit = row == step.panelRow;
      EXPECT_EQ(rig_.Attr(row, kPanelColumn) == kLit, lit) << "panel row " << row;
    }
  }
}

TEST_F(TutorialViewerTest, PanelScrollsWithMoreFramesThanRows) {
  Article a;
  a.Heading("Contents");
  for (int i = 1; i <= 21; ++i) a.Frame("Frame " + std::to_string(i), 1);
  Open(a.Lines());
  EXPECT_EQ(Panel(6), "Contents       ");
  EXPECT_EQ(Panel(7), "Frame 1        ");
  EXPECT_EQ(rig_.Attr(7, kPanelColumn), kLit);
  EXPECT_EQ(Panel(22), "Frame 16       ");

  for (int i = 0; i < 16; ++i) rig_.Key("N");  // to frame 17, one row below the panel
  EXPECT_EQ(Panel(6), "Frame 1        ");
  EXPECT_EQ(Panel(22), "Frame 17       ");
  EXPECT_EQ(rig_.Attr(22, kPanelColumn), kLit);
  EXPECT_EQ(rig_.Attr(21, kPanelColumn), kText);

  for (int i = 0; i < 4; ++i) rig_.Key("N");  // frame 21, the last
  EXPECT_EQ(Panel(22), "Frame 21       ");
  rig_.Key("N");  // wraps: listed again from the first entry
  EXPECT_EQ(Panel(6), "Contents       ");
  EXPECT_EQ(Panel(7), "Frame 1        ");
  EXPECT_EQ(rig_.Attr(7, kPanelColumn), kLit);
  EXPECT_EQ(Window(6), text::PadRight("Frame 1 line 1", 56));
  rig_.Key("P");  // wraps back: the last entry on the bottom row
  EXPECT_EQ(Panel(22), "Frame 21       ");
  EXPECT_EQ(rig_.Attr(22, kPanelColumn), kLit);
  EXPECT_EQ(Panel(6), "Frame 5        ");
}

TEST_F(TutorialViewerTest, KeysScrollWithinALongFrame) {
  Article a;
  a.Frame("Short", 2);
  a.Frame("Long", 40);  // article lines 4 to 43 after the title line 3
  Open(a.Lines());
  rig_.Key("N");
  struct Case {
    std::vector<std::string_view> keys;
    int top;  // the frame line on the window's first row
  };
  const std::vector<Case> cases = {
      {{}, 1},
      {{"Up"}, 1},                    // the frame's first line is on top: nothing
      {{"Down"}, 2},
      {{"Down", "Down", "Up"}, 2},
      {{"PgDn"}, 18},
      {{"PgDn", "PgDn"}, 24},         // the last page ends with the frame's last line
      {{"PgDn", "PgDn", "Down"}, 24},
      {{"End"}, 24},
      {{"End", "PgUp"}, 7},
      {{"End", "PgUp", "PgUp"}, 1},
      {{"End", "Home"}, 1},
      {{"End", "Right", "Home"}, 24},  // Home first takes the offset back to 1
  };
  for (const Case& c : cases) {
    std::string name;
    for (std::string_view key : c.keys) name += std::string(key) + " ";
    SCOPED_TRACE(name);
    rig_.Key("Home");
    rig_.Key("Home");
    for (std::string_view key : c.keys) rig_.Key(key);
    EXPECT_EQ(Shown(6), "Long line " + std::to_string(c.top));
    EXPECT_EQ(Shown(22), "Long line " + std::to_string(c.top + 16));
  }
  // The thumb: as long as the first page makes it (FIX(17 * 16 / 40) + 1 = 7 cells), ending
  // on row K + 6.
  rig_.Keys({"Home", "Home"});
  EXPECT_EQ(rig_.Char(6, 61), kThumb);
  EXPECT_EQ(rig_.Char(12, 61), kThumb);
  EXPECT_EQ(rig_.Char(13, 61), kTrack);
  rig_.Key("End");
  EXPECT_EQ(rig_.Char(22, 61), kThumb);
  EXPECT_EQ(rig_.Char(16, 61), kThumb);
  EXPECT_EQ(rig_.Char(15, 61), kTrack);
  // The frame never shows the next frame's lines or the previous one's.
  rig_.Key("N");
  EXPECT_EQ(Shown(6), "Short line 1");
  EXPECT_EQ(Shown(8), "");
}

TEST_F(TutorialViewerTest, FramesOffWidensTheWindowAndOnBringsThePanelBack) {
  Article a;
  std::string wide;
  for (int i = 0; i < 300; ++i) wide.push_back(static_cast<char>('a' + i % 26));
  a.Frame("Wide", 2);
  a.body.back() = "\tTabbed " + wide;
  a.Frame("Next", 1);
  Open(a.Lines());
  EXPECT_EQ(Window(7), ("    Tabbed " + wide).substr(0, 56));
  EXPECT_EQ(rig_.Char(7, 60), static_cast<uint8_t>(glyph::kVertical));

  rig_.Key("F");
  EXPECT_EQ(Window(7, 74), ("    Tabbed " + wide).substr(0, 74));
  EXPECT_EQ(rig_.Text(4, 66, 8), " Frames ");
  EXPECT_EQ(rig_.Char(5, 79), static_cast<uint8_t>(glyph::kUpArrow));
  EXPECT_EQ(rig_.Char(6, 79), kThumb);
  EXPECT_EQ(rig_.Text(4, 5, 4), "Wide");
  EXPECT_NE(rig_.Char(6, 61), kThumb);
  rig_.Key("Ctrl+Right");  // by the window's width, 74
  EXPECT_EQ(Window(7, 74), ("    Tabbed " + wide).substr(74, 74));
  rig_.Key("N");  // a frame change with frames off leaves the panel alone
  EXPECT_EQ(Shown(6), "Next line 1");

  rig_.Key("Alt+F");
  EXPECT_EQ(rig_.Text(4, 64, 11), " No Frames ");
  EXPECT_EQ(Panel(6), "Wide           ");
  EXPECT_EQ(rig_.Attr(6, kPanelColumn), kText);
  EXPECT_EQ(Panel(7), "Next           ");
  EXPECT_EQ(rig_.Attr(7, kPanelColumn), kLit);
  EXPECT_EQ(rig_.Char(6, 79), ' ');
  EXPECT_EQ(rig_.Char(6, 61), kThumb);

  // With frames on, Ctrl+Right and Ctrl+Left move by 56 and come back.
  rig_.Key("P");
  rig_.Key("Ctrl+Right");
  EXPECT_EQ(Window(7), ("    Tabbed " + wide).substr(56, 56));
  rig_.Key("Ctrl+Left");
  EXPECT_EQ(Window(7), ("    Tabbed " + wide).substr(0, 56));
  for (int i = 0; i < 300; ++i) rig_.Key("Right");
  EXPECT_EQ(Window(7), text::PadRight(("    Tabbed " + wide).substr(248), 56));
}

TEST_F(TutorialViewerTest, SelectArticleListsTheFramesAndTakesOne) {
  Article a;
  a.Heading("Intro");
  a.Frame("One", 1);
  a.Heading("Middle");
  a.Frame("Two", 1);
  a.Frame("Three", 1);
  a.Heading("The end");  // the last entry has no length
  Open(a.Lines());

  const auto viewer = Screen();
  rig_.Key("S");
  const std::string heading = std::string("[ SELECT (Use ") + glyph::kUpArrow + "/" +
                              glyph::kDownArrow + " arrow keys) ]";
  EXPECT_EQ(rig_.Text(6, 25, static_cast<int>(heading.size())), heading);
  EXPECT_EQ(rig_.Attr(6, 27), ui::Attribute(14, 5));
  EXPECT_EQ(rig_.Text(7, 10, 10), "Intro     ");
  EXPECT_EQ(rig_.Attr(7, 10), ui::Attribute(15, 5));
  // The selection starts on the first frame with a length.
  EXPECT_EQ(rig_.Text(8, 9, 6), " One  ");
  EXPECT_EQ(rig_.Attr(8, 9), ui::Attribute(14, 1));
  EXPECT_EQ(rig_.Attr(10, 10), ui::Attribute(7, 5));

  rig_.Key("Down");  // over the heading
  EXPECT_EQ(rig_.Attr(10, 9), ui::Attribute(14, 1));
  EXPECT_EQ(rig_.Attr(8, 10), ui::Attribute(7, 5));
  rig_.Keys({"Down", "Down", "Down"});  // stops on the last frame with a length
  EXPECT_EQ(rig_.Attr(11, 9), ui::Attribute(14, 1));
  EXPECT_EQ(rig_.Attr(12, 10), ui::Attribute(15, 5));
  rig_.Keys({"Up", "Up", "Up", "Up"});  // never onto the heading on top
  EXPECT_EQ(rig_.Attr(8, 9), ui::Attribute(14, 1));

  rig_.Keys({"Down", "Esc"});
  EXPECT_EQ(Screen(), viewer);

  // Chosen with frames off: frames come on with the chosen frame lit.
  rig_.Keys({"F", "S", "Down", "Down", "Enter"});
  EXPECT_EQ(Shown(6), "Three line 1");
  EXPECT_EQ(rig_.Text(4, 64, 11), " No Frames ");
  EXPECT_EQ(Panel(10), "Three          ");
  EXPECT_EQ(rig_.Attr(10, kPanelColumn), kLit);
  EXPECT_EQ(rig_.Attr(7, kPanelColumn), kText);
}

TEST_F(TutorialViewerTest, SelectArticleScrollsItsList) {
  Article a;
  for (int i = 1; i <= 20; ++i) a.Frame("Frame " + std::to_string(i), 1);
  Open(a.Lines());
  rig_.Key("S");
  EXPECT_EQ(rig_.Text(19, 10, 8), "Frame 13");  // R - 12 = 13 entries listed
  EXPECT_EQ(rig_.Text(20, 10, 8), std::string(1, glyph::kHorizontal) + std::string(7, glyph::kHorizontal));
  for (int i = 0; i < 14; ++i) rig_.Key("Down");
  EXPECT_EQ(rig_.Text(19, 9, 10), " Frame 15 ");
  EXPECT_EQ(rig_.Attr(19, 9), ui::Attribute(14, 1));
  EXPECT_EQ(rig_.Text(7, 10, 8), "Frame 3 ");
  rig_.Key("Home");
  EXPECT_EQ(rig_.Text(7, 9, 9), " Frame 1 ");
  EXPECT_EQ(rig_.Attr(7, 9), ui::Attribute(14, 1));
  rig_.Keys({"Down", "Enter"});
  EXPECT_EQ(Shown(6), "Frame 2 line 1");
  EXPECT_EQ(rig_.Attr(7, kPanelColumn), kLit);
}

class TutorialSaveTest : public TutorialViewerTest {
 protected:
  void SetUp() override { Open(Small().Lines()); }

  // X, the name, Enter.
  void Save(std::string_view name) {
    rig_.Key("X");
    rig_.Type(name);
    rig_.Key("Enter");
  }
  std::string Frame1() const {
    return "Starting out line 1\r\nStarting out line 2\r\nStarting out line 3\r\n";
  }
};

TEST_F(TutorialSaveTest, WritesTheFrameWithCrLf) {
  const auto viewer = Screen();
  rig_.Key("X");
  EXPECT_EQ(rig_.Text(12, 6, 9), " Save As:");
  EXPECT_EQ(text::TrimRight(rig_.Text(14, 6, 68)),
            "This will save the current article you are viewing. All 3 lines.");
  EXPECT_EQ(rig_.Attr(14, 62), ui::Attribute(14, 3));
  EXPECT_EQ(rig_.Attr(14, 65), ui::Attribute(15, 3));
  rig_.Type("FRAME.TXT");
  rig_.Key("Enter");
  EXPECT_EQ(rig_.ReadFile("FRAME.TXT"), Frame1());
  EXPECT_EQ(Screen(), viewer);
}

TEST_F(TutorialSaveTest, EmptyNameWritesNothing) {
  const auto viewer = Screen();
  rig_.Keys({"X", "Enter"});
  EXPECT_EQ(Screen(), viewer);
  EXPECT_TRUE(rig_.Running());
}

TEST_F(TutorialSaveTest, AnExistingFileIsOverwrittenAppendedOrKept) {
  struct Case {
    std::vector<std::string_view> answers;
    std::string after;
  };
  const std::string old = "an old file that is much longer than the frame's lines.\r\n"
                          "an old file that is much longer than the frame's lines.\r\n"
                          "an old file that is much longer than the frame's lines.\r\n";
  const std::vector<Case> cases = {
      {{"y"}, Frame1()},
      {{"A"}, old + Frame1()},
      {{"Q", "x", "Enter", "Y"}, Frame1()},  // other keys ask again
      {{"N"}, old},  // No: the name is asked again
      {{"Esc"}, old},
  };
  for (const Case& c : cases) {
    std::string name;
    for (std::string_view key : c.answers) name += std::string(key) + " ";
    SCOPED_TRACE(name);
    rig_.WriteFile("OLD.TXT", old);
    Save("OLD.TXT");
    EXPECT_NE(rig_.RowText(11).find("File already exists. Overwrite [Y/N/Append]?"),
              std::string::npos);
    for (std::string_view key : c.answers) rig_.Key(key);
    if (c.answers.front() == "N" || c.answers.front() == "Esc") {
      EXPECT_EQ(rig_.Text(12, 6, 9), " Save As:");
      rig_.Key("Esc");
    }
    EXPECT_EQ(rig_.ReadFile("OLD.TXT"), c.after);
    EXPECT_TRUE(rig_.Running());
  }
}

TEST_F(TutorialSaveTest, AMissingFolderIsMadeOnYes) {
  const auto viewer = Screen();
  Save("NOWHERE\\DEEP\\FRAME.TXT");
  EXPECT_NE(rig_.RowText(13).find("Create directory NOWHERE\\DEEP (Y/N)?"), std::string::npos)
      << rig_.RowText(13);
  rig_.Key("N");
  EXPECT_EQ(Screen(), viewer);
  EXPECT_FALSE(rig_.Exists("NOWHERE"));
  Save("NOWHERE\\DEEP\\FRAME.TXT");
  rig_.Key("Y");
  EXPECT_EQ(Screen(), viewer);
  EXPECT_EQ(rig_.ReadFile("NOWHERE/DEEP/FRAME.TXT"), Frame1());
}

TEST_F(TutorialSaveTest, ADirectoryOrAFolderThatCannotBeMadeShowsTheErrorBox) {
  std::filesystem::create_directory(rig_.Path("NOTES"));
  rig_.WriteFile("PLAIN", "");
  struct Case {
    std::string_view name;
    std::string message;
    bool asked;
  };
  const std::vector<Case> cases = {
      {"NOTES", ErrorMessageFor(64), false},  // not a file: the file layer opens regular files only
      {"PLAIN\\FRAME.TXT", ErrorMessageFor(75), true},  // a file where the folder would be
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto viewer = Screen();
    Save(c.name);
    if (c.asked) rig_.Key("Y");
    EXPECT_EQ(rig_.Char(10, 27), static_cast<uint8_t>(glyph::kDoubleTopLeft));
    EXPECT_EQ(text::TrimRight(rig_.Text(11, 29, 24)), text::Left(c.message, 24));
    EXPECT_EQ(rig_.Attr(11, 29), ui::Attribute(14, 4));
    rig_.Key("Enter");
    EXPECT_EQ(Screen(), viewer);
    EXPECT_EQ(rig_.state().errorCode, 0);
  }
  EXPECT_TRUE(std::filesystem::is_empty(rig_.Path("NOTES")));
}

TEST_F(TutorialViewerTest, FindSearchesTheFrameFromItsSecondShownLine) {
  Article a;
  a.Frame("Search me", 30);
  a.body[3] = "the NEEDLE in the first page";
  a.body[25] = "a needle further down";
  a.Frame("Elsewhere", 2);
  a.body.back() = "needle in another frame";
  Open(a.Lines());

  rig_.Key("Alt+S");
  EXPECT_EQ(rig_.Text(12, 16, 12), " Find Text: ");
  rig_.Type("needle");
  rig_.Key("Enter");
  EXPECT_EQ(Shown(6), "the NEEDLE in the first page");
  EXPECT_EQ(rig_.Attr(6, 4), ui::Attribute(15, 4));
  EXPECT_EQ(Shown(7), "Search me line 4");
  EXPECT_EQ(rig_.Attr(7, 4), kText);

  rig_.Keys({"Alt+S", "Enter"});  // the text is kept and the search goes on
  EXPECT_EQ(Shown(6), "a needle further down");
  EXPECT_EQ(Shown(11), "Search me line 30");
  EXPECT_EQ(Shown(12), "");  // the frame ends; the next frame's line is not shown

  const auto window = Screen();
  rig_.Keys({"Alt+S", "Enter"});
  EXPECT_EQ(rig_.Text(12, 16, 47), " Sorry, no other occurences of your query found");
  rig_.Advance(3.2);
  EXPECT_EQ(Screen(), window);
  // The text was cleared: the field starts empty, and an empty text never matches.
  rig_.Keys({"Alt+S"});
  EXPECT_EQ(rig_.Text(12, 28, 6), "      ");
  rig_.Key("Enter");
  EXPECT_EQ(rig_.Text(12, 16, 7), " Sorry,");
  rig_.Advance(3.2);
}

TEST_F(TutorialViewerTest, MouseButtonsAndTrack) {
  rig_.state().mouseActive = true;
  Article a;
  a.Frame("First", 40);
  a.Frame("Second", 1);
  Open(a.Lines());
  rig_.Click(70, 4);  // No Frames
  EXPECT_EQ(rig_.Text(4, 66, 8), " Frames ");
  rig_.Click(68, 4);  // Frames
  EXPECT_EQ(rig_.Text(4, 64, 11), " No Frames ");
  rig_.Click(61, 20);  // the track below the thumb: PgDn
  EXPECT_EQ(Shown(6), "First line 18");
  rig_.Click(61, 23);  // the down arrow
  EXPECT_EQ(Shown(6), "First line 19");
  rig_.Click(61, 5);  // the up arrow
  EXPECT_EQ(Shown(6), "First line 18");
  rig_.Click(20, 4);  // N
  EXPECT_EQ(Shown(6), "Second line 1");
  rig_.Click(30, 4);  // P
  EXPECT_EQ(Shown(6), "First line 1");
  rig_.Click(40, 10, 2);  // the right button closes
  EXPECT_FALSE(rig_.Running());
}

TEST_F(TutorialViewerTest, EscClickOnTheStatusLineCloses) {
  rig_.state().mouseActive = true;
  Open(Small().Lines());
  rig_.Click(75, kLast);
  EXPECT_FALSE(rig_.Running());
}

TEST_F(TutorialViewerTest, BadArticlesShowWhatIsThereWithoutCrashing) {
  struct Case {
    const char* what;
    std::string file;
    int64_t position;
    int lineCount;
    std::string firstRow;  // the window's first row
    std::string title;
  };
  Article fifty;
  for (int i = 1; i <= 50; ++i) fifty.Frame("F" + std::to_string(i), 1);
  const std::string fiftyFile = Joined(fifty.Lines());
  const std::string small = Joined(Small().Lines());
  Article noFrames;
  noFrames.Heading("Only a heading");
  // A heading (no number is 0) and a frame of two lines from the title on.
  std::vector<std::string> garbage = {std::string("\x01") + "abcdefghTitle", "\x01  x1   2Odd",
                                      "Title", "body 1", "body 2"};
  const std::vector<Case> cases = {
      {"an empty tutorial file", "", 1, 10, "", ""},
      {"a position past the file", small, 5000, 10, "", ""},
      {"a line count past the file", small, 1, 500, "Starting out line 1", "The Article Title"},
      {"more than 5,999 lines", small, 1, 9999, "Starting out line 1", "The Article Title"},
      {"a frame table of 50 lines", fiftyFile, 1, 101, "F1 line 1", "The Article Title"},
      {"starts and lengths not numbers", Joined(garbage), 1, 5, "Title", "Title"},
      {"no frame with a length", Joined(noFrames.Lines()), 1, 2, "", "The Article Title"},
      {"a line count of 0", small, 1, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig_.WriteFile("BAD.TUT", c.file);
    OpenAt(c.position, c.lineCount, "BAD");
    ASSERT_TRUE(rig_.Running()) << rig_.failure();
    EXPECT_EQ(Shown(6), c.firstRow);
    EXPECT_EQ(text::Trim(rig_.Text(2, 2, 78)), c.title);
    rig_.Keys({"Down", "PgDn", "End", "N", "P", "S", "Home", "PgUp", "Up"});
    if (rig_.Text(6, 25, 8) == "[ SELECT") rig_.Key("Esc");
    if (c.firstRow.empty()) {
      // No frame is current: the track stays empty.
      for (int row = kWindowTop; row <= kWindowBottom; ++row)
        EXPECT_EQ(rig_.Char(row, 61), kTrack) << "row " << row;
    }
    rig_.Key("Esc");
    EXPECT_FALSE(rig_.Running());
  }
}

TEST_F(TutorialViewerTest, AMissingTutorialFileShowsTheFramesWithoutText) {
  OpenAt(1, 10, "MISSING");
  EXPECT_EQ(rig_.state().errorCode, 53);
  EXPECT_EQ(rig_.Text(4, 64, 11), " No Frames ");
  EXPECT_EQ(Shown(6), "");
  rig_.Key("Esc");
  EXPECT_FALSE(rig_.Running());
}

TEST_F(TutorialViewerTest, F1AndQuestionMarkShowTheTutorialHelpAndEscPutsTheViewerBack) {
  rig_.WriteFile("QUILL", std::string(30000, ' '));
  rig_.machine().programPath = rig_.Path("QUILL").string();
  Open(Small().Lines());
  const auto viewer = Screen();
  for (const std::string_view key : {"F1", "?"}) {
    rig_.Key(key);
    bool titled = false;
    for (int row = 1; row <= kLast; ++row)
      titled = titled || rig_.RowText(row).find("HELP: Viewing Tutorial") != std::string::npos;
    EXPECT_TRUE(titled) << key;
    rig_.Key("Esc");
    rig_.Advance(0.5);  // the close button shows pressed for a moment
    EXPECT_EQ(Screen(), viewer) << key;
    EXPECT_TRUE(rig_.Running()) << key;
  }
}

// Ctrl+Ins puts the current frame's lines on the clipboard, in UTF-8, and says so for a moment.
TEST_F(TutorialViewerTest, CtrlInsCopiesTheCurrentFrame) {
  Article a;
  a.Frame("First", 2);
  a.Frame("Second", 3);
  a.body.back() = "Stra\xE1" "e";  // the last line of the second frame, with a sharp s
  Open(a.Lines());
  rig_.Key("N");
  const auto viewer = Screen();
  rig_.Key("Ctrl+Ins");
  EXPECT_EQ(rig_.host().clipboard(), "Second line 1\nSecond line 2\nStra\u00DFe\n");
  bool noted = false;
  for (int row = 1; row <= kLast; ++row)
    noted = noted || rig_.RowText(row).find("The frame is on the clipboard (3 lines)") !=
                         std::string::npos;
  EXPECT_TRUE(noted);
  rig_.Advance(1.1);
  EXPECT_EQ(Screen(), viewer);
  EXPECT_TRUE(rig_.Running());
}

TEST_F(TutorialViewerTest, AltPPrintsTheCurrentFrame) {
  rig_.state().settings.printerPort = 1;
  auto ports = std::make_unique<platform::ScriptedPrinterPorts>();
  platform::ScriptedPrinterPorts* printer = ports.get();
  printer->Connect(1);
  rig_.machine().printer.SetPorts(std::move(ports));
  Article a;
  a.Frame("Tabs", 2);
  a.body.back() = "\tkept as they are";
  a.Frame("Fifty-nine", 59);
  a.Frame("Sixty", 60);
  Open(a.Lines());

  const auto viewer = Screen();
  rig_.Key("Alt+P");
  EXPECT_EQ(rig_.Text(12, 15, 47), "Printer Port: LPT1  Status: On-Line and Ready  ");
  EXPECT_EQ(rig_.Text(13, 47, 3), " 1 ");
  rig_.Key("Enter");
  EXPECT_EQ(Screen(), viewer);
  ASSERT_EQ(printer->Jobs(1).size(), 1u);
  EXPECT_EQ(printer->Jobs(1)[0], "Tabs line 1\r\n\tkept as they are\r\n");

  // The page estimate: FIX(length / 60) + 1.
  for (const auto& [key, pages] : {std::pair{"N", " 1 "}, {"N", " 2 "}}) {
    rig_.Key(key);
    rig_.Key("Alt+P");
    EXPECT_EQ(rig_.Text(13, 47, 3), pages);
    rig_.Key("Esc");
  }
  EXPECT_EQ(printer->Jobs(1).size(), 1u);
  EXPECT_TRUE(rig_.Running());
}

TEST_F(TutorialViewerTest, OtherScreenHeights) {
  rig_.machine().video.SetMode(43);
  Article a;
  a.Frame("Tall", 60);
  Open(a.Lines());
  EXPECT_EQ(Shown(6), "Tall line 1");
  EXPECT_EQ(Shown(40), "Tall line 35");  // rows 6 to R - 3
  EXPECT_EQ(rig_.Char(41, 61), static_cast<uint8_t>(glyph::kDownArrow));
  EXPECT_EQ(rig_.Text(43, 12, 2), "E(");
  rig_.Key("End");
  EXPECT_EQ(Shown(40), "Tall line 60");
}

}  // namespace
}  // namespace quill

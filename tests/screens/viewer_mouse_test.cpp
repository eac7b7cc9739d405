// The viewers' mouse at every screen height: the buttons on row 4, a drag from any row of the
// thumb, and one line per click on an arrow with the repeat only while the button is held.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/packet_files.h"
#include "screens/source_viewer.h"
#include "screens/tutorial_viewer.h"
#include "state/error_trap.h"
#include "support/rig.h"
#include "text/glyphs.h"
#include "ui/draw.h"
#include "ui/input.h"

namespace quill {
namespace {

using test::Rig;

constexpr int kHeights[] = {25, 43, 50};
constexpr int kWindowTop = 6;  // both viewers, spotlight layout

std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("LINE " + std::to_string(i));
  return lines;
}

// The rows of column `column` from the window's top to `bottom` that hold the thumb, as '#'.
std::string ThumbRows(const Rig& rig, int column, int bottom) {
  std::string rows;
  for (int row = kWindowTop; row <= bottom; ++row)
    rows += rig.Char(row, column) == static_cast<uint8_t>(glyph::kFullBlock) ? '#' : '.';
  return rows;
}

class SourceViewerMouseTest : public ::testing::TestWithParam<int> {
 protected:
  SourceViewerMouseTest() : rows_(GetParam()), windowLines_(rows_ - 8) {
    InstallErrorTrap(rig_.machine(), rig_.state());
    ProgramState& state = rig_.state();
    state.xmsTextHandle = rig_.machine().xms.Allocate(2048);
    state.colours.text = 7;
    state.colours.textBack = 1;
    state.settings.titleBarStyle = 1;  // the spotlight layout, with the buttons on row 4
    state.mouseActive = true;
    state.screenRows = rows_;
    ui::SetUpTextScreen(rig_.console(), rows_);
    // A snippet whose first page makes a thumb of two rows.
    library::SnippetHeader header;
    header.subject = "MOUSE";
    header.author = "Test";
    header.codeOf = "QB";
    header.byteCount = 1000;
    EXPECT_EQ(library::AppendSnippet(rig_.machine().files, "PROGS", PacketKind::Collection, header,
                                     NumberedLines(LineCount()), false, &position_),
              0);
  }

  int LineCount() const { return windowLines_ * (windowLines_ - 1) - 1; }

  void Open() {
    navigate_.reset();
    // The limits the snippet list leaves at this height: its frame, from row 5 at 43 and 50
    // rows.
    ui::MouseLimit(rig_.console(), 1, 80, rows_ > 25 ? 5 : 4, rows_);
    const std::string positionText = library::EncodeDecimal(position_, 10, true);
    rig_.Start([this, positionText] {
      navigate_ = SourceViewer(rig_.console(), PacketKind::Collection, "PROGS.YEW", positionText, 1,
                               PacketFileForm::FileName, 12, 3);
    });
  }

  // The last line shown, from the position indicator.
  int LastShown() const { return std::stoi(rig_.Text(rows_, 72, 4)); }
  std::string Thumb() const { return ThumbRows(rig_, 79, rows_ - 3); }

  const int rows_;
  const int windowLines_;
  Rig rig_;
  int64_t position_ = 0;
  std::optional<Navigate> navigate_;
};

TEST_P(SourceViewerMouseTest, RowFourButtonsActAndTheCallersLimitsComeBack) {
  ui::MouseLimit(rig_.console(), 1, 80, rows_ > 25 ? 5 : 4, rows_);
  const platform::MouseDriver::Limits before = rig_.machine().mouse.limits();
  struct Case {
    int column;
    Navigate navigate;
  };
  for (const Case& c : {Case{60, Navigate::Next}, Case{70, Navigate::Previous}}) {
    Open();
    rig_.Click(c.column, 4);
    EXPECT_FALSE(rig_.Running()) << "column " << c.column;
    EXPECT_EQ(navigate_, c.navigate) << "column " << c.column;
    const platform::MouseDriver::Limits after = rig_.machine().mouse.limits();
    EXPECT_EQ(after.minY, before.minY);
    EXPECT_EQ(after.maxY, before.maxY);
  }
  // Row 4 is not the up arrow.
  Open();
  rig_.Key("Down");
  rig_.Click(79, 4);
  EXPECT_EQ(LastShown(), windowLines_ + 1);
  rig_.Key("Esc");
}

TEST_P(SourceViewerMouseTest, ADragFromEitherRowOfTheThumbFollowsThePointer) {
  Open();
  ASSERT_EQ(Thumb().substr(0, 3), "##.");
  for (const int grabbed : {kWindowTop, kWindowTop + 1}) {
    const int target = grabbed + 10;
    rig_.Mouse(79, grabbed, 1);
    rig_.Mouse(79, target, 1);
    rig_.Advance(1.0);  // the window pages once a poll
    const std::string thumb = Thumb();
    EXPECT_EQ(thumb[static_cast<std::size_t>(target - kWindowTop)], '#') << "from " << grabbed;
    EXPECT_EQ(thumb.find('#'),
              static_cast<std::size_t>(target - (grabbed - kWindowTop) - kWindowTop))
        << "from " << grabbed;
    rig_.Mouse(79, target, 0);
    rig_.Key("Home");
    EXPECT_EQ(Thumb().substr(0, 3), "##.");
  }
  rig_.Key("Esc");
}

TEST_P(SourceViewerMouseTest, AnArrowClickMovesOneLineAndAHeldArrowRepeatsAfterTheDelay) {
  Open();
  const int down = rows_ - 2;
  rig_.Click(79, down);
  EXPECT_EQ(LastShown(), windowLines_ + 1);
  rig_.QuickClick(79, down);
  EXPECT_EQ(LastShown(), windowLines_ + 2);
  rig_.Mouse(79, down, 1);
  EXPECT_EQ(LastShown(), windowLines_ + 3);
  rig_.Advance(0.1);
  EXPECT_EQ(LastShown(), windowLines_ + 3);  // not yet: the first delay is 0.18 s
  rig_.Advance(0.3);
  EXPECT_GT(LastShown(), windowLines_ + 4);  // then once a tick
  rig_.Mouse(79, down, 0);
  const int held = LastShown();
  rig_.Advance(0.5);
  EXPECT_EQ(LastShown(), held);
  rig_.Click(79, 5);
  EXPECT_EQ(LastShown(), held - 1);
  rig_.Key("Esc");
}

TEST_P(SourceViewerMouseTest, TheWheelScrollsThreeLinesANotch) {
  Open();
  rig_.Wheel(40, 12, 1);
  EXPECT_EQ(LastShown(), windowLines_ + 3);
  rig_.Wheel(40, 12, 2);
  EXPECT_EQ(LastShown(), windowLines_ + 9);
  rig_.Wheel(40, 12, -3);
  EXPECT_EQ(LastShown(), windowLines_);
  rig_.Key("Esc");
}

INSTANTIATE_TEST_SUITE_P(Heights, SourceViewerMouseTest, ::testing::ValuesIn(kHeights));

// The tutorial viewer with one long frame: the same arrow and thumb rules.
class TutorialViewerMouseTest : public ::testing::TestWithParam<int> {
 protected:
  TutorialViewerMouseTest() : rows_(GetParam()), windowRows_(rows_ - 8) {
    InstallErrorTrap(rig_.machine(), rig_.state());
    ProgramState& state = rig_.state();
    state.xmsTextHandle = rig_.machine().xms.Allocate(2048);
    state.colours.text = 7;
    state.colours.textBack = 1;
    state.mouseActive = true;
    state.screenRows = rows_;
    ui::SetUpTextScreen(rig_.console(), rows_);
  }

  void Open() {
    // One frame line (kind 1, from the line after the title, n lines long), the article's
    // title, then the frame's lines.
    const int length = windowRows_ * (windowRows_ - 1) - 1;
    const std::string digits = std::to_string(length);
    std::string article = std::string(1, '\x01') + "   1" + std::string(4 - digits.size(), ' ') +
                          digits + "Long" + glyph::kTerminator + "The Article Title" +
                          glyph::kTerminator;
    for (const std::string& line : NumberedLines(length)) article += line + glyph::kTerminator;
    rig_.WriteFile("GUIDE.TUT", article);
    lineCount_ = length + 2;
    rig_.Start([this] { TutorialViewer(rig_.console(), "GUIDE", lineCount_, 1); });
  }

  std::string TopLine() const { return rig_.Text(kWindowTop, 4, 9); }
  std::string Thumb() const { return ThumbRows(rig_, 61, rows_ - 3); }

  const int rows_;
  const int windowRows_;
  int lineCount_ = 0;
  Rig rig_;
};

TEST_P(TutorialViewerMouseTest, ArrowsAndThumbFollowTheSourceViewersRules) {
  Open();
  ASSERT_EQ(TopLine(), "LINE 1   ");
  ASSERT_EQ(Thumb().substr(0, 3), "##.");
  rig_.QuickClick(61, rows_ - 2);
  EXPECT_EQ(TopLine(), "LINE 2   ");
  rig_.Mouse(61, rows_ - 2, 1);
  rig_.Advance(0.1);
  EXPECT_EQ(TopLine(), "LINE 3   ");
  rig_.Advance(0.3);
  EXPECT_NE(TopLine(), "LINE 3   ");
  rig_.Mouse(61, rows_ - 2, 0);
  rig_.Key("Home");
  for (const int grabbed : {kWindowTop, kWindowTop + 1}) {
    rig_.Mouse(61, grabbed, 1);
    rig_.Mouse(61, grabbed + 10, 1);
    rig_.Advance(1.0);
    EXPECT_EQ(Thumb()[static_cast<std::size_t>(grabbed + 10 - kWindowTop)], '#')
        << "from " << grabbed;
    rig_.Mouse(61, grabbed + 10, 0);
    rig_.Key("Home");
  }
  rig_.Key("Esc");
  EXPECT_FALSE(rig_.Running());
}

TEST_P(TutorialViewerMouseTest, TheWheelScrollsThreeLinesANotch) {
  Open();
  rig_.Wheel(30, 12, 1);
  EXPECT_EQ(TopLine(), "LINE 4   ");
  rig_.Wheel(30, 12, -2);
  EXPECT_EQ(TopLine(), "LINE 1   ");
  rig_.Key("Esc");
}

INSTANTIATE_TEST_SUITE_P(Heights, TutorialViewerMouseTest, ::testing::ValuesIn(kHeights));

}  // namespace
}  // namespace quill

// The text output model: where printed text lands, when it wraps, when the screen scrolls.
#include <gtest/gtest.h>

#include "support/rig.h"
#include "ui/console.h"

namespace quill::ui {
namespace {

using test::Rig;

TEST(Console, TextThatDoesNotFitStartsOnTheNextRow) {
  Rig rig;
  Console& c = rig.console();
  c.Color(7, 0);
  c.Locate(3, 75);
  c.Print("123456");  // 6 characters, 6 columns left: fits
  EXPECT_EQ(rig.Text(3, 75, 6), "123456");
  c.Locate(5, 76);
  c.Print("abcdef");  // does not fit into 76..80: starts at row 6
  EXPECT_EQ(rig.Text(5, 76, 5), "     ");
  EXPECT_EQ(rig.Text(6, 1, 6), "abcdef");
  EXPECT_EQ(c.CursorRow(), 6);
  EXPECT_EQ(c.CursorColumn(), 7);
}

TEST(Console, LongTextRunsOnOverRowEnds) {
  Rig rig;
  Console& c = rig.console();
  c.Locate(2, 1);
  c.Print(std::string(100, 'x'));
  EXPECT_EQ(rig.RowText(2), std::string(80, 'x'));
  EXPECT_EQ(rig.Text(3, 1, 21), std::string(20, 'x') + " ");
  // From a column other than 1 a text longer than a row first goes to the next row.
  c.Locate(10, 5);
  c.Print(std::string(90, 'y'));
  EXPECT_EQ(rig.Char(10, 5), ' ');
  EXPECT_EQ(rig.Text(11, 1, 80), std::string(80, 'y'));
  EXPECT_EQ(rig.Text(12, 1, 11), std::string(10, 'y') + " ");
}

TEST(Console, LastCellDoesNotScrollUntilSomethingFollows) {
  Rig rig;
  Console& c = rig.console();
  c.Locate(1, 1);
  c.Print("top");
  c.Locate(25, 1);
  c.Print(std::string(80, 's'));  // the status line: fills the last row
  EXPECT_EQ(rig.Text(1, 1, 3), "top");
  EXPECT_EQ(rig.RowText(25), std::string(80, 's'));
  c.Print("!");  // now it scrolls
  EXPECT_EQ(rig.Text(1, 1, 3), "   ");
  EXPECT_EQ(rig.RowText(24), std::string(80, 's'));
  EXPECT_EQ(rig.Text(25, 1, 2), "! ");
}

TEST(Console, LineEndAfterAFullRowMovesDownOnce) {
  Rig rig;
  Console& c = rig.console();
  c.Locate(4, 1);
  c.Print(std::string(80, 'a'), true);
  c.Print("b");
  EXPECT_EQ(rig.Char(5, 1), 'b');
  EXPECT_EQ(rig.Char(6, 1), ' ');
}

TEST(Console, PrintsInTheCurrentColoursAndBlink) {
  Rig rig;
  Console& c = rig.console();
  c.Color(14, 3);
  c.PrintAt(7, 7, "x");
  EXPECT_EQ(rig.Attr(7, 7), 0x3E);
  c.Foreground(31);  // white, blinking
  c.PrintAt(7, 8, "y");
  EXPECT_EQ(rig.Attr(7, 8), 0xBF);
}

TEST(Console, DesktopFromRowThreeColumnThreeFillsRowsFourToTwentyFour) {
  Rig rig;
  Console& c = rig.console();
  c.Color(1, 3);
  c.Locate(25, 1);
  c.Print("status");
  c.Locate(3, 3);
  c.Print(std::string(21 * 80, '\xB2'));
  EXPECT_EQ(rig.Char(3, 3), ' ');
  EXPECT_EQ(rig.RowText(4), std::string(80, '\xB2'));
  EXPECT_EQ(rig.RowText(24), std::string(80, '\xB2'));
  EXPECT_EQ(rig.Text(25, 1, 6), "status");
}

}  // namespace
}  // namespace quill::ui

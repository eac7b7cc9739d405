// The group search dialog on the virtual host: what it draws, the highlight, the fields and
// their editing, the keys and the mouse, and what it hands over.
#include "search/group_search_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "library/packet_files.h"
#include "support/rig.h"
#include "text/glyphs.h"
#include "ui/console.h"

namespace quill::search {
namespace {

using test::Rig;

// Foreground first, then background: a row that is not current stands on background 2, and the
// case rows differ from it in the foreground alone.
constexpr uint8_t kNormal = ui::Attribute(15, 2);
constexpr uint8_t kCaseNormal = ui::Attribute(10, 2);

// Runs one dialog at a time. Open starts it, the test feeds keys and clicks while it waits, and
// only after it has closed do started_ and criteria_ hold its final answer.
class GroupSearchDialogTest : public ::testing::Test {
 protected:
  void Open(std::string_view highlighted = "PROGS   ", PacketKind kind = PacketKind::Collection) {
    rig_.state().mouseActive = true;
    // The arguments are captured by value because Open returns while the dialog is still waiting
    // for input. The view still points at the caller's characters, so they must outlive the
    // dialog; string literals do.
    rig_.Start([=, this] {
      started_ = GroupSearchDialog(rig_.console(), kind, highlighted, criteria_);
    });
  }
  // A failed ASSERT leaves only this helper, so the caller's later checks still run.
  void ExpectClosed() { ASSERT_FALSE(rig_.Running()) << "the dialog is still open"; }

  Rig rig_;
  SearchCriteria criteria_;
  // Written only when the dialog returns. As it begins false, a check for false means something
  // only after ExpectClosed.
  bool started_ = false;
};

TEST_F(GroupSearchDialogTest, DrawsTheBoxFieldsAndButtons) {
  Open();
  EXPECT_EQ(rig_.Char(4, 18), static_cast<uint8_t>(glyph::kTopLeft));
  EXPECT_EQ(rig_.Char(17, 62), static_cast<uint8_t>(glyph::kBottomRight));
  EXPECT_EQ(rig_.Text(4, 30, 20), "[ YEW Group Search ]");
  EXPECT_EQ(rig_.Attr(4, 31), ui::Attribute(14, 2));
  EXPECT_EQ(rig_.Attr(4, 30), kNormal);
  // The label takes columns 20 to 28, the colon 29 and a blank 30, so every value begins at column
  // 31.
  EXPECT_EQ(rig_.Text(6, 20, 16), "   Search: *.YEW");
  EXPECT_EQ(rig_.Attr(6, 31), ui::Attribute(14, 2));
  const char* labels[] = {"  Subject:", "   Author:", "     Case: NOT Sensitive",
                          "  Code Of:", "     Case: NOT Sensitive", "Body Text:",
                          "     Case: NOT Sensitive"};
  // Author, code and body text each have a case row directly below them; the subject has none.
  for (int row = 7; row <= 13; ++row) {
    const std::string label = labels[row - 7];
    EXPECT_EQ(rig_.Text(row, 20, static_cast<int>(label.size())), label) << row;
    const bool caseRow = row == 9 || row == 11 || row == 13;
    EXPECT_EQ(rig_.Attr(row, 20), caseRow ? kCaseNormal : kNormal) << row;
  }
  // Field 6 is current: its highlight text in light cyan on blue, the colon not.
  EXPECT_EQ(rig_.Attr(6, 20), ui::Attribute(11, 1));
  EXPECT_EQ(rig_.Attr(6, 28), ui::Attribute(11, 1));
  EXPECT_EQ(rig_.Attr(6, 29), kNormal);

  EXPECT_EQ(rig_.Text(15, 24, 7), " Start ");
  EXPECT_EQ(rig_.Text(15, 36, 8), " Cancel ");
  EXPECT_EQ(rig_.Text(15, 49, 7), " Help \xDC");
  EXPECT_EQ(rig_.Attr(15, 24), ui::Attribute(8, 3));
  EXPECT_EQ(rig_.Attr(15, 25), ui::Attribute(8, 3));
  EXPECT_EQ(rig_.Attr(15, 26), ui::Attribute(15, 3));
  EXPECT_EQ(rig_.Char(15, 31), static_cast<uint8_t>(glyph::kLowerHalf));
  EXPECT_EQ(rig_.Attr(15, 31), ui::Attribute(0, 2));
  // The lower shadow has the button's width but sits one column to the right: Start covers 24 to
  // 30, its shadow 25 to 31, which leaves column 24 blank.
  EXPECT_EQ(rig_.Text(16, 25, 7), std::string(7, glyph::kUpperHalf));
  EXPECT_EQ(rig_.Text(16, 37, 8), std::string(8, glyph::kUpperHalf));
  EXPECT_EQ(rig_.Text(16, 50, 6), std::string(6, glyph::kUpperHalf));
  EXPECT_EQ(rig_.Char(16, 24), ' ');
  rig_.Key("Esc");
  ExpectClosed();
  EXPECT_FALSE(started_);
}

TEST_F(GroupSearchDialogTest, UpAndDownWrapAndMoveTheHighlight) {
  Open();
  rig_.Key("Up");
  // Up from row 6 wraps to row 13. A case row keeps foreground 10 when current and changes only
  // its background, while the other rows also turn from 15 to 11.
  EXPECT_EQ(rig_.Attr(13, 20), ui::Attribute(10, 1));
  EXPECT_EQ(rig_.Attr(6, 20), kNormal);
  rig_.Key("Down");
  EXPECT_EQ(rig_.Attr(6, 20), ui::Attribute(11, 1));
  EXPECT_EQ(rig_.Attr(13, 20), kCaseNormal);
  rig_.Key("Down");
  EXPECT_EQ(rig_.Attr(7, 20), ui::Attribute(11, 1));
  rig_.Key("c");
  ExpectClosed();
}

TEST_F(GroupSearchDialogTest, TextsAndSwitchesAreHandedOver) {
  Open();
  rig_.Keys({"Down", "Enter"});
  // The entry field in white on blue at the value's place.
  EXPECT_EQ(rig_.Cursor().row, 7);
  rig_.Type("mouse");
  // The first Enter closes the field and leaves its row current, so a single Down reaches the
  // author and the next Enter opens it.
  rig_.Keys({"Enter", "Down", "Enter"});
  rig_.Type("Anne");
  // Closes the author, switches its case on row 9, then opens the code field on row 10.
  rig_.Keys({"Enter", "Down", "Enter", "Down", "Enter"});
  rig_.Type("QB");
  // Passes row 11 without Enter, so that one switch keeps its default between two that change.
  rig_.Keys({"Enter", "Down", "Down", "Enter"});
  rig_.Type("Mouse&Text");
  rig_.Keys({"Enter", "Down", "Enter"});
  EXPECT_EQ(rig_.Text(7, 31, 6), "mouse ");
  EXPECT_EQ(rig_.Attr(7, 31), ui::Attribute(14, 2));
  EXPECT_EQ(rig_.Text(9, 31, 13), "Sensitive    ");
  EXPECT_EQ(rig_.Text(11, 31, 13), "NOT Sensitive");
  EXPECT_EQ(rig_.Text(13, 31, 13), "Sensitive    ");
  EXPECT_EQ(rig_.Attr(13, 31), ui::Attribute(10, 2));
  rig_.Key("s");
  ExpectClosed();
  EXPECT_TRUE(started_);
  EXPECT_TRUE(criteria_.scopeAll);
  // The subject is handed over in upper case although the screen still shows it as typed.
  EXPECT_EQ(criteria_.subjectText, "MOUSE");
  EXPECT_EQ(criteria_.authorText, "Anne");
  EXPECT_EQ(criteria_.codeOfText, "QB");
  EXPECT_EQ(criteria_.bodyText, "Mouse&Text");
  EXPECT_TRUE(criteria_.authorCaseSensitive);
  EXPECT_FALSE(criteria_.codeOfCaseSensitive);
  EXPECT_TRUE(criteria_.bodyCaseSensitive);
}

TEST_F(GroupSearchDialogTest, BlanksTypedAtTheEndOfTheBodyTextStay) {
  Open();
  // Two steps up from row 6, through the wrap, reach the body text on row 12; the four later ones
  // lead from there to the author on row 8.
  rig_.Keys({"Up", "Up", "Enter"});
  rig_.Type(" vert ");
  rig_.Keys({"Enter", "Up", "Up", "Up", "Up", "Enter"});
  rig_.Type("Bob  ");
  rig_.Keys({"Enter", "S"});
  ExpectClosed();
  // In a body query a closing blank asks for the end of a word, so trimming it would change what
  // is found. The author's closing blanks are dropped.
  EXPECT_EQ(criteria_.bodyText, " vert ");
  EXPECT_EQ(criteria_.authorText, "Bob");
}

TEST_F(GroupSearchDialogTest, NothingTypedStartsNothing) {
  Open();
  // Switches the body's case and nothing else: a switch without any text is not enough to start a
  // search.
  rig_.Keys({"Up", "Enter", "S"});
  ExpectClosed();
  EXPECT_FALSE(started_);
}

TEST_F(GroupSearchDialogTest, EnterOnSearchSwitchesTheScope) {
  Open("ANNE    ", PacketKind::Custom);
  EXPECT_EQ(rig_.Text(6, 31, 12), "*.CST       ");
  rig_.Key("Enter");
  // The packet name arrives padded to eight characters and is shown without the padding. Reading
  // twelve cells also proves that the longer name leaves nothing behind when the scope switches
  // back.
  EXPECT_EQ(rig_.Text(6, 31, 12), "ANNE.CST    ");
  rig_.Key("Enter");
  EXPECT_EQ(rig_.Text(6, 31, 12), "*.CST       ");
  // A third switch leaves the scope on the single packet, which scopeAll must report below.
  rig_.Key("Enter");
  rig_.Keys({"Down", "Enter"});
  rig_.Type("x");
  rig_.Keys({"Enter", "S"});
  ExpectClosed();
  EXPECT_TRUE(started_);
  EXPECT_FALSE(criteria_.scopeAll);
}

TEST_F(GroupSearchDialogTest, TheMouse) {
  Open();
  // A click on the author's value opens its field at once.
  rig_.Click(40, 8);
  rig_.Type("Bob");
  rig_.Key("Enter");
  EXPECT_EQ(rig_.Attr(8, 20), ui::Attribute(11, 1));
  // A click on a label only makes its field current.
  rig_.Click(22, 11);
  EXPECT_EQ(rig_.Attr(11, 20), ui::Attribute(10, 1));
  EXPECT_EQ(rig_.Text(11, 31, 13), "NOT Sensitive");
  rig_.Click(26, 15);  // Start
  ExpectClosed();
  EXPECT_TRUE(started_);
  // The author keeps its typed case even with its switch at NOT Sensitive, unlike the subject.
  EXPECT_EQ(criteria_.authorText, "Bob");
}

TEST_F(GroupSearchDialogTest, CancelByClickOrRightButton) {
  for (const bool right : {false, true}) {
    Open();
    // The right button is pressed over the code field's value, where it must cancel instead of
    // opening the field; the left click lands within Cancel, columns 36 to 43.
    if (right) rig_.Click(40, 10, 2);
    else rig_.Click(40, 15);
    ExpectClosed();
    EXPECT_FALSE(started_);
  }
}

TEST_F(GroupSearchDialogTest, AFolderWithoutPacketsDrawsNothing) {
  // With every cell patterned beforehand, even a box drawn and then erased to blanks would show up
  // in the comparison.
  rig_.FillPattern();
  const auto before = rig_.Cells();
  Open("No Files");
  ExpectClosed();
  EXPECT_FALSE(started_);
  EXPECT_EQ(rig_.Cells(), before);
}

TEST_F(GroupSearchDialogTest, EachOpeningStartsAfresh) {
  // Leftovers from an earlier search, each different from its default. They must be gone even
  // though the dialog is only opened and cancelled.
  criteria_.subjectText = "OLD";
  criteria_.scopeAll = false;
  criteria_.bodyCaseSensitive = true;
  Open();
  rig_.Key("Esc");
  ExpectClosed();
  EXPECT_TRUE(criteria_.Empty());
  EXPECT_TRUE(criteria_.scopeAll);
  EXPECT_FALSE(criteria_.bodyCaseSensitive);
}

}  // namespace
}  // namespace quill::search

// The add dialog on the virtual host: its drawing, the fields and what they store, the notices
// of the packet name and the file, Browse, Add with what it writes, the refusals, Cancel.
#include "maintenance/add_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "library/packet_files.h"
#include "support/rig.h"
#include "text/glyphs.h"
#include "text/text.h"
#include "ui/draw.h"
#include "ui/input.h"

namespace quill::maintenance {
namespace {

using library::SnippetHeader;
using library::SnippetIndexRecord;
using test::Rig;

// Runs AddSnippetDialog on the rig and keeps the screen as it was beforehand, so a test can send
// keys, read cells and then ask whether closing put everything back. The outcome is assigned when
// the dialog returns, so it means something only once Running() is false. The started function
// holds this object's address, so a Dialog must not be copied or moved while it runs.
class Dialog {
 public:
  explicit Dialog(std::string packet = "PROGS   ", PacketKind kind = PacketKind::Custom,
                  bool mouse = false) {
    // The mouse state is set before Start, so the dialog finds it from its first moment; a reset
    // result other than -1 leaves the mouse off.
    if (mouse) rig_.state().mouseActive = ui::MouseReset(rig_.console()) == -1;
    // The pattern goes on before the cells are copied, so an area the dialog fails to restore
    // shows up as a difference.
    rig_.FillPattern();
    before_ = rig_.Cells();
    // The packet and kind are captured by value because the dialog goes on after this constructor
    // has returned.
    rig_.Start([this, packet, kind] { outcome_ = AddSnippetDialog(rig_.console(), packet, kind); });
    EXPECT_EQ(rig_.failure(), "");
  }

  Rig& rig() { return rig_; }
  const AddDialogOutcome& outcome() const { return outcome_; }
  bool ScreenRestored() const { return rig_.Cells() == before_; }

  // A button's letter: the button is pressed (0.2 s) and acts.
  void Press(std::string_view key) {
    rig_.Key(key);
    // A quarter of a second outlasts the press, so the button's action has begun when this
    // returns.
    rig_.Advance(0.25);
  }
  // Enter on the current field, the text typed (after Esc has emptied it), Enter.
  void Fill(std::string_view text) {
    rig_.Keys({"Enter", "Esc", "Enter"});
    rig_.Type(text);
    rig_.Key("Enter");
  }
  // From the file field: file, subject, author.
  void FillRequired(std::string_view file, std::string_view subject, std::string_view author) {
    // Needs the file field to be current, as it is when the dialog opens, and leaves the author
    // field current; callers count their Up and Down keys from there.
    Fill(file);
    rig_.Key("Down");
    Fill(subject);
    rig_.Key("Down");
    Fill(author);
  }

 private:
  Rig rig_;
  std::vector<platform::Cell> before_;
  AddDialogOutcome outcome_;
};

TEST(AddSnippetDialog, DrawsTheBoxTheLabelsAndTheButtons) {
  Dialog d;
  Rig& rig = d.rig();
  EXPECT_EQ(rig.Char(5, 10), static_cast<uint8_t>(glyph::kDoubleTopLeft));
  EXPECT_EQ(rig.Char(19, 70), static_cast<uint8_t>(glyph::kDoubleBottomRight));
  EXPECT_EQ(rig.Attr(12, 40), ui::Attribute(15, 5));
  // The label takes columns 19 to 26, so the value starts at column 27, as on the other field
  // rows; the name fills eight columns before the extension.
  EXPECT_EQ(rig.Text(6, 19, 20), "Add to: PROGS   .CST");
  EXPECT_EQ(rig.Attr(6, 27), ui::Attribute(14, 5));
  EXPECT_EQ(rig.Text(7, 12, 15), "  File To Add: ");
  EXPECT_EQ(rig.Attr(7, 14), ui::Attribute(14, 1));  // the current field, 7
  EXPECT_EQ(rig.Attr(8, 12), ui::Attribute(15, 5));
  EXPECT_EQ(rig.Text(14, 12, 17), "  Postit Code: NO");
  EXPECT_EQ(rig.Text(15, 12, 44), " Mark Special: Do NOT Include a special mark");
  EXPECT_EQ(rig.Text(17, 13, 10), "   Add   " + std::string(1, glyph::kLowerHalf));
  // The button starts at column 13 with three blanks, so column 16 holds the A, its key letter, in
  // a brighter colour than the rest.
  EXPECT_EQ(rig.Attr(17, 16), ui::Attribute(15, 7));
  EXPECT_EQ(rig.Attr(17, 17), ui::Attribute(0, 7));
  EXPECT_EQ(rig.Text(18, 14, 9), std::string(9, glyph::kUpperHalf));
  EXPECT_EQ(rig.Text(17, 27, 10), "  Cancel  ");
  EXPECT_EQ(rig.Text(17, 42, 10), "  Browse  ");
  EXPECT_EQ(rig.Text(17, 57, 10), "   Help   ");
  EXPECT_EQ(rig.Text(18, 58, 10), std::string(10, glyph::kUpperHalf));
  // A pressed button sits one column to the right, without its shadow.
  rig.Key("c");
  // Eleven columns are read: the freed column 27, then the ten of the button, now at 28 to 37.
  EXPECT_EQ(rig.Text(17, 27, 11), "   Cancel  ");
  EXPECT_EQ(rig.Text(18, 28, 10), std::string(10, ' '));
  rig.Advance(0.25);
  EXPECT_FALSE(rig.Running());
  EXPECT_TRUE(d.ScreenRestored());
}

// The dialog opens on row 7, so one Up reaches row 6, the top field, and the next wraps to row 15,
// the bottom one.
TEST(AddSnippetDialog, UpAndDownGoRoundTheFields) {
  Dialog d;
  Rig& rig = d.rig();
  rig.Key("Up");
  EXPECT_EQ(rig.Attr(6, 19), ui::Attribute(14, 1));
  EXPECT_EQ(rig.Attr(7, 14), ui::Attribute(15, 5));
  rig.Key("Up");
  EXPECT_EQ(rig.Attr(15, 13), ui::Attribute(14, 1));
  rig.Key("Down");
  EXPECT_EQ(rig.Attr(6, 19), ui::Attribute(14, 1));
  EXPECT_EQ(rig.Attr(15, 13), ui::Attribute(15, 5));
  d.Press("Esc");
  EXPECT_FALSE(rig.Running());
}

TEST(AddSnippetDialog, ThePacketNameSaysWhetherItIsNew) {
  struct Case {
    std::string typed;
    std::string notice;
  };
  // Each notice is exactly 18 characters, blanks included, so comparing 18 columns also catches
  // the remains of a longer one.
  const std::vector<Case> cases = {
      {"progs", std::string(18, ' ')},
      {"newone", "Create NEW Packet "},
      {"", "You're in trouble!"},
      {"a\\b", "Not a packet name!"},
  };
  for (const Case& c : cases) {
    Dialog d;
    Rig& rig = d.rig();
    // Written after the dialog is up, so the name has to be looked for when it is entered, not
    // when the dialog opens.
    rig.WriteFile("PROGS.CST", "");
    rig.Key("Up");
    d.Fill(c.typed);
    EXPECT_EQ(rig.Text(6, 45, 18), c.notice) << c.typed;
    EXPECT_EQ(rig.Text(6, 27, 8), text::PadRight(text::UpperCase(c.typed), 8)) << c.typed;
    d.Press("Esc");
  }
}

TEST(AddSnippetDialog, TheFileGivesItsNameToExtractOrSaysItIsMissing) {
  Dialog d;
  Rig& rig = d.rig();
  // Drive C: of the dialog is the rig's directory, and the path typed in lower case finds these
  // upper case names.
  std::filesystem::create_directories(rig.directory() / "SUB" / "DEEP");
  rig.WriteFile("SUB/DEEP/BOXES.BAS", "CLS\r\n");
  d.Fill("c:\\sub\\deep\\boxes.bas");
  EXPECT_EQ(rig.Text(7, 27, 40), text::PadRight("C:\\SUB\\DEEP\\BOXES.BAS", 40));
  EXPECT_EQ(rig.Text(13, 27, 12), "BOXES.BAS   ");
  EXPECT_EQ(rig.Attr(13, 27), ui::Attribute(14, 5));

  d.Fill("gone.bas");
  EXPECT_EQ(rig.Text(7, 27, 40), text::PadRight("File DOES NOT Exist!", 40));
  rig.Type("zz");  // typed while the notice shows: thrown away
  // Long enough for the notice to end; its text then stays in the field, and the extract name of
  // the earlier file is kept.
  rig.Advance(2.1);
  EXPECT_EQ(rig.Text(7, 27, 40), text::PadRight("File DOES NOT Exist!", 40));
  rig.Key("Down");  // the dialog takes keys again
  EXPECT_EQ(rig.Attr(8, 12), ui::Attribute(14, 1));
  EXPECT_EQ(rig.Text(13, 27, 12), "BOXES.BAS   ");
  d.Press("Esc");
}

TEST(AddSnippetDialog, BrowseCountsBytesAndLinesAsTheAddWillStoreThem) {
  // Empty bytes mean that the file is not created at all, not that it is an empty file.
  struct Case {
    std::string file;
    std::string bytes;
    std::string line11;
    std::string line12;
  };
  // The 6 bytes are A, LF, B, CR, LF and C as they lie in the file; the last line counts although
  // no line end follows it.
  const std::vector<Case> cases = {
      {"PROG.BAS", "A\nB\r\nC", "PROG.BAS", "Bytes: 6 Lines: 3 "},
      {"NONE.BAS", "", "          File NOT Found.", ""},
  };
  for (const Case& c : cases) {
    Dialog d;
    Rig& rig = d.rig();
    if (!c.bytes.empty()) rig.WriteFile(c.file, c.bytes);
    rig.Key("Enter");
    rig.Type(c.file);
    rig.Key("Enter");
    // The missing file's notice must be over before the dialog takes keys again, and before its
    // cells are copied for the comparison below.
    if (c.bytes.empty()) rig.Advance(2.1);
    const std::vector<platform::Cell> dialog = rig.Cells();
    d.Press("b");
    EXPECT_EQ(rig.Char(10, 20), static_cast<uint8_t>(glyph::kTopLeft));
    EXPECT_EQ(text::TrimRight(rig.Text(11, 22, 38)), c.line11);
    EXPECT_EQ(rig.Text(12, 22, static_cast<int>(c.line12.size())), c.line12);
    rig.Key("x");
    EXPECT_TRUE(rig.Cells() == dialog);
    d.Press("Esc");
  }
}

TEST(AddSnippetDialog, AddWritesTheSnippetAndTellsOfANewPacket) {
  // "No Files" is not taken as a packet name: the field shows PERSONAL instead, and the Collection
  // kind gives the files the endings YEW and IDX.
  Dialog d("No Files", PacketKind::Collection);
  Rig& rig = d.rig();
  EXPECT_EQ(rig.Text(6, 27, 8), "PERSONAL");
  rig.WriteFile("PROG.BAS", "CLS\n\tPRINT \"tab\"\nEND\n");
  d.FillRequired("prog.bas", "a box routine", "Anne Example");
  rig.Key("Down");
  d.Fill("Lantern BBS");
  rig.Key("Down");
  d.Fill("12-24-26 noon");
  rig.Key("Down");
  d.Fill("QBasic");
  // From row 12 two Downs pass the extract name and reach the postit code, which Enter changes;
  // one more Down reaches the mark.
  rig.Keys({"Down", "Down", "Enter", "Down", "Enter"});
  EXPECT_EQ(rig.Text(15, 27, 29), "Mark as special              ");
  // The first wording shows only until the field is first changed. Enter then switches between the
  // other two, so the third Enter leaves the mark set, as the index record confirms.
  rig.Key("Enter");
  EXPECT_EQ(rig.Text(15, 27, 15), "No mark        ");
  rig.Key("Enter");
  d.Press("a");
  ASSERT_FALSE(rig.Running());
  EXPECT_TRUE(d.outcome().added);
  EXPECT_TRUE(d.outcome().packetCreated);
  EXPECT_TRUE(d.ScreenRestored());

  const std::string packet = rig.ReadFile("PERSONAL.YEW");
  const SnippetHeader header = SnippetHeader::Decode(packet.substr(0, 165));
  // The subject and the date are stored in upper case; the author, origin and code fields stay as
  // typed.
  EXPECT_EQ(header.author, "Anne Example");
  EXPECT_EQ(header.subject, "A BOX ROUTINE");
  EXPECT_EQ(header.origin, "Lantern BBS");
  EXPECT_EQ(header.date, "12-24-26 NOON");
  EXPECT_EQ(header.codeOf, "QBasic");
  EXPECT_EQ(header.extractName, "PROG.BAS");
  EXPECT_EQ(header.lineCount, 3);
  // Each line counts with two bytes for CR LF, although the source has only LF and the packet
  // stores one terminator: CLS is 3 + 2, the PRINT line with its tab 12 + 2, END 3 + 2.
  EXPECT_EQ(header.byteCount, 5 + 14 + 5);
  const std::string t(1, glyph::kTerminator);
  EXPECT_EQ(packet.substr(165), "CLS" + t + "\tPRINT \"tab\"" + t + "END" + t);
  const SnippetIndexRecord record = SnippetIndexRecord::Decode(rig.ReadFile("PERSONAL.IDX"));
  EXPECT_EQ(record.mark, glyph::kSpecialMark);
  EXPECT_EQ(record.position, 1);
  EXPECT_EQ(record.subject, "A BOX ROUTINE");
}

TEST(AddSnippetDialog, HelpAndTheMouse) {
  Dialog d("PROGS   ", PacketKind::Custom, true);
  Rig& rig = d.rig();
  d.Press("h");
  EXPECT_NE(rig.RowText(4).find("HELP: Adding to YEW Packet"), std::string::npos);
  rig.Key("Esc");
  rig.Advance(0.2);
  // Pressed, the button would stand one column further right, so this text at column 57 shows it
  // released.
  EXPECT_EQ(rig.Text(17, 57, 10), "   Help   ");
  // A click on a field makes it the current one and edits it; one on Cancel closes.
  rig.Click(30, 9);
  // Click takes the column first and then the row, the reverse of Attr and Text, so the click at
  // (30, 9) landed on row 9.
  EXPECT_EQ(rig.Attr(9, 14), ui::Attribute(14, 1));
  rig.Type("Anne");
  rig.Key("Enter");
  EXPECT_EQ(rig.Text(9, 27, 6), "Anne  ");
  rig.Click(30, 17);
  rig.Advance(0.25);
  EXPECT_FALSE(rig.Running());
  EXPECT_TRUE(d.ScreenRestored());
}

// Here only the subject is left empty. Add then closes the dialog with nothing added, unlike the
// refusals in the next test, which keep it open.
TEST(AddSnippetDialog, AddWithoutFileSubjectOrAuthorClosesWithoutWriting) {
  Dialog d;
  Rig& rig = d.rig();
  rig.WriteFile("PROG.BAS", "END\r\n");
  d.FillRequired("PROG.BAS", "", "Anne");
  d.Press("A");
  EXPECT_FALSE(rig.Running());
  EXPECT_FALSE(d.outcome().added);
  EXPECT_FALSE(rig.Exists("PROGS.CST"));
  EXPECT_TRUE(d.ScreenRestored());
}

TEST(AddSnippetDialog, AnAddThatCannotBeDoneSaysWhyAndTheDialogStays) {
  struct Case {
    std::string packet;  // typed into "Add to"
    bool removeFile;
    int records;         // of an existing PROGS packet; -1 for none
    bool readOnlyIndex;
    std::string message;
    std::string reason;  // the second line, where there is one to check
  };
  const std::vector<Case> cases = {
      {"", false, -1, false, "Nothing added: the packet has no name.", ""},
      {"A/B", false, -1, false, "Nothing added: \"A/B\" is not a packet name.", ""},
      {"PROGS", true, -1, false, "Nothing added: the file to add is not there.", ""},
      {"PROGS", false, 999, false, "Nothing added: PROGS.CST is full.",
       "A packet holds at most 999 snippets."},
      {"PROGS", false, 2, true, "Nothing added: PROGS.CDX could not be written.",
       "Disk is write protected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Dialog d;
    Rig& rig = d.rig();
    rig.WriteFile("PROG.BAS", "END\r\n");
    if (c.records >= 0) {
      rig.WriteFile("PROGS.CST", std::string(1000, 'p'));
      // The index holds 78 bytes for each snippet, so its size alone makes the packet full at 999;
      // the contents are filler.
      rig.WriteFile("PROGS.CDX", std::string(static_cast<std::size_t>(c.records) * 78, 'i'));
      if (c.readOnlyIndex) std::filesystem::permissions(rig.Path("PROGS.CDX"), std::filesystem::perms(0444));
    }
    // A dash stands for a file that does not exist, so a refused add that created one would be
    // noticed too.
    const std::map<std::string, std::string> before = {
        {"PROGS.CST", rig.Exists("PROGS.CST") ? rig.ReadFile("PROGS.CST") : "-"},
        {"PROGS.CDX", rig.Exists("PROGS.CDX") ? rig.ReadFile("PROGS.CDX") : "-"}};
    d.FillRequired("PROG.BAS", "Subject", "Anne");
    // Three Ups lead from the author on row 9 to the packet name on row 6.
    for (int i = 0; i < 3; ++i) rig.Key("Up");
    d.Fill(c.packet);
    // Removed only after the file field has accepted it, so it is Add itself that has to find it
    // gone.
    if (c.removeFile) std::filesystem::remove(rig.Path("PROG.BAS"));
    const std::vector<platform::Cell> dialog = rig.Cells();
    d.Press("A");
    ASSERT_TRUE(rig.Running()) << c.packet;
    EXPECT_EQ(rig.Text(10, 16, static_cast<int>(c.message.size())), c.message) << c.packet;
    if (!c.reason.empty()) {
      EXPECT_EQ(rig.Text(11, 16, static_cast<int>(c.reason.size())), c.reason);
    }
    // Enter takes the message away, and the dialog beneath must look as it did before Add was
    // pressed.
    rig.Key("Enter");
    EXPECT_TRUE(rig.Cells() == dialog) << c.packet;
    d.Press("Esc");
    EXPECT_FALSE(rig.Running());
    EXPECT_FALSE(d.outcome().added);
    // A name cut off at the slash of "A/B" would have created this file.
    EXPECT_FALSE(rig.Exists("A.CST"));
    for (const auto& [name, bytes] : before) {
      EXPECT_EQ(rig.Exists(name) ? rig.ReadFile(name) : "-", bytes) << name;
    }
  }
}

}  // namespace
}  // namespace quill::maintenance

// The group search run from the main loop on the virtual host: Alt+S on a folder, the dialog,
// the found list under its title, a snippet read from it in the folder's kind of packet, Next
// across packets, and the directory and the title back with YEW.FND gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/packet_files.h"
#include "startup/startup.h"
#include "support/rig.h"

namespace quill {
namespace {

using test::Rig;

void Add(Rig& rig, std::string_view base, PacketKind kind, const std::string& subject) {
  library::SnippetHeader header;
  header.author = "Ned Pollard";
  header.subject = subject;
  header.codeOf = "QBASIC";
  header.byteCount = 11;
  ASSERT_EQ(library::AppendSnippet(rig.machine().files, base, kind, header, {"PRINT \"A\""},
                                   false),
            0);
}

class GroupSearchFlowTest : public ::testing::Test {
 protected:
  void Start() {
    rig_.Start([this] { RunProgram(rig_.machine(), rig_.state(), "", StartOptions{}); });
    rig_.Advance(3.0);  // the opening animation
    ASSERT_TRUE(rig_.Running()) << rig_.failure();
  }
  // Alt+S, the author typed, Start.
  void SearchAuthor(std::string_view author) {
    rig_.Key("Alt+S");
    rig_.Keys({"Down", "Down", "Enter"});
    rig_.Type(author);
    rig_.Keys({"Enter", "S"});
  }
  std::vector<platform::Cell> CellsBelowTitle() const {
    std::vector<platform::Cell> cells = rig_.Cells();
    cells.erase(cells.begin(), cells.begin() + 3 * 80);
    return cells;
  }

  Rig rig_;
};

TEST_F(GroupSearchFlowTest, FoundListOfACollectionFolder) {
  Add(rig_, "AI", PacketKind::Collection, "CHAT PROGRAM");
  Add(rig_, "DOS", PacketKind::Collection, "DIRECTORY LISTER");
  Start();
  const auto before = CellsBelowTitle();
  SearchAuthor("ned");
  EXPECT_NE(rig_.RowText(4).find("YEW Group Search Results"), std::string::npos);
  EXPECT_NE(rig_.RowText(6).find("CHAT PROGRAM"), std::string::npos);
  EXPECT_NE(rig_.RowText(7).find("DIRECTORY LISTER"), std::string::npos);
  EXPECT_TRUE(rig_.Exists("YEW.FND"));
  rig_.Keys({"Down", "Enter"});
  EXPECT_NE(rig_.RowText(2).find("DIRECTORY LISTER by Ned Pollard"), std::string::npos);
  rig_.Key("n");  // Next goes round to the first entry, in the other packet
  EXPECT_NE(rig_.RowText(2).find("CHAT PROGRAM by Ned Pollard"), std::string::npos);
  rig_.Keys({"Esc", "Esc"});
  EXPECT_FALSE(rig_.Exists("YEW.FND"));
  EXPECT_EQ(rig_.Text(2, 2, 45), "The Yewbough (YEW) Lantern Reader Version 1.5");
  EXPECT_EQ(CellsBelowTitle(), before);
}

TEST_F(GroupSearchFlowTest, FoundSnippetsOfCustomPacketsOpenFromTheirCstFiles) {
  // A collection packet of the same name holds something else: it must not be read.
  Add(rig_, "TOOLS", PacketKind::Collection, "WRONG PACKET");
  Add(rig_, "TOOLS", PacketKind::Custom, "HEX DUMP");
  Start();
  rig_.Key("Alt+C");
  rig_.Advance(3.0);
  SearchAuthor("Ned");
  ASSERT_NE(rig_.RowText(6).find("HEX DUMP"), std::string::npos);
  EXPECT_EQ(rig_.RowText(7).find("WRONG"), std::string::npos);
  rig_.Key("Enter");
  EXPECT_NE(rig_.RowText(2).find("HEX DUMP by Ned Pollard"), std::string::npos);
  rig_.Keys({"Esc", "Esc"});
  EXPECT_FALSE(rig_.Exists("YEW.FND"));
}

TEST_F(GroupSearchFlowTest, NoMatchesLeavesTheDirectoryAsItWas) {
  Add(rig_, "AI", PacketKind::Collection, "CHAT PROGRAM");
  Start();
  const auto before = CellsBelowTitle();
  SearchAuthor("nobody");
  EXPECT_NE(rig_.RowText(11).find("No Matches Found."), std::string::npos);
  rig_.Advance(2.1);
  EXPECT_EQ(CellsBelowTitle(), before);
  EXPECT_FALSE(rig_.Exists("YEW.FND"));
  ASSERT_TRUE(rig_.Running());
}

TEST(GroupSearchFlow, TallScreensShowTheFoundListOverTheDirectoryNotTheDialog) {
  // From 43 rows on the found list starts on row 5: row 4 stays the directory's, where the
  // dialog's top border was drawn.
  for (const int rows : {43, 50}) {
    SCOPED_TRACE(rows);
    Rig rig;
    Add(rig, "AI", PacketKind::Collection, "CHAT PROGRAM");
    StartOptions options;
    options.forcedRows = rows;
    rig.Start([&rig, options] { RunProgram(rig.machine(), rig.state(), "", options); });
    rig.Advance(4.0);
    ASSERT_TRUE(rig.Running()) << rig.failure();
    const std::string row4 = rig.RowText(4);
    rig.Key("Alt+S");
    rig.Keys({"Down", "Down", "Enter"});
    rig.Type("ned");
    rig.Keys({"Enter", "S"});
    ASSERT_NE(rig.RowText(5).find("YEW Group Search Results"), std::string::npos);
    EXPECT_EQ(rig.RowText(4), row4);
  }
}

}  // namespace
}  // namespace quill

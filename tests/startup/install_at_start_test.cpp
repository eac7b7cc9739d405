// Archives waiting at start-up are offered before the folders are scanned, so that the
// packets they bring are listed.
#include <gtest/gtest.h>

#include "support/archive_fixture.h"
#include "startup/startup.h"
#include "support/rig.h"

namespace quill {
namespace {

TEST(StartUp, InstallsWaitingArchivesBeforeTheFoldersAreListed) {
  for (const bool yes : {true, false}) {
    test::Rig rig;
    rig.WriteFile("AI.YEW", "");
    test::WriteArchive(rig, "YEW9601", {test::Pack("NEWBITS", "NEW", 2)});
    test::WriteArchive(rig, "TUT9601", {test::Pack("GUIDE", "ARTICLE", 1, 3, PacketKind::Tutorial)},
                       library::ArchiveKind::Tutorials);
    rig.Start([&rig] { RunProgram(rig.machine(), rig.state(), "", StartOptions{}); });
    EXPECT_NE(rig.RowText(4).find("Ready to to install 1 Monthly Packet(s)!"), std::string::npos);
    rig.Key(yes ? "Y" : "N");
    EXPECT_NE(rig.RowText(4).find("1 Tutorial Packet(s)!"), std::string::npos);
    rig.Key(yes ? "Y" : "N");
    rig.Advance(3.0);
    ASSERT_TRUE(rig.Running()) << rig.failure();
    EXPECT_EQ(rig.state().folders.basics.count, yes ? 2 : 1);
    if (yes) {
      EXPECT_EQ(rig.state().folders.basics.names[2], "NEWBITS");
    }
    EXPECT_EQ(rig.state().folders.tutorials.count, yes ? 1 : 0);
    EXPECT_EQ(rig.Exists("YEW9601.CDE"), !yes);
    EXPECT_EQ(rig.Exists("TUT9601.TCD"), !yes);
    // Nothing of the installer's screen is left beside the title.
    EXPECT_EQ(rig.Text(2, 48, 32), std::string(32, ' '));
    rig.Abandon();
  }
}

}  // namespace
}  // namespace quill

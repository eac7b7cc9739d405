// Archives waiting at start-up are offered before the folders are scanned, so that the
// packets they bring are listed.
#include <gtest/gtest.h>

#include "maintenance/installer.h"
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

// An installation killed after its renames began is finished at the next start, before the
// installer looks for archives: it is not offered again, and its packet is listed.
TEST(StartUp, FinishesAnInstallationAKillInterruptedBeforeAnythingIsRead) {
  test::Rig rig;
  rig.WriteFile("AI.YEW", "");
  test::WriteArchive(rig, "YEW9601", {test::Pack("NEWBITS", "NEW", 2)});
  {
    platform::DosFiles files;
    files.MapDrive('C', rig.directory().string());
    files.SetCurrentHostDirectory(rig.directory().string());
    bool dead = false;
    int replaces = 0;
    files.SetFaultInjector([&dead, &replaces](platform::FileOp op, std::string_view) {
      if (op == platform::FileOp::Replace && !dead) {
        // The record of lengths, the record of steps, then the index: killed at the index.
        dead = ++replaces == 3;
      }
      return dead ? platform::dos_error::kDeviceIoError : 0;
    });
    const library::ArchiveList list = library::ReadArchiveList(rig.ReadFile("YEW9601.UPD"));
    std::vector<library::ArchivePacket> packets;
    ASSERT_EQ(library::PlanArchive(list, rig.ReadFile("YEW9601.CDE").size(), packets), "");
    maintenance::InstallArchive(files, library::ArchiveKind::MonthlyPackets, "YEW9601.CDE",
                                "YEW9601.UPD", packets, {});
    ASSERT_TRUE(dead);
  }
  ASSERT_TRUE(rig.Exists("YEW9601.CDE"));
  rig.Start([&rig] { RunProgram(rig.machine(), rig.state(), "", StartOptions{}); });
  rig.Advance(3.0);
  ASSERT_TRUE(rig.Running()) << rig.failure();
  EXPECT_EQ(rig.RowText(4).find("Ready to to install"), std::string::npos);
  EXPECT_FALSE(rig.Exists("YEW9601.CDE"));
  EXPECT_FALSE(rig.Exists("QUILL.JNL"));
  EXPECT_EQ(rig.ReadFile("NEWBITS.IDX").size(), 2u * 78);
  EXPECT_EQ(rig.state().folders.basics.count, 2);
  rig.Abandon();
}

}  // namespace
}  // namespace quill

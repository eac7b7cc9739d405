// The folder scan at start-up and the folder command.
#include <gtest/gtest.h>

#include <cstdio>

#include "library/folder_scan.h"
#include "screens/packet_directory.h"
#include "library/topics.h"
#include "support/rig.h"

namespace quill {
namespace {

using test::Rig;

TEST(FolderScan, NamesAreUpperCaseSortedAndOnlyValidDosNames) {
  Rig rig;
  for (const char* name : {"zeta.yew", "AI.YEW", "Graphics.Yew", "toolongname.yew", "a b.yew",
                           "two.dots.yew", "NOTE.TXT", "MINE.CST", ".hidden.yew"}) {
    rig.WriteFile(name, "");
  }
  FillTopicNames(rig.state());
  library::ScanPacketFolders(rig.console());
  const ProgramState& s = rig.state();
  ASSERT_EQ(s.folders.basics.count, 3);
  EXPECT_EQ(s.folders.basics.names[1], "AI");
  EXPECT_EQ(s.folders.basics.names[2], "GRAPHICS");
  EXPECT_EQ(s.folders.basics.names[3], "ZETA");
  EXPECT_EQ(s.packetTopic[1], 2);
  EXPECT_EQ(s.packetTopic[2], 15);
  EXPECT_EQ(s.packetTopic[3], 32);
  EXPECT_EQ(s.folders.custom.count, 1);
  EXPECT_EQ(s.folders.custom.names[1], "MINE");
  EXPECT_EQ(s.folders.tutorials.count, 0);
  EXPECT_EQ(s.folders.tutorials.names[1], "No Files");
}

TEST(FolderScan, HundredsOfFilesListFifty) {
  Rig rig;
  for (int i = 300; i > 0; --i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%03d.YEW", i);
    rig.WriteFile(name, "");
  }
  FillTopicNames(rig.state());
  library::ScanPacketFolders(rig.console());
  EXPECT_EQ(rig.state().folders.basics.count, 50);
  for (int i = 1; i < 50; ++i) {
    EXPECT_LT(rig.state().folders.basics.names[i], rig.state().folders.basics.names[i + 1]) << i;
  }
}

}  // namespace
}  // namespace quill

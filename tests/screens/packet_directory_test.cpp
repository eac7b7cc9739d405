// The folder scan at start-up and the folder command.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "library/folder_scan.h"
#include "screens/packet_directory.h"
#include "library/topics.h"
#include "support/rig.h"

namespace quill {
namespace {

using test::Rig;

// Four of the nine names fail as DOS names: toolongname has eleven letters where eight fit, "a b"
// holds a blank, two.dots has a second dot and .hidden starts with one. NOTE.TXT has an extension
// that neither checked list takes, and MINE.CST goes to the custom list.
TEST(FolderScan, NamesAreUpperCaseSortedAndOnlyValidDosNames) {
  Rig rig;
  for (const char* name : {"zeta.yew", "AI.YEW", "Graphics.Yew", "toolongname.yew", "a b.yew",
                           "two.dots.yew", "NOTE.TXT", "MINE.CST", ".hidden.yew"}) {
    rig.WriteFile(name, "");
  }
  FillTopicNames(rig.state());
  library::ScanPacketFolders(rig.machine().files, rig.state());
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
  // An empty list still has a text in entry 1, so count and not names[1] tells whether there are
  // files.
  EXPECT_EQ(s.folders.tutorials.names[1], "No Files");
}

TEST(FolderScan, HundredsOfFilesAreAllListedAndARescanFollowsTheFiles) {
  Rig rig;
  // Created from P300 down to P001, so the ascending names cannot come from the order of creation.
  for (int i = 300; i > 0; --i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%03d.YEW", i);
    rig.WriteFile(name, "");
  }
  rig.WriteFile("AI.YEW", "");
  FillTopicNames(rig.state());
  library::ScanPacketFolders(rig.machine().files, rig.state());
  const FolderList& basics = rig.state().folders.basics;
  ASSERT_EQ(basics.count, 301);
  EXPECT_EQ(basics.names[1], "AI");
  for (int i = 2; i < 301; ++i) EXPECT_LT(basics.names[i], basics.names[i + 1]) << i;
  EXPECT_EQ(basics.names[301], "P300");
  EXPECT_EQ(basics.names[302], "");
  // 301 packets plus entry 0, since the names count from 1.
  ASSERT_EQ(rig.state().packetTopic.size(), 302u);
  EXPECT_EQ(rig.state().packetTopic[1], 2);
  EXPECT_EQ(rig.state().packetTopic[301], 32);

  // Fewer files: the list shrinks with them, nothing of the longer list stays behind.
  for (int i = 3; i <= 300; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%03d.YEW", i);
    // P003 to P300 go, which leaves AI, P001 and P002: three names, and four topic entries with
    // entry 0.
    std::filesystem::remove(rig.Path(name));
  }
  library::ScanPacketFolders(rig.machine().files, rig.state());
  EXPECT_EQ(basics.count, 3);
  EXPECT_EQ(basics.names.Size(), 3);
  EXPECT_EQ(basics.names[4], "");
  EXPECT_EQ(rig.state().packetTopic.size(), 4u);
}

}  // namespace
}  // namespace quill

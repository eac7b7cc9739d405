// The start-up and the main loop on the virtual host: the frame, the folders that open at
// start, the focus, and the ways the program ends.
#include <gtest/gtest.h>

#include <optional>

#include "startup/startup.h"
#include "support/rig.h"
#include "ui/input.h"

namespace quill {
namespace {

using test::Rig;

constexpr uint8_t kDarkShade = 178;

void Start(Rig& rig, std::function<void(ProgramState&)> adjust = {}) {
  rig.WriteFile("AI.YEW", "");
  rig.WriteFile("ZEBRA.YEW", "");
  rig.WriteFile("dos.yew", "");
  rig.WriteFile("MINE.CST", "");
  rig.WriteFile("QBTUTOR.TUT", "");
  StartOptions options;
  options.adjustSettings = std::move(adjust);
  rig.Start([&rig, options] { RunProgram(rig.machine(), rig.state(), "", options); });
  rig.Advance(3.0);  // the opening animation
}

TEST(MainScreen, FrameStatusLineAndDesktop) {
  Rig rig;
  Start(rig);
  ASSERT_TRUE(rig.Running()) << rig.failure();
  EXPECT_EQ(rig.RowText(25),
            " F1 Help \xB3  (\xFB) XMS  ( ) EMS  ( ) SMARTDrive  (\xFB) Mouse  ( ) Music!  \xB3 "
            "ESC Exit ");
  EXPECT_EQ(rig.Attr(25, 2), 0x3F);   // F1 in white on cyan
  EXPECT_EQ(rig.Attr(25, 14), 0x3E);  // check mark in yellow
  EXPECT_EQ(rig.Attr(25, 17), 0x3A);  // XMS lit in light green
  EXPECT_EQ(rig.Attr(25, 26), 0x30);  // EMS not found: black
  // The title is black on black; the desktop fills rows 4..24 where nothing covers it.
  EXPECT_EQ(rig.Text(2, 2, 10), "The Yewbou");
  for (int row : {4, 12, 24}) {
    EXPECT_EQ(rig.Char(row, 1), kDarkShade) << row;
    EXPECT_EQ(rig.Attr(row, 1), 0x31) << row;
  }
  EXPECT_EQ(rig.Char(1, 1), 0xC9);
  EXPECT_EQ(rig.Char(3, 80), 0xBC);
}

TEST(MainScreen, OpensDistributedFoldersWithSortedNames) {
  Rig rig;
  Start(rig);
  EXPECT_EQ(rig.state().activeFolder, Folder::Basics);
  EXPECT_TRUE(rig.state().folderOpen[Folder::Basics]);
  EXPECT_FALSE(rig.state().folderOpen[Folder::Custom]);
  EXPECT_TRUE(rig.state().folderOpen[Folder::Tutorials]);
  // Sorted without regard to case; the focused folder shows the highlight on its first entry.
  EXPECT_EQ(rig.Text(8, 9, 10), " AI       ");
  EXPECT_EQ(rig.Attr(8, 9), 0x4F);
  EXPECT_EQ(rig.Text(9, 9, 10), " DOS      ");
  EXPECT_EQ(rig.Text(10, 9, 10), " ZEBRA    ");
  EXPECT_EQ(rig.Text(8, 42, 13), "  QBTUTOR    ");
  // The highlighted packet's topic on the status line.
  EXPECT_NE(rig.RowText(21).find("Artificial Intelligence Routines"), std::string::npos);
  // Open folders have flat tabs with the up triangle, closed ones raised with the down one.
  EXPECT_EQ(rig.Char(6, 9), 30);
  EXPECT_EQ(rig.Char(6, 24), 31);
}

TEST(MainScreen, UnclassifiedPacketShowsLine32) {
  Rig rig;
  Start(rig);
  EXPECT_EQ(rig.state().packetTopic[1], 2);
  EXPECT_EQ(rig.state().packetTopic[3], 32);
  rig.Keys({"Down", "Down"});  // AI, DOS, ZEBRA
  EXPECT_NE(rig.RowText(21).find("Packet has not been classified"), std::string::npos);
}

struct OpenAtStart {
  int basics, custom, tutorials;
  Folder expectedFocus;
  bool basicsOpen;
};

TEST(MainLoop, FolderOpenAtStartSettings) {
  const OpenAtStart cases[] = {
      {1, 0, 1, Folder::Basics, true},
      {0, 0, 1, Folder::Tutorials, false},
      {0, 1, 0, Folder::Custom, false},
      {0, 0, 0, Folder::Basics, true},  // all closed: BASICS opens anyway
  };
  for (const auto& c : cases) {
    Rig rig;
    Start(rig, [c](ProgramState& s) {
      s.settings.basicsOpenAtStart = c.basics;
      s.settings.customOpenAtStart = c.custom;
      s.settings.tutorialsOpenAtStart = c.tutorials;
    });
    SCOPED_TRACE(testing::Message() << c.basics << c.custom << c.tutorials);
    EXPECT_EQ(rig.state().activeFolder, c.expectedFocus);
    EXPECT_EQ(rig.state().folderOpen[Folder::Basics], c.basicsOpen);
    // A closed BASICS keeps its raised tab with the down triangle.
    EXPECT_EQ(rig.Char(6, 9), c.basicsOpen ? 30 : ' ');
    EXPECT_EQ(rig.Char(6, 8), c.basicsOpen ? ' ' : 31);
  }
}

TEST(MainLoop, FocusMovesOverOpenFoldersOnly) {
  Rig rig;
  Start(rig);
  rig.Key("Tab");
  EXPECT_EQ(rig.state().activeFolder, Folder::Tutorials);
  // The highlight left BASICS and stands in TUTORIALS.
  EXPECT_EQ(rig.Attr(8, 9), 0x17);
  EXPECT_EQ(rig.Attr(8, 43), 0x4F);
  rig.Key("Right");
  EXPECT_EQ(rig.state().activeFolder, Folder::Basics);
  rig.Key("Left");
  EXPECT_EQ(rig.state().activeFolder, Folder::Tutorials);
}

TEST(MainLoop, FolderCommandOpensAndClosesCustom) {
  Rig rig;
  Start(rig);
  rig.Key("Alt+C");
  rig.Advance(2.0);
  EXPECT_TRUE(rig.state().folderOpen[Folder::Custom]);
  EXPECT_EQ(rig.state().activeFolder, Folder::Custom);
  EXPECT_EQ(rig.Text(8, 25, 10), " MINE     ");
  EXPECT_EQ(rig.Char(6, 25), 30);
  rig.Key("Alt+C");
  rig.Advance(2.0);
  EXPECT_FALSE(rig.state().folderOpen[Folder::Custom]);
  EXPECT_EQ(rig.state().activeFolder, Folder::Basics);
  // The closed box is gone: desktop under it, the panel's shadow and bottom line restored.
  EXPECT_EQ(rig.Char(12, 26), kDarkShade);
  EXPECT_EQ(rig.Attr(12, 26), 0x31);
  EXPECT_EQ(rig.Attr(9, 26), 0x01);
  EXPECT_EQ(rig.Char(8, 26), 0xC4);
  EXPECT_EQ(rig.Char(6, 24), 31);
}

TEST(MainLoop, ClosingTheLastFolderEndsTheProgram) {
  Rig rig;
  Start(rig, [](ProgramState& s) { s.settings.tutorialsOpenAtStart = 0; });
  ASSERT_TRUE(rig.Running());
  rig.Key("Alt+B");
  rig.Advance(2.0);
  EXPECT_FALSE(rig.Running());
  EXPECT_EQ(rig.state().activeFolder, std::nullopt);
}

TEST(MainLoop, EscEndsAndFreesExtendedMemory) {
  Rig rig;
  const int before = rig.machine().xms.LargestFreeKb();
  Start(rig);
  EXPECT_EQ(rig.machine().xms.LargestFreeKb(), before - 512);
  rig.Key("Esc");
  EXPECT_FALSE(rig.Running());
  EXPECT_EQ(rig.machine().xms.LargestFreeKb(), before);
}

TEST(MainLoop, TooLittleExtendedMemoryEndsWithItsMessage) {
  Rig rig;
  rig.machine().xms.SetFreeKb(300);
  rig.Start([&rig] { RunProgram(rig.machine(), rig.state(), ""); });
  EXPECT_EQ(rig.Text(21, 12, 60), "Sorry, you require an additional 212 KBytes of XMS memory.  ");
  rig.Advance(6.0);
  EXPECT_FALSE(rig.Running());
}

TEST(MainLoop, TallerScreensFollowTheHeight) {
  for (int rows : {43, 50}) {
    Rig rig;
    rig.WriteFile("AI.YEW", "");
    StartOptions options;
    options.forcedRows = rows;
    rig.Start([&rig, options] { RunProgram(rig.machine(), rig.state(), "", options); });
    rig.Advance(4.0);
    SCOPED_TRACE(rows);
    EXPECT_EQ(rig.machine().video.rows(), rows);
    EXPECT_EQ(rig.Text(rows, 1, 8), " F1 Help");
    EXPECT_EQ(rig.Char(rows - 6, 8), 0xC0);  // the BASICS box's bottom corner
    EXPECT_EQ(rig.Char(rows - 5, 5), 0xDA);  // the status box's top corner
  }
}

// The start reads the library's directory once, however the look-ups on the way spell their
// names; nothing of that listing outlives the start, so an index copied in while the reader
// waits counts in F4's total.
TEST(MainScreen, TheStartReadsTheLibraryOnceAndKeepsNoListingAfterIt) {
  Rig rig;
  rig.WriteFile("AI.IDX", std::string(78, ' '));
  Start(rig);
  ASSERT_TRUE(rig.Running()) << rig.failure();
  // The library's directory and the one of the program's own file.
  EXPECT_EQ(rig.machine().files.DirectoryReads(), 2u);
  EXPECT_EQ(rig.Text(8, 9, 10), " AI       ");
  rig.WriteFile("DOS.IDX", std::string(2 * 78, ' '));
  rig.Key("F4");
  EXPECT_EQ(rig.Text(21, 49, 23), "Total # of snippets: 3 ") << rig.RowText(21);
  EXPECT_EQ(rig.machine().files.DirectoryReads(), 3u);
}

// A screen on the way of the start that waits for the user (the first run's settings, the
// installer) keeps no listing across the wait: what the user copies in meanwhile is found.
TEST(MainScreen, NoListingIsKeptAcrossAWaitForTheUser) {
  Rig rig;
  rig.WriteFile("AI.YEW", "");
  std::vector<std::string> found;
  rig.Start([&rig, &found] {
    platform::DosFiles& files = rig.machine().files;
    const platform::DosFiles::ListingScope scope(files);
    for (int round = 0; round < 2; ++round) {
      std::vector<platform::FindEntry> entries;
      std::string names;
      if (files.FindAll("*.YEW", 0, entries) == 0) {
        for (const auto& entry : entries) names += entry.name + " ";
      }
      found.push_back(names);
      while (round == 0 && ui::ReadKey(rig.console()).empty()) {
      }
    }
  });
  rig.WriteFile("ZEBRA.YEW", "");
  rig.Key("Enter");
  EXPECT_EQ(found, (std::vector<std::string>{"AI.YEW ", "AI.YEW ZEBRA.YEW "}));
}

}  // namespace
}  // namespace quill

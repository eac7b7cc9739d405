// The music at start-up and exit of the whole program, on the scripted sound kit: when it is
// wanted at all, the "Music!" mark, the driver's message before the screen, the program that
// ends on a song it cannot play, and the shutdown at exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "startup/appended_block.h"
#include "startup/startup.h"
#include "support/rig.h"

namespace quill {
namespace {

using test::Rig;
using Calls = std::vector<std::string>;

constexpr uint8_t kCheckMark = 251;

// The program's own file with a block that has had its first run, music on and card 3.
void InstallProgram(Rig& rig, uint8_t musicOn = 1, uint8_t soundCard = 3) {
  AppendedBlock contents;
  contents.song = "GDM\xFE a song";
  contents.firstRunFlag = 1;
  contents.settings.musicOn = musicOn;
  contents.settings.soundCard = soundCard;
  for (std::size_t n = 0; n < contents.drivers.size(); ++n) {
    contents.drivers[n] = *EncodeSoundDriver({"Card", 22050, 8, 2}, block::kDriverSlots[n].size);
  }
  for (int n = 1; n <= block::kHelpLineCount; ++n) contents.helpLines.push_back("help");
  std::string problem;
  const std::optional<std::string> bytes = contents.Build(problem);
  ASSERT_TRUE(bytes) << problem;
  rig.WriteFile("QUILL.EXE", std::string(4000, '\x7f') + *bytes);
  rig.machine().programPath = rig.Path("QUILL.EXE").string();
}

void StartProgram(Rig& rig, std::string commandLine = "") {
  rig.Start([&rig, commandLine] { RunProgram(rig.machine(), rig.state(), commandLine); });
}

std::string MusicCell(Rig& rig) { return rig.Text(25, 58, 10); }

TEST(MusicAtStartUp, PlaysMarksTheStatusLineAndStopsAtExit) {
  Rig rig;
  InstallProgram(rig);
  StartProgram(rig);
  rig.Advance(3.0);
  ASSERT_TRUE(rig.Running()) << rig.failure();
  EXPECT_EQ(MusicCell(rig), "(\xFB) Music!");
  EXPECT_EQ(rig.Attr(25, 59), 0x3E);  // the mark in yellow on cyan
  EXPECT_EQ(rig.Attr(25, 62), 0x3A);  // the name in light green
  EXPECT_TRUE(rig.state().musicPlaying);
  auto& kit = rig.soundKit();
  EXPECT_EQ(kit.songStart, "GDM\xFE");  // the built-in song, from the program's own file
  EXPECT_EQ(kit.driverOffset, 4000u + block::kSize - block::kDriverSlots[2].fromEnd);
  EXPECT_EQ(kit.mixingChannels, 4);
  rig.Key("Esc");
  EXPECT_FALSE(rig.Running());
  EXPECT_EQ(kit.calls, (Calls{"KitLoadDriver", "KitLoadSong", "KitStartMixing", "KitStartSong",
                              "KitStopSong", "KitStopMixing", "KitFreeSong", "KitFreeDriver"}));
  EXPECT_EQ(rig.state().exitStatus, 0);
}

TEST(MusicAtStartUp, NotWantedMeansTheKitIsNeverAsked) {
  struct Case {
    const char* why;
    uint8_t musicOn, soundCard;
    std::string commandLine;
  };
  const Case cases[] = {
      {"/NS", 1, 3, "/ns"},
      {"no sound card", 1, 7, ""},
      {"music off", 0, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Rig rig;
    InstallProgram(rig, c.musicOn, c.soundCard);
    StartProgram(rig, c.commandLine);
    rig.Advance(3.0);
    ASSERT_TRUE(rig.Running()) << rig.failure();
    EXPECT_EQ(MusicCell(rig), "( ) Music!");
    rig.Key("Esc");
    EXPECT_FALSE(rig.Running());
    EXPECT_TRUE(rig.soundKit().calls.empty());
  }
}

TEST(MusicAtStartUp, DriverMessageShowsBeforeTheScreenThenTheReaderStartsSilently) {
  Rig rig;
  InstallProgram(rig);
  rig.soundKit().driverCode = 6;
  StartProgram(rig);
  EXPECT_EQ(rig.Text(1, 1, 29), "Sound device does not respond");
  EXPECT_NE(rig.Char(25, 2), 'F');  // the reader's screen is not up yet
  rig.Advance(4.0);
  EXPECT_EQ(MusicCell(rig), "( ) Music!");
  rig.Key("Esc");
  EXPECT_FALSE(rig.Running());
  EXPECT_EQ(rig.soundKit().calls, Calls{"KitLoadDriver"});  // nothing to stop at exit
}

TEST(MusicAtStartUp, ASongThatCannotBePlayedEndsTheProgram) {
  Rig rig;
  InstallProgram(rig);
  rig.WriteFile("NOTES.TXT", "not a song");
  rig.soundKit().songCode = 2;
  StartProgram(rig, "notes.txt");
  EXPECT_FALSE(rig.Running());
  EXPECT_EQ(rig.Text(1, 1, 32), "Could not autodetect module type");
  EXPECT_EQ(rig.state().exitStatus, 2);
  EXPECT_EQ(rig.state().exitMessages, std::vector<std::string>{"Could not autodetect module type"});
  EXPECT_FALSE(rig.state().musicPlaying);
}

}  // namespace
}  // namespace quill

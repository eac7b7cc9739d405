// Starting and ending the background music against the scripted sound kit: the driver and
// song messages with their pauses and outcomes, the choice of the song file, the channels the
// output is started with, and the shutdown order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "music/background_music.h"
#include "support/rig.h"
#include "text/text.h"

namespace quill {
namespace {

using test::Rig;
using Calls = std::vector<std::string>;

// Distance of the driver from the end of the program file. In the file built here of 5000 + 136877
// = 141877 bytes, the driver is expected at 141877 - 66699 = 75178.
constexpr uint64_t kDriverFromEnd = 66699;
constexpr uint64_t kSongFromEnd = 136877;
constexpr std::size_t kImageSize = 5000;
// The block is as long as its song slot lies from the end, so the slot is the very start of the
// block, at offset 5000.
constexpr std::size_t kBlockSize = 136877;

// The program's own file: an image, then a block whose song slot starts "GDM" and FEh.
void InstallProgram(Rig& rig) {
  // The filler only gives the file its length, because offsets are counted back from its end. The
  // four signature bytes overwrite filler in place and leave the size unchanged.
  std::string bytes(kImageSize + kBlockSize, 'x');
  bytes.replace(kImageSize, 4, "GDM\xFE");
  rig.WriteFile("QUILL.EXE", bytes);
  rig.machine().programPath = rig.Path("QUILL.EXE").string();
}

// Silent is also the value before the program has run, so a check for it means something only once
// Running() is false or the kit's calls have been looked at.
struct MusicRun {
  MusicStart outcome = MusicStart::Silent;
  BackgroundMusic music;
};

// Starts the music on the rig; returns once the program first waits or is done.
void Begin(Rig& rig, MusicRun& run, std::string commandLine = "",
           std::string defaultSong = std::string(13, ' ')) {
  // The file and settings must be in place before Start, because the program runs inside that call
  // up to its first wait. It holds references to rig and run, so both must outlive it.
  InstallProgram(rig);
  rig.state().commandLine = std::move(commandLine);
  // Thirteen blanks are a blank-padded name field with nothing in it, which selects the built-in
  // song.
  rig.state().settings.defaultSong = std::move(defaultSong);
  rig.state().settings.soundCard = 3;
  rig.Start([&rig, &run] {
    run.outcome = BeginBackgroundMusic(rig.console(), run.music);
  });
}

TEST(BackgroundMusic, DriverFailuresAreReportedAndTheReaderGoesOnSilently) {
  struct Case {
    int code;
    std::string text;
    bool pause;
  };
  // Codes outside the known set are printed as numbers with a sign position in front and a blank
  // behind, so 5 gives "startup 5 " and -2 gives "startup-2 ". Codes 10 and 11 are the two that go
  // on without a pause.
  const Case cases[] = {
      {1, "Base I/O address autodetection failure", true},
      {2, "IRQ level autodetection failure", true},
      {3, "DMA channel autodetection failure", true},
      {4, "DMA channel not supported", true},
      {6, "Sound device does not respond", true},
      {7, "Memory control blocks destroyed", true},
      {8, "Insufficient memory for mixing buffers", true},
      {9, "Insufficient memory for MSE file", true},
      {10, "MSE has invalid identification string (corrupt/non-existant)", false},
      {11, "MSE disk read failure", false},
      {12, "MVSOUND.SYS not loaded (required for PAS use)", true},
      {5, "Unknown error on MSE startup 5 ", true},
      {-2, "Unknown error on MSE startup-2 ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Rig rig;
    rig.soundKit().driverCode = c.code;
    MusicRun run;
    Begin(rig, run);
    EXPECT_EQ(rig.Text(1, 1, static_cast<int>(c.text.size())), c.text);
    EXPECT_EQ(rig.Running(), c.pause);  // waiting out its second
    if (c.pause) {
      // 0.9 and then 0.2 seconds enclose the one-second pause: still waiting at 0.9, finished at
      // 1.1.
      rig.Advance(0.9);
      EXPECT_TRUE(rig.Running());
      rig.Advance(0.2);
      EXPECT_FALSE(rig.Running());
    }
    EXPECT_EQ(run.outcome, MusicStart::Silent);
    EXPECT_FALSE(rig.state().musicPlaying);
    // A driver that failed to load is not freed, and no song is tried after it.
    EXPECT_EQ(rig.soundKit().calls, Calls{"KitLoadDriver"});
    EXPECT_EQ(run.music.messages, std::vector<std::string>{c.text});
  }
}

// Code 4 is left out of the table because it takes another path, tested below. The codes here end
// at once, with no pause and no key.
TEST(BackgroundMusic, SongFailuresEndTheProgramExceptShortMemory) {
  struct Case {
    int code;
    std::string text;
  };
  const Case cases[] = {
      {1, "Module is corrupt"},          {2, "Could not autodetect module type"},
      {3, "Bad format ID"},              {5, "Cannot unpack samples"},
      {6, "AdLib samples not supported"}, {7, "Unknown Load Error: 7 "},
      {-1, "Unknown Load Error:-1 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Rig rig;
    rig.soundKit().songCode = c.code;
    MusicRun run;
    Begin(rig, run);
    EXPECT_FALSE(rig.Running());
    EXPECT_EQ(run.outcome, MusicStart::EndProgram);
    EXPECT_EQ(rig.RowText(1).substr(0, c.text.size()), c.text);
    EXPECT_EQ(run.music.messages, std::vector<std::string>{c.text});
    // The driver did load, so it is freed before the program ends. The song did not, so
    // KitFreeSong must not appear.
    EXPECT_EQ(rig.soundKit().calls, (Calls{"KitLoadDriver", "KitLoadSong", "KitFreeDriver"}));
    EXPECT_FALSE(run.music.songFileOpen);
  }
}

TEST(BackgroundMusic, ShortMemoryWaitsForAKeyAndStartsWithoutMusic) {
  Rig rig;
  rig.soundKit().songCode = 4;
  MusicRun run;
  Begin(rig, run);
  const std::vector<std::string> lines = {"Not enough memory for music.",
                                          "Please read QUILL.DOC for more information.", "",
                                          "Press any key to start without music."};
  // Screen rows count from 1 and the vector from 0. The blanks that fill up a row are trimmed, so
  // the empty third line compares equal to "".
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(text::TrimRight(rig.RowText(row)), lines[static_cast<std::size_t>(row - 1)]);
  }
  // Ten seconds without a key change nothing, which tells this wait apart from the timed pauses of
  // the other messages.
  rig.Advance(10.0);
  EXPECT_TRUE(rig.Running());
  rig.Key("Space");
  EXPECT_FALSE(rig.Running());
  EXPECT_EQ(run.outcome, MusicStart::Silent);
  EXPECT_FALSE(rig.state().musicPlaying);
  EXPECT_FALSE(run.music.songFileOpen);
  // The failed start has already freed the driver. Ending must add no calls, or the driver would
  // be freed twice.
  EndBackgroundMusic(rig.console(), run.music);  // nothing to end
  EXPECT_EQ(rig.soundKit().calls, (Calls{"KitLoadDriver", "KitLoadSong", "KitFreeDriver"}));
}

TEST(BackgroundMusic, TheSongComesFromTheCommandLineTheSettingsOrTheBlock) {
  struct Case {
    std::string commandLine;
    std::string defaultSong;
    std::string start;  // the song file's first bytes at the offset the kit is given
    bool inOwnFile;
  };
  // The command line wins over the default song, and the built-in song is used when both are
  // empty. The padding is dropped before a missing ".GDM" is added, so "MINE         " and
  // "MINE.GDM     " reach the same file. That file is stored as mine.gdm, so the lookup must also
  // ignore case.
  const Case cases[] = {
      {"SONG", std::string(13, ' '), "SNG1", false},          // ".GDM" added
      {"TUNE.MOD", "OTHER        ", "MOD1", false},            // a dot: as it stands
      {"", "MINE         ", "MIN1", false},                    // the default song
      {"", "MINE.GDM     ", "MIN1", false},
      {"", std::string(13, ' '), "GDM\xFE", true},              // the built-in song
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine + "|" + c.defaultSong);
    Rig rig;
    rig.WriteFile("SONG.GDM", "SNG1 and more");
    rig.WriteFile("TUNE.MOD", "MOD1 and more");
    rig.WriteFile("mine.gdm", "MIN1 and more");
    MusicRun run;
    Begin(rig, run, c.commandLine, c.defaultSong);
    EXPECT_EQ(run.outcome, MusicStart::Playing);
    auto& kit = rig.soundKit();
    EXPECT_EQ(kit.songStart, c.start);
    // A song in a file of its own starts at 0, the built-in one at 5000, where the image ends.
    EXPECT_EQ(kit.songOffset, c.inOwnFile ? kImageSize : 0u);
    // The driver comes from the program's own file whichever song is chosen, and the kit is given
    // the DOS form of the path.
    EXPECT_EQ(kit.driverFile, "C:\\QUILL.EXE");
    EXPECT_EQ(kit.driverOffset, kImageSize + kBlockSize - kDriverFromEnd);
    EXPECT_FALSE(kit.songEmsPresent);
  }
  // An empty name is how SongFileName says that the built-in song is to be used.
  EXPECT_EQ(SongFileName("", std::string(13, ' ')), "");
}

TEST(BackgroundMusic, MissingOrEmptySongFileIsLeftAsItWas) {
  for (const std::string name : {"NOSUCH", "EMPTY"}) {
    SCOPED_TRACE(name);
    Rig rig;
    // Written in both rounds, so the check that EMPTY.GDM still exists holds for NOSUCH too.
    rig.WriteFile("EMPTY.GDM", "");
    MusicRun run;
    Begin(rig, run, name);
    EXPECT_EQ(rig.Text(1, 1, 20), "File does NOT Exist.");
    EXPECT_TRUE(rig.Running());  // a second to read it
    rig.Advance(1.1);
    EXPECT_FALSE(rig.Running());
    EXPECT_EQ(run.outcome, MusicStart::Silent);
    EXPECT_FALSE(rig.state().musicPlaying);
    // The driver is loaded before the song file is looked at, so it has to be freed again although
    // KitLoadSong was never reached.
    EXPECT_EQ(rig.soundKit().calls, (Calls{"KitLoadDriver", "KitFreeDriver"}));
    EXPECT_FALSE(rig.Exists("NOSUCH.GDM"));  // not created
    EXPECT_TRUE(rig.Exists("EMPTY.GDM"));    // not deleted
    // The missing file must not leave a run-time error behind for later code to find.
    EXPECT_EQ(rig.state().errorCode, 0);
  }
}

TEST(BackgroundMusic, PlaysWithTheSongsChannelsAndEndsInOrder) {
  for (const int channels : {4, 8}) {
    Rig rig;
    rig.soundKit().songChannels = channels;
    MusicRun run;
    Begin(rig, run);
    EXPECT_FALSE(rig.Running());
    EXPECT_EQ(run.outcome, MusicStart::Playing);
    EXPECT_TRUE(rig.state().musicPlaying);
    EXPECT_TRUE(rig.soundKit().playing);
    EXPECT_EQ(rig.soundKit().mixingChannels, channels);
    // The song file stays open while the music plays; EndBackgroundMusic closes it.
    EXPECT_TRUE(run.music.songFileOpen);
    EXPECT_TRUE(run.music.messages.empty());
    EndBackgroundMusic(rig.console(), run.music);
    // Shutdown stops the song before the mixing under it, and frees the song and then the driver
    // only when both are stopped.
    EXPECT_EQ(rig.soundKit().calls,
              (Calls{"KitLoadDriver", "KitLoadSong", "KitStartMixing", "KitStartSong",
                     "KitStopSong", "KitStopMixing", "KitFreeSong", "KitFreeDriver"}));
    EXPECT_FALSE(run.music.songFileOpen);
    EXPECT_FALSE(rig.state().musicPlaying);
  }
}

}  // namespace
}  // namespace quill

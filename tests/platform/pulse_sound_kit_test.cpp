// The sound kit for real: drivers read from the program's file as built, the output format
// each card opens on a sound server of the test's own, songs through libopenmpt, playing,
// and the end when the server goes away or stalls.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dosfiles.h"
#include "platform/sound/pulse_sound_kit.h"
#include "startup/appended_block.h"
#include "support/sound_server.h"

namespace quill::platform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test::SoundServer;

// A file that cannot be opened gives an empty string, not an error.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program's file: a small image and the block as the build made it.
class SoundKitTest : public ::testing::Test {
 protected:
  // Maps drive C to a fresh directory, so DOS names such as QUILL.EXE resolve there. mkdtemp
  // writes the final name over the X's, hence the writable string. The 2000 filler bytes can be
  // any length, because offsets into the block are measured from the file's end.
  SoundKitTest() {
    std::string pattern = (fs::temp_directory_path() / "quill-kit-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    directory_ = pattern;
    files_.MapDrive('C', directory_.string());
    files_.SetCurrentDrive('C');
    files_.SetCurrentHostDirectory(directory_.string());
    block_ = ReadWhole(fs::path(QUILL_BINARY_DIR) / "quill.block");
    Write("QUILL.EXE", std::string(2000, 'x') + block_);
  }
  ~SoundKitTest() override {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  void Write(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be read at once.
    std::ofstream(directory_ / name, std::ios::binary) << bytes;
  }
  uint64_t ProgramLength() const { return fs::file_size(directory_ / "QUILL.EXE"); }
  // Cards count from 1 and slots from 0, so card 3 uses slot 2.
  uint64_t DriverOffset(int card) const {
    return ProgramLength() - quill::block::kDriverSlots[static_cast<std::size_t>(card - 1)].fromEnd;
  }
  uint64_t SongOffset() const { return ProgramLength() - quill::block::kSongFromEnd; }

  // Starts the kit's server of its own, or skips the test where none can run.
  bool StartServer() {
    // The server object stays in place even when it did not start, because the skip message reads
    // its problem(). UseInThisProcess has to come before a kit loads a driver, which is when the
    // kit looks for a server.
    server_.emplace();
    if (!server_->started()) return false;
    server_->UseInThisProcess();
    return true;
  }

  // The built-in song playing on card `card`.
  void Play(PulseSoundKit& kit, int card) {
    // The driver comes first, then the song, then mixing, then the start. The file handle is
    // closed before mixing begins, so playing must not depend on it.
    ASSERT_EQ(kit.KitLoadDriver("QUILL.EXE", DriverOffset(card), {}), 0);
    FileHandle handle = 0;
    ASSERT_EQ(files_.Open("QUILL.EXE", OpenMode::BinaryRead, handle), 0);
    SongHeaderRecord header;
    ASSERT_EQ(kit.KitLoadSong(handle, SongOffset(), false, header), 0);
    files_.CloseQuietly(handle);
    kit.KitStartMixing(4, 0);
    kit.KitStartSong();
  }

  // Uses a kit with no driver loaded, so reading a song must work without a card or a sound
  // server. The code is returned for the caller to judge, and header receives what the load wrote.
  int LoadSong(const std::string& name, uint64_t offset, SongHeaderRecord& header) {
    PulseSoundKit kit(files_);
    FileHandle handle = 0;
    EXPECT_EQ(files_.Open(name, OpenMode::BinaryRead, handle), 0) << name;
    const int code = kit.KitLoadSong(handle, offset, false, header);
    files_.CloseQuietly(handle);
    return code;
  }

  fs::path directory_;
  DosFiles files_;
  std::string block_;
  std::optional<SoundServer> server_;
};

// A macro, because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave the helper and the test would run on. The do/while makes it a single statement.
#define START_SERVER_OR_SKIP()                                       \
  do {                                                               \
    if (!StartServer()) GTEST_SKIP() << server_->problem();          \
  } while (false)

TEST_F(SoundKitTest, DriverCodes) {
  // Keeps a sound server already running on the machine from answering, which the last case relies
  // on. The earlier cases still get their own codes, so the file is checked before the server
  // matters.
  SoundServer::UseNoServer(directory_);
  Write("EMPTY.EXE", std::string(100000, '\0'));
  struct Case {
    const char* file;
    uint64_t offset;
    int code;
  };
  // The second case starts one byte past a real driver, showing that the identification must sit
  // exactly at the offset.
  const Case cases[] = {
      {"EMPTY.EXE", 100000 - 89402, driver_error::kBadIdentification},  // a slot of zeros
      {"QUILL.EXE", DriverOffset(1) + 1, driver_error::kBadIdentification},
      {"QUILL.EXE", ProgramLength() + 10, driver_error::kReadFailure},  // past the end
      {"NOWHERE.EXE", 0, driver_error::kReadFailure},
      {"QUILL.EXE", DriverOffset(3), driver_error::kNoResponse},  // no sound server
  };
  for (const Case& c : cases) {
    PulseSoundKit kit(files_);
    EXPECT_EQ(kit.KitLoadDriver(c.file, c.offset, {}), c.code) << c.file << " at " << c.offset;
  }
}

TEST_F(SoundKitTest, EachCardOpensItsOutputFormat) {
  START_SERVER_OR_SKIP();
  const char* expected[] = {"u8 2ch 22050Hz", "u8 2ch 44100Hz",  "s16le 2ch 44100Hz",
                            "u8 1ch 22050Hz", "u8 1ch 11025Hz", "s16le 2ch 44100Hz"};
  for (int card = 1; card <= 6; ++card) {
    PulseSoundKit kit(files_);
    ASSERT_EQ(kit.KitLoadDriver("QUILL.EXE", DriverOffset(card), {}), 0) << card;
    // The short listing ends each stream's line with its sample format.
    const std::string streams = server_->Pactl("list short sink-inputs");
    // The tab and the newline pin both ends of the field, so a longer format that merely contains
    // the expected text does not match.
    EXPECT_NE(streams.find(std::string("\t") + expected[card - 1] + "\n"), std::string::npos)
        << "card " << card << ":\n" << streams;
    kit.KitFreeDriver();
    // Freeing the driver must close the stream, or the next card's listing would still show this
    // one.
    EXPECT_EQ(server_->Pactl("list short sink-inputs"), "") << "card " << card;
  }
}

TEST_F(SoundKitTest, SongCodesAndChannels) {
  // The block begins with the song, so its first kSongSize bytes make the same song as a file of
  // its own.
  const std::string song = block_.substr(0, quill::block::kSongSize);
  Write("TUNE.GDM", song);
  Write("SHORT.GDM", song.substr(0, 200));  // the header promises what is not there
  Write("README.TXT", "This is not a song.\r\nJust some text.\r\n");
  struct Case {
    const char* file;
    uint64_t offset;
    int code;
  };
  const Case cases[] = {
      {"QUILL.EXE", SongOffset(), song_error::kNone},
      {"TUNE.GDM", 0, song_error::kNone},
      {"SHORT.GDM", 0, song_error::kCorrupt},
      {"README.TXT", 0, song_error::kUnknownType},
      {"TUNE.GDM", song.size(), song_error::kUnknownType},  // nothing at that offset
      {"QUILL.EXE", 0, song_error::kUnknownType},
  };
  for (const Case& c : cases) {
    SongHeaderRecord header;
    // Filled with a marker so that the values checked below must come from the load and not from
    // what the record held before. After a failed load the header is not looked at.
    header.bytes.fill(0xAA);
    EXPECT_EQ(LoadSong(c.file, c.offset, header), c.code) << c.file << " at " << c.offset;
    if (c.code != song_error::kNone) continue;
    EXPECT_EQ(std::string(header.bytes.begin(), header.bytes.begin() + 4), "GDM\xFE");
    int used = 0;
    // A channel counts as used when its map entry is anything but kUnusedChannel; the built-in
    // song uses 4.
    for (std::size_t i = 0; i < SongHeaderRecord::kChannelMapSize; ++i) {
      if (header.bytes[SongHeaderRecord::kChannelMapAt + i] != SongHeaderRecord::kUnusedChannel) ++used;
    }
    EXPECT_EQ(used, 4) << c.file;
  }
}

TEST_F(SoundKitTest, PlaysUntilStopped) {
  START_SERVER_OR_SKIP();
  for (const int card : {3, 5}) {  // 16-bit stereo and 8-bit mono
    PulseSoundKit kit(files_);
    Play(kit, card);
    // Checks that something clearly louder than silence reaches the server, not that the tune is
    // right.
    EXPECT_GT(test::Peak(server_->Record(1.5)), 1000) << "card " << card;
    // Undoes Play: the song stops before mixing does, and both end before the song and the driver
    // are freed.
    kit.KitStopSong();
    kit.KitStopMixing();
    kit.KitFreeSong();
    kit.KitFreeDriver();
    EXPECT_EQ(server_->Pactl("list short sink-inputs"), "");
  }
}

TEST_F(SoundKitTest, ServerThatGoesAwayEndsTheMusicQuietly) {
  START_SERVER_OR_SKIP();
  PulseSoundKit kit(files_);
  Play(kit, 3);
  EXPECT_TRUE(server_->Stop());
  // The clock starts once the server is gone, so the limit covers just the four closing calls,
  // which must return although nobody answers.
  const auto start = Clock::now();
  kit.KitStopSong();
  kit.KitStopMixing();
  kit.KitFreeSong();
  kit.KitFreeDriver();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

TEST_F(SoundKitTest, StalledServerHoldsNeitherStartNorEnd) {
  START_SERVER_OR_SKIP();
  {
    // The scope destroys this kit before the second one is made, while the server is still frozen.
    PulseSoundKit kit(files_);
    Play(kit, 3);
    server_->Freeze();
    const auto start = Clock::now();
    kit.KitStopSong();
    kit.KitStopMixing();
    kit.KitFreeSong();
    kit.KitFreeDriver();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  }
  {
    PulseSoundKit kit(files_);
    const auto start = Clock::now();
    // A frozen server exists but never replies, so the load has to give up by itself, with the
    // same code as when there is no server.
    EXPECT_EQ(kit.KitLoadDriver("QUILL.EXE", DriverOffset(3), {}), driver_error::kNoResponse);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(8));
  }
  // The server has to run again before it can be asked to stop.
  server_->Thaw();
  EXPECT_TRUE(server_->Stop());
}

}  // namespace
}  // namespace quill::platform

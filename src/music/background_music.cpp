#include "music/background_music.h"

#include <array>

#include "platform/optional_library.h"
#include "state/block_layout.h"
#include "text/text.h"
#include "ui/files.h"
#include "ui/input.h"

namespace quill {

namespace {

using platform::SongHeaderRecord;
using platform::driver_error::kNone;

constexpr float kMessagePause = 1.0f;
constexpr std::string_view kNoSongFile = "File does NOT Exist.";

void Say(ui::Console& console, BackgroundMusic& music, const std::string& line) {
  console.Print(line, true);
  music.messages.push_back(line);
}

// The library the music found missing, by its Debian package, after the kit's own message.
void SayMissingLibrary(ui::Console& console, BackgroundMusic& music) {
  if (const std::string missing = platform::TakeMissingLibraryMessage(); !missing.empty()) {
    Say(console, music, missing);
  }
}

void WaitForKey(ui::Console& console) {
  while (ui::ReadKey(console).empty()) {
  }
}

int UsedChannels(const SongHeaderRecord& header) {
  int used = 0;
  for (std::size_t i = 0; i < SongHeaderRecord::kChannelMapSize; ++i) {
    if (header.bytes[SongHeaderRecord::kChannelMapAt + i] != SongHeaderRecord::kUnusedChannel) {
      ++used;
    }
  }
  return used;
}

}  // namespace

std::string SongFileName(std::string_view commandLine, std::string_view defaultSong) {
  std::string name = !commandLine.empty() ? std::string(commandLine) : text::TrimRight(defaultSong);
  if (!name.empty() && name.find('.') == std::string::npos) name += ".GDM";
  return name;
}

DriverMessage DriverFailureMessage(int code) {
  switch (code) {
    case 1: return {"Base I/O address autodetection failure", true};
    case 2: return {"IRQ level autodetection failure", true};
    case 3: return {"DMA channel autodetection failure", true};
    case 4: return {"DMA channel not supported", true};
    case 6: return {"Sound device does not respond", true};
    case 7: return {"Memory control blocks destroyed", true};
    case 8: return {"Insufficient memory for mixing buffers", true};
    case 9: return {"Insufficient memory for MSE file", true};
    case 10: return {"MSE has invalid identification string (corrupt/non-existant)", false};
    case 11: return {"MSE disk read failure", false};
    case 12: return {"MVSOUND.SYS not loaded (required for PAS use)", true};
    default: return {"Unknown error on MSE startup" + text::NumberText(code), true};
  }
}

std::vector<std::string> SongFailureMessage(int code) {
  switch (code) {
    case 1: return {"Module is corrupt"};
    case 2: return {"Could not autodetect module type"};
    case 3: return {"Bad format ID"};
    case 4:
      return {"Not enough memory for music.", "Please read QUILL.DOC for more information.", "",
              "Press any key to start without music."};
    case 5: return {"Cannot unpack samples"};
    case 6: return {"AdLib samples not supported"};
    default: return {"Unknown Load Error:" + text::NumberText(code)};
  }
}

namespace {

// A place `distance` bytes before the end of a file of `length` bytes; past the start it is
// the end itself, where nothing can be read.
uint64_t FromEnd(uint64_t length, uint64_t distance) {
  return length >= distance ? length - distance : length;
}

// The length of the program's own file, 0 when it cannot be read.
uint64_t OwnFileLength(platform::DosFiles& files, const std::string& ownFile) {
  uint64_t length = 0;
  platform::FileHandle own = 0;
  if (files.Open(ownFile, platform::OpenMode::BinaryRead, own) == 0) {
    static_cast<void>(files.Length(own, length));  // no length: no song appended
    files.CloseQuietly(own);
  }
  return length;
}

// Loads the chosen card's driver from its slot in the program's own file; false, after saying
// why, when there is no music to start.
bool LoadCardDriver(ui::Console& console, BackgroundMusic& music, const std::string& ownFile,
                    uint64_t ownLength) {
  const ProgramState& state = console.state();
  const auto card = static_cast<std::size_t>(state.settings.soundCard - 1);
  if (card >= block::kDriverSlots.size()) return false;  // "Not available"
  const uint64_t driverOffset = FromEnd(ownLength, block::kDriverSlots[card].fromEnd);
  // The kit takes the memory it needs from the system; nothing is set aside for it here.
  const int code =
      console.machine().soundKit->KitLoadDriver(ownFile, driverOffset, platform::DriverSettings{});
  if (code == kNone) return true;
  const DriverMessage message = DriverFailureMessage(code);
  Say(console, music, message.text);
  SayMissingLibrary(console, music);
  if (message.pause) ui::Pause(console, kMessagePause);
  return false;
}

}  // namespace

MusicStart BeginBackgroundMusic(ui::Console& console, BackgroundMusic& music) {
  ProgramState& state = console.state();
  platform::Machine& machine = console.machine();
  platform::SoundKit& kit = *machine.soundKit;
  platform::DosFiles& files = machine.files;
  state.musicPlaying = false;

  // The chosen card's driver, at its distance from the end of the program's own file. The
  // music reports its failures in its own words; the error trap's record is left clear.
  const std::string ownFile = ui::OwnProgramPath(console);
  const uint64_t ownLength = OwnFileLength(files, ownFile);
  state.errorCode = 0;
  if (!LoadCardDriver(console, music, ownFile, ownLength)) return MusicStart::Silent;

  // The song: the command line's, the default song, or the one in the program's own file.
  std::string songFile = SongFileName(state.commandLine, state.settings.defaultSong);
  uint64_t songOffset = 0;
  if (songFile.empty()) {
    songFile = ownFile;
    songOffset = FromEnd(ownLength, block::kSongFromEnd);
  }

  // This machine has no expanded memory.
  const bool emsPresent = false;

  // A song file that is missing or empty: nothing is created and nothing deleted.
  platform::FileHandle song = 0;
  uint64_t songLength = 0;
  const bool opened = files.Open(songFile, platform::OpenMode::BinaryRead, song) == 0;
  if (opened) static_cast<void>(files.Length(song, songLength));  // no length: no song
  state.errorCode = 0;
  if (!opened || songLength == 0) {
    if (opened) files.CloseQuietly(song);
    kit.KitFreeDriver();
    Say(console, music, std::string(kNoSongFile));
    // The screen is set up right after this; without the pause no one could read it.
    ui::Pause(console, kMessagePause);
    return MusicStart::Silent;
  }

  if (const int code = kit.KitLoadSong(song, songOffset, emsPresent, music.songHeader);
      code != platform::song_error::kNone) {
    for (const std::string& line : SongFailureMessage(code)) Say(console, music, line);
    SayMissingLibrary(console, music);
    files.CloseQuietly(song);
    kit.KitFreeDriver();
    if (code == platform::song_error::kNoMemory) {
      WaitForKey(console);
      return MusicStart::Silent;
    }
    return MusicStart::EndProgram;
  }
  music.songFile = song;
  music.songFileOpen = true;

  // Output for the channels the song uses; the song file stays open while it plays.
  kit.KitStartMixing(UsedChannels(music.songHeader), 0);
  kit.KitStartSong();
  state.musicPlaying = true;
  return MusicStart::Playing;
}

void EndBackgroundMusic(ui::Console& console, BackgroundMusic& music) {
  if (!console.state().musicPlaying) return;
  platform::SoundKit& kit = *console.machine().soundKit;
  kit.KitStopSong();
  kit.KitStopMixing();
  kit.KitFreeSong();
  kit.KitFreeDriver();
  if (music.songFileOpen) {
    console.machine().files.CloseQuietly(music.songFile);
    music.songFileOpen = false;
  }
  console.state().musicPlaying = false;
}

}  // namespace quill

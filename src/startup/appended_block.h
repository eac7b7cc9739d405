// The data block at the end of the program's own file: the built-in song, the first-run flag,
// the six sound-card drivers, the settings record and the help text. Every piece is found by
// its distance from the end of the file, so the block works behind an image of any size.
//
// The same code builds the block (the build's block tool) and reads it (the program), so the
// two can never disagree about a position.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

namespace block {

inline constexpr uint64_t kSize = 136877;

// Distances from the end of the file (file length minus this is the 0-based offset).
inline constexpr uint64_t kSongFromEnd = 136877;
inline constexpr std::size_t kSongSize = 47474;
inline constexpr uint64_t kFirstRunFromEnd = 89403;
inline constexpr uint64_t kSettingsFromEnd = 22128;
inline constexpr std::size_t kSettingsSize = 183;
inline constexpr uint64_t kHelpFromEnd = 21945;

inline constexpr int kHelpLineCount = 385;
inline constexpr std::size_t kHelpLineWidth = 57;

inline constexpr int kSoundCardCount = 6;
inline constexpr int kNoSoundCard = 7;

struct DriverSlot {
  uint64_t fromEnd;
  std::size_t size;
};
// Slot of sound card n at index n - 1.
inline constexpr std::array<DriverSlot, kSoundCardCount> kDriverSlots = {{
    {89402, 11567},  // 1 Sound Blaster Pro
    {77835, 11136},  // 2 Pro Audio Spectrum
    {66699, 11416},  // 3 Sound Blaster 16
    {55283, 10447},  // 4 Sound Blaster 2.0
    {44836, 10430},  // 5 Sound Blaster 1.0
    {34406, 12278},  // 6 Gravis Ultrasound
}};

// Offsets inside the settings record.
inline constexpr std::size_t kStoredColoursAt = 177;
inline constexpr std::size_t kWrittenPartSize = 177;  // bytes 0..176; the colours are never written

}  // namespace block

// The 183-byte settings record, field by field, as the bytes hold them (one-byte fields are
// the byte values; texts blank padded to their widths).
struct SettingsRecord {
  uint8_t heightCode = 0;  // 0 = 25 rows, 1 = 43 rows, 2 = 50 rows
  uint8_t xmsAllocateMaximum = 0;
  uint8_t useMouse = 1;
  uint8_t dropdownDelay = 1;
  uint8_t basicsOpenAtStart = 1;
  uint8_t customOpenAtStart = 0;
  uint8_t tutorialsOpenAtStart = 1;
  uint8_t titleBarStyle = 1;
  uint8_t colourScheme = 0;
  uint8_t printerPort = 1;
  uint8_t musicOn = 0;
  uint8_t soundCard = 3;
  std::string defaultSong = std::string(13, ' ');
  uint8_t reserved = 0;
  uint8_t defaultExtraction = 2;
  std::array<std::string, 7> extractionPaths{};  // 1..6, 25 bytes each
  std::array<uint8_t, 6> storedColours = {7, 1, 15, 14, 11, 0};

  // The record as the program is distributed.
  static SettingsRecord Distributed();

  std::string Encode() const;  // exactly 183 bytes
  // From the 183 bytes of a record (shorter input: the missing bytes count as 0).
  static SettingsRecord Decode(std::string_view bytes);
};

// Our own sound-driver descriptor: an identification line, then the card's name and its
// output character, one "key=value" line each, zero padded to the driver's slot.
//
//   QUILL SOUND DRIVER 1
//   card=Sound Blaster 16
//   rate=44100
//   bits=16
//   channels=2
struct SoundDriverDescriptor {
  std::string card;
  int rate = 0;      // samples per second
  int bits = 0;      // 8 or 16
  int channels = 0;  // 1 mono, 2 stereo
};

inline constexpr std::string_view kSoundDriverIdentification = "QUILL SOUND DRIVER 1";

// The descriptor's bytes, zero padded to `slotSize`; nullopt when they do not fit.
std::optional<std::string> EncodeSoundDriver(const SoundDriverDescriptor& driver,
                                             std::size_t slotSize);
// nullopt when the bytes do not start with the identification line or a value is missing or
// out of range (rate 4000..48000, bits 8 or 16, channels 1 or 2).
std::optional<SoundDriverDescriptor> DecodeSoundDriver(std::string_view bytes);

// The help sections: which screen shows which lines (first line up to, not including, end).
struct HelpSection {
  int first;
  int end;
  std::string_view title;
};
inline constexpr std::array<HelpSection, 7> kHelpSections = {{
    {1, 146, "HELP: YEW Lantern Reader v1.5"},
    {146, 226, "HELP: YEW Group Search"},
    {226, 277, "HELP: Configuration"},
    {277, 326, "HELP: Adding to YEW Packet"},
    {326, 350, "HELP: Selecting Snippet"},
    {350, 368, "HELP: Viewing Source Code"},
    {368, 386, "HELP: Viewing Tutorial"},
}};

// Everything the block carries.
struct AppendedBlock {
  std::string song;  // at most kSongSize bytes; the rest of the slot is zeros
  uint8_t firstRunFlag = 0;
  std::array<std::string, block::kSoundCardCount> drivers{};  // each at most its slot
  SettingsRecord settings = SettingsRecord::Distributed();
  std::vector<std::string> helpLines;  // kHelpLineCount lines of at most kHelpLineWidth

  // The 136,877 bytes; nullopt and a message when a piece does not fit its place.
  std::optional<std::string> Build(std::string& problem) const;
};

// Reading the help source.
//
// One help line per text line. A line "@section N FIRST TITLE" starts section N (1..7) of the
// help sections: FIRST and TITLE must be those of the section, and the section's first line
// must follow and be a heading. A line starting with "~" is a heading; "#" starts a comment
// line; every other line (empty lines included) is a help line as it stands. Lines longer
// than 57 bytes, sections out of order or not filling exactly their lines are problems, each
// reported with the source line number.
struct HelpSourceResult {
  std::vector<std::string> lines;     // the 385 help lines, blank padded to 57 bytes
  std::vector<std::string> problems;  // empty when the source is good
};
HelpSourceResult ParseHelpSource(std::string_view source, std::string_view sourceName);

// Reading the driver list: "#" comment lines, empty lines, and one line per card
// "N | name | rate | bits | channels" for N = 1..6.
struct DriverListResult {
  std::array<SoundDriverDescriptor, block::kSoundCardCount> drivers{};
  std::vector<std::string> problems;
};
DriverListResult ParseDriverList(std::string_view source, std::string_view sourceName);

}  // namespace quill

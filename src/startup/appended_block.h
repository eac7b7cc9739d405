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

#include "state/block_layout.h"
#include "state/settings_record.h"

namespace quill {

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

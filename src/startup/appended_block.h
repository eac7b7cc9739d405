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

#include "platform/sound_driver.h"
#include "state/block_layout.h"
#include "state/settings_record.h"

namespace quill {

// The drivers' descriptor format belongs to the sound kit (platform/sound_driver.h).
using platform::DecodeSoundDriver;
using platform::EncodeSoundDriver;
using platform::kSoundDriverIdentification;
using platform::SoundDriverDescriptor;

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

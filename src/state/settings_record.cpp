/*
 * Converts the settings between named fields and the packed record of the program's own file, and
 * supplies the default values. Encode and Decode take the fields in the same order with no marks
 * between them, so a change of order or width in one must be made in the other and in
 * block_layout.h.
 */
#include "state/settings_record.h"

#include <cstdint>

namespace quill {

namespace {

constexpr std::size_t kPathWidth = 25;
constexpr std::size_t kSongWidth = 13;

// Cut or padded with blanks to exactly `width` bytes.
std::string Padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

}  // namespace

SettingsRecord SettingsRecord::Distributed() {
  // Fields not set below stay 0, among them heightCode (25 rows) and musicOn.
  SettingsRecord record;
  record.useMouse = 1;
  record.dropdownDelay = 1;
  record.basicsOpenAtStart = 1;
  record.tutorialsOpenAtStart = 1;
  record.titleBarStyle = 1;
  record.printerPort = 1;
  record.soundCard = 3;
  record.defaultSong = std::string(kSongWidth, ' ');
  record.defaultExtraction = 2;
  record.storedColours = {7, 1, 15, 14, 11, 0};
  record.extractionPaths[1] = std::string(kPathWidth, ' ');
  record.extractionPaths[2] = Padded("C:\\QB\\", kPathWidth);
  record.extractionPaths[3] = Padded("C:\\DOS\\QBASIC\\", kPathWidth);
  record.extractionPaths[4] = Padded("C:\\QBX\\", kPathWidth);
  record.extractionPaths[5] = Padded("C:\\PB\\", kPathWidth);
  record.extractionPaths[6] = Padded("C:\\ASIC\\", kPathWidth);
  return record;
}

std::string SettingsRecord::Encode() const {
  std::string bytes;
  bytes.reserve(block::kSettingsSize);
  for (int b : {heightCode, xmsAllocateMaximum, useMouse, dropdownDelay, basicsOpenAtStart,
                customOpenAtStart, tutorialsOpenAtStart, titleBarStyle, colourScheme, printerPort,
                musicOn, soundCard}) {
    // Only the low eight bits are kept: 255 comes back from Decode as 255, but 256 would come back
    // as 0.
    bytes += static_cast<char>(b);
  }
  bytes += Padded(defaultSong, kSongWidth);
  bytes += static_cast<char>(reserved);
  bytes += static_cast<char>(defaultExtraction);
  // Twelve single bytes, 13 of song and 2 more come first, so the paths fill bytes 27..176 and the
  // colours start at 177, kStoredColoursAt.
  for (int i = 1; i <= 6; ++i) bytes += Padded(extractionPaths[i], kPathWidth);
  for (int c : storedColours) bytes += static_cast<char>(c);
  return bytes;
}

SettingsRecord SettingsRecord::Decode(std::string_view bytes) {
  // Cut or filled to exactly 183 bytes, so the reads below stay inside it; a text field missing
  // from short input becomes zero bytes, not blanks.
  std::string full(bytes.substr(0, block::kSettingsSize));
  full.resize(block::kSettingsSize, '\0');
  std::size_t at = 0;
  // Goes through uint8_t because a plain char may be signed, which would turn 255 into -1.
  auto byte = [&] { return static_cast<int>(static_cast<uint8_t>(full[at++])); };
  auto field = [&](std::size_t width) {
    std::string s = full.substr(at, width);
    at += width;
    return s;
  };

  SettingsRecord r;
  r.heightCode = byte();
  r.xmsAllocateMaximum = byte();
  r.useMouse = byte();
  r.dropdownDelay = byte();
  r.basicsOpenAtStart = byte();
  r.customOpenAtStart = byte();
  r.tutorialsOpenAtStart = byte();
  r.titleBarStyle = byte();
  r.colourScheme = byte();
  r.printerPort = byte();
  r.musicOn = byte();
  r.soundCard = byte();
  r.defaultSong = field(kSongWidth);
  r.reserved = byte();
  r.defaultExtraction = byte();
  for (int i = 1; i <= 6; ++i) r.extractionPaths[i] = field(kPathWidth);
  for (int& c : r.storedColours) c = byte();
  return r;
}

}  // namespace quill

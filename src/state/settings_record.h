// The settings the program keeps in its own file, in the form the file stores them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "state/block_layout.h"

namespace quill {

// The 183-byte settings record, field by field, as the bytes hold them (one-byte fields are
// the byte values 0..255; texts blank padded to their widths). ProgramState keeps the settings
// in this shape, so reading and writing them takes the record whole.
struct SettingsRecord {
  // 0 = 25 rows, 1 = 43 rows, 2 = 50 rows, as read; the height in use is screenRows of
  // ProgramState.
  int heightCode = 0;
  int xmsAllocateMaximum = 0;
  int useMouse = 0;
  int dropdownDelay = 0;
  int basicsOpenAtStart = 0;
  int customOpenAtStart = 0;
  int tutorialsOpenAtStart = 0;
  int titleBarStyle = 0;
  int colourScheme = 0;
  int printerPort = 0;
  int musicOn = 0;
  int soundCard = 0;
  std::string defaultSong;  // 13 bytes
  int reserved = 0;
  int defaultExtraction = 0;
  std::array<std::string, 7> extractionPaths{};  // 1..6, 25 bytes each
  std::array<int, 6> storedColours{};

  // The record as the program is distributed (a record built without it is all zeros, as
  // the program's state is before the settings are read).
  static SettingsRecord Distributed();

  std::string Encode() const;  // exactly 183 bytes
  // From the 183 bytes of a record (shorter input: the missing bytes count as 0).
  static SettingsRecord Decode(std::string_view bytes);
};

}  // namespace quill

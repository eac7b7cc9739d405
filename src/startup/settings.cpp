#include "startup/settings.h"

#include <algorithm>

#include "platform/dosfiles_replace.h"
#include "state/error_trap.h"
#include "ui/draw.h"
#include "ui/files.h"
#include "ui/text.h"

namespace quill {

namespace {

constexpr int kBadRecordNumber = 63;

int RowsOfHeightCode(int code) {
  switch (code) {
    case 1: return 43;
    case 2: return 50;
    default: return 25;  // 0, and a damaged code: the screen needs a valid height
  }
}

uint8_t HeightCodeOfRows(int rows) {
  switch (rows) {
    case 43: return 1;
    case 50: return 2;
    default: return 0;
  }
}

int InRange(uint8_t value, int low, int high, uint8_t fallback) {
  return value >= low && value <= high ? value : fallback;
}

uint8_t Byte(int value) { return static_cast<uint8_t>(value); }

// The length of the program's own file: 0, or the file layer's error (trapped).
int OwnFileLength(ui::Console& console, const std::string& path, uint64_t& length) {
  platform::DosFiles& files = console.machine().files;
  platform::FileHandle handle = 0;
  if (const int error = files.Open(path, platform::OpenMode::BinaryRead, handle); error != 0) {
    return error;
  }
  const int error = files.Length(handle, length);
  files.Close(handle);
  return error;
}

int CheckHoldsBlock(ui::Console& console, uint64_t length) {
  if (length >= block::kSize) return 0;
  TrapError(console.machine(), console.state(), kBadRecordNumber);
  return kBadRecordNumber;
}

// Changes bytes of the program's own file at `fromEnd` bytes before its end: 0, or the error.
int WriteOwnFileTail(ui::Console& console, uint64_t fromEnd, std::string_view bytes) {
  const std::string path = ui::OwnProgramPath(console);
  uint64_t length = 0;
  if (const int error = OwnFileLength(console, path, length); error != 0) return error;
  if (const int error = CheckHoldsBlock(console, length); error != 0) return error;
  const int error =
      platform::PatchFileByReplacement(console.machine().files, path, length - fromEnd, bytes);
  if (error != 0) TrapError(console.machine(), console.state(), error);
  return error;
}

}  // namespace

void ApplySettingsRecord(const SettingsRecord& record, ProgramState& state) {
  const SettingsRecord d = SettingsRecord::Distributed();
  state.screenRows = RowsOfHeightCode(record.heightCode);
  state.xmsAllocateMaximum = InRange(record.xmsAllocateMaximum, 0, 1, d.xmsAllocateMaximum);
  state.useMouse = InRange(record.useMouse, 0, 1, d.useMouse);
  state.dropdownDelay = InRange(record.dropdownDelay, 0, 1, d.dropdownDelay);
  state.basicsOpenAtStart = InRange(record.basicsOpenAtStart, 0, 1, d.basicsOpenAtStart);
  state.customOpenAtStart = InRange(record.customOpenAtStart, 0, 1, d.customOpenAtStart);
  state.tutorialsOpenAtStart =
      InRange(record.tutorialsOpenAtStart, 0, 1, d.tutorialsOpenAtStart);
  state.titleBarStyle = InRange(record.titleBarStyle, 0, 1, d.titleBarStyle);
  state.colourScheme = InRange(record.colourScheme, 0, 5, d.colourScheme);
  state.printerPort = InRange(record.printerPort, 1, 3, d.printerPort);
  state.musicOn = InRange(record.musicOn, 0, 1, d.musicOn);
  state.soundCard = InRange(record.soundCard, 1, block::kNoSoundCard, d.soundCard);
  state.defaultSong = text::PadRight(record.defaultSong, 13);
  state.defaultExtraction = InRange(record.defaultExtraction, 1, 6, d.defaultExtraction);
  for (int i = 1; i <= 6; ++i) state.extractionPaths[i] = text::PadRight(record.extractionPaths[i], 25);
  for (std::size_t i = 0; i < state.storedColours.size(); ++i) {
    const int highest = i == 1 ? 7 : 15;  // the second is a background colour
    state.storedColours[i] = InRange(record.storedColours[i], 0, highest, d.storedColours[i]);
  }
  state.colourText = state.storedColours[0];
  state.colourTextBack = state.storedColours[1];
  state.colourLabel = state.storedColours[2];
  state.colourNotice = state.storedColours[3];
  state.colourFrameLight = state.storedColours[4];
  state.colourFrameDark = state.storedColours[5];
  ui::ApplyColourScheme(state, state.colourScheme);
}

SettingsRecord SettingsRecordOf(const ProgramState& state) {
  SettingsRecord r;
  r.heightCode = HeightCodeOfRows(state.screenRows);
  r.xmsAllocateMaximum = Byte(state.xmsAllocateMaximum);
  r.useMouse = Byte(state.useMouse);
  r.dropdownDelay = Byte(state.dropdownDelay);
  r.basicsOpenAtStart = Byte(state.basicsOpenAtStart);
  r.customOpenAtStart = Byte(state.customOpenAtStart);
  r.tutorialsOpenAtStart = Byte(state.tutorialsOpenAtStart);
  r.titleBarStyle = Byte(state.titleBarStyle);
  r.colourScheme = Byte(state.colourScheme);
  r.printerPort = Byte(state.printerPort);
  r.musicOn = Byte(state.musicOn);
  r.soundCard = Byte(state.soundCard);
  r.defaultSong = text::PadRight(state.defaultSong, 13);
  r.reserved = 0;
  r.defaultExtraction = Byte(state.defaultExtraction);
  for (int i = 1; i <= 6; ++i) r.extractionPaths[i] = text::PadRight(state.extractionPaths[i], 25);
  for (std::size_t i = 0; i < r.storedColours.size(); ++i) r.storedColours[i] = Byte(state.storedColours[i]);
  return r;
}

void ApplyDistributedSettings(ProgramState& state) {
  ApplySettingsRecord(SettingsRecord::Distributed(), state);
}

bool ReadOwnFileTail(ui::Console& console, uint64_t fromEnd, std::size_t size,
                     std::string& bytes) {
  platform::DosFiles& files = console.machine().files;
  platform::FileHandle handle = 0;
  if (files.Open(ui::OwnProgramPath(console), platform::OpenMode::BinaryRead, handle) != 0) {
    return false;
  }
  uint64_t length = 0;
  bool ok = files.Length(handle, length) == 0;
  if (ok && length < std::max(fromEnd, block::kSize)) {
    TrapError(console.machine(), console.state(), kBadRecordNumber);
    ok = false;
  }
  if (ok) {
    bytes.assign(size, '\0');
    std::size_t got = 0;
    ok = files.Read(handle, length - fromEnd, bytes.data(), size, got) == 0 && got == size;
  }
  files.Close(handle);
  return ok;
}

void LoadSettings(ui::Console& console) {
  ProgramState& state = console.state();
  std::string bytes;
  if (ReadOwnFileTail(console, block::kSettingsFromEnd, block::kSettingsSize, bytes)) {
    ApplySettingsRecord(SettingsRecord::Decode(bytes), state);
  } else {
    ApplyDistributedSettings(state);
  }
}

int SaveSettings(ui::Console& console) {
  const std::string record = SettingsRecordOf(console.state()).Encode();
  const int error = WriteOwnFileTail(console, block::kSettingsFromEnd,
                                     std::string_view(record).substr(0, block::kWrittenPartSize));
  ui::ApplyColourScheme(console.state(), console.state().colourScheme);
  return error;
}

int ReadFirstRunFlag(ui::Console& console) {
  std::string flag;
  if (!ReadOwnFileTail(console, block::kFirstRunFromEnd, 1, flag)) return 1;
  return static_cast<uint8_t>(flag[0]);
}

int SetFirstRunFlag(ui::Console& console) {
  return WriteOwnFileTail(console, block::kFirstRunFromEnd, std::string_view("\x01", 1));
}

}  // namespace quill

#include "startup/settings.h"

#include <algorithm>

#include "platform/dosfiles_replace.h"
#include "platform/host_files.h"
#include "state/error_trap.h"
#include "text/text.h"
#include "ui/draw.h"
#include "ui/files.h"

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

int HeightCodeOfRows(int rows) {
  switch (rows) {
    case 43: return 1;
    case 50: return 2;
    default: return 0;
  }
}

// The length of the program's own file: 0, or the file layer's error (trapped).
[[nodiscard]] int OwnFileLength(ui::Console& console, const std::string& path, uint64_t& length) {
  platform::DosFiles& files = console.machine().files;
  platform::FileHandle handle = 0;
  if (const int error = files.Open(path, platform::OpenMode::BinaryRead, handle); error != 0) {
    return error;
  }
  const int error = files.Length(handle, length);
  files.CloseQuietly(handle);
  return error;
}

// Whether the open program file ends with our block, known by its contents: every sound
// driver's slot starts with the descriptor's identification line, and the help text holds
// text only. A file too short, with bytes appended behind the block or with the block cut
// off does not pass, and nothing is read from it or written into it.
// 0, the error of a read that failed (the error trap has it), or kBadRecordNumber.
[[nodiscard]] int CheckBlock(platform::DosFiles& files, platform::FileHandle handle,
                             uint64_t length) {
  if (length < block::kSize) return kBadRecordNumber;
  std::string bytes;
  std::size_t got = 0;
  for (const block::DriverSlot& slot : block::kDriverSlots) {
    bytes.assign(kSoundDriverIdentification.size() + 1, '\0');
    if (const int error =
            files.Read(handle, length - slot.fromEnd, bytes.data(), bytes.size(), got);
        error != 0) {
      return error;
    }
    if (got != bytes.size() || bytes != std::string(kSoundDriverIdentification) + "\n") {
      return kBadRecordNumber;
    }
  }
  bytes.assign(block::kHelpFromEnd, '\0');
  if (const int error =
          files.Read(handle, length - block::kHelpFromEnd, bytes.data(), bytes.size(), got);
      error != 0) {
    return error;
  }
  return got == bytes.size() && bytes.find('\0') == std::string::npos ? 0 : kBadRecordNumber;
}

// 0 when the program file holds the block, else the error (a missing block is told to the
// error trap as a bad record number).
[[nodiscard]] int CheckHoldsBlock(ui::Console& console, const std::string& path) {
  platform::DosFiles& files = console.machine().files;
  platform::FileHandle handle = 0;
  if (const int error = files.Open(path, platform::OpenMode::BinaryRead, handle); error != 0) {
    return error;
  }
  uint64_t length = 0;
  int error = files.Length(handle, length);
  if (error == 0) error = CheckBlock(files, handle, length);
  files.CloseQuietly(handle);
  if (error == kBadRecordNumber) TrapError(console.machine(), console.state(), kBadRecordNumber);
  return error;
}

// Changes bytes of the program's own file at `fromEnd` bytes before its end: 0, or the error.
[[nodiscard]] int WriteOwnFileTail(ui::Console& console, uint64_t fromEnd, std::string_view bytes) {
  const std::string path = ui::OwnProgramPath(console);
  uint64_t length = 0;
  if (const int error = CheckHoldsBlock(console, path); error != 0) return error;
  if (const int error = OwnFileLength(console, path, length); error != 0) return error;
  const int error =
      platform::PatchFileByReplacement(console.machine().files, path, length - fromEnd, bytes);
  if (error != 0) TrapError(console.machine(), console.state(), error);
  return error;
}

// The files of a user's own settings (Machine::userSettingsDirectory): the settings record in
// the block's layout, and the first-run flag.
constexpr std::string_view kUserSettingsFile = "settings";
constexpr std::string_view kUserFirstRunFile = "first-run";

std::string UserFile(ui::Console& console, std::string_view name) {
  const std::string& directory = console.machine().userSettingsDirectory;
  if (directory.empty()) return "";
  return directory + "/" + std::string(name);
}

// A user file's bytes; false when it is not there or cannot be read.
bool ReadUserFile(ui::Console& console, std::string_view name, std::string& bytes) {
  const std::string path = UserFile(console, name);
  return !path.empty() && platform::ReadHostFile(path, bytes) == 0;
}

[[nodiscard]] int WriteUserFile(ui::Console& console, std::string_view name,
                                std::string_view bytes) {
  const int failure = platform::WriteHostFileAtomically(UserFile(console, name), bytes);
  if (failure == 0) return 0;
  const int error = platform::DosErrorOfErrno(failure);
  TrapError(console.machine(), console.state(), error);
  return error;
}

}  // namespace

void ApplySettingsRecord(const SettingsRecord& record, ProgramState& state) {
  const SettingsRecord d = SettingsRecord::Distributed();
  SettingsRecord& r = state.settings;
  r = record;
  // The flags, the title bar style and the sound card are taken as they stand: the screens
  // show any other value as off, Default and "Not available". A value that would pick
  // outside a table (a colour scheme, a printer port, an extraction path, a colour) takes the
  // distributed value of its field.
  auto check = [](int& value, int low, int high, int distributed) {
    if (value < low || value > high) value = distributed;
  };
  check(r.colourScheme, 0, 5, d.colourScheme);
  check(r.printerPort, 1, 3, d.printerPort);
  check(r.defaultExtraction, 1, 6, d.defaultExtraction);
  r.defaultSong = text::PadRight(r.defaultSong, 13);
  for (int i = 1; i <= 6; ++i) r.extractionPaths[i] = text::PadRight(r.extractionPaths[i], 25);
  for (std::size_t i = 0; i < r.storedColours.size(); ++i) {
    const int highest = i == 1 ? 7 : 15;  // the second is a background colour
    check(r.storedColours[i], 0, highest, d.storedColours[i]);
  }
  state.screenRows = RowsOfHeightCode(record.heightCode);
  state.colours.text = r.storedColours[0];
  state.colours.textBack = r.storedColours[1];
  state.colours.label = r.storedColours[2];
  state.colours.notice = r.storedColours[3];
  state.colours.frameLight = r.storedColours[4];
  state.colours.frameDark = r.storedColours[5];
  ui::ApplyColourScheme(state, r.colourScheme);
}

SettingsRecord SettingsRecordOf(const ProgramState& state) {
  SettingsRecord r = state.settings;
  r.heightCode = HeightCodeOfRows(state.screenRows);
  r.reserved = 0;
  r.defaultSong = text::PadRight(r.defaultSong, 13);
  for (int i = 1; i <= 6; ++i) r.extractionPaths[i] = text::PadRight(r.extractionPaths[i], 25);
  return r;
}

void ApplyDistributedSettings(ProgramState& state) {
  ApplySettingsRecord(SettingsRecord::Distributed(), state);
}

bool ReadOwnFileTail(ui::Console& console, uint64_t fromEnd, std::size_t size, std::string& bytes) {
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
    const int error = CheckBlock(files, handle, length);
    if (error == kBadRecordNumber) TrapError(console.machine(), console.state(), error);
    ok = error == 0;
  }
  if (ok) {
    bytes.assign(size, '\0');
    std::size_t got = 0;
    ok = files.Read(handle, length - fromEnd, bytes.data(), size, got) == 0 && got == size;
  }
  files.CloseQuietly(handle);
  return ok;
}

void LoadSettings(ui::Console& console) {
  ProgramState& state = console.state();
  std::string bytes;
  const bool inBlock =
      ReadOwnFileTail(console, block::kSettingsFromEnd, block::kSettingsSize, bytes);
  // A user's own record takes the place of the written part; the stored colours of scheme
  // "Default" stay those of the program's block.
  std::string own;
  if (ReadUserFile(console, kUserSettingsFile, own) && own.size() == block::kSettingsSize) {
    if (!inBlock) bytes = SettingsRecord::Distributed().Encode();
    bytes.replace(0, block::kWrittenPartSize, own, 0, block::kWrittenPartSize);
  } else if (!inBlock) {
    ApplyDistributedSettings(state);
    return;
  }
  ApplySettingsRecord(SettingsRecord::Decode(bytes), state);
}

int SaveSettings(ui::Console& console) {
  const std::string record = SettingsRecordOf(console.state()).Encode();
  const int error =
      UserFile(console, kUserSettingsFile).empty()
          ? WriteOwnFileTail(console, block::kSettingsFromEnd,
                             std::string_view(record).substr(0, block::kWrittenPartSize))
          : WriteUserFile(console, kUserSettingsFile, record);
  ui::ApplyColourScheme(console.state(), console.state().settings.colourScheme);
  return error;
}

int ResetSettings(ui::Console& console, std::string& store) {
  const std::string userFile = UserFile(console, kUserSettingsFile);
  store = userFile.empty() ? console.machine().programPath : userFile;
  ApplyDistributedSettings(console.state());
  return SaveSettings(console);
}

int ReadFirstRunFlag(ui::Console& console) {
  std::string flag;
  if (ReadUserFile(console, kUserFirstRunFile, flag) && flag.size() == 1) {
    return static_cast<uint8_t>(flag[0]);
  }
  if (!ReadOwnFileTail(console, block::kFirstRunFromEnd, 1, flag)) return 1;
  return static_cast<uint8_t>(flag[0]);
}

int SetFirstRunFlag(ui::Console& console) {
  if (!UserFile(console, kUserFirstRunFile).empty()) {
    return WriteUserFile(console, kUserFirstRunFile, std::string_view("\x01", 1));
  }
  return WriteOwnFileTail(console, block::kFirstRunFromEnd, std::string_view("\x01", 1));
}

}  // namespace quill

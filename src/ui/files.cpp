/*
 * Answers questions about files and drives through the machine's DOS file layer, in the forms a
 * BASIC program expects: -1 for yes, 0 for no, and an empty text for nothing found. FileExists
 * asks DriveReady first, so an unready drive can be told apart from a missing file.
 */
#include "ui/files.h"

#include "text/text.h"

namespace quill::ui {

namespace {

// Every file attribute but directory and volume label.
constexpr int kAnyFileMask = platform::dos_attribute::kReadOnly | platform::dos_attribute::kHidden |
                             platform::dos_attribute::kSystem | platform::dos_attribute::kArchive;

// The character that stands for the current drive.
constexpr char kCurrentDrive = '@';

}  // namespace

std::string OwnProgramPath(Console& console) {
  const platform::Machine& machine = console.machine();
  std::string dosPath;
  if (!machine.files.DosPathOf(machine.programPath, dosPath)) return "";
  return dosPath;
}

std::string FindFile(Console& console, std::string_view pattern) {
  platform::DosFiles& files = console.machine().files;
  platform::FindEntry entry;
  // An empty pattern continues the search begun by an earlier call with a pattern.
  const int error = pattern.empty() ? files.FindNext(entry) : files.FindFirst(pattern, 0, entry);
  if (error != platform::dos_error::kNone) return "";
  // The trailing NUL is part of the result, so the text is one longer than the name.
  return entry.name + '\0';
}

int FileExists(Console& console, std::string_view spec, int& attributes) {
  const std::string name = text::UpperCase(text::Trim(spec));
  // A mask of 0 asks for any file. Failures write -1 (drive not ready) or 0 (not found) back here,
  // so set it again before reuse.
  if (attributes == 0) attributes = kAnyFileMask;
  const char drive = name.find(':') != std::string::npos ? name.front() : kCurrentDrive;
  if (DriveReady(console, std::string_view(&drive, 1)) != -1) {
    attributes = -1;
    return 0;
  }
  platform::FindEntry entry;
  if (console.machine().files.FindAny(name, attributes, entry) != platform::dos_error::kNone) {
    attributes = 0;
    return 0;
  }
  return -1;
}

int DriveReady(Console& console, std::string_view drive) {
  if (drive.empty()) return 0;
  // (code OR 20h) - 97 names the drive: A is 0, and the character before A the current drive.
  const int number = (static_cast<unsigned char>(drive.front()) | 0x20) - 97;
  // Either case works: "c" and "C" both give 2, and "@" gives -1 for the current drive. A digit
  // such as "1" gives -48 and is refused.
  if (number < -1 || number > 25) return 0;
  const char letter = number < 0 ? kCurrentDrive : static_cast<char>('A' + number);
  return console.machine().files.DriveReady(letter) ? -1 : 0;
}

}  // namespace quill::ui

/*
 * Wraps the file layer's calls into whole steps that hand back its error numbers. When several
 * calls follow one another, the first error is the one reported, and the handles are closed all
 * the same. OpenedFiles does that closing for reading and for cutting back, while ReplaceWholeFile
 * closes its single handle itself because the rename has to come after the close.
 */
#include "maintenance/file_steps.h"

#include "platform/temporary_names.h"

namespace quill::maintenance {

using platform::DosFiles;
using platform::FileHandle;
using platform::OpenMode;
namespace dos_error = platform::dos_error;

// A failed open is not noted, so CloseAll has only handles that were really opened.
int OpenedFiles::Open(std::string_view name, OpenMode mode, FileHandle& handle) {
  const int error = files_.Open(name, mode, handle);
  if (error == dos_error::kNone) handles_.push_back(handle);
  return error;
}

// Goes on through the list after a failure, so one bad close leaves no other handle open. Emptying
// the list makes a second call, such as the destructor's, do nothing and return kNone.
int OpenedFiles::CloseAll() {
  int first = dos_error::kNone;
  for (const FileHandle handle : handles_) {
    const int error = files_.Close(handle);
    if (error != dos_error::kNone) files_.CloseQuietly(handle);
    if (first == dos_error::kNone) first = error;
  }
  handles_.clear();
  return first;
}

bool FileIsThere(const DosFiles& files, std::string_view name) {
  // With a wildcard the search could match a file of another name.
  if (name.empty() || name.find_first_of("*?") != std::string_view::npos) return false;
  platform::FindEntry entry;
  return files.FindAny(name, platform::dos_attribute::kHidden | platform::dos_attribute::kSystem,
                       entry) == dos_error::kNone;
}

bool IsReadOnly(const DosFiles& files, std::string_view name) {
  if (name.empty() || name.find_first_of("*?") != std::string_view::npos) return false;
  platform::FindEntry entry;
  // The attributes count only once the search has filled `entry`.
  return files.FindAny(name, platform::dos_attribute::kHidden | platform::dos_attribute::kSystem,
                       entry) == dos_error::kNone &&
         (entry.attributes & platform::dos_attribute::kReadOnly) != 0;
}

int ReadWholeFile(DosFiles& files, std::string_view name, std::string& bytes) {
  bytes.clear();
  OpenedFiles open(files);
  FileHandle handle = 0;
  uint64_t length = 0;
  int error = open.Open(name, OpenMode::BinaryRead, handle);
  if (error == dos_error::kNone) error = files.Length(handle, length);
  if (error == dos_error::kNone) {
    bytes.resize(static_cast<std::size_t>(length));
    std::size_t got = 0;
    error = files.Read(handle, 0, bytes.data(), bytes.size(), got);
    // A short read is an error, so the caller never gets part of a file as the whole.
    if (error == dos_error::kNone && got < bytes.size()) error = dos_error::kInputPastEnd;
  }
  // Closed here and not left to the destructor, which would drop the error.
  const int closeError = open.CloseAll();
  if (error == dos_error::kNone) error = closeError;
  if (error != dos_error::kNone) bytes.clear();
  return error;
}

int ReplaceWholeFile(DosFiles& files, std::string_view target, std::string_view bytes) {
  std::string temporary;
  FileHandle handle = 0;
  int error = platform::CreateTemporaryBeside(files, target, temporary, handle);
  if (error != dos_error::kNone) return error;
  if (!bytes.empty()) error = files.Write(handle, 0, bytes.data(), bytes.size());
  const int closeError = files.Close(handle);
  if (closeError != dos_error::kNone) files.CloseQuietly(handle);  // so that it can be removed
  if (error == dos_error::kNone) error = closeError;
  // The target is touched only after both the write and the close have succeeded.
  if (error == dos_error::kNone) error = files.Replace(temporary, target);
  if (error == dos_error::kNone) {
    platform::TemporaryPutInPlace(files, temporary);
  } else {
    platform::RemoveTemporary(files, temporary);
  }
  return error;
}

// `existed` and `length` describe the file before the append, so the caller must note them first.
void CutBack(DosFiles& files, std::string_view name, bool existed, uint64_t length) {
  if (!existed) {
    if (FileIsThere(files, name)) static_cast<void>(files.Kill(name));
    return;
  }
  OpenedFiles open(files);
  FileHandle handle = 0;
  if (open.Open(name, OpenMode::Binary, handle) == dos_error::kNone) {
    uint64_t now = 0;
    if (files.Length(handle, now) == dos_error::kNone && now != length) {
      static_cast<void>(files.Truncate(handle, length));
    }
  }
  static_cast<void>(open.CloseAll());
}

}  // namespace quill::maintenance

#include "platform/dosfiles_replace.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/change_lock.h"
#include "platform/temporary_names.h"

namespace quill::platform {

namespace {

constexpr std::size_t kCopyChunk = 64 * 1024;

// Gives `copy` the permission bits of `original`, so a replaced executable stays executable.
int CopyModeBits(const DosFiles& files, std::string_view original, std::string_view copy) {
  std::string originalPath;
  std::string copyPath;
  if (files.Resolve(original, originalPath) != 0 || files.Resolve(copy, copyPath) != 0) {
    return dos_error::kPathFileAccessError;
  }
  struct stat info {};
  if (::stat(originalPath.c_str(), &info) != 0) return dos_error::kPathFileAccessError;
  if (::chmod(copyPath.c_str(), info.st_mode & 07777) != 0) return dos_error::kPermissionDenied;
  return 0;
}

// A file without write permission for its owner is a read-only file, which DOS does not let
// the program change (the directory may still allow the rename that would replace it).
bool IsReadOnly(const DosFiles& files, std::string_view dosName) {
  std::string hostPath;
  struct stat info {};
  return files.Resolve(dosName, hostPath) == 0 && ::stat(hostPath.c_str(), &info) == 0 &&
         (info.st_mode & S_IWUSR) == 0;
}

}  // namespace

int PatchFileByReplacement(DosFiles& files, std::string_view dosName, uint64_t offset,
                           std::string_view bytes) {
  if (IsReadOnly(files, dosName)) return dos_error::kPermissionDenied;
  // While another copy saves into the same file, its copy beside it is not a leftover to
  // remove at a start (RemoveLeftoversBeside); the two saves themselves cannot mix.
  ChangeLock lock;
  lock.TakeFile(files, dosName, kLockWaitMilliseconds);

  FileHandle source = 0;
  if (int error = files.Open(dosName, OpenMode::BinaryRead, source); error != 0) return error;
  uint64_t length = 0;
  if (int error = files.Length(source, length); error != 0) {
    files.Close(source);
    return error;
  }
  FileHandle target = 0;
  std::string temporary;
  if (int error = CreateTemporaryBeside(files, dosName, temporary, target); error != 0) {
    files.Close(source);
    return error;
  }

  auto abandon = [&](int error) {
    if (files.Close(target) != 0) files.Close(target);
    RemoveTemporary(files, temporary);
    return error;
  };

  std::vector<char> chunk(kCopyChunk);
  uint64_t at = 0;
  int error = 0;
  while (at < length) {
    std::size_t got = 0;
    const auto want = static_cast<std::size_t>(std::min<uint64_t>(kCopyChunk, length - at));
    error = files.Read(source, at, chunk.data(), want, got);
    if (error == 0 && got != want) error = dos_error::kInputPastEnd;
    if (error != 0) break;
    // The changed bytes that fall into this chunk.
    if (offset < at + got && offset + bytes.size() > at) {
      const uint64_t from = std::max(offset, at);
      const uint64_t to = std::min<uint64_t>(offset + bytes.size(), at + got);
      for (uint64_t i = from; i < to; ++i) {
        chunk[static_cast<std::size_t>(i - at)] = bytes[static_cast<std::size_t>(i - offset)];
      }
    }
    error = files.Write(target, at, chunk.data(), got);
    if (error != 0) break;
    at += got;
  }
  files.Close(source);
  if (error != 0) return abandon(error);

  // Bytes that reach past the old end are added after it.
  if (offset + bytes.size() > length) {
    const uint64_t from = std::max(offset, length);
    if (offset > length) {
      const std::string gap(static_cast<std::size_t>(offset - length), '\0');
      error = files.Write(target, length, gap.data(), gap.size());
    }
    if (error == 0) {
      const std::string_view tail = bytes.substr(static_cast<std::size_t>(from - offset));
      error = files.Write(target, from, tail.data(), tail.size());
    }
    if (error != 0) return abandon(error);
  }

  // The copy is on the disk before it takes the original's place.
  if (error = files.Flush(target); error != 0) return abandon(error);
  if (error = files.Close(target); error != 0) {
    RemoveTemporary(files, temporary);
    return error;
  }
  if (error = CopyModeBits(files, dosName, temporary); error != 0) {
    RemoveTemporary(files, temporary);
    return error;
  }
  if (error = files.Replace(temporary, dosName); error != 0) {
    RemoveTemporary(files, temporary);
    return error;
  }
  TemporaryPutInPlace(files, temporary);
  return files.FlushDirectoryOf(dosName);
}

}  // namespace quill::platform

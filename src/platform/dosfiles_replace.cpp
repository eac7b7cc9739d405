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
[[nodiscard]] int CopyModeBits(const DosFiles& files, std::string_view original,
                               std::string_view copy) {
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

// Copies the `length` bytes of `source` into `target`, with `bytes` in place of those at
// `offset` that fall inside the old length.
[[nodiscard]] int CopyPatched(DosFiles& files, FileHandle source, uint64_t length,
                              FileHandle target, uint64_t offset, std::string_view bytes) {
  std::vector<char> chunk(kCopyChunk);
  for (uint64_t at = 0; at < length;) {
    std::size_t got = 0;
    const auto want = static_cast<std::size_t>(std::min<uint64_t>(kCopyChunk, length - at));
    if (int error = files.Read(source, at, chunk.data(), want, got); error != 0) return error;
    if (got != want) return dos_error::kInputPastEnd;
    // The changed bytes that fall into this chunk.
    if (offset < at + got && offset + bytes.size() > at) {
      const uint64_t from = std::max(offset, at);
      const uint64_t to = std::min<uint64_t>(offset + bytes.size(), at + got);
      for (uint64_t i = from; i < to; ++i) {
        chunk[static_cast<std::size_t>(i - at)] = bytes[static_cast<std::size_t>(i - offset)];
      }
    }
    if (int error = files.Write(target, at, chunk.data(), got); error != 0) return error;
    at += got;
  }
  return 0;
}

// The changed bytes that reach past the old end, added after it (with zero bytes up to an
// offset beyond it).
[[nodiscard]] int AppendPastEnd(DosFiles& files, FileHandle target, uint64_t length,
                                uint64_t offset, std::string_view bytes) {
  if (offset + bytes.size() <= length) return 0;
  const uint64_t from = std::max(offset, length);
  if (offset > length) {
    const std::string gap(static_cast<std::size_t>(offset - length), '\0');
    if (int error = files.Write(target, length, gap.data(), gap.size()); error != 0) {
      return error;
    }
  }
  const std::string_view tail = bytes.substr(static_cast<std::size_t>(from - offset));
  return files.Write(target, from, tail.data(), tail.size());
}

// The closed copy, on the disk, takes the original's place with the original's mode.
[[nodiscard]] int PutCopyInPlace(DosFiles& files, std::string_view dosName,
                                 const std::string& temporary) {
  int error = CopyModeBits(files, dosName, temporary);
  if (error == 0) error = files.Replace(temporary, dosName);
  if (error != 0) {
    RemoveTemporary(files, temporary);
    return error;
  }
  TemporaryPutInPlace(files, temporary);
  return files.FlushDirectoryOf(dosName);
}

}  // namespace

int PatchFileByReplacement(DosFiles& files, std::string_view dosName, uint64_t offset,
                           std::string_view bytes) {
  if (IsReadOnly(files, dosName)) return dos_error::kPermissionDenied;
  // While another copy saves into the same file, its copy beside it is not a leftover to
  // remove at a start (RemoveLeftoversBeside); the two saves themselves cannot mix.
  ChangeLock lock;
  // Without the lock (another copy holds it past the wait) the save goes ahead: at worst its
  // copy is removed as a leftover, the replace fails and the file stays as it was.
  static_cast<void>(lock.TakeFile(files, dosName, kLockWaitMilliseconds));

  FileHandle source = 0;
  if (int error = files.Open(dosName, OpenMode::BinaryRead, source); error != 0) return error;
  uint64_t length = 0;
  if (int error = files.Length(source, length); error != 0) {
    files.CloseQuietly(source);
    return error;
  }
  FileHandle target = 0;
  std::string temporary;
  if (int error = CreateTemporaryBeside(files, dosName, temporary, target); error != 0) {
    files.CloseQuietly(source);
    return error;
  }
  int error = CopyPatched(files, source, length, target, offset, bytes);
  files.CloseQuietly(source);
  if (error == 0) error = AppendPastEnd(files, target, length, offset, bytes);
  // The copy is on the disk before it takes the original's place.
  if (error == 0) error = files.Flush(target);
  if (error != 0) {
    if (files.Close(target) != 0) files.CloseQuietly(target);
    RemoveTemporary(files, temporary);
    return error;
  }
  if (error = files.Close(target); error != 0) {
    RemoveTemporary(files, temporary);
    return error;
  }
  return PutCopyInPlace(files, dosName, temporary);
}

}  // namespace quill::platform

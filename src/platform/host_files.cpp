/*
 * Reads, writes and lists files by host path, handing failures back as errno values, empty strings
 * or false. Atomic writes go through one chain: missing parent directories are made, the bytes go
 * to a temporary file in the target's own directory, and a rename puts it in place. A failure
 * before the rename leaves the target as it was. No state is kept between calls.
 */
#include "platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dosfiles.h"

namespace quill::platform {

namespace {

// "a/b" gives "a", "/a" gives "/" and a bare "a" gives ".", so the result can always be opened as
// a directory.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// write may take only part of the bytes; the rest is offered again until none is left, and a call
// interrupted by a signal is repeated.
[[nodiscard]] int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return 0;
}

// Works from the top down: for "/a/b/c" with only "/a" there, the recursion stops at "/a", then
// "b" and "c" are made in turn.
[[nodiscard]] int MakeDirectories(const std::string& path) {
  if (path.empty() || IsDirectory(path)) return 0;
  const std::string parent = DirectoryOf(path);
  if (parent != path) {
    if (const int error = MakeDirectories(parent); error != 0) return error;
  }
  // EEXIST passes, since another process may have made the directory after the check above.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}

// Writes `bytes` into a new temporary file in `directory`; its path into `temporary`.
[[nodiscard]] int WriteTemporary(const std::string& directory, std::string_view bytes,
                                 unsigned mode, std::string& temporary) {
  // The same directory as the target means the same file system, which rename needs.
  std::string name = directory + "/.quill-XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int fd = ::mkstemp(buffer.data());
  if (fd < 0) return errno;
  temporary = buffer.data();
  int error = WriteAll(fd, bytes);
  // mkstemp creates the file with mode 0600; fchmod sets the wanted mode exactly, whatever the
  // umask.
  if (error == 0 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) error = errno;
  // Flushed before the caller renames it, so that a crash cannot leave the final name on unwritten
  // data.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // Closed on every path; an earlier error is kept over one from close.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) ::unlink(temporary.c_str());
  return error;
}

}  // namespace

std::string UserConfigDirectory() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return config;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* entry = ::getpwuid(::getuid());
    home = entry != nullptr ? entry->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] == '\0') return "";
  std::string directory = home;
  if (directory.back() != '/') directory += '/';
  return directory + ".config";
}

bool CanReplaceFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  // Root passes access() even on a read-only file, so the owner's write bit is tested separately.
  if ((info.st_mode & S_IWUSR) == 0) return false;
  const std::string directory = DirectoryOf(path);
  return ::access(path.c_str(), W_OK) == 0 && ::access(directory.c_str(), W_OK | X_OK) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// lstat does not follow links, so a link that leads nowhere still counts as existing.
bool PathExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// When the open fails `bytes` keeps its old content; after a read error it holds what was read so
// far.
int ReadHostFile(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  bytes.clear();
  char chunk[64 * 1024];
  int error = 0;
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (got == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return error;
}

int WriteHostFileAtomically(const std::string& path, std::string_view bytes, unsigned mode) {
  const std::string directory = DirectoryOf(path);
  if (const int error = MakeDirectories(directory); error != 0) return error;
  std::string temporary;
  if (const int error = WriteTemporary(directory, bytes, mode, temporary); error != 0) {
    return error;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return error;
  }
  return 0;
}

int WriteNewHostFile(const std::string& path, std::string_view bytes, bool replace) {
  if (replace) return WriteHostFileAtomically(path, bytes, 0644);
  // O_EXCL makes the test and the creation one step, so no file made in between is overwritten.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int error = WriteAll(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  // A file cut short by a full disk is not left looking like a finished one.
  if (error != 0) ::unlink(path.c_str());
  return error;
}

std::string MakePrivateDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string name = (base != nullptr && base[0] == '/') ? base : "/tmp";
  name += "/quill-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable, terminated buffer.
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) return "";
  return buffer.data();
}

void RemovePrivateDirectory(const std::string& path) {
  if (path.empty()) return;
  if (DIR* dir = ::opendir(path.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      ::unlink((path + "/" + name).c_str());
    }
    ::closedir(dir);
  }
  ::rmdir(path.c_str());
}

std::string ErrnoText(int error) { return std::strerror(error); }

// Names are added to what `names` already holds.
int ListHostDirectory(const std::string& path, std::vector<std::string>& names) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return errno;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return 0;
}

int DosErrorOfErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return dos_error::kPermissionDenied;
    case ENOSPC:
    case EDQUOT: return dos_error::kDiskFull;
    case ENOTDIR: return dos_error::kPathNotFound;
    case ENOENT: return dos_error::kFileNotFound;
    default: return dos_error::kPathFileAccessError;
  }
}

}  // namespace quill::platform

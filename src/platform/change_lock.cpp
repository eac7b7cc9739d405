/*
 * Both public calls resolve a DOS name to a host path and pass it to Take, which opens the file,
 * polls flock and keeps the descriptor. That open descriptor is the lock: Release closes it, and a
 * negative value means nothing is held.
 */
#include "platform/change_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace quill::platform {

namespace {

constexpr int kPollMilliseconds = 25;

void Pause(int milliseconds) {
  timespec pause{0, static_cast<long>(milliseconds) * 1'000'000L};
  // nanosleep writes the unslept remainder back into `pause`, so a signal does not shorten the
  // wait.
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

}  // namespace

int ChangeLock::TakeLibrary(const DosFiles& files, int waitMilliseconds) {
  std::string hostPath;
  if (const int error = files.Resolve(kLockFileName, hostPath); error != dos_error::kNone) {
    return error;
  }
  const int error = Take(hostPath, true, waitMilliseconds);
  // The lock file may be new in the library.
  files.ForgetListings();
  return error;
}

int ChangeLock::TakeFile(const DosFiles& files, std::string_view dosName, int waitMilliseconds) {
  std::string hostPath;
  if (const int error = files.Resolve(dosName, hostPath); error != dos_error::kNone) return error;
  return Take(hostPath, false, waitMilliseconds);
}

int ChangeLock::Take(const std::string& hostPath, bool create, int waitMilliseconds) {
  // A lock already held goes first, even if this take then fails; flock on a second descriptor of
  // the same file would otherwise conflict with our own.
  Release();
  // The library's lock file is never a link; a file locked itself may be reached through one.
  const int noFollow = create ? O_NOFOLLOW : 0;
  // Reading is enough for flock, so an existing lock file needs no write permission.
  int descriptor = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | noFollow);
  if (descriptor < 0 && errno == ENOENT && create) {
    descriptor = ::open(hostPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  }
  if (descriptor < 0) {
    switch (errno) {
      case EACCES:
      case EPERM:
      case EROFS: return dos_error::kPermissionDenied;
      case ENOSPC: return dos_error::kDiskFull;
      case ELOOP: return dos_error::kNotARegularFile;
      default: return dos_error::kPathFileAccessError;
    }
  }
  // The test comes before the limit, so a wait of 0 still tries once; 700 ms gives 29 tries with
  // 28 pauses between them.
  for (int waited = 0;; waited += kPollMilliseconds) {
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) break;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      ::close(descriptor);
      return dos_error::kPathFileAccessError;
    }
    if (waited >= waitMilliseconds) {
      ::close(descriptor);
      return kHeldByAnotherCopy;
    }
    Pause(kPollMilliseconds);
  }
  descriptor_ = descriptor;
  return dos_error::kNone;
}

void ChangeLock::Release() {
  if (descriptor_ < 0) return;
  ::close(descriptor_);  // the lock goes with the descriptor
  descriptor_ = -1;
}

}  // namespace quill::platform

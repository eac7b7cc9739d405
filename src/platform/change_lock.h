// One writer at a time: an advisory lock (flock) on a lock file in the library, or on a file
// itself. A change takes the lock before it reads what it will change and holds it to its last
// rename; a second copy of the reader that meets it waits a short moment and then changes
// nothing. Reading needs no lock. The lock goes with the process: a copy that is killed holds
// it no longer.
#pragma once

#include <string>
#include <string_view>

#include "platform/dosfiles.h"

namespace quill::platform {

// The lock file of the library, in its directory (the current directory of the file layer).
inline constexpr char kLockFileName[] = "QUILL.LCK";
// What Take gives when another copy holds the lock after the wait.
inline constexpr int kHeldByAnotherCopy = -2;
// How long a change waits for another copy's change to end before it gives up.
inline constexpr int kLockWaitMilliseconds = 700;

class ChangeLock {
 public:
  ChangeLock() = default;
  ~ChangeLock() { Release(); }
  ChangeLock(const ChangeLock&) = delete;
  ChangeLock& operator=(const ChangeLock&) = delete;

  // Takes the lock of the library, creating its lock file when missing, waiting at most
  // `waitMilliseconds`. 0, kHeldByAnotherCopy, or the error of opening the lock file.
  [[nodiscard]] int TakeLibrary(const DosFiles& files,
                                int waitMilliseconds = kLockWaitMilliseconds);
  // Takes the lock of an existing file itself (opened for reading only).
  [[nodiscard]] int TakeFile(const DosFiles& files, std::string_view dosName,
                             int waitMilliseconds = 0);
  bool held() const { return descriptor_ >= 0; }
  void Release();

 private:
  [[nodiscard]] int Take(const std::string& hostPath, bool create, int waitMilliseconds);

  int descriptor_ = -1;
};

}  // namespace quill::platform

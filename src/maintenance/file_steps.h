// The small file steps that adding and installing are made of, each one complete or without
// effect: open files closed when the step ends, whole files read and written, a file cut back
// to the length it had, a file put in place of another by renaming it over it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dosfiles.h"

namespace quill::maintenance {

// The file layer's handles, closed when the step that opened them ends.
class OpenedFiles {
 public:
  explicit OpenedFiles(platform::DosFiles& files) : files_(files) {}
  // Closing on the way out of a step that has already failed or already closed: nothing more
  // to report.
  ~OpenedFiles() { static_cast<void>(CloseAll()); }
  OpenedFiles(const OpenedFiles&) = delete;
  OpenedFiles& operator=(const OpenedFiles&) = delete;

  [[nodiscard]] int Open(std::string_view name, platform::OpenMode mode,
                         platform::FileHandle& handle);
  // 0, or the first close that failed. A handle whose close failed is closed once more, so
  // that the files of a step that is given up can be deleted or cut back.
  [[nodiscard]] int CloseAll();

 private:
  platform::DosFiles& files_;
  std::vector<platform::FileHandle> handles_;
};

// Whether a file is there, asked without the error trap hearing of a missing one.
bool FileIsThere(const platform::DosFiles& files, std::string_view name);

// Whether a file is there and carries the read-only attribute (its owner may not write it).
bool IsReadOnly(const platform::DosFiles& files, std::string_view name);

// The whole of an existing file.
[[nodiscard]] int ReadWholeFile(platform::DosFiles& files, std::string_view name,
                                std::string& bytes);

// Writes `bytes` into a new temporary file of the program's own beside `target` (never over a
// file that is there) and renames it over `target`, so that a reader sees the old file or the
// new one, never a part. On failure no temporary file is left and `target` is as it was.
int ReplaceWholeFile(platform::DosFiles& files, std::string_view target, std::string_view bytes);

// Takes back an append: a file that was there is cut to `length`, one that the step created is
// deleted. Best effort: a failure here has already reached the error trap.
void CutBack(platform::DosFiles& files, std::string_view name, bool existed, uint64_t length);

}  // namespace quill::maintenance

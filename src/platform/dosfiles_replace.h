// Changing bytes inside an existing file by atomic replacement: the whole file is copied to a
// new temporary file of the program's own beside it (temporary_names.h), the bytes are changed
// there, the copy gets the original's mode bits and is renamed over the original. A reader sees
// either the old file or the new one, never a half-written one, and a running program's own
// executable can be changed this way (it cannot be opened for writing in place).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dosfiles.h"

namespace quill::platform {

// Writes `bytes` at the 0-based `offset` of the existing file `dosName`, which keeps its
// length when the bytes lie inside it. 0, or the error number of the failed step; then the
// file is untouched and no temporary file is left behind. Failures of the file operations
// reach the error sink as every operation's do; a read-only file and a failure to copy the
// mode bits (error 70) do not, so callers report the returned number themselves.
[[nodiscard]] int PatchFileByReplacement(DosFiles& files, std::string_view dosName, uint64_t offset,
                                         std::string_view bytes);

}  // namespace quill::platform

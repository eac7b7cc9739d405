// Temporary files beside the file they will replace, with names of the program's own: a
// temporary file is always created new (never over an entry that is there, the user's
// "YEW.TMP" included), in the same directory, so that putting it in place is one rename.
#pragma once

#include <string>
#include <string_view>

#include "platform/dosfiles.h"

namespace quill::platform {

// The names look like "QL3F9A1C.$$$": "QL", six hexadecimal digits, the extension "$$$".
bool IsTemporaryName(std::string_view name);

// Creates an empty file with a new temporary name in the directory of `besideDosName` and
// opens it for output. 0 with `temporaryName` (the directory part of `besideDosName` and the
// new name) and `handle`, or the error of the create. Until it is put in place or removed,
// the file is one of the temporary files an ending signal removes.
[[nodiscard]] int CreateTemporaryBeside(DosFiles& files, std::string_view besideDosName,
                                        std::string& temporaryName, FileHandle& handle);

// Removes a temporary file made by CreateTemporaryBeside (when it is still there) and forgets
// it; the same when it was put in place (it is then only forgotten).
void RemoveTemporary(DosFiles& files, std::string_view temporaryName);
void TemporaryPutInPlace(DosFiles& files, std::string_view temporaryName);

}  // namespace quill::platform

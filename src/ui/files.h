// The file services the screens use around files: the program's own file, directory listings
// by pattern, file and drive tests. None of them reports to the error trap.
#pragma once

#include <string>
#include <string_view>

#include "ui/console.h"

namespace quill::ui {

// The full DOS path of the running program, for example "C:\usr\local\bin\quill".
std::string OwnProgramPath(Console& console);

// With a pattern, starts a new search for normal files and returns the first match; with ""
// returns the next match. The name is returned as DOS leaves it in its find record, the
// terminating zero byte included ("PROGS.YEW\0"); "" when no (more) file matches.
std::string FindFile(Console& console, std::string_view pattern);

// -1 when a file matches `spec` under the attribute mask (0 means 39), else 0. On 0,
// `attributes` becomes -1 when the drive is not ready and 0 when nothing matched.
int FileExists(Console& console, std::string_view spec, int& attributes);

// -1 when the drive named by the first character of `drive` answers ('@' the current drive).
int DriveReady(Console& console, std::string_view drive);

}  // namespace quill::ui

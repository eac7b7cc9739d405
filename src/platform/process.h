// The running process as the program sees it: its own executable, the directory it was started
// in, and starting itself again.
#pragma once

#include <string>

namespace quill::platform {

// The absolute path of the running executable.
std::string RunningExecutablePath();
// The absolute path of the current directory.
std::string CurrentHostDirectory();
// Replaces the process with `path` and the given arguments; returns only when that fails.
void ReExecute(const std::string& path, char** argv);

}  // namespace quill::platform

/*
 * Finds the executable and current directory through the filesystem library, with error codes
 * giving an empty path or "/" instead of a filesystem exception, and replaces the process with
 * execv.
 */
#include "platform/process.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

namespace quill::platform {

std::string RunningExecutablePath() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

std::string CurrentHostDirectory() {
  std::error_code error;
  auto path = std::filesystem::current_path(error);
  return error ? std::string("/") : path.string();
}

void ReExecute(const std::string& path, char** argv) { execv(path.c_str(), argv); }

}  // namespace quill::platform

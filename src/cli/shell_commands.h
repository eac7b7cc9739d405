// The shell commands: quill --list, --show, --search and --export on the packets of the current
// directory (or of --library DIR), without the full screen; --help and --version.
//
// Exit status: 0 success, 1 a search that found nothing, 2 bad usage or a file that could not
// be read or written (a missing or damaged packet included), each with a one-line message on
// standard error.
#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/shell_io.h"

namespace quill::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitNothingFound = 1;
inline constexpr int kExitTrouble = 2;

// Runs the command the words after the program's name give. `currentDirectory` is the
// directory the program was started in (a host path); the library is that directory unless
// --library names another.
int RunShellCommand(const std::vector<std::string>& words, platform::ShellIo& io,
                    const std::string& currentDirectory);

// The text of --help and --version.
std::string HelpText();
std::string VersionText();

}  // namespace quill::cli

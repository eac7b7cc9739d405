// The shell commands: quill --list, --show, --search and --export on the packets of the current
// directory (or of --library DIR), without the full screen; --help and --version.
//
// Exit status: 0 success, 1 a search that found nothing, 2 bad usage or a file that could not
// be read or written (a missing or damaged packet included), each with a one-line message on
// standard error. A damaged packet among others is named, and what the sound packets give is
// printed before the command ends with 2. The reader itself ends with 2 too when it cannot
// start (no terminal, an unset or unknown TERM).
#pragma once

#include <functional>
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
// What the commands need of the program around them: --reset-settings writes the settings
// store the reader uses, which only the program knows (its file or the user's own settings).
struct ShellServices {
  std::function<int(platform::ShellIo&)> resetSettings;
};
int RunShellCommand(const std::vector<std::string>& words, platform::ShellIo& io,
                    const std::string& currentDirectory, const ShellServices& services = {});

// A directory named on the command line as a host path (a relative name from
// `currentDirectory`); "" and a message ("DIR: not a directory", "DIR: no such directory")
// otherwise.
std::string DirectoryOf(const std::string& given, const std::string& currentDirectory,
                        std::string& problem);

// The text of --help and --version.
std::string HelpText();
std::string VersionText();

}  // namespace quill::cli

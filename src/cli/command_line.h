// The shell commands' command line: GNU-style long options ("--list", "--library DIR" or
// "--library=DIR", "--" ending the options) and the operands between them. A DOS song name
// never starts with "--", so a command line with such a word is a shell command and any
// other starts the reader.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quill::cli {

enum class Command { Help, Version, List, Show, Search, Export };

struct CommandLine {
  Command command = Command::Help;
  std::optional<std::string> library;  // --library DIR
  std::vector<std::string> operands;
  bool json = false;
  bool raw = false;
  bool header = false;
  bool force = false;
  bool all = false;
  bool custom = false;
  // The search's criteria, as given (empty: not used).
  std::string subject;
  std::string author;
  std::string codeOf;
  std::string body;
  bool authorCaseSensitive = false;
  bool codeOfCaseSensitive = false;
  bool bodyCaseSensitive = false;
};

// Whether the words after the program's name are a shell command: one of them starts with
// "--" and is not the reader's own --rows=N.
bool IsShellCommandLine(const std::vector<std::string>& words);

// The command line, or nullopt and a one-line message for bad usage.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& words,
                                            std::string& problem);

}  // namespace quill::cli

// The program's command line. GNU-style long options ("--list", "--library DIR" or
// "--library=DIR", "--" ending the options) and "-h", "-V" make a shell command; a command
// line of nothing but a library directory ("--library DIR" or a directory as the first word),
// "--rows=N", and "/NS" or a song name starts the reader. Any other word that starts with "-"
// is refused as an unknown option; a song whose name starts with "-" is given as "./-NAME".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quill::cli {

enum class Command {
  Help,
  Version,
  List,
  Show,
  Search,
  Export,
  ResetSettings,
  // The commands that change the library.
  Add,
  Import,
  Delete,
  Move,
  Install,
};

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
  // --add's header fields, as given (the subject and author are the search's fields).
  std::string origin;
  bool authorCaseSensitive = false;
  bool codeOfCaseSensitive = false;
  bool bodyCaseSensitive = false;
};

// How the reader is started: on which library directory (as given; none: the current
// directory), with which DOS command line ("/NS", a song or ""), at a forced height.
struct ReaderStart {
  std::optional<std::string> library;
  std::string commandLine;
  int forcedRows = 0;
};

// The reader's start when the words after the program's name start the reader, nullopt when
// they are a shell command (or a usage error the shell commands report). `isDirectory` tells
// whether the first plain word names a directory, which the reader is then started on.
std::optional<ReaderStart> ReaderStartOf(
    const std::vector<std::string>& words,
    const std::function<bool(const std::string&)>& isDirectory);

// The command line, or nullopt and a one-line message for bad usage.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& words,
                                            std::string& problem);

}  // namespace quill::cli

// What every shell command works with: the streams, the file layer on the library directory,
// the form text goes out in, and the messages on standard error. Private to cli/.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "cli/shell_library.h"
#include "cli/shell_text.h"
#include "platform/dosfiles.h"
#include "platform/shell_io.h"

namespace quill::cli {

struct ShellSession {
  platform::ShellIo& io;
  platform::DosFiles& files;
  std::string libraryDirectory;  // host path
  TextForm form = TextForm::Utf8;

  // "quill: MESSAGE" on standard error.
  void Complain(std::string_view message) const;
  // Code page 437 text in the session's form.
  std::string Text(std::string_view cp437) const { return ShellText(cp437, form); }
};

// A packet's index as the reader reads it (LoadCheckedIndex); a packet that cannot be read, or
// the first entry that points outside the packet file, is named on standard error and `sound`
// is false.
std::optional<CheckedIndex> ReadPacketIndex(ShellSession& session, const ShellPacket& packet,
                                            bool& sound);
// The same check, and the same messages, with the index read a buffer at a time and not held.
std::optional<IndexCheck> CheckPacketIndex(ShellSession& session, const ShellPacket& packet,
                                           bool& sound);

// The commands that change the library (shell_changes.cpp). `currentDirectory` is where
// files named on the command line are found.
int AddCommand(ShellSession& session, const CommandLine& line, const std::string& currentDirectory);
int ImportCommand(ShellSession& session, const CommandLine& line,
                  const std::string& currentDirectory);
int DeleteCommand(ShellSession& session, const CommandLine& line);
int MoveCommand(ShellSession& session, const CommandLine& line);
int InstallCommand(ShellSession& session, const CommandLine& line);

// The search, on the group search's own code.
int RunSearch(ShellSession& session, const CommandLine& line);

// A progress bar on standard error, shown only when it is a terminal and the work has taken
// more than half a second; redrawn at most ten times a second and wiped at the end.
class ProgressBar {
 public:
  ProgressBar(platform::ShellIo& io, std::string label, long total);
  ~ProgressBar();
  void Step(long done, std::string_view what = {});
  void Finish();

 private:
  platform::ShellIo& io_;
  std::string label_;
  long total_;
  double started_;
  bool errIsTerminal_;  // asked once: a bar is drawn only on a terminal
  double drawn_ = -1.0;
  bool shown_ = false;
};

}  // namespace quill::cli

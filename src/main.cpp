// quill: the Lantern Reader in a terminal.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/shell_commands.h"
#include "platform/cups_printer.h"
#include "platform/machine.h"
#include "platform/host_files.h"
#include "platform/process.h"
#include "platform/sound/pulse_sound_kit.h"
#include "platform/terminal/shell_streams.h"
#include "platform/terminal/terminal_host.h"
#include "state/program_state.h"
#include "startup/startup.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");

  // quill --list and the other shell commands run without the full screen.
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (quill::cli::IsShellCommandLine(words)) {
    quill::platform::terminal::ShellStreams io;
    int status = quill::cli::RunShellCommand(words, io, quill::platform::CurrentHostDirectory());
    if (!io.Flush() && status == quill::cli::kExitSuccess) {
      io.Err("quill: standard output: write error\n");
      status = quill::cli::kExitTrouble;
    }
    return status;
  }

  quill::StartOptions options;
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word.starts_with("--rows=")) {
      options.forcedRows = std::atoi(argv[i] + 7);
      continue;
    }
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += word;
  }

  std::string error;
  auto host = quill::platform::TerminalHost::Open(error);
  if (!host) {
    std::fprintf(stderr, "quill: %s\n", error.c_str());
    return 1;
  }
  quill::platform::Machine machine(*host);
  machine.programPath = quill::platform::RunningExecutablePath();
  // An installed program that this user cannot change keeps the user's settings in their
  // own configuration directory.
  if (!quill::platform::CanReplaceFile(machine.programPath)) {
    const std::string config = quill::platform::UserConfigDirectory();
    if (!config.empty()) machine.userSettingsDirectory = config + "/quill";
  }
  machine.files.SetCurrentHostDirectory(quill::platform::CurrentHostDirectory());
  machine.mouse.SetInstalled(host->MouseAvailable());
  machine.printer.SetPorts(std::make_unique<quill::platform::CupsPrinterPorts>());
  machine.soundKit = std::make_unique<quill::platform::PulseSoundKit>(machine.files);

  quill::ProgramState state;
  quill::RunProgram(machine, state, commandLine, options);
  machine.soundKit.reset();  // the music has stopped; the audio thread is gone
  host->Restore();
  host.reset();
  // What the program ended on stays on the terminal, as it stayed on the DOS screen.
  quill::platform::terminal::WriteLinesToStderr(state.exitMessages);

  if (state.restartRequested) {
    quill::platform::ReExecute(machine.programPath, argv);
    std::perror("quill: cannot start again");
    return 1;
  }
  return state.exitStatus;
}

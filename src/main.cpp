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
#include "platform/host_files.h"
#include "platform/machine.h"
#include "platform/process.h"
#include "platform/sound/pulse_sound_kit.h"
#include "platform/terminal/shell_streams.h"
#include "platform/terminal/terminal_host.h"
#include "platform/virtual/virtual_host.h"
#include "startup/settings.h"
#include "startup/startup.h"
#include "state/error_trap.h"
#include "state/program_state.h"
#include "ui/console.h"

namespace {

// Where the settings are kept: in the program file, or, for an installed program that this
// user cannot change, in the user's own configuration directory.
void ChooseSettingsStore(quill::platform::Machine& machine) {
  machine.programPath = quill::platform::RunningExecutablePath();
  if (!quill::platform::CanReplaceFile(machine.programPath)) {
    const std::string config = quill::platform::UserConfigDirectory();
    if (!config.empty()) machine.userSettingsDirectory = config + "/quill";
  }
}

// The user's own drive table, if there is one, over the built-in one (C: the home directory,
// Z: the root). Returns what it could not take, to be said once the terminal is restored.
std::vector<std::string> ReadUserDriveTable(quill::platform::Machine& machine) {
  std::vector<std::string> complaints;
  const std::string config = quill::platform::UserConfigDirectory();
  if (config.empty()) return complaints;
  std::string table;
  const std::string tablePath = config + "/quill/drives";
  if (quill::platform::ReadHostFile(tablePath, table) != 0) return complaints;
  std::vector<std::string> rejected;
  machine.files.ReadDriveTable(table, rejected);
  for (const std::string& line : rejected) {
    complaints.push_back("quill: " + tablePath + ": not a drive line: " + line);
  }
  return complaints;
}

// quill --reset-settings: the distributed settings into the store the reader would use.
int ResetSettings(quill::platform::ShellIo& io) {
  quill::platform::VirtualHost host;
  quill::platform::Machine machine(host);
  ChooseSettingsStore(machine);
  quill::ProgramState state;
  quill::InstallErrorTrap(machine, state);
  quill::ui::Console console(machine, state);
  std::string store;
  if (quill::ResetSettings(console, store) != 0) {
    io.Err("quill: " + store + ": the settings could not be written: " + state.errorMessage + "\n");
    return quill::cli::kExitTrouble;
  }
  io.Out("The settings are as distributed again (80 x 25, the default colours), in " + store +
         ".\n");
  return quill::cli::kExitSuccess;
}

int RunShellCommand(const std::vector<std::string>& words) {
  quill::platform::terminal::ShellStreams io;
  int status = quill::cli::RunShellCommand(words, io, quill::platform::CurrentHostDirectory(),
                                           {.resetSettings = ResetSettings});
  if (!io.Flush() && status == quill::cli::kExitSuccess) {
    io.Err("quill: standard output: write error\n");
    status = quill::cli::kExitTrouble;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");

  // quill --list and the other shell commands run without the full screen.
  const std::vector<std::string> words(argv + 1, argv + argc);
  const std::string currentDirectory = quill::platform::CurrentHostDirectory();
  const std::optional<quill::cli::ReaderStart> start =
      quill::cli::ReaderStartOf(words, [&currentDirectory](const std::string& word) {
        return quill::platform::IsDirectory(word.starts_with("/") ? word
                                                                  : currentDirectory + "/" + word);
      });
  if (!start) return RunShellCommand(words);

  std::string libraryDirectory = currentDirectory;
  if (start->library) {
    std::string problem;
    libraryDirectory = quill::cli::DirectoryOf(*start->library, currentDirectory, problem);
    if (libraryDirectory.empty()) {
      quill::platform::terminal::ShellStreams().Err("quill: " + problem + "\n");
      return quill::cli::kExitTrouble;
    }
  }
  quill::StartOptions options;
  options.forcedRows = start->forcedRows;

  std::string error;
  auto host = quill::platform::TerminalHost::Open(error);
  if (!host) {
    quill::platform::terminal::ShellStreams().Err("quill: " + error + "\n");
    return quill::cli::kExitTrouble;
  }
  quill::platform::Machine machine(*host);
  ChooseSettingsStore(machine);
  const std::vector<std::string> driveComplaints = ReadUserDriveTable(machine);
  machine.files.SetCurrentHostDirectory(libraryDirectory);
  machine.mouse.SetInstalled(host->MouseAvailable());
  machine.printer.SetPorts(std::make_unique<quill::platform::CupsPrinterPorts>());
  machine.soundKit = std::make_unique<quill::platform::PulseSoundKit>(machine.files);

  quill::ProgramState state;
  quill::RunProgram(machine, state, start->commandLine, options);
  machine.soundKit.reset();  // the music has stopped; the audio thread is gone
  host->Restore();
  host.reset();
  // What the program ended on stays on the terminal, as it stayed on the DOS screen.
  quill::platform::terminal::WriteLinesToStderr(state.exitMessages);
  quill::platform::terminal::WriteLinesToStderr(driveComplaints);

  if (state.restartRequested) {
    quill::platform::ReExecute(machine.programPath, argv);
    std::perror("quill: cannot start again");
    return quill::cli::kExitTrouble;
  }
  return state.exitStatus;
}

// The program's spine: start-up, the main loop that moves between the screens, and the exit.
#pragma once

#include <functional>
#include <string>

#include "platform/machine.h"
#include "state/program_state.h"

namespace quill {

struct StartOptions {
  // For tests of the taller screens: 25, 43 or 50 rows instead of the settings' height.
  int forcedRows = 0;
  // For tests: changes the settings right after they are read.
  std::function<void(ProgramState&)> adjustSettings;
};

// Runs the program with its command line (the text after the program's name). Returns when
// the user quits; state.restartRequested tells whether the program is to start again.
void RunProgram(platform::Machine& machine, ProgramState& state, std::string_view commandLine,
                const StartOptions& options = {});

// The command line as the program takes it: leading blanks removed, up to the first carriage
// return, a..z in upper case.
std::string NormaliseCommandLine(std::string_view commandLine);

}  // namespace quill

// The error trap: every file, directory, drive and printer failure of every screen comes here
// as its error number. The trap keeps the number and its message in ProgramState, turns the
// text cursor off (not inside the source viewer), and the screen goes on with its next step.
#pragma once

#include <string>

#include "platform/machine.h"
#include "state/program_state.h"

namespace quill {

std::string ErrorMessageFor(int errorCode);

void TrapError(platform::Machine& machine, ProgramState& state, int errorCode);

// Routes the file layer's and the printer's failures to the trap for the rest of the run.
void InstallErrorTrap(platform::Machine& machine, ProgramState& state);

}  // namespace quill

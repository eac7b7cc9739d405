// The program's settings. Until the settings live in the program's own file, the program
// starts from the values it is distributed with.
#pragma once

#include "startup/program_state.h"

namespace quill {

// The distributed settings record, as the fields of ProgramState; applies the colour scheme.
void ApplyDistributedSettings(ProgramState& state);

}  // namespace quill

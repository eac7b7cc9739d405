// A field of ProgramState named by a pointer to its member, for tables of cases that set or
// check the settings, the colours and the program's own fields alike.
#pragma once

#include "state/program_state.h"

namespace quill {

using StateField = int& (*)(ProgramState&);
template <auto Member>
int& Setting(ProgramState& s) {
  return s.settings.*Member;
}
template <auto Member>
int& Colour(ProgramState& s) {
  return s.colours.*Member;
}
template <auto Member>
int& Whole(ProgramState& s) {
  return s.*Member;
}

}  // namespace quill

// The topics of the collection: the monthly packet named by a line's first eight characters
// holds routines of the kind its description names. Line 32 describes any other packet.
#pragma once

#include <array>
#include <string_view>

#include "state/program_state.h"

namespace quill {

extern const std::array<std::string_view, kTopicCount> kTopicLines;

// Fills topicNames 1..32.
void FillTopicNames(ProgramState& state);

}  // namespace quill

// The small red boxes the viewers' writing and printing dialogs share: the question whether an
// existing file is overwritten, and the error trap's message; and the question whether a
// missing directory for a file to be written is made.
#pragma once

#include <string_view>

#include "ui/console.h"

namespace quill {

// "WARNING!: File already exists. Overwrite [Y/N/Append]?" in a red box on the rows around
// `middleRow`, the cursor left after the question for the answer to be echoed there. Which
// keys answer it is the caller's to read.
void DrawOverwriteQuestion(ui::Console& console, int middleRow);

// The error trap's message in a red box above `middleRow` until a key is pressed; the error
// code is cleared then. The screen under the box is the caller's to put back.
void ShowErrorMessageBox(ui::Console& console, int middleRow);

enum class TargetFolder { Ready, Declined, Failed };

// Whether the directory that is to hold `fileName` is there. A missing one is made, with the
// directories above it, when the user answers Y to "Create directory <path> (Y/N)?";
// Declined on N, Failed when it cannot be made (the error trap holds why).
TargetFolder EnsureTargetFolder(ui::Console& console, std::string_view fileName);

}  // namespace quill

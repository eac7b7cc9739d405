// The tutorial viewer: one article of a tutorial, shown one frame at a time. A text window
// holds the lines of the current frame; with frames on, a panel on the right lists the
// article's frames with the current one lit. The user scrolls within the frame, steps to the
// next or previous frame, picks a frame from a list (S), finds text (Alt+S), saves the frame to
// a file (X), prints it (Alt+P) or reads the help (F1); Esc puts the caller's screen back.
//
// The whole article is loaded into the text store first, block by block, behind a progress
// box; nothing after that touches the tutorial file.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/console.h"

namespace quill {

// Shows the article of `lineCount` lines that starts at byte `position` (from 1) of
// `tutorialName` + ".TUT" until the user presses Esc. A tutorial file that cannot be opened
// leaves its error with the error trap; the viewer then shows its frames without text.
void TutorialViewer(ui::Console& console, std::string_view tutorialName, int lineCount,
                    int64_t position);

}  // namespace quill

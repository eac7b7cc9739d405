// The one-line text editor behind every typed input of the program: search texts, file names,
// the fields of the dialogs, the extraction file name, the paths of the settings screen.
#pragma once

#include <string>
#include <string_view>

#include "ui/console.h"

namespace quill::ui {

// idleMode: run the light-bar sweep while the field waits for a key (any other value: none).
inline constexpr int kEntrySweep = 4;
inline constexpr int kEntryStill = 1;
// fieldMode: a plain field (0 and 1 behave alike), or the extraction dialog's field with its
// pop-up list of extraction paths (Down) and its switch key (Alt+P).
inline constexpr int kPlainField = 0;
inline constexpr int kExtractionField = 2;

// What the extraction field returns for Alt+P: the dialog's command to switch what it does.
inline constexpr std::string_view kSwitchCommand = "sWiTcH iT";

// Edits `text` in place on the cursor's row, from the cursor's column, in the current colours;
// the field is `width` columns wide and holds up to `maxLength` characters. Blocks until the
// user ends it and returns the finished text, which `text` also receives:
//   Enter  the text without trailing blanks ("" for a blank field),
//   Esc    "",
//   Alt+P  kSwitchCommand (extraction field only).
// While waiting with idleMode kEntrySweep it steps the title row's sweep between sweepLeft and
// sweepRight (both 0: no sweep). The extraction field's path list reads and changes
// defaultExtraction. The text cursor is hidden when the field returns. When `endedByEsc` is
// given it tells whether the user left with Esc, which a caller may take as "keep the old value".
std::string TextEntryField(Console& console, int maxLength, int width, std::string& text,
                           int sweepLeft, int sweepRight, int idleMode, int fieldMode,
                           bool* endedByEsc = nullptr);

}  // namespace quill::ui

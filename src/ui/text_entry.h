// The one-line text editor behind every typed input of the program: search texts, file names,
// the fields of the dialogs, the extraction file name, the paths of the settings screen.
#pragma once

#include <string>
#include <string_view>

#include "ui/console.h"

namespace quill::ui {

// What the field does while it waits for a key.
enum class EntryIdle {
  Still,  // nothing
  Sweep,  // steps the title row's light-bar sweep
};
// A plain field, or the extraction dialog's field with its pop-up list of extraction paths
// (Down) and its switch key (Alt+P).
enum class EntryKind { Plain, Extraction };

struct EntryFieldOptions {
  int maxLength = 1;  // the characters the field holds
  int width = 1;      // the columns it shows
  EntryIdle idle = EntryIdle::Still;
  // The sweep's columns on the title row (both 0: no sweep).
  int sweepLeft = 0;
  int sweepRight = 0;
  EntryKind kind = EntryKind::Plain;
};

// What the extraction field returns for Alt+P: the dialog's command to switch what it does.
inline constexpr std::string_view kSwitchCommand = "sWiTcH iT";

// Edits `text` in place on the cursor's row, from the cursor's column, in the current colours;
// the field is `options.width` columns wide and holds up to `options.maxLength` characters.
// Blocks until the
// user ends it and returns the finished text, which `text` also receives:
//   Enter  the text without trailing blanks ("" for a blank field),
//   Esc    "",
//   Alt+P  kSwitchCommand (extraction field only).
// While waiting with EntryIdle::Sweep it steps the title row's sweep between the options'
// sweepLeft and sweepRight. The extraction field's path list reads and changes
// defaultExtraction. The text cursor is hidden when the field returns. When `endedByEsc` is
// given it tells whether the user left with Esc, which a caller may take as "keep the old value".
std::string TextEntryField(Console& console, const EntryFieldOptions& options, std::string& text,
                           bool* endedByEsc = nullptr);

}  // namespace quill::ui

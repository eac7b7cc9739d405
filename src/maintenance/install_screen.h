// The installer's screen at start-up: the splash with its banner, the question whether to
// install the waiting archives, the progress of each one, and what went wrong when one cannot
// be installed.
#pragma once

#include "library/archive_format.h"
#include "ui/console.h"

namespace quill::maintenance {

// Installs every archive of `kind` in the current directory, in name order, after the user
// says yes. The installer's screen stays on display.
void InstallPackets(ui::Console& console, library::ArchiveKind kind);

}  // namespace quill::maintenance

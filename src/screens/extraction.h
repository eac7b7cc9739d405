// Extraction: the source viewer's X. Writes the snippet the viewer has loaded to a DOS text
// file with a five-line comment header in front, into one of the extraction folders of the
// settings, or decodes a PostIt snippet into the binary file it carries. Nothing is read from
// the packet file again: the header and the text store are the input. A failed extraction
// leaves no trace: the file it created is removed, an append is cut back, and an overwrite is
// written beside the old file and takes its place only when complete.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "library/extraction_text.h"
#include "library/packet_files.h"
#include "library/record_store.h"
#include "ui/console.h"
#include "ui/text_entry.h"

namespace quill {

// What extraction needs of the viewer that calls it.
struct ExtractionSource {
  // The loaded snippet's header. Its postitCode is set to 0 when the text is recognised as a
  // PostIt snippet (and to a blank when it turns out to carry no file); the files are not
  // changed.
  library::SnippetHeader& header;
  // The table of line starts of the text in the text store, and how many lines it holds.
  const library::LineStartTable& lineStarts;
  int lineCount = 0;
  // The packet file as the viewer opened it ("PROGS.YEW"), for the fourth header line.
  std::string_view packetFileName;
  // The viewer's title columns, for the light-bar sweep while the file-name field waits, and
  // whether the sweep runs (in the spotlight layout).
  int sweepLeft = 0;
  int sweepRight = 0;
  ui::EntryIdle idle = ui::EntryIdle::Still;
  // Whether the whole text is loaded: the load was not stopped with Esc and the text store
  // holds every line whole. When it is not, the snippet is not extracted (the file would be
  // cut short) and the dialog says so.
  bool textComplete = true;
};

// The extraction dialog, run until the snippet is written, the user cancels, or a failed open
// has been shown. The screen is put back as it was. Choosing another folder in the path list
// changes defaultExtraction; the viewer restores it when it closes.
void ExtractSnippet(ui::Console& console, const ExtractionSource& source);

// The five header lines and the bare file name live with the files they describe.
using library::BareFileName;
using library::ExtractionHeaderLines;

}  // namespace quill

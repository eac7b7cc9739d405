// Printing: the source viewer's and the tutorial viewer's Alt+P. A dialog over the middle of
// the screen shows the printer port of the settings with the printer's live status and an
// estimate of the pages; Enter prints while the printer is on-line and ready, Esc closes.
// While the lines go out the dialog shows the page being printed, and Esc stops after the
// current line (the lines already sent stay sent; no form feed is ever sent).
#pragma once

#include <string>
#include <vector>

#include "library/record_store.h"
#include "platform/machine.h"
#include "ui/console.h"

namespace quill {

// A page is taken as this many printed lines.
inline constexpr int kLinesPerPage = 60;

struct PrintJobRequest {
  // Printed before the lines: the source viewer's five extraction header lines; none for a
  // tutorial frame.
  std::vector<std::string> headerLines;
  // Text-store line numbers, fetched with GetLine; none when lastLine < firstLine.
  int firstLine = 1;
  int lastLine = 0;
  int pageEstimate = 1;
};

// The estimate the dialog shows for a job of `printedLines` lines: a snippet counts its five
// header lines with its text, a tutorial frame its own lines.
int PageEstimate(int printedLines);

// One of the eight 19-character status texts, "On-Line and Ready  " and so on, for a port
// with this BIOS base address and status byte.
std::string PrinterStatusText(int baseAddress, uint8_t status);
// The status text of printer port `port` (1 to 3) as the printer reports it now.
std::string PrinterStatus(platform::Machine& machine, int port);

// The print dialog and the printing, on the port of the settings (printerPort), over the
// calling viewer's screen, which is put back when the dialog closes. The lines are fetched
// from the text store through `lineStarts`, the viewer's table of line starts. A printer that
// fails while it prints shows the error trap's message; then the dialog closes.
void PrintJob(ui::Console& console, const library::LineStartTable& lineStarts,
              const PrintJobRequest& job);

}  // namespace quill

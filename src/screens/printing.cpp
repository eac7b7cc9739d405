/*
 * Runs a modal dialog in three stages: it polls printer and keyboard until Enter or Esc, sends the
 * job line by line if the printer is ready, and puts the covered screen back. The port's status
 * byte becomes a padded text, and that text decides whether printing may start. ShowStatus stores
 * the text that DrawOkButton chooses its colour by, so it has to run first.
 */
#include "screens/printing.h"

#include <cstdint>

#include "platform/optional_library.h"
#include "platform/printer.h"
#include "screens/file_boxes.h"
#include "text/text.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/palette.h"

namespace quill {
namespace {

using enum ui::Colour;

constexpr std::string_view kLineEnd = "\r\n";
// The status texts are all padded to 19 characters, so a shorter one printed over a longer one
// leaves no old letters behind.
constexpr std::string_view kNoPort = "No Port Exists     ";
constexpr std::string_view kReady = "On-Line and Ready  ";
constexpr std::string_view kGeneralError = "General Error      ";

// The BIOS status bytes the printer reports and what the dialog calls them.
struct StatusName {
  uint8_t status;
  std::string_view text;
};
// The whole byte is matched, not single bits: 0x90 is ready but 0x10 is busy, and a byte that is
// not listed, such as 0x00, ends as a general error.
constexpr StatusName kStatusNames[] = {
    {0x90, kReady},
    {0xC8, "Switched Off       "},
    {0x48, "Switched Off       "},
    {0x80, "Switched Off       "},
    {0xA0, "Switched Off       "},
    {0x20, "Switched Off       "},
    {0x08, "Off-Line           "},
    {0x88, "Off-Line           "},
    {0x18, "Off-Line           "},
    {0x94, "Off-Line           "},
    {0x10, "On-Line and Busy   "},
    {0x28, "Paper Out          "},
    {0x38, "Paper Out          "},
    {0xB4, "Paper Out          "},
    {0x30, "Cable Not Connected"},
    {0xB0, "Cable Not Connected"},
};

bool IsReady(std::string_view status) { return text::TrimRight(status) == text::TrimRight(kReady); }

class PrintDialog {
 public:
  PrintDialog(ui::Console& console, const library::LineStartTable& lineStarts,
              const PrintJobRequest& job)
      : console_(console),
        state_(console.state()),
        printer_(console.machine().printer),
        store_(console.machine().xms),
        lineStarts_(lineStarts),
        job_(job),
        port_(console.state().settings.printerPort),
        h_(console.state().screenRows / 2) {}

  void Run() {
    // The region is larger than the box, which ends at column 66 and row h_ + 5, so that the
    // shadow is saved too. The restore must name the same corners.
    ui::SaveRegion(console_, 13, h_ - 2, 68, h_ + 7, saved_);
    DrawBox();
    ShowStatus();
    console_.PrintAt(h_ + 1, 15,
                     "Approx. # of pages (One sided): " + text::NumberText(job_.pageEstimate));
    DrawOkButton();
    DrawButton(41, "ESC - CANCEL", kWhite);

    int key = 0;
    // The status is asked again on each pass, so the OK button follows a printer that changes
    // while the dialog is open.
    while (key != ui::key::kEnter && key != ui::key::kEsc) {
      ShowStatus();
      DrawOkButton();
      key = ui::KeyCode(ui::ReadKey(console_));
    }
    // Asked once more after Enter, because the printer may have changed since the last pass; if it
    // is not ready, the dialog just closes.
    if (key == ui::key::kEnter && IsReady(PrinterStatus(console_.machine(), port_))) Print();
    ui::RestoreRegion(console_, 13, h_ - 2, 68, h_ + 7, saved_);
  }

 private:
  void DrawBox() {
    ui::DrawBox(console_, 13, h_ - 1, 66, h_ + 5, {kWhite, kMagenta});
    ui::DrawShadow(console_, 13, h_ - 1, 66, h_ + 5, kDarkGrey, ui::kShadowRight);
  }

  // The port and its status, asked afresh.
  void ShowStatus() {
    status_ = PrinterStatus(console_.machine(), port_);
    // Printing without the print server's library: the reader says which package it needs
    // when it ends (the dialog shows the port as it shows one without a printer).
    if (std::string missing = platform::TakeMissingLibraryMessage(); !missing.empty()) {
      state_.exitMessages.push_back(std::move(missing));
    }
    console_.Color(kWhite, kMagenta);
    console_.PrintAt(h_, 15, "Printer Port: LPT" + std::to_string(port_) + "  Status: " + status_);
  }

  // White while the printer is ready, grey while Enter would only close the dialog.
  void DrawOkButton() { DrawButton(23, "ENTER - OK", IsReady(status_) ? kWhite : kDarkGrey); }

  void DrawButton(int column, std::string_view label, int textColour) {
    ui::DrawButton(console_, ui::kRaisedButton, column, h_ + 3, label, textColour, kCyan, kYellow,
                   kDarkGrey, kMagenta, -1);
  }

  void Print() {
    state_.errorCode = 0;
    if (printer_.Open(port_) != platform::printer_error::kNone) {
      ShowError();
      return;
    }
    // Drawing the box again wipes the page estimate and the two old buttons before the single
    // cancel button goes in.
    DrawBox();
    ShowStatus();
    DrawButton(32, "ESC - CANCEL", kWhite);
    console_.Color(kWhite, kMagenta);

    bool failed = false;
    for (const std::string& line : job_.headerLines) {
      if (!Send(line)) {
        failed = true;
        break;
      }
    }
    // n is the line's number in the text store, while i counts from 1 for the page display and
    // leaves out the header lines. A failed header line keeps this loop from starting.
    for (int n = job_.firstLine, i = 1; !failed && n <= job_.lastLine; ++n, ++i) {
      // Esc is looked for between lines, so it never cuts a line short. Leaving this way does not
      // set failed.
      if (ui::KeyCode(ui::ReadKey(console_)) == ui::key::kEsc) break;
      ShowStatus();
      console_.PrintAt(h_ + 1, 15,
                       "Printing page" + text::NumberText(i / kLinesPerPage + 1) + " of" +
                           text::NumberText(job_.pageEstimate));
      failed = !Send(library::GetLine(store_, state_, lineStarts_, n));
    }
    // What was sent stays in the job; a printer that has gone reports its close as well.
    if (printer_.Close() != platform::printer_error::kNone) failed = true;
    if (failed) ShowError();
  }

  bool Send(const std::string& line) {
    return printer_.Write(line + std::string(kLineEnd)) == platform::printer_error::kNone;
  }

  // The error trap's message in a box until a key is pressed.
  void ShowError() { ShowErrorMessageBox(console_, h_); }

  ui::Console& console_;
  ProgramState& state_;
  platform::Printer& printer_;
  library::RecordStore store_;
  const library::LineStartTable& lineStarts_;
  const PrintJobRequest& job_;
  const int port_;
  const int h_;  // H: the dialog's status row
  ui::RegionBuffer saved_;
  std::string status_;
};

}  // namespace

// Adding 1 keeps the result at 1 or more: 0 to 59 lines give 1, 60 give 2, 130 give 3.
int PageEstimate(int printedLines) { return printedLines / kLinesPerPage + 1; }

std::string PrinterStatusText(int baseAddress, uint8_t status) {
  // Tested first, so the status byte is ignored for a port that does not exist.
  if (baseAddress == 0) return std::string(kNoPort);
  for (const StatusName& name : kStatusNames)
    if (name.status == status) return std::string(name.text);
  return std::string(kGeneralError);
}

std::string PrinterStatus(platform::Machine& machine, int port) {
  return PrinterStatusText(machine.printer.BaseAddress(port), machine.printer.Status(port));
}

void PrintJob(ui::Console& console, const library::LineStartTable& lineStarts,
              const PrintJobRequest& job) {
  PrintDialog(console, lineStarts, job).Run();
}

}  // namespace quill

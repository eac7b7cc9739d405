// The print dialog on the virtual host with scripted printer ports: the status texts and
// page estimates, the dialog's rows, the OK button that follows the printer's status, what
// reaches the printer, the page shown while printing, Esc between lines, and a printer that
// goes away in the middle of a job.
#include "screens/printing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "library/record_store.h"
#include "platform/virtual/scripted_printer.h"
#include "state/error_trap.h"
#include "support/rig.h"
#include "text/glyphs.h"
#include "ui/console.h"

namespace quill {
namespace {

using platform::ScriptedPrinterPorts;
namespace printer_status = platform::printer_status;
using test::Rig;

constexpr int kH = 12;  // the dialog's status row on 25 rows
// The two colours of the OK button: white while Enter would print, grey while Enter just closes
// the dialog.
constexpr uint8_t kWhiteOnCyan = ui::Attribute(15, 3);
constexpr uint8_t kGreyOnCyan = ui::Attribute(8, 3);

// The base address outranks the status: 0x90 reads as ready at 0x378 but as a missing port at base
// 0. Ready needs exactly 0x90, since one more bit gives another text: 0x91 is a general error and
// 0x94 is off-line. The texts are padded to 19 columns, so a short one covers a longer one in the
// dialog.
TEST(PrinterStatusText, EachStatusByteHasItsText) {
  struct Case {
    int baseAddress;
    uint8_t status;
    std::string text;
  };
  const Case cases[] = {
      {0x378, 0x90, "On-Line and Ready  "}, {0x378, 0x10, "On-Line and Busy   "},
      {0x378, 0x30, "Cable Not Connected"}, {0x378, 0xB0, "Cable Not Connected"},
      {0x378, 0x00, "General Error      "}, {0x378, 0x91, "General Error      "},
      {0x378, 0xC8, "Switched Off       "}, {0x378, 0x48, "Switched Off       "},
      {0x378, 0x80, "Switched Off       "}, {0x378, 0xA0, "Switched Off       "},
      {0x378, 0x20, "Switched Off       "}, {0x378, 0x08, "Off-Line           "},
      {0x378, 0x88, "Off-Line           "}, {0x378, 0x18, "Off-Line           "},
      {0x378, 0x94, "Off-Line           "}, {0x378, 0x28, "Paper Out          "},
      {0x378, 0x38, "Paper Out          "}, {0x378, 0xB4, "Paper Out          "},
      {0, 0x90, "No Port Exists     "},
  };
  for (const Case& c : cases) {
    // The int{} makes a failure print the status as a number, since a uint8_t goes to the stream
    // as a character.
    EXPECT_EQ(PrinterStatusText(c.baseAddress, c.status), c.text)
        << "base " << c.baseAddress << " status " << int{c.status};
  }
  // Every status the printer ports report has a text of its own.
  for (const uint8_t status :
       {printer_status::kReady, printer_status::kBusy, printer_status::kOffLine,
        printer_status::kPaperOut, printer_status::kSwitchedOff, printer_status::kFault}) {
    EXPECT_EQ(PrinterStatusText(0x378, status).size(), 19u);
  }
}

// The cases fit printedLines / 60 + 1 in whole numbers: 59 gives 1, 60 gives 2 and 119 still gives
// 2. A job of exactly 60 lines thus counts as two pages, and an empty one as one.
TEST(PageEstimate, SixtyPrintedLinesMakeAPage) {
  struct Case {
    int printedLines;
    int pages;
  };
  // A snippet prints its five header lines too: 54 lines are one page, 55 two.
  const Case cases[] = {{54 + 5, 1}, {55 + 5, 2}, {59, 1}, {60, 2}, {0, 1}, {119, 2}, {120, 3}};
  for (const Case& c : cases) EXPECT_EQ(PageEstimate(c.printedLines), c.pages) << c.printedLines;
}

// A test loads text, opens the dialog over a patterned screen, presses keys and ends with
// ExpectClosed. The printer on port 1 is connected and selected beforehand; a test that wants
// another status or port sets it before Open.
class PrintDialogTest : public ::testing::Test {
 protected:
  PrintDialogTest() : store_(rig_.machine().xms) {
    InstallErrorTrap(rig_.machine(), rig_.state());
    rig_.state().xmsTextHandle = rig_.machine().xms.Allocate(64);
    rig_.state().settings.printerPort = 1;
    auto ports = std::make_unique<ScriptedPrinterPorts>();
    // The raw pointer is taken before the ports move into the machine's printer, which owns them
    // from then on. The tests script the printer and read its jobs through this pointer.
    ports_ = ports.get();
    rig_.machine().printer.SetPorts(std::move(ports));
    ports_->Connect(1);
  }

  // Puts `count` lines "line 1", "line 2", ... into the text store.
  void Load(int count) {
    // The lines are joined with the terminator and then cut into blocks of fixed size, so a line
    // may run across two blocks. Blocks are numbered from 1, and lineStarts_ and found are carried
    // from one block to the next, so the blocks have to be added in order.
    std::string text;
    for (int n = 1; n <= count; ++n) text += "line " + std::to_string(n) + glyph::kTerminator;
    lineStarts_.assign(library::kLineStartTableEntries, 0);
    int found = 0;
    for (std::size_t b = 0; b * library::kTextBlockSize < text.size(); ++b) {
      library::AddTextBlock(store_, rig_.state().xmsTextHandle,
                            text.substr(b * library::kTextBlockSize, library::kTextBlockSize),
                            static_cast<int>(b + 1), lineStarts_, found);
    }
  }

  void Open(PrintJobRequest job) {
    // The request is kept in a member because the dialog is still waiting for a key when Open
    // returns, and the lambda reads job_ through this. The pattern is drawn and copied to before_
    // ahead of the start, so that ExpectClosed can compare the whole screen.
    job_ = std::move(job);
    rig_.FillPattern();
    before_ = rig_.Cells();
    rig_.Start([this] { PrintJob(rig_.console(), lineStarts_, job_); });
  }

  static std::string Printed(int first, int last) {
    std::string bytes;
    for (int n = first; n <= last; ++n) bytes += "line " + std::to_string(n) + "\r\n";
    return bytes;
  }

  uint8_t OkAttribute() const { return rig_.Attr(kH + 3, 24); }

  void ExpectClosed() {
    EXPECT_FALSE(rig_.Running());
    EXPECT_EQ(rig_.failure(), "");
    EXPECT_TRUE(rig_.Cells() == before_) << "the screen behind the dialog was not put back";
    EXPECT_FALSE(ports_->JobOpen());
  }

  // The record store is built from the machine's xms inside rig_, so rig_ has to stay declared
  // before store_: members are built in the order of their declaration.
  Rig rig_;
  library::RecordStore store_;
  library::LineStartTable lineStarts_;
  ScriptedPrinterPorts* ports_ = nullptr;
  PrintJobRequest job_;
  std::vector<platform::Cell> before_;
};

TEST_F(PrintDialogTest, ShowsThePortItsStatusAndThePages) {
  Load(70);
  Open({{}, 1, 70, 2});
  EXPECT_EQ(rig_.Text(kH, 15, 47), "Printer Port: LPT1  Status: On-Line and Ready  ");
  EXPECT_EQ(rig_.Text(kH + 1, 15, 35), "Approx. # of pages (One sided):  2 ");
  EXPECT_EQ(rig_.Text(kH + 3, 24, 10), "ENTER - OK");
  EXPECT_EQ(OkAttribute(), kWhiteOnCyan);
  EXPECT_EQ(rig_.Text(kH + 3, 42, 12), "ESC - CANCEL");
  // The box, single line, white on magenta, and its shadow on the right.
  EXPECT_EQ(rig_.Char(kH - 1, 13), static_cast<uint8_t>(glyph::kTopLeft));
  EXPECT_EQ(rig_.Char(kH + 5, 66), static_cast<uint8_t>(glyph::kBottomRight));
  EXPECT_EQ(rig_.Attr(kH, 14), ui::Attribute(15, 5));
  EXPECT_EQ(rig_.Attr(kH + 1, 67), 8);

  rig_.Key("Esc");
  ExpectClosed();
  EXPECT_TRUE(ports_->Jobs(1).empty());
}

TEST_F(PrintDialogTest, EnterPrintsTheHeaderLinesAndTheLinesWithCrLf) {
  Load(12);
  Open({{"' header one", "' header two"}, 3, 7, 1});
  rig_.Key("Enter");
  ExpectClosed();
  ASSERT_EQ(ports_->Jobs(1).size(), 1u);
  EXPECT_EQ(ports_->Jobs(1)[0], "' header one\r\n' header two\r\n" + Printed(3, 7));
}

TEST_F(PrintDialogTest, TheOkButtonFollowsThePrinterWhileTheDialogIsOpen) {
  Load(3);
  ports_->SetStatus(1, printer_status::kSwitchedOff);
  Open({{}, 1, 3, 1});
  EXPECT_EQ(rig_.Text(kH, 43, 19), "Switched Off       ");
  EXPECT_EQ(OkAttribute(), kGreyOnCyan);

  // Switched on: the next tick shows it, and Enter prints.
  ports_->SetStatus(1, printer_status::kReady);
  rig_.Advance(0.06);
  EXPECT_EQ(rig_.Text(kH, 43, 19), "On-Line and Ready  ");
  EXPECT_EQ(OkAttribute(), kWhiteOnCyan);
  ports_->SetStatus(1, printer_status::kBusy);
  rig_.Advance(0.06);
  EXPECT_EQ(rig_.Text(kH, 43, 19), "On-Line and Busy   ");
  EXPECT_EQ(OkAttribute(), kGreyOnCyan);
  ports_->SetStatus(1, printer_status::kReady);
  rig_.Advance(0.06);
  rig_.Key("Enter");
  ExpectClosed();
  ASSERT_EQ(ports_->Jobs(1).size(), 1u);
  EXPECT_EQ(ports_->Jobs(1)[0], Printed(1, 3));
}

TEST_F(PrintDialogTest, EnterWhileThePrinterIsNotReadyOnlyCloses) {
  Load(3);
  for (const uint8_t status :
       {printer_status::kOffLine, printer_status::kPaperOut, printer_status::kBusy, uint8_t{0}}) {
    // The status is set before Open, so the dialog starts with it. The last one, 0, is the general
    // error. One Load serves the four rounds, as printing is what would read the text and nothing
    // is printed.
    ports_->SetStatus(1, status);
    Open({{}, 1, 3, 1});
    rig_.Key("x");  // other keys are not an answer
    EXPECT_TRUE(rig_.Running());
    rig_.Key("Enter");
    ExpectClosed();
  }
  EXPECT_TRUE(ports_->Jobs(1).empty());
}

TEST_F(PrintDialogTest, APortWithoutAPrinterCanNeverPrint) {
  Load(3);
  rig_.state().settings.printerPort = 2;
  Open({{}, 1, 3, 1});
  EXPECT_EQ(rig_.Text(kH, 15, 47), "Printer Port: LPT2  Status: No Port Exists     ");
  EXPECT_EQ(OkAttribute(), kGreyOnCyan);
  rig_.Key("Enter");
  ExpectClosed();
  EXPECT_TRUE(ports_->Jobs(1).empty());
  EXPECT_TRUE(ports_->Jobs(2).empty());
}

TEST_F(PrintDialogTest, ThePageShownCountsThePrintedLinesOfTheJob) {
  // A frame deep inside an article: its first line is printed on page 1.
  Load(300);
  std::vector<std::string> shown;
  ports_->SetWriteHook([&](std::string_view) { shown.push_back(rig_.Text(kH + 1, 15, 22)); });
  Open({{}, 201, 300, 2});
  rig_.Key("Enter");
  ExpectClosed();
  ASSERT_EQ(shown.size(), 100u);
  EXPECT_EQ(shown[0], "Printing page 1  of 2 ");
  EXPECT_EQ(shown[58], "Printing page 1  of 2 ");
  EXPECT_EQ(shown[59], "Printing page 2  of 2 ");  // the 60th printed line
  EXPECT_EQ(shown[99], "Printing page 2  of 2 ");
  EXPECT_EQ(ports_->Jobs(1)[0], Printed(201, 300));
}

TEST_F(PrintDialogTest, WhilePrintingOnlyCancelIsOffered) {
  Load(5);
  std::string okRow, cancel;
  ports_->SetWriteHook([&](std::string_view) {
    // While printing, the OK text is blanked and the cancel text stands at column 33 instead of
    // 42.
    okRow = rig_.Text(kH + 3, 14, 18);
    cancel = rig_.Text(kH + 3, 33, 12);
  });
  Open({{}, 1, 5, 1});
  rig_.Key("Enter");
  EXPECT_EQ(okRow, std::string(18, ' '));
  EXPECT_EQ(cancel, "ESC - CANCEL");
}

TEST_F(PrintDialogTest, EscBetweenLinesEndsTheJobWithTheLinesSent) {
  Load(100);
  int writes = 0;
  ports_->SetWriteHook([&](std::string_view) {
    if (++writes == 2 + 10) rig_.host().QueueKey(test::KeyNamed("Esc"));
  });
  Open({{"' one", "' two"}, 1, 100, 2});
  rig_.Key("Enter");
  ExpectClosed();
  ASSERT_EQ(ports_->Jobs(1).size(), 1u);
  EXPECT_EQ(ports_->Jobs(1)[0], "' one\r\n' two\r\n" + Printed(1, 10));
  EXPECT_EQ(ports_->Jobs(1)[0].find('\f'), std::string::npos);
}

TEST_F(PrintDialogTest, APrinterThatGoesAwayMidJobShowsTheErrorAndTheDialogCloses) {
  Load(100);
  ports_->FailAfter(1, 20);
  Open({{}, 1, 100, 2});
  rig_.Key("Enter");
  ASSERT_TRUE(rig_.Running());
  // The error box stands over the dialog's top edge and waits for a key. The Enter after it has to
  // take away both boxes and leave errorCode at 0.
  EXPECT_EQ(rig_.Text(kH - 1, 29, 20), "  ERROR 25: Unknown.");
  EXPECT_EQ(rig_.Attr(kH - 1, 29), ui::Attribute(14, 4));
  rig_.Key("Enter");
  ExpectClosed();
  EXPECT_EQ(rig_.state().errorCode, 0);
  ASSERT_EQ(ports_->Jobs(1).size(), 1u);
  EXPECT_EQ(ports_->Jobs(1)[0], Printed(1, 20));
}

}  // namespace
}  // namespace quill

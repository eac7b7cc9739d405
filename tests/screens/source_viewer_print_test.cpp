// Alt+P in the source viewer: the print dialog over the viewer with the snippet's page
// estimate, and what reaches the printer: the five header lines extraction writes, then every
// line as stored, each with CR LF. The viewer's screen comes back when the dialog closes.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/packet_files.h"
#include "platform/virtual/scripted_printer.h"
#include "screens/extraction.h"
#include "screens/source_viewer.h"
#include "state/error_trap.h"
#include "support/rig.h"

namespace quill {
namespace {

using test::Rig;

// The fixture gives the rig a scripted printer on port 1, and Open stores lines as a snippet and
// starts the viewer on it. The tests then send keys, compare screen cells, and read the jobs the
// port recorded. Open has to come before any key, and the viewer keeps running after Open returns,
// until Esc ends it.
constexpr int kH = 12;  // the print dialog's status row on 25 rows

class SourceViewerPrintTest : public ::testing::Test {
 protected:
  SourceViewerPrintTest() {
    InstallErrorTrap(rig_.machine(), rig_.state());
    rig_.state().xmsTextHandle = rig_.machine().xms.Allocate(2048);
    rig_.state().settings.printerPort = 1;
    auto ports = std::make_unique<platform::ScriptedPrinterPorts>();
    // Taken before the move: the printer owns the ports afterwards, and this pointer only observes
    // them.
    ports_ = ports.get();
    ports_->Connect(1);
    rig_.machine().printer.SetPorts(std::move(ports));
    header_.author = "Anne Weber";
    header_.subject = "BUBBLE SORT";
    header_.origin = "FidoNet, QUIK_BAS";
    header_.date = "03-12-96  14:02";
    header_.codeOf = "QB";
    header_.extractName = "BUBBLE.BAS";
  }

  void Open(const std::vector<std::string>& lines) {
    int64_t position = 0;
    ASSERT_EQ(library::AppendSnippet(rig_.machine().files, "PROGS", PacketKind::Collection,
                                     header_, lines, false, &position),
              0);
    // Captured by value below, because the viewer is still running when Open's locals are gone.
    const std::string positionText = library::EncodeDecimal(position, 10, true);
    rig_.Start([this, positionText] {
      navigate_ = SourceViewer(rig_.console(), PacketKind::Collection, "PROGS.YEW", positionText,
                               1, PacketFileForm::FileName, 1, 1);
    });
  }

  Rig rig_;
  platform::ScriptedPrinterPorts* ports_ = nullptr;
  library::SnippetHeader header_;
  // Empty until SourceViewer returns, so it says something only once the rig has stopped running.
  std::optional<Navigate> navigate_;
};

TEST_F(SourceViewerPrintTest, AltPPrintsTheHeaderLinesAndTheSnippet) {
  // The tab and the empty line show that printing neither expands nor drops them.
  const std::vector<std::string> lines = {"' Sorts", "\tFOR I = 1 TO N", "", "NEXT I"};
  Open(lines);
  const auto viewer = rig_.Cells();
  rig_.Key("Alt+P");
  EXPECT_EQ(rig_.Text(kH, 15, 47), "Printer Port: LPT1  Status: On-Line and Ready  ");
  EXPECT_EQ(rig_.Text(kH + 1, 15, 35), "Approx. # of pages (One sided):  1 ");
  rig_.Key("Enter");
  EXPECT_TRUE(rig_.Cells() == viewer) << "the viewer did not come back";

  std::string expected;
  for (const std::string& line : ExtractionHeaderLines(header_, "PROGS.YEW"))
    expected += line + "\r\n";
  for (const std::string& line : lines) expected += line + "\r\n";
  ASSERT_EQ(ports_->Jobs(1).size(), 1u);
  EXPECT_EQ(ports_->Jobs(1)[0], expected);
  // The expected text comes from ExtractionHeaderLines itself, so these literals pin the format
  // independently: 1 apostrophe + 75 equals signs + CR = 77 characters.
  EXPECT_EQ(ports_->Jobs(1)[0].substr(0, 77), "'" + std::string(75, '=') + "\r");
  EXPECT_NE(ports_->Jobs(1)[0].find("'    Keys: FidoNet, QUIK_BAS"), std::string::npos);

  rig_.Key("Esc");
  EXPECT_FALSE(rig_.Running());
  EXPECT_EQ(navigate_, Navigate::Stay);
}

TEST_F(SourceViewerPrintTest, TheEstimateCountsTheFiveHeaderLines) {
  // With the five header lines, 54 makes 59 and stays on one page, while 55 makes 60 and needs a
  // second.
  for (const auto& [count, pages] : {std::pair{54, " 1 "}, {55, " 2 "}}) {
    std::vector<std::string> lines(static_cast<std::size_t>(count), "PRINT");
    Open(lines);
    rig_.Key("Alt+P");
    EXPECT_EQ(rig_.Text(kH + 1, 47, 3), pages) << count << " lines";
    // The first Esc cancels the dialog, the second ends the viewer so that the next pass can start
    // one.
    rig_.Keys({"Esc", "Esc"});
    EXPECT_FALSE(rig_.Running());
  }
  EXPECT_TRUE(ports_->Jobs(1).empty());
}

}  // namespace
}  // namespace quill

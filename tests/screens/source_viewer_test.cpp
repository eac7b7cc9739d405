// The source viewer on the virtual host: small packets written with the packet operations,
// the viewer driven by keys and the mouse, and the screen read back.
#include "screens/source_viewer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "library/packet_files.h"
#include "library/record_store.h"
#include "library/topics.h"
#include "state/error_trap.h"
#include "support/rig.h"
#include "text/glyphs.h"
#include "text/text.h"

namespace quill {
namespace {

using library::SnippetHeader;
using test::Rig;

constexpr int kWindowTop = 8;  // header layout on 25 rows: window rows 8 to 22
constexpr int kWindowBottom = 22;
constexpr int kLast = 25;

SnippetHeader Header(int byteCount = 1234) {
  SnippetHeader header;
  header.author = "Anne Weber";
  header.subject = "BUBBLE SORT";
  header.origin = "FidoNet QUIK_BAS";
  header.date = "03-12-96  14:02";
  header.codeOf = "QB";
  header.byteCount = byteCount;
  header.extractName = "BUBBLE.BAS";
  return header;
}

// "LINE 0001" ... "LINE nnnn".
std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    const std::string digits = std::to_string(i);
    lines.push_back("LINE " + std::string(4 - digits.size(), '0') + digits);
  }
  return lines;
}

class SourceViewerTest : public ::testing::Test {
 protected:
  SourceViewerTest() {
    InstallErrorTrap(rig_.machine(), rig_.state());
    ProgramState& state = rig_.state();
    state.xmsTextHandle = rig_.machine().xms.Allocate(2048);
    state.colours.text = 7;
    state.colours.textBack = 1;
    state.colours.label = 15;
    state.colours.notice = 14;
    state.colours.frameLight = 11;
    state.colours.frameDark = 0;
    state.sweep.column = 1;
    state.sweep.row = 2;
    state.sweep.step = 1;
    FillTopicNames(state);
    state.packetTopic = {0, 3};  // packet 1 is ALGOR
  }

  int64_t Add(const std::vector<std::string>& lines, SnippetHeader header = Header()) {
    int64_t position = 0;
    EXPECT_EQ(library::AppendSnippet(rig_.machine().files, "PROGS", PacketKind::Collection,
                                     header, lines, false, &position),
              0);
    return position;
  }

  void Open(int64_t position, std::string fileName = "PROGS.YEW",
            PacketFileForm form = PacketFileForm::FileName) {
    navigate_.reset();
    const std::string positionText = library::EncodeDecimal(position, 10, true);
    rig_.Start([this, fileName, positionText, form] {
      navigate_ = SourceViewer(rig_.console(), PacketKind::Collection, fileName, positionText, 1,
                               form, 12, 3);
    });
  }

  // The first 9 characters of a window row, enough for a numbered line.
  std::string Row(int row) const { return rig_.Text(row, 4, 9); }
  std::string Indicator() const { return rig_.Text(kLast, 72, 8); }

  Rig rig_;
  std::optional<Navigate> navigate_;
};

TEST_F(SourceViewerTest, HeaderLayoutIsExactToTheCell) {
  rig_.FillPattern();
  const auto before = rig_.Cells();
  Open(Add({"' Sorts", "\tFOR I = 1 TO N", "X = 1 ' one", "NEXT I"}));
  const uint8_t label = ui::Attribute(7, 1);
  const uint8_t value = ui::Attribute(15, 1);

  const std::string topic = "Algorithms (Compression/Mathematical/Sorts)";
  EXPECT_EQ(rig_.Text(1, 18, static_cast<int>(topic.size())), topic);  // 40 - 43 / 2, halves to even
  EXPECT_EQ(rig_.Attr(1, 18), ui::Attribute(15, 3));

  struct Expected {
    int row;
    std::string text;
  };
  const std::vector<Expected> rows = {
      {3, "From: " + text::PadRight("Anne Weber", 31) + "  Date: " + text::PadRight("03-12-96  14:02", 23)},
      {4, "Subj: " + text::PadRight("BUBBLE SORT", 31) + "  Code: " + text::PadRight("QB", 23)},
      {5, "Orig: " + text::PadRight("FidoNet QUIK_BAS", 31) + " Lines:  4  (  1,234 Bytes)"},
  };
  for (const Expected& e : rows) {
    EXPECT_EQ(rig_.Text(e.row, 5, static_cast<int>(e.text.size())), e.text) << "row " << e.row;
    EXPECT_EQ(rig_.Attr(e.row, 5), label) << "row " << e.row;
    EXPECT_EQ(rig_.Attr(e.row, 11), value) << "row " << e.row;
    EXPECT_EQ(rig_.Attr(e.row, 42), label) << "row " << e.row;
    EXPECT_EQ(rig_.Attr(e.row, 50), value) << "row " << e.row;
  }
  EXPECT_EQ(rig_.Text(5, 53, 2), " (");
  EXPECT_EQ(rig_.Attr(5, 53), label);
  EXPECT_EQ(rig_.Attr(5, 55), value);
  EXPECT_EQ(rig_.Attr(5, 62), label);
  EXPECT_EQ(rig_.Text(6, 69, 9), " 3 of 12 ");
  EXPECT_EQ(rig_.Attr(6, 69), ui::Attribute(14, 1));

  // The header frame runs into the text frame on row 7.
  EXPECT_EQ(rig_.Char(7, 1), static_cast<uint8_t>(glyph::kVertical));
  EXPECT_EQ(rig_.Char(7, 2), ' ');
  EXPECT_EQ(rig_.Char(7, 3), static_cast<uint8_t>(glyph::kTopLeft));
  EXPECT_EQ(rig_.Char(7, 78), static_cast<uint8_t>(glyph::kTopRight));
  EXPECT_EQ(rig_.Char(7, 79), static_cast<uint8_t>(glyph::kUpArrow));
  EXPECT_EQ(rig_.Char(7, 80), static_cast<uint8_t>(glyph::kVertical));
  EXPECT_EQ(rig_.Char(23, 79), static_cast<uint8_t>(glyph::kDownArrow));
  EXPECT_EQ(rig_.Char(kWindowBottom, 79), static_cast<uint8_t>(glyph::kFullBlock));  // 8 + 4*14/4
  // On the first page the thumb fills the track from its top.
  EXPECT_EQ(rig_.Char(kWindowTop, 79), static_cast<uint8_t>(glyph::kFullBlock));

  // The text: comment colouring, the tab as four blanks, blank rows after the last line.
  EXPECT_EQ(rig_.Text(8, 4, 74), text::PadRight("' Sorts", 74));
  EXPECT_EQ(rig_.Attr(8, 4), value);
  EXPECT_EQ(rig_.Text(9, 4, 19), "    FOR I = 1 TO N ");
  EXPECT_EQ(rig_.Attr(9, 8), label);
  EXPECT_EQ(rig_.Attr(10, 9), label);   // "X = 1 "
  EXPECT_EQ(rig_.Attr(10, 10), value);  // "' one"
  EXPECT_EQ(rig_.Text(12, 4, 74), text::Spaces(74));

  EXPECT_EQ(rig_.Text(kLast, 12, 58),
            " E(X)tract  (N)ext/+  (P)rev/-  (F)ind  ALT+P Print Code  ");
  EXPECT_EQ(rig_.Attr(kLast, 15), ui::Attribute(15, 3));
  EXPECT_EQ(rig_.Attr(kLast, 16), ui::Attribute(0, 3));
  EXPECT_EQ(Indicator(), "   4:  1");

  rig_.Key("Esc");
  EXPECT_FALSE(rig_.Running());
  EXPECT_EQ(navigate_, Navigate::Stay);
  EXPECT_EQ(rig_.Cells(), before);
  EXPECT_FALSE(rig_.state().inSourceViewer);
}

TEST_F(SourceViewerTest, KeysMoveTheWindow) {
  const int64_t position = Add(NumberedLines(40));
  struct Case {
    std::vector<std::string_view> keys;
    int firstLine;  // on the window's top row
    std::string indicator;
  };
  const std::vector<Case> cases = {
      {{}, 1, "  15:  1"},
      {{"Down"}, 2, "  16:  1"},
      {{"Down", "Down", "Up"}, 2, "  16:  1"},
      {{"Up"}, 1, "  15:  1"},
      {{"PgDn"}, 16, "  30:  1"},
      {{"PgDn", "PgDn"}, 26, "  40:  1"},
      {{"PgDn", "PgDn", "PgDn"}, 26, "  40:  1"},
      {{"End"}, 26, "  40:  1"},
      {{"End", "PgUp"}, 11, "  25:  1"},
      {{"End", "PgUp", "PgUp"}, 1, "  15:  1"},
      {{"End", "Down"}, 26, "  40:  1"},
      {{"End", "Home"}, 1, "  15:  1"},
      {{"End", "Right", "Home"}, 26, "  40:  1"},
      {{"PgUp"}, 1, "  15:  1"},
      {{"q", "Enter"}, 1, "  15:  1"},
  };
  for (const Case& c : cases) {
    std::string name;
    for (std::string_view key : c.keys) name += std::string(key) + " ";
    Open(position);
    for (std::string_view key : c.keys) rig_.Key(key);
    EXPECT_EQ(Row(kWindowTop), NumberedLines(40)[static_cast<std::size_t>(c.firstLine - 1)])
        << name;
    EXPECT_EQ(Row(kWindowBottom), NumberedLines(40)[static_cast<std::size_t>(c.firstLine + 13)])
        << name;
    EXPECT_EQ(Indicator(), c.indicator) << name;
    EXPECT_TRUE(rig_.Running()) << name;
  }
  // The thumb is as long as the first page made it (six rows: 15 of 40 lines) and its lowest
  // row follows the last line shown; after End then Home it is where the first page drew it.
  const auto thumbRows = [this] {
    std::string rows;
    for (int row = kWindowTop; row <= kWindowBottom; ++row)
      rows += rig_.Char(row, 79) == static_cast<uint8_t>(glyph::kFullBlock) ? '#' : '.';
    return rows;
  };
  Open(position);
  EXPECT_EQ(thumbRows(), "######.........");
  rig_.Key("End");
  EXPECT_EQ(thumbRows(), ".........######");
  rig_.Key("Home");
  EXPECT_EQ(thumbRows(), "######.........");
  rig_.Key("Down");
  EXPECT_EQ(thumbRows(), "######.........");  // 16 * 14 / 40 is still 5
}

TEST_F(SourceViewerTest, LongLinesScrollSidewaysUpToColumn249) {
  std::string longLine;
  for (int i = 0; i < 600; ++i) longLine.push_back(static_cast<char>('A' + i % 26));
  Open(Add({longLine, "short"}));
  struct Step {
    std::string_view key;
    int firstColumn;
  };
  const std::vector<Step> steps = {
      {"Right", 2},        {"Left", 1},        {"Left", 1},         {"Ctrl+Right", 75},
      {"Ctrl+Right", 149}, {"Ctrl+Right", 223}, {"Right", 224},      {"Ctrl+Right", 249},
      {"Right", 249},      {"Ctrl+Left", 175},  {"Ctrl+Left", 101},  {"Ctrl+Left", 27},
      {"Ctrl+Left", 1},    {"Ctrl+Right", 75},  {"Home", 1},
  };
  for (const Step& step : steps) {
    rig_.Key(step.key);
    EXPECT_EQ(rig_.Text(kWindowTop, 4, 74),
              longLine.substr(static_cast<std::size_t>(step.firstColumn - 1), 74))
        << step.key << " to " << step.firstColumn;
    EXPECT_EQ(Indicator(), "   2:" + text::Picture("###", step.firstColumn)) << step.key;
  }
}

TEST_F(SourceViewerTest, FindShowsTheNextMatchOnTheTopRowAndTheNoticeAtTheEnd) {
  std::vector<std::string> lines = NumberedLines(40);
  lines[19] = "X = 1 ' the needle";
  lines[29] = "Needle(2) = 0";
  lines[0] = "needle on the first line is not searched";
  Open(Add(lines));

  rig_.Key("F");
  EXPECT_EQ(rig_.Text(12, 16, 12), " Find Text: ");
  rig_.Type("needle");
  rig_.Key("Enter");
  EXPECT_EQ(rig_.Text(kWindowTop, 4, 18), "X = 1 ' the needle");
  EXPECT_EQ(rig_.Attr(kWindowTop, 4), ui::Attribute(15, 4));
  EXPECT_EQ(rig_.Attr(kWindowTop, 12), ui::Attribute(15, 4));  // no comment colour
  EXPECT_EQ(Row(kWindowTop + 1), "LINE 0021");
  EXPECT_EQ(Indicator(), "  34:  1");

  // The text is kept: the next find goes on after the line found.
  rig_.Keys({"Alt+F", "Enter"});
  EXPECT_EQ(rig_.Text(kWindowTop, 4, 13), "Needle(2) = 0");
  EXPECT_EQ(Row(kWindowTop + 10), "LINE 0040");
  EXPECT_EQ(rig_.Text(kWindowTop + 11, 4, 74), text::Spaces(74));
  EXPECT_EQ(Indicator(), "  40:  1");

  const auto window = rig_.Cells();
  rig_.Keys({"Alt+S", "Enter"});
  EXPECT_EQ(rig_.Text(12, 16, 47), " Sorry, no other occurences of your query found");
  rig_.Advance(3.1);
  EXPECT_EQ(rig_.Cells(), window);

  // The text was cleared: an empty find shows the notice as well.
  rig_.Keys({"F", "Enter"});
  EXPECT_EQ(rig_.Text(12, 16, 7), " Sorry,");
  rig_.Advance(3.1);
  EXPECT_EQ(rig_.Cells(), window);
  EXPECT_TRUE(rig_.Running());
}

// Ctrl+Ins puts the whole snippet on the clipboard: its lines as stored (tabs kept), the code
// page's letters as UTF-8, each line ending in a line feed; a notice says so for a moment.
TEST_F(SourceViewerTest, CtrlInsCopiesTheSnippetToTheClipboard) {
  Open(Add({"' Sorts", "\tPRINT \"Gr\x81\xE1" "e\"", "NEXT I"}));
  const auto viewer = rig_.Cells();
  rig_.Key("Ctrl+Ins");
  EXPECT_EQ(rig_.host().clipboard(), "' Sorts\n\tPRINT \"Gr\u00FC\u00DFe\"\nNEXT I\n");
  EXPECT_EQ(rig_.host().clipboardCopies(), 1);
  const std::string notice = " The snippet is on the clipboard (3 lines)";
  EXPECT_EQ(rig_.Text(12, 16, static_cast<int>(notice.size())), notice);
  rig_.Advance(1.1);
  EXPECT_EQ(rig_.Cells(), viewer);
  EXPECT_TRUE(rig_.Running());
}

TEST_F(SourceViewerTest, ExtractionOpensOverTheViewerAndPutsItBack) {
  Open(Add(NumberedLines(20)));
  const auto viewer = rig_.Cells();
  EXPECT_TRUE(rig_.state().inSourceViewer);
  rig_.Key("x");
  EXPECT_NE(rig_.Cells(), viewer);
  rig_.Key("Esc");
  EXPECT_TRUE(rig_.Running());
  EXPECT_EQ(rig_.Cells(), viewer);
}

TEST_F(SourceViewerTest, NextPreviousAndEscapeSetNavigate) {
  const int64_t position = Add(NumberedLines(3));
  struct Case {
    std::string_view key;
    Navigate navigate;
  };
  const std::vector<Case> cases = {{"N", Navigate::Next},     {"n", Navigate::Next},
                                   {"+", Navigate::Next},     {"P", Navigate::Previous},
                                   {"p", Navigate::Previous}, {"-", Navigate::Previous},
                                   {"Esc", Navigate::Stay}};
  for (const Case& c : cases) {
    rig_.FillPattern();
    const auto before = rig_.Cells();
    Open(position);
    rig_.Key(c.key);
    EXPECT_FALSE(rig_.Running()) << c.key;
    EXPECT_EQ(navigate_, c.navigate) << c.key;
    EXPECT_EQ(rig_.Cells(), before) << c.key;
  }
}

TEST_F(SourceViewerTest, ShowsASnippetOfMoreThan4999LinesWhole) {
  Open(Add(NumberedLines(5200)));
  rig_.Key("End");
  EXPECT_EQ(Row(kWindowBottom), "LINE 5200");
  EXPECT_EQ(Indicator(), "5200:  1");
  rig_.Keys({"PgUp", "PgUp"});
  EXPECT_EQ(Row(kWindowTop), "LINE 5156");
}

// 1 MB of text in a text store of 426 KB (what start-up reserves with Minimum): the store
// grows as the text is loaded, and every line is there whole.
TEST_F(SourceViewerTest, ASnippetLargerThanTheTextStoreIsShownWhole) {
  platform::Xms& xms = rig_.machine().xms;
  xms.Free(rig_.state().xmsTextHandle);
  rig_.state().xmsTextHandle = xms.Allocate(512 - 86);
  std::vector<std::string> lines = NumberedLines(4999);
  for (std::string& line : lines) line += " " + std::string(195, 'x');
  // The size as a DOS text file (a line end of two bytes after every line): the load reads
  // no further than the header says the snippet goes.
  Open(Add(lines, Header(4999 * 207)));
  rig_.Key("End");
  EXPECT_EQ(Row(kWindowBottom), "LINE 4999");
  EXPECT_EQ(rig_.Text(kWindowBottom, 4, 70), lines.back().substr(0, 70));
  EXPECT_EQ(Row(kWindowBottom - 1), "LINE 4998");
  EXPECT_GE(xms.BlockBytes(rig_.state().xmsTextHandle), 4999u * 205u);
  EXPECT_EQ(xms.LargestFreeKb(), platform::Xms::kDefaultFreeKb - 512 + 86)
      << "the growth is not taken from the figure start-up showed";
}

// A header that counts more lines than the packet holds: the text stops at the end of the
// file, the last line without its terminator included.
TEST_F(SourceViewerTest, ShortPacketShowsWhatIsThere) {
  const int64_t position = Add(NumberedLines(6));
  std::string packet = rig_.ReadFile("PROGS.YEW");
  packet.replace(static_cast<std::size_t>(position - 1) + SnippetHeader::kLineCountOffset, 4,
                 "900 ");
  packet.pop_back();  // the last terminator
  rig_.WriteFile("PROGS.YEW", packet);
  Open(position);
  EXPECT_EQ(Row(kWindowTop), "LINE 0001");
  EXPECT_EQ(Row(kWindowTop + 5), "LINE 0006");
  EXPECT_EQ(rig_.Text(kWindowTop + 6, 4, 74), text::Spaces(74));
  EXPECT_EQ(Indicator(), "   6:  1");
  rig_.Keys({"End", "PgDn", "Down"});
  EXPECT_EQ(Row(kWindowTop), "LINE 0001");
  rig_.Key("Esc");
  EXPECT_EQ(navigate_, Navigate::Stay);
}

TEST_F(SourceViewerTest, PositionOutsideThePacketShowsAnEmptyWindow) {
  Add(NumberedLines(3));
  Open(999999);
  EXPECT_EQ(rig_.Text(kWindowTop, 4, 74), text::Spaces(74));
  EXPECT_EQ(Indicator(), "   0:  1");
  rig_.Keys({"Down", "PgDn", "End", "F", "x", "Enter"});
  rig_.Advance(3.1);
  rig_.Key("Esc");
  EXPECT_FALSE(rig_.Running());
  EXPECT_EQ(navigate_, Navigate::Stay);
}

TEST_F(SourceViewerTest, MissingPacketClosesAtOnce) {
  rig_.FillPattern();
  const auto before = rig_.Cells();
  Open(1, "NOSUCH", PacketFileForm::BaseName);
  EXPECT_FALSE(rig_.Running());
  EXPECT_EQ(navigate_, Navigate::Stay);
  EXPECT_EQ(rig_.Cells(), before);
  EXPECT_EQ(rig_.state().errorCode, 0);
  EXPECT_FALSE(rig_.Exists("NOSUCH.YEW"));
}

TEST_F(SourceViewerTest, FoundListEntryGetsItsExtensionAndNamesThePacket) {
  Open(Add(NumberedLines(3)), "PROGS   ", PacketFileForm::BaseName);
  EXPECT_EQ(rig_.Text(1, 36, 9), "PROGS.YEW");  // 40 - 9 / 2 = 35.5 -> 36
  EXPECT_EQ(Row(kWindowTop), "LINE 0001");
}

TEST_F(SourceViewerTest, SpotlightLayoutWithButtonsAndMouse) {
  rig_.state().settings.titleBarStyle = 1;
  rig_.state().mouseActive = true;
  const int64_t position = Add(NumberedLines(60));
  Open(position);
  // Window rows 6 to 22 (17 lines); buttons and the kind of code on row 4.
  EXPECT_EQ(rig_.Text(4, 8, 9), " Extract ");
  EXPECT_EQ(rig_.Attr(4, 9), ui::Attribute(0, 2));
  EXPECT_EQ(rig_.Attr(4, 10), ui::Attribute(14, 2));
  EXPECT_EQ(rig_.Text(4, 58, 8), " Next/+ ");
  EXPECT_EQ(rig_.Text(4, 68, 8), " Prev/- ");
  EXPECT_EQ(rig_.Text(4, 39, 2), "QB");
  const std::string title = "BUBBLE SORT by Anne Weber (FidoNet QUIK_BAS)";
  EXPECT_EQ(rig_.Text(2, 19, static_cast<int>(title.size())), title);  // 41 - 44 / 2
  EXPECT_EQ(Row(6), "LINE 0001");
  EXPECT_EQ(Indicator(), "  17:  1");

  struct Click {
    int column, row;
    std::string indicator;
  };
  const std::vector<Click> clicks = {
      {79, 23, "  18:  1"},  // the down arrow
      {79, 5, "  17:  1"},   // the up arrow
      {79, 20, "  34:  1"},  // the track below the thumb
      {79, 6, "  17:  1"},   // the track above it
  };
  for (const Click& click : clicks) {
    rig_.Click(click.column, click.row);
    EXPECT_EQ(Indicator(), click.indicator) << click.column << "," << click.row;
  }

  // A button held on the track repeats after 0.18 s.
  rig_.Mouse(79, 21, 1);
  EXPECT_EQ(Indicator(), "  34:  1");
  rig_.Advance(0.1);
  EXPECT_EQ(Indicator(), "  34:  1");
  rig_.Advance(0.2);  // 0.18 s is four ticks of the clock
  EXPECT_EQ(Indicator(), "  51:  1");
  rig_.Mouse(79, 21, 0);

  // Dragging the thumb pages towards the pointer.
  rig_.Key("Home");
  const int thumb = 6 + 17 * 16 / 60;
  EXPECT_EQ(rig_.Char(thumb, 79), static_cast<uint8_t>(glyph::kFullBlock));
  rig_.Mouse(79, thumb, 1);
  rig_.Mouse(79, 19, 1);
  EXPECT_EQ(Indicator(), "  51:  1");
  rig_.Mouse(79, 10, 1);
  EXPECT_EQ(Indicator(), "  17:  1");
  rig_.Mouse(79, 10, 0);
  EXPECT_TRUE(rig_.Running());

  rig_.Click(60, 4);
  EXPECT_FALSE(rig_.Running());
  EXPECT_EQ(navigate_, Navigate::Next);

  Open(position);
  rig_.Click(70, 4);
  EXPECT_EQ(navigate_, Navigate::Previous);
  Open(position);
  rig_.Click(40, 12, 2);
  EXPECT_FALSE(rig_.Running());
  EXPECT_EQ(navigate_, Navigate::Stay);
}

// A header whose line count is far beyond its terminators, in a sparse packet of 4 GB: the
// load reads no more than the header's size allows, not to the end of the file.
TEST_F(SourceViewerTest, ALoadReadsNoFurtherThanTheSnippetsStatedSize) {
  const int64_t position = Add({"FIRST", "SECOND"}, Header(100));
  std::string packet = rig_.ReadFile("PROGS.YEW");
  packet.replace(static_cast<std::size_t>(position - 1) + SnippetHeader::kLineCountOffset, 4,
                 "9999");
  rig_.WriteFile("PROGS.YEW", packet);
  std::filesystem::resize_file(rig_.Path("PROGS.YEW"), uint64_t{4} << 30);
  uint64_t reads = 0;
  rig_.machine().files.SetFaultInjector([&reads](platform::FileOp op, std::string_view name) {
    if (op == platform::FileOp::Read && name.find("PROGS") != std::string_view::npos) ++reads;
    return 0;
  });
  Open(position);
  ASSERT_TRUE(rig_.Running());
  EXPECT_EQ(Row(kWindowTop), "FIRST    ");
  EXPECT_EQ(Row(kWindowTop + 1), "SECOND   ");
  EXPECT_LE(reads * uint64_t{library::kTextBlockSize}, uint64_t{2} * library::kLeastTextLimit);
  rig_.Key("Esc");
  ASSERT_FALSE(rig_.Running());
}

// Esc during a long load stops it; the lines read so far are shown, and such a part of a
// snippet is not extracted.
TEST_F(SourceViewerTest, EscStopsALongLoadAndThePartIsNotExtracted) {
  const std::vector<std::string> lines = NumberedLines(9000);
  const int64_t position = Add(lines, Header(9000 * 11));
  rig_.machine().keyboard.Push({27, platform::scan::kEsc});
  Open(position);
  ASSERT_TRUE(rig_.Running()) << "the Esc stopped the load, not the viewer";
  rig_.Key("End");
  const std::string last = Row(kWindowBottom);
  EXPECT_NE(last, "LINE 9000");
  EXPECT_EQ(last.substr(0, 5), "LINE ");
  rig_.Key("X");
  bool refused = false;
  for (int r = 1; r <= 25; ++r) {
    refused = refused || rig_.RowText(r).find("not loaded whole") != std::string::npos;
  }
  EXPECT_TRUE(refused);
  rig_.Key("Enter");
  rig_.Key("Esc");
  ASSERT_FALSE(rig_.Running());
}

}  // namespace
}  // namespace quill

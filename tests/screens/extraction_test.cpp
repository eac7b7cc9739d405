// Extraction on the virtual host: a snippet loaded as the source viewer loads it (its header
// read from a packet, its text put into the text store block by block), then the dialog driven
// by keys, and the bytes of the file it writes.
#include "screens/extraction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "library/packet_files.h"
#include "library/postit.h"
#include "library/record_store.h"
#include "state/error_trap.h"
#include "support/rig.h"
#include "text/glyphs.h"
#include "text/text.h"
#include "ui/text_entry.h"

namespace quill {
namespace {

using library::SnippetHeader;
using test::Rig;

constexpr std::string_view kPacket = "PROGS.YEW";
constexpr int kMiddle = 12;  // the dialog's middle row on 25 rows

const std::vector<std::string> kSortLines = {
    "' Sorts an array in place",
    "\tFOR I = 1 TO N",  // the tab is written as stored, not expanded
    "",
    "NEXT I",
};

SnippetHeader SortHeader() {
  SnippetHeader header;
  header.author = "Anne Weber";
  header.subject = "Bubble sort";
  header.origin = "FidoNet QUIK_BAS";
  header.date = "03-12-96  14:02";
  header.codeOf = "QB";
  header.byteCount = 1234;
  header.extractName = "BUBBLE.BAS";
  return header;
}

// A snippet as the viewer has it when X is pressed.
class ExtractionTest : public ::testing::Test {
 protected:
  ExtractionTest() : store_(rig_.machine().xms) {
    InstallErrorTrap(rig_.machine(), rig_.state());
    ProgramState& state = rig_.state();
    state.xmsTextHandle = rig_.machine().xms.Allocate(64);
    state.settings.extractionPaths[1] = text::Spaces(25);
    state.settings.extractionPaths[2] = text::PadRight("QB\\", 25);
    state.settings.extractionPaths[3] = text::PadRight("NOSUCH\\", 25);
    state.settings.defaultExtraction = 2;
    std::filesystem::create_directory(rig_.Path("QB"));
  }

  // Appends the snippet to PROGS.YEW and loads it back from the packet's bytes.
  void Load(SnippetHeader header, const std::vector<std::string>& lines) {
    static_cast<void>(rig_.machine().files.Kill(kPacket));  // there from the last load or not
    std::filesystem::remove(rig_.Path("PROGS.IDX"));
    int64_t position = 0;
    ASSERT_EQ(library::AppendSnippet(rig_.machine().files, "PROGS", PacketKind::Collection,
                                     header, lines, false, &position),
              0);
    ASSERT_EQ(library::ReadHeader(rig_.machine().files, kPacket, position, header_), 0);
    const std::string packet = rig_.ReadFile(kPacket);
    const std::string text = packet.substr(static_cast<std::size_t>(position - 1) +
                                           SnippetHeader::kSize);
    lineStarts_.assign(library::kLineStartTableEntries, 0);
    int found = 0;
    for (std::size_t b = 0; b * library::kTextBlockSize < text.size(); ++b) {
      library::AddTextBlock(store_, rig_.state().xmsTextHandle,
                            std::string_view(text).substr(b * library::kTextBlockSize,
                                                          library::kTextBlockSize),
                            static_cast<int>(b) + 1, lineStarts_, found);
    }
    ASSERT_EQ(found, header_.lineCount);
  }

  void Start() {
    source_ = std::make_unique<ExtractionSource>(ExtractionSource{
        header_, lineStarts_, header_.lineCount, kPacket, 0, 0, ui::EntryIdle::Still});
    rig_.Start([this] { ExtractSnippet(rig_.console(), *source_); });
  }

  // X, the keys, and the extraction has ended.
  void Extract(std::initializer_list<std::string_view> keys) {
    Start();
    rig_.Keys(keys);
    ASSERT_FALSE(rig_.Running()) << "the dialog is still open";
  }

  std::string Field() const { return text::TrimRight(rig_.Text(kMiddle, 7, 50)); }

  Rig rig_;
  library::RecordStore store_;
  SnippetHeader header_;
  library::LineStartTable lineStarts_;
  std::unique_ptr<ExtractionSource> source_;
};

// The file an ordinary extraction of SortHeader() with kSortLines writes.
std::string SortFile(std::string_view originLine) {
  const std::string rule = "'" + std::string(75, '=') + "\r\n";
  return rule +
         "' Subject: " + text::PadRight("Bubble sort", 31) + "   Date: " +
         text::PadRight("03-12-96  14:02", 23) + "\r\n" +
         "'  Author: " + text::PadRight("Anne Weber", 31) + "   Code: " +
         text::PadRight("QB", 23) + "\r\n" + std::string(originLine) + " Packet: PROGS.YEW\r\n" +
         rule +
         "' Sorts an array in place\r\n"
         "\tFOR I = 1 TO N\r\n"
         "\r\n"
         "NEXT I\r\n";
}

const std::string kOriginLine = "'  Origin: " + text::PadRight("FidoNet QUIK_BAS", 31);

TEST_F(ExtractionTest, EnterWritesTheHeaderLinesAndEveryTextLine) {
  Load(SortHeader(), kSortLines);
  rig_.FillPattern();
  const auto before = rig_.Cells();
  Start();
  // The dialog offers the folder and the extract name, and shows the snippet's size.
  EXPECT_EQ(Field(), "QB\\BUBBLE.BAS");
  EXPECT_EQ(rig_.Text(kMiddle, 60, 13), "Bytes:  1,234");
  // An ordinary snippet has the PostIt button disabled: black, no hot key.
  EXPECT_EQ(rig_.Text(kMiddle + 2, 45, 7), "POSTIT!");
  EXPECT_EQ(rig_.Attr(kMiddle + 2, 45), ui::Attribute(0, 5));
  EXPECT_EQ(rig_.Attr(kMiddle + 2, 59), ui::Attribute(14, 5));  // the D of DIRECTORIES

  rig_.Key("Enter");
  ASSERT_FALSE(rig_.Running());
  EXPECT_EQ(rig_.ReadFile("QB/BUBBLE.BAS"), SortFile(kOriginLine));
  EXPECT_TRUE(rig_.Cells() == before) << "the screen is not put back";
}

TEST_F(ExtractionTest, AnOriginWithACommaIsShownAsKeys) {
  struct Case {
    std::string origin;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"sort, bubble", "'    Keys: " + text::PadRight("sort, bubble", 31)},
      {"", "'  Origin: " + text::Spaces(31)},
  };
  for (const Case& c : cases) {
    SnippetHeader header = SortHeader();
    header.origin = c.origin;
    Load(header, kSortLines);
    std::filesystem::remove(rig_.Path("QB/BUBBLE.BAS"));
    Extract({"Enter"});
    EXPECT_EQ(rig_.ReadFile("QB/BUBBLE.BAS"), SortFile(c.line)) << "origin " << c.origin;
  }
}

TEST_F(ExtractionTest, AnExistingFileIsOverwrittenAppendedToOrLeftAlone) {
  Load(SortHeader(), kSortLines);
  const std::string once = SortFile(kOriginLine);
  // Longer than what is written, so that an overwrite that does not empty the file shows.
  const std::string old = std::string(1000, 'x') + "\r\n";
  struct Case {
    std::string answer;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"y", once},
      {"A", old + once},
      {"N", old},
  };
  for (const Case& c : cases) {
    rig_.WriteFile("QB/BUBBLE.BAS", old);
    Start();
    rig_.Key("Enter");
    ASSERT_TRUE(rig_.Running());
    EXPECT_EQ(rig_.Text(kMiddle - 1, 12, 55),
              "WARNING!: File already exists. Overwrite [Y/N/Append]? ")
        << c.answer;
    rig_.Key(c.answer);
    if (c.answer == "N") {
      // The dialog is drawn afresh with the name offered again; Esc then leaves it.
      ASSERT_TRUE(rig_.Running());
      EXPECT_EQ(Field(), "QB\\BUBBLE.BAS");
      rig_.Key("Esc");
    }
    ASSERT_FALSE(rig_.Running()) << c.answer;
    EXPECT_EQ(rig_.ReadFile("QB/BUBBLE.BAS"), c.file) << "answer " << c.answer;
  }
}

TEST_F(ExtractionTest, AnEmptyFileIsWrittenWithoutAQuestion) {
  Load(SortHeader(), kSortLines);
  rig_.WriteFile("QB/BUBBLE.BAS", "");
  Extract({"Enter"});
  EXPECT_EQ(rig_.ReadFile("QB/BUBBLE.BAS"), SortFile(kOriginLine));
}

TEST_F(ExtractionTest, EscapeOrAnEmptiedFieldWritesNothing) {
  Load(SortHeader(), kSortLines);
  const std::vector<std::vector<std::string_view>> cases = {
      {"Esc"}, {"Ctrl+Home", "Enter"}, {"Alt+P", "Enter"}};
  for (const auto& keys : cases) {
    Start();
    for (auto key : keys) rig_.Key(key);
    EXPECT_FALSE(rig_.Running()) << keys.front();
    EXPECT_TRUE(std::filesystem::is_empty(rig_.Path("QB"))) << keys.front();
  }
}

TEST_F(ExtractionTest, APostItSnippetDecodesToTheFileItCarries) {
  std::string original;
  for (int i = 0; i < 700; ++i) original += static_cast<char>((i * 37 + i / 7) % 256);
  original += std::string(9, '\0');  // runs of zero bytes travel as "%"
  SnippetHeader header = SortHeader();
  header.extractName = "HELLO.BAS";
  Load(header, library::EncodePostIt(original, "HELLO.COM"));
  EXPECT_EQ(header_.postitCode, ' ');

  Start();
  EXPECT_EQ(Field(), "QB\\HELLO.COM");
  EXPECT_EQ(rig_.Text(kMiddle, 66, 7), "    709");
  EXPECT_EQ(rig_.Attr(kMiddle + 2, 45), ui::Attribute(14, 5));  // the P of POSTIT!
  EXPECT_EQ(header_.postitCode, '\0');
  rig_.Key("Enter");
  ASSERT_FALSE(rig_.Running());
  EXPECT_TRUE(rig_.ReadFile("QB/HELLO.COM") == original) << "the decoded file differs";
}

TEST_F(ExtractionTest, DamagedPostItDataIsWrittenAsDecodedAndSaidSo) {
  const std::string original(120, 'A');
  std::vector<std::string> lines = library::EncodePostIt(original, "HELLO.COM");
  // Characters lost from the first data line.
  std::vector<std::string> damaged = lines;
  for (std::string& line : damaged) {
    if (line.starts_with("U \"") && line.size() > 20) {
      line.erase(3, 12);
      break;
    }
  }
  for (const auto& [text, notice] :
       {std::pair{lines, false}, std::pair{damaged, true}}) {
    SCOPED_TRACE(notice ? "damaged" : "whole");
    Load(SortHeader(), text);
    Start();
    rig_.Key("Enter");
    const std::size_t decoded = rig_.ReadFile("QB/HELLO.COM").size();
    if (notice) {
      ASSERT_TRUE(rig_.Running()) << "the notice waits for a key";
      ASSERT_LT(decoded, 120u);
      EXPECT_EQ(text::TrimRight(rig_.Text(kMiddle - 1, 12, 57)),
                "Damaged PostIt data: decoded " + std::to_string(decoded) + " of 120 bytes.");
      rig_.Key("Space");
    } else {
      EXPECT_EQ(decoded, 120u);
    }
    ASSERT_FALSE(rig_.Running());
    static_cast<void>(rig_.machine().files.Kill("QB\\HELLO.COM"));
  }
}

TEST_F(ExtractionTest, AltPWritesAPostItSnippetAsTextAndBack) {
  const std::vector<std::string> lines = library::EncodePostIt("PAYLOAD", "HELLO.COM");
  Load(SortHeader(), lines);
  Start();
  rig_.Key("Alt+P");
  EXPECT_EQ(Field(), "QB\\BUBBLE.BAS");
  EXPECT_EQ(rig_.Text(kMiddle, 66, 7), "  1,234");
  rig_.Key("Alt+P");
  EXPECT_EQ(Field(), "QB\\HELLO.COM");
  EXPECT_EQ(rig_.Text(kMiddle, 66, 7), "      7");
  rig_.Keys({"Alt+P", "Enter"});
  ASSERT_FALSE(rig_.Running());

  const std::string written = rig_.ReadFile("QB/BUBBLE.BAS");
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  ASSERT_GE(written.size(), text.size());
  EXPECT_EQ(written.substr(written.size() - text.size()), text);
  EXPECT_EQ(written.substr(0, 77), "'" + std::string(75, '=') + "\r");
  EXPECT_FALSE(rig_.Exists("QB/HELLO.COM"));
}

TEST_F(ExtractionTest, ASignatureWithoutTheFileLineIsOrdinaryText) {
  const std::vector<std::string> lines = {"' made by PostIt! 7", "PRINT \"PostIt! 7\"", "END"};
  Load(SortHeader(), lines);
  Start();
  EXPECT_EQ(Field(), "QB\\BUBBLE.BAS");
  EXPECT_EQ(rig_.Attr(kMiddle + 2, 45), ui::Attribute(0, 5));
  rig_.Key("Enter");
  ASSERT_FALSE(rig_.Running());
  EXPECT_EQ(header_.postitCode, ' ');
  const std::string written = rig_.ReadFile("QB/BUBBLE.BAS");
  EXPECT_EQ(written.substr(written.size() - 5), "END\r\n");
}

TEST_F(ExtractionTest, AMissingFolderIsMadeWithItsParentsOnYes) {
  const struct {
    const char* path;
    const char* question;
    const char* written;
  } cases[] = {
      {"NOSUCH\\", "Create directory NOSUCH (Y/N)?", "NOSUCH/BUBBLE.BAS"},
      {"NEW/DEEP/", "Create directory NEW/DEEP (Y/N)?", "NEW/DEEP/BUBBLE.BAS"},
      {"QB\\SUB\\", "Create directory QB\\SUB (Y/N)?", "QB/SUB/BUBBLE.BAS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Load(SortHeader(), kSortLines);
    rig_.state().errorCode = 0;  // the packet that was not there yet
    rig_.state().settings.extractionPaths[3] = text::PadRight(c.path, 25);
    rig_.state().settings.defaultExtraction = 3;
    Start();
    rig_.Key("Enter");
    ASSERT_TRUE(rig_.Running());
    EXPECT_NE(rig_.RowText(kMiddle + 1).find(c.question), std::string::npos)
        << rig_.RowText(kMiddle + 1);
    rig_.Key("Y");
    ASSERT_FALSE(rig_.Running());
    EXPECT_EQ(rig_.state().errorCode, 0);
    const std::string written = rig_.ReadFile(c.written);
    EXPECT_EQ(written.substr(written.size() - 8), "NEXT I\r\n");
  }
}

TEST_F(ExtractionTest, AMissingFolderLeftAloneOrThatCannotBeMade) {
  Load(SortHeader(), kSortLines);
  rig_.state().settings.defaultExtraction = 3;
  rig_.FillPattern();
  const auto before = rig_.Cells();
  // N goes back to the name, which can be changed; nothing is made.
  Start();
  rig_.Key("Enter");
  rig_.Key("N");
  ASSERT_TRUE(rig_.Running());
  EXPECT_EQ(Field(), "NOSUCH\\BUBBLE.BAS");
  rig_.Key("Esc");
  ASSERT_FALSE(rig_.Running());
  EXPECT_FALSE(rig_.Exists("NOSUCH"));
  EXPECT_TRUE(rig_.Cells() == before) << "the screen is not put back";

  // A plain file where the folder would go: the error box, and nothing written.
  rig_.WriteFile("NOSUCH", "a file");
  rig_.state().settings.extractionPaths[3] = text::PadRight("NOSUCH\\DEEP\\", 25);
  Start();
  rig_.Key("Enter");
  rig_.Key("Y");
  ASSERT_TRUE(rig_.Running()) << "the error box waits for a key";
  EXPECT_EQ(rig_.Attr(kMiddle - 1, 29), ui::Attribute(14, 4));
  rig_.Key("Space");
  ASSERT_FALSE(rig_.Running());
  EXPECT_EQ(rig_.state().errorCode, 0);
  EXPECT_EQ(rig_.ReadFile("NOSUCH"), "a file");
}

TEST_F(ExtractionTest, AFailedWriteStopsAndShowsTheErrorBox) {
  // A long target name is shown cut to 32 characters and "...".
  std::filesystem::create_directories(rig_.Path("SOURCES/EXTRACTED/BASIC"));
  rig_.state().settings.extractionPaths[2] = text::PadRight("SOURCES\\EXTRACTED\\BASIC\\", 25);
  Load(SortHeader(), kSortLines);
  int writes = 0;
  rig_.machine().files.SetFaultInjector([&writes](platform::FileOp op, std::string_view) {
    return op == platform::FileOp::Write && ++writes == 3 ? platform::dos_error::kDiskFull : 0;
  });
  Start();
  rig_.Key("Enter");
  ASSERT_TRUE(rig_.Running()) << "the error box waits for a key";
  EXPECT_EQ(rig_.Text(kMiddle - 1, 29, 9), ErrorMessageFor(platform::dos_error::kDiskFull));
  // What the error box leaves of the progress box: the cut name's end and the percentage.
  EXPECT_EQ(rig_.Text(kMiddle - 1, 12, 15), "Extracting to: ");
  EXPECT_EQ(rig_.Text(kMiddle - 1, 59, 3), "...");
  EXPECT_EQ(rig_.Text(kMiddle - 1, 64, 4), " 25%");
  rig_.Key("Space");
  ASSERT_FALSE(rig_.Running());
  EXPECT_FALSE(rig_.Exists("SOURCES/EXTRACTED/BASIC/BUBBLE.BAS"))
      << "the file the failed extraction created is removed";
  EXPECT_EQ(rig_.state().errorCode, 0);
}

// A disk that fills up half-way leaves an existing file as it was, whether it was being
// overwritten or appended to, and no temporary file behind.
TEST_F(ExtractionTest, AFailedOverwriteOrAppendLeavesTheOldFileAsItWas) {
  Load(SortHeader(), kSortLines);
  const std::string old = std::string(1000, 'x') + "\r\n";
  for (const std::string_view answer : {"Y", "A"}) {
    SCOPED_TRACE(answer);
    rig_.WriteFile("QB/BUBBLE.BAS", old);
    int writes = 0;
    rig_.machine().files.SetFaultInjector([&writes](platform::FileOp op, std::string_view) {
      return op == platform::FileOp::Write && ++writes == 3 ? platform::dos_error::kDiskFull : 0;
    });
    Start();
    rig_.Keys({"Enter", answer});
    ASSERT_TRUE(rig_.Running()) << "the error box waits for a key";
    EXPECT_EQ(rig_.Text(kMiddle - 1, 29, 9), ErrorMessageFor(platform::dos_error::kDiskFull));
    rig_.Key("Space");
    ASSERT_FALSE(rig_.Running());
    rig_.machine().files.SetFaultInjector(nullptr);
    EXPECT_EQ(rig_.ReadFile("QB/BUBBLE.BAS"), old);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(rig_.Path("QB"))) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"BUBBLE.BAS"});
  }
}

// A size too large for the "Bytes:" field keeps inside it: the frame stays, nothing is left
// behind when the dialog closes.
TEST_F(ExtractionTest, AnOverflowingSizeStaysInsideItsField) {
  SnippetHeader header = SortHeader();
  header.byteCount = 999999999;
  Load(header, kSortLines);
  rig_.FillPattern();
  const auto before = rig_.Cells();
  Start();
  EXPECT_EQ(rig_.Text(kMiddle, 60, 14), "Bytes:%999,99 ");
  EXPECT_EQ(rig_.Char(kMiddle, 74), static_cast<uint8_t>(glyph::kVertical));
  rig_.Key("Esc");
  ASSERT_FALSE(rig_.Running());
  EXPECT_TRUE(rig_.Cells() == before);
}

// A snippet whose text did not fit the text store is not written cut short: the dialog says
// so and writes nothing.
TEST_F(ExtractionTest, ASnippetLargerThanTheTextStoreIsRefused) {
  Load(SortHeader(), kSortLines);
  source_ = std::make_unique<ExtractionSource>(ExtractionSource{
      header_, lineStarts_, header_.lineCount, kPacket, 0, 0, ui::EntryIdle::Still, false});
  rig_.Start([this] { ExtractSnippet(rig_.console(), *source_); });
  ASSERT_TRUE(rig_.Running());
  EXPECT_EQ(rig_.Text(kMiddle - 1, 12, 55), "This snippet is not loaded whole; nothing is extracted.");
  rig_.Key("Enter");
  ASSERT_FALSE(rig_.Running());
  EXPECT_FALSE(rig_.Exists("QB/BUBBLE.BAS"));
}

TEST_F(ExtractionTest, ANameFromThePacketIsOfferedWithoutItsPath) {
  // The header's field holds 12 characters, so that is as long as such a name can be.
  struct Case {
    std::string extractName;
    std::string offered;
  };
  const std::vector<Case> cases = {
      {"..\\..\\EV.BAS", "EV.BAS"},
      {"C:\\X\\Y.BAS", "Y.BAS"},
      {"A:EVIL.BAS", "EVIL.BAS"},
      {"../EVIL.BAS", "EVIL.BAS"},
      {"\\EVIL.BAS", "EVIL.BAS"},
  };
  for (const Case& c : cases) {
    SnippetHeader header = SortHeader();
    header.extractName = c.extractName;
    Load(header, kSortLines);
    Start();
    EXPECT_EQ(Field(), "QB\\" + c.offered) << c.extractName;
    rig_.Key("Enter");
    ASSERT_FALSE(rig_.Running()) << c.extractName;
    EXPECT_TRUE(rig_.Exists("QB/" + c.offered)) << c.extractName;
    std::filesystem::remove(rig_.Path("QB/" + c.offered));
  }

  // The name inside a PostIt snippet's file line as well.
  std::vector<std::string> lines = library::EncodePostIt("PAYLOAD", "HELLO.COM");
  for (std::string& line : lines) {
    if (const auto at = line.find("\"HELLO.COM\""); at != std::string::npos)
      line.replace(at, 11, "\"..\\..\\EVIL.COM\"");
  }
  Load(SortHeader(), lines);
  Start();
  EXPECT_EQ(Field(), "QB\\EVIL.COM");
  rig_.Key("Enter");
  ASSERT_FALSE(rig_.Running());
  EXPECT_EQ(rig_.ReadFile("QB/EVIL.COM"), "PAYLOAD");
  EXPECT_FALSE(std::filesystem::exists(rig_.directory().parent_path() / "EVIL.COM"));
}

}  // namespace
}  // namespace quill

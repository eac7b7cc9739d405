// Adding a source file to a packet: the header, the text and the index record byte for byte,
// line ends of every kind, the requests that are refused with nothing written, and a failure
// at every file step, after which the packet is as it was.
#include "maintenance/add_snippet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/rig.h"
#include "text/glyphs.h"

namespace quill::maintenance {
namespace {

using library::SnippetHeader;
using library::SnippetIndexRecord;
using platform::FileOp;
using test::Rig;

SnippetToAdd Request(std::string packet = "MINE", PacketKind kind = PacketKind::Custom) {
  SnippetToAdd request;
  request.packet = std::move(packet);
  request.kind = kind;
  request.sourceFile = "PROG.BAS";
  request.header.author = "Anne Example";
  request.header.subject = "A BOX ROUTINE";
  request.header.origin = "Home";
  request.header.date = "12-24-26";
  request.header.codeOf = "QB";
  request.header.extractName = "PROG.BAS";
  return request;
}

// ASCII and code page 437 sources are stored as they are; a UTF-8 one in code page 437 when
// every character has a place there, else as its bytes.
TEST(StoredSourceOf, Utf8SourcesInCodePage437WhereEveryCharacterFits) {
  struct Case {
    std::string source;
    std::string stored;
    SourceForm form;
  };
  const std::vector<Case> cases = {
      {"PRINT 1\r\n", "PRINT 1\r\n", SourceForm::Bytes},
      {"' caf\x82 \xAB\r\n", "' caf\x82 \xAB\r\n", SourceForm::Bytes},  // code page 437
      {"' caf\xC3\xA9 \xC2\xBD \xE2\x94\x80\r\n", "' caf\x82 \xAB \xC4\r\n", SourceForm::FromUtf8},
      {"\xEF\xBB\xBF' \xC3\xA9\n", "' \x82\n", SourceForm::FromUtf8},  // the byte order mark dropped
      {"' \xE6\x97\xA5\n", "' \xE6\x97\xA5\n", SourceForm::Utf8AsBytes},
      // Pi would be the line terminator, byte 227: no place for it.
      {"' \xCF\x80 \xC3\xA9\n", "' \xCF\x80 \xC3\xA9\n", SourceForm::Utf8AsBytes},
  };
  for (const Case& c : cases) {
    const StoredSource stored = StoredSourceOf(c.source);
    EXPECT_EQ(stored.bytes, c.stored) << c.source;
    EXPECT_EQ(stored.form, c.form) << c.source;
  }
}

TEST(SnippetTextOf, LinesAsTheUserSeesThemAndTheirSizeWithCrLf) {
  const std::string t(1, glyph::kTerminator);
  struct Case {
    std::string source;
    std::string stored;
    int64_t lines;
    int64_t bytes;
  };
  const std::vector<Case> cases = {
      {"CLS\r\nPRINT 1\r\nEND\r\n", "CLS" + t + "PRINT 1" + t + "END" + t, 3, 19},
      {"CLS\nPRINT 1\nEND\n", "CLS" + t + "PRINT 1" + t + "END" + t, 3, 19},
      {"CLS\nPRINT 1\r\nEND", "CLS" + t + "PRINT 1" + t + "END" + t, 3, 19},
      {"\tX = 1\n\n", "\tX = 1" + t + t, 2, 10},
      {"", t, 1, 2},
      // Only a Ctrl+Z at the very end is the end mark; one with text after it is a byte.
      {"END\r\n\x1A", "END" + t, 1, 5},
      {"LINE A\r\n\x1ALINE B\r\nLINE C\r\n", "LINE A" + t + "\x1ALINE B" + t + "LINE C" + t, 3, 25},
      // A byte 227 inside a line makes two lines of it.
      {"A" + t + "B\r\n", "A" + t + "B" + t, 2, 6},
  };
  for (const Case& c : cases) {
    const SnippetText text = SnippetTextOf(c.source);
    EXPECT_EQ(text.bytes, c.stored) << c.source;
    EXPECT_EQ(text.lineCount, c.lines) << c.source;
    EXPECT_EQ(text.byteCount, c.bytes) << c.source;
  }
}

TEST(AddSnippetToPacket, WritesTheHeaderTheTextAndTheRecord) {
  for (const bool special : {false, true}) {
    Rig rig;
    rig.WriteFile("PROG.BAS", "CLS\nPRINT \"hi\"\r\nEND\n");
    rig.WriteFile("MINE.CST", std::string(500, 'x'));
    rig.WriteFile("MINE.CDX", std::string(78, 'y'));
    SnippetToAdd request = Request("mine");
    request.markSpecial = special;
    const AddOutcome outcome = AddSnippetToPacket(rig.machine().files, request);
    ASSERT_EQ(outcome.result, AddResult::Added);
    EXPECT_FALSE(outcome.packetCreated);
    EXPECT_EQ(outcome.position, 501);

    const std::string packet = rig.ReadFile("MINE.CST");
    const std::string t(1, glyph::kTerminator);
    EXPECT_EQ(packet.substr(0, 500), std::string(500, 'x'));
    const SnippetHeader header = SnippetHeader::Decode(packet.substr(500, 165));
    EXPECT_EQ(header.author, "Anne Example");
    EXPECT_EQ(header.subject, "A BOX ROUTINE");
    EXPECT_EQ(header.origin, "Home");
    EXPECT_EQ(header.lineCount, 3);
    EXPECT_EQ(header.postitCode, ' ');
    EXPECT_EQ(header.byteCount, 3 + 2 + 10 + 2 + 3 + 2);
    EXPECT_FALSE(header.byteCountBlank);
    EXPECT_EQ(header.extractName, "PROG.BAS");
    EXPECT_EQ(packet.substr(665), "CLS" + t + "PRINT \"hi\"" + t + "END" + t);

    const std::string index = rig.ReadFile("MINE.CDX");
    ASSERT_EQ(index.size(), 156u);
    const SnippetIndexRecord record = SnippetIndexRecord::Decode(index.substr(78));
    EXPECT_EQ(record.mark, special ? glyph::kSpecialMark : ' ');
    EXPECT_EQ(index.substr(79, 10), "501       ");
    EXPECT_EQ(record.lineCount, 3);
    EXPECT_EQ(record.subject, "A BOX ROUTINE");
    EXPECT_EQ(record.author, "Anne Example");
  }
}

// The reader's add stores a UTF-8 file's text in code page 437, and says when it cannot.
TEST(AddSnippetToPacket, AUtf8FileIsStoredInCodePage437WhereItFits) {
  for (const bool fits : {true, false}) {
    SCOPED_TRACE(fits);
    Rig rig;
    const std::string source = fits ? "PRINT \"caf\xC3\xA9 \xC2\xBD\"\r\n" : "PRINT \"\xE6\x97\xA5\"\r\n";
    rig.WriteFile("PROG.BAS", source);
    const AddOutcome outcome = AddSnippetToPacket(rig.machine().files, Request());
    ASSERT_EQ(outcome.result, AddResult::Added);
    EXPECT_EQ(outcome.form, fits ? SourceForm::FromUtf8 : SourceForm::Utf8AsBytes);
    const std::string text = rig.ReadFile("MINE.CST").substr(SnippetHeader::kSize);
    const std::string t(1, glyph::kTerminator);
    EXPECT_EQ(text, fits ? "PRINT \"caf\x82 \xAB\"" + t : "PRINT \"\xE6\x97\xA5\"" + t);
  }
}

TEST(AddSnippetToPacket, ANewNameCreatesBothFilesOfTheFoldersKind) {
  Rig rig;
  rig.WriteFile("PROG.BAS", "BEEP\r\n");
  const AddOutcome outcome =
      AddSnippetToPacket(rig.machine().files, Request("PERSONAL", PacketKind::Collection));
  ASSERT_EQ(outcome.result, AddResult::Added);
  EXPECT_TRUE(outcome.packetCreated);
  EXPECT_EQ(outcome.position, 1);
  EXPECT_EQ(rig.ReadFile("PERSONAL.YEW").size(), 165u + 5);
  EXPECT_EQ(rig.ReadFile("PERSONAL.IDX").size(), 78u);
  EXPECT_FALSE(rig.Exists("PERSONAL.CST"));
}

// A packet takes any number of snippets; only a packet file whose next position would pass the
// index record's ten digits refuses one.
TEST(AddSnippetToPacket, The999thSnippetIsTheLastAndTheTenDigitPositionRefuses) {
  for (const int records : {998, 999}) {
    SCOPED_TRACE(records);
    Rig rig;
    rig.WriteFile("PROG.BAS", "BEEP\r\n");
    rig.WriteFile("MINE.CST", std::string(9990, 'p'));
    rig.WriteFile("MINE.CDX", std::string(static_cast<std::size_t>(records) * 78, 'i'));
    const AddOutcome outcome = AddSnippetToPacket(rig.machine().files, Request("MINE"));
    const std::string index = rig.ReadFile("MINE.CDX");
    if (records == 999) {
      // A full packet is refused by name, and nothing is written.
      EXPECT_EQ(outcome.result, AddResult::PacketFull);
      EXPECT_EQ(outcome.file, "MINE.CST");
      EXPECT_EQ(index.size(), 999u * 78);
      EXPECT_EQ(rig.ReadFile("MINE.CST").size(), 9990u);
      continue;
    }
    ASSERT_EQ(outcome.result, AddResult::Added);
    EXPECT_EQ(outcome.position, 9991);
    ASSERT_EQ(index.size(), 999u * 78);
    EXPECT_EQ(index.substr(998 * 78 + 1, 10), "9991      ");
  }
  for (const bool fits : {true, false}) {
    SCOPED_TRACE(fits);
    Rig rig;
    rig.WriteFile("PROG.BAS", "BEEP\r\n");
    rig.WriteFile("MINE.CDX", std::string(78, 'i'));
    // A sparse file of the size: its next position is 9,999,999,999 or 10,000,000,000.
    rig.WriteFile("MINE.CST", "");
    const uint64_t length = fits ? 9'999'999'998u : 9'999'999'999u;
    std::error_code error;
    std::filesystem::resize_file(rig.Path("MINE.CST"), length, error);
    if (error) GTEST_SKIP() << "this file system cannot hold a file of 10 GB: " << error.message();
    const AddOutcome outcome = AddSnippetToPacket(rig.machine().files, Request("MINE"));
    EXPECT_EQ(outcome.result, fits ? AddResult::Added : AddResult::TooLarge);
    EXPECT_EQ(rig.ReadFile("MINE.CDX").size(), fits ? 2u * 78 : 78u);
    if (!fits) {
      EXPECT_EQ(std::filesystem::file_size(rig.Path("MINE.CST")), length);
    }
  }
}

TEST(AddSnippetToPacket, RefusedRequestsWriteNothing) {
  struct Case {
    std::string packet;
    std::string source;  // "" for none
    int existingRecords;
    AddResult result;
  };
  std::string tenThousandLines;
  for (int i = 0; i < 10000; ++i) tenThousandLines += "PRINT\r\n";
  const std::vector<Case> cases = {
      {"", "END\r\n", 0, AddResult::NoPacketName},
      {"   ", "END\r\n", 0, AddResult::NoPacketName},
      {"..\\MINE", "END\r\n", 0, AddResult::BadPacketName},
      {"SUB/MINE", "END\r\n", 0, AddResult::BadPacketName},
      {"C:MINE", "END\r\n", 0, AddResult::BadPacketName},
      {"MINE.TXT", "END\r\n", 0, AddResult::BadPacketName},
      {"NINECHARS", "END\r\n", 0, AddResult::BadPacketName},
      {"MY PACK", "END\r\n", 0, AddResult::BadPacketName},
      {"MINE", "", 0, AddResult::SourceMissing},
      {"MINE", tenThousandLines, 0, AddResult::TooManyLines},
  };
  for (const Case& c : cases) {
    Rig rig;
    if (!c.source.empty()) rig.WriteFile("PROG.BAS", c.source);
    const std::string oldPacket(c.existingRecords * 10, 'p');
    const std::string oldIndex(static_cast<std::size_t>(c.existingRecords) * 78, 'i');
    if (c.existingRecords > 0) {
      rig.WriteFile("MINE.CST", oldPacket);
      rig.WriteFile("MINE.CDX", oldIndex);
    }
    const AddOutcome outcome = AddSnippetToPacket(rig.machine().files, Request(c.packet));
    EXPECT_EQ(static_cast<int>(outcome.result), static_cast<int>(c.result)) << c.packet;
    EXPECT_FALSE(outcome.packetCreated) << c.packet;
    if (c.existingRecords > 0) {
      EXPECT_EQ(rig.ReadFile("MINE.CST"), oldPacket);
      EXPECT_EQ(rig.ReadFile("MINE.CDX"), oldIndex);
    } else {
      EXPECT_FALSE(rig.Exists("MINE.CST")) << c.packet;
      EXPECT_FALSE(rig.Exists("MINE.CDX")) << c.packet;
    }
  }
}

// Every file operation of an add, failed one at a time: the packet and its index are both as
// they were (a packet the add would have created does not appear), or both carry the snippet.
TEST(AddSnippetToPacket, AFailureAtAnyStepLeavesThePacketAsItWas) {
  for (const bool existing : {true, false}) {
    auto build = [existing](Rig& rig) {
      rig.WriteFile("PROG.BAS", "CLS\r\nPRINT 1\r\n");
      if (existing) {
        rig.WriteFile("MINE.CST", std::string(300, 'x'));
        rig.WriteFile("MINE.CDX", std::string(156, 'y'));
      }
    };
    std::string addedPacket;
    std::string addedIndex;
    int operations = 0;
    {
      Rig rig;
      build(rig);
      rig.machine().files.SetFaultInjector([&](FileOp, std::string_view) {
        ++operations;
        return 0;
      });
      ASSERT_EQ(AddSnippetToPacket(rig.machine().files, Request()).result, AddResult::Added);
      rig.machine().files.SetFaultInjector(nullptr);
      addedPacket = rig.ReadFile("MINE.CST");
      addedIndex = rig.ReadFile("MINE.CDX");
    }
    ASSERT_GT(operations, 6);
    for (int failing = 1; failing <= operations; ++failing) {
      Rig rig;
      build(rig);
      int seen = 0;
      std::string failed;
      rig.machine().files.SetFaultInjector([&](FileOp op, std::string_view name) {
        if (++seen != failing) return 0;
        failed = std::to_string(static_cast<int>(op)) + " on " + std::string(name);
        return platform::dos_error::kDiskFull;
      });
      const AddOutcome outcome = AddSnippetToPacket(rig.machine().files, Request());
      rig.machine().files.SetFaultInjector(nullptr);
      SCOPED_TRACE(std::string(existing ? "existing" : "new") + " packet, operation " +
                   std::to_string(failing) + " failed: " + failed);
      if (outcome.result == AddResult::Added) {
        EXPECT_EQ(rig.ReadFile("MINE.CST"), addedPacket);
        EXPECT_EQ(rig.ReadFile("MINE.CDX"), addedIndex);
      } else if (existing) {
        EXPECT_EQ(rig.ReadFile("MINE.CST"), std::string(300, 'x'));
        EXPECT_EQ(rig.ReadFile("MINE.CDX"), std::string(156, 'y'));
      } else {
        EXPECT_FALSE(rig.Exists("MINE.CST"));
        EXPECT_FALSE(rig.Exists("MINE.CDX"));
      }
    }
  }
}

}  // namespace
}  // namespace quill::maintenance

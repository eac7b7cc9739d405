// The packet search on the virtual host's files: the criteria, the found list's bytes in packet
// order, the 999-record limit, Esc between packets, damaged records, a stale found list, a
// found list that cannot be made, many packets and empty or missing indexes.
#include "search/packet_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/packet_files.h"
#include "state/error_trap.h"
#include "support/rig.h"

namespace quill::search {
namespace {

using PacketKind::Collection;
using PacketKind::Custom;
using library::SnippetHeader;
using library::SnippetIndexRecord;
using test::Rig;
namespace fs = std::filesystem;

struct Snippet {
  std::string subject = "A SNIPPET";
  std::string author = "Anne Weber";
  std::string codeOf = "QB45";
  std::vector<std::string> lines = {"PRINT \"HELLO\""};
};

// Appends a snippet with the byte count a DOS text file of its lines has.
void Add(Rig& rig, std::string_view base, PacketKind kind, const Snippet& s) {
  SnippetHeader header;
  header.author = s.author;
  header.subject = s.subject;
  header.codeOf = s.codeOf;
  header.date = "01-02-96";
  header.extractName = "X.BAS";
  for (const std::string& line : s.lines) header.byteCount += static_cast<int64_t>(line.size()) + 2;
  ASSERT_EQ(library::AppendSnippet(rig.machine().files, base, kind, header, s.lines, false), 0);
}

class Recorder final : public SearchProgress {
 public:
  void PacketStarted(std::string_view name) override { packets.emplace_back(name); }
  void MatchFound(int count) override { counts.push_back(count); }
  bool StopRequested() override {
    ++asked;
    return asked == stopAfter;
  }
  std::vector<std::string> packets;
  std::vector<int> counts;
  int asked = 0;
  int stopAfter = 0;
};

class PacketSearchTest : public ::testing::Test {
 protected:
  PacketSearchTest() { InstallErrorTrap(rig_.machine(), rig_.state()); }

  SearchResult Run(const std::vector<std::string>& packets, const SearchCriteria& criteria,
                   PacketKind kind = PacketKind::Collection) {
    return SearchPacketFiles(rig_.machine().files, kind, packets, criteria, progress_);
  }
  // The subjects of the found list, in its order.
  std::vector<std::string> FoundSubjects() {
    std::vector<library::FoundRecord> found;
    EXPECT_EQ(library::ReadFoundRecords(rig_.machine().files, found), 0);
    std::vector<std::string> subjects;
    for (const auto& f : found) subjects.push_back(f.packet + ":" + f.record.subject);
    return subjects;
  }
  static SearchCriteria Subject(std::string text) {
    SearchCriteria c;
    c.subjectText = std::move(text);
    return c;
  }
  static SearchCriteria Body(std::string text, bool caseSensitive = false) {
    SearchCriteria c;
    c.bodyText = std::move(text);
    c.bodyCaseSensitive = caseSensitive;
    return c;
  }

  Rig rig_;
  Recorder progress_;
};

TEST_F(PacketSearchTest, FoundListHoldsTheNameAndTheRecordByteForByteInPacketOrder) {
  Add(rig_, "ALPHA", PacketKind::Collection, {.subject = "MOUSE DRIVER"});
  Add(rig_, "ALPHA", PacketKind::Collection, {.subject = "SORTING"});
  Add(rig_, "ALPHA", PacketKind::Collection, {.subject = "MOUSE MENU"});
  Add(rig_, "ZETA", PacketKind::Collection, {.subject = "A MOUSE"});
  // A record as an installed archive writes it, position with a leading blank, and a mark.
  std::string zeta = rig_.ReadFile("ZETA.IDX");
  zeta[0] = '\xFB';
  zeta.replace(1, 10, " 1        ");
  rig_.WriteFile("ZETA.IDX", zeta);

  const SearchResult result = Run({"ALPHA   ", "ZETA    "}, Subject("MOUSE"));
  EXPECT_EQ(result.matches, 3);
  EXPECT_EQ(result.error, 0);
  const std::string alpha = rig_.ReadFile("ALPHA.IDX");
  EXPECT_EQ(rig_.ReadFile("YEW.FND"), "ALPHA   " + alpha.substr(0, 78) + "ALPHA   " +
                                          alpha.substr(156, 78) + "ZETA    " + zeta);
  EXPECT_EQ(progress_.packets, (std::vector<std::string>{"ALPHA", "ZETA"}));
  EXPECT_EQ(progress_.counts, (std::vector<int>{1, 2, 3}));
}

TEST_F(PacketSearchTest, CriteriaMustAllHold) {
  Add(rig_, "MIXED", PacketKind::Custom, {.subject = "Mouse in mixed case", .author = "Anne Weber"});
  Add(rig_, "MIXED", PacketKind::Custom, {.subject = "MOUSE", .author = "BOB", .codeOf = "PDS"});
  Add(rig_, "MIXED", PacketKind::Custom,
      {.subject = "KEYS", .author = "anne weber", .codeOf = "qbasic",
       .lines = {"' Reads the keys", "K$ = INKEY$"}});

  struct Case {
    const char* what;
    SearchCriteria criteria;
    std::vector<std::string> found;
  };
  const std::vector<Case> cases = {
      {"a record's subject in mixed case", Subject("MOUSE"),
       {"MIXED:Mouse in mixed case", "MIXED:MOUSE"}},
      {"subject and author", {.subjectText = "MOUSE", .authorText = "Anne"},
       {"MIXED:Mouse in mixed case"}},
      {"author not case-sensitive", {.authorText = "ANNE WEBER"},
       {"MIXED:Mouse in mixed case", "MIXED:KEYS"}},
      {"author case-sensitive", {.authorText = "anne", .authorCaseSensitive = true},
       {"MIXED:KEYS"}},
      {"code of not case-sensitive", {.codeOfText = "qb"},
       {"MIXED:Mouse in mixed case", "MIXED:KEYS"}},
      {"code of case-sensitive", {.codeOfText = "qb", .codeOfCaseSensitive = true},
       {"MIXED:KEYS"}},
      {"body and author", {.authorText = "weber", .bodyText = "inkey$"}, {"MIXED:KEYS"}},
      {"body case-sensitive", {.bodyText = "inkey$", .bodyCaseSensitive = true}, {}},
      {"nothing asked", {}, {}},
  };
  for (const Case& c : cases) {
    const SearchResult result = Run({"MIXED"}, c.criteria, PacketKind::Custom);
    EXPECT_EQ(FoundSubjects(), c.found) << c.what;
    EXPECT_EQ(result.matches, static_cast<int>(c.found.size())) << c.what;
    EXPECT_EQ(rig_.Exists("YEW.FND"), !c.found.empty()) << c.what;
  }
}

TEST_F(PacketSearchTest, ShortTextIsSearchedOnlyWithinItself) {
  Add(rig_, "PROGS", PacketKind::Collection, {.subject = "FIRST", .lines = {"CLS"}});
  Add(rig_, "PROGS", PacketKind::Collection, {.subject = "SECOND", .lines = {"SCREEN 12"}});
  Run({"PROGS"}, Body("CLS&SCREEN|SCREEN 12"));
  EXPECT_EQ(FoundSubjects(), (std::vector<std::string>{"PROGS:SECOND"}));
  // A whole word at the end of a snippet's text: the terminator byte 227 follows it, and
  // the next snippet's header after that.
  Run({"PROGS"}, Body(" 12 "));
  EXPECT_EQ(FoundSubjects(), (std::vector<std::string>{}));
  Run({"PROGS"}, Body("CLS"));
  EXPECT_EQ(FoundSubjects(), (std::vector<std::string>{"PROGS:FIRST"}));
}

TEST_F(PacketSearchTest, StopsAtTheNineHundredNinetyNinthRecord) {
  for (const char* base : {"ONE", "TWO"}) {
    std::string index;
    for (int i = 1; i <= 600; ++i) {
      SnippetIndexRecord record;
      record.position = i;
      record.subject = "SUBJECT " + std::to_string(i);
      index += record.Encode();
    }
    rig_.WriteFile(std::string(base) + ".IDX", index);
  }
  const SearchResult result = Run({"ONE", "TWO"}, Subject("SUBJECT"));
  EXPECT_EQ(result.matches, 999);
  const std::string found = rig_.ReadFile("YEW.FND");
  ASSERT_EQ(found.size(), 999u * 86);
  EXPECT_EQ(found.substr(998 * 86, 86),
            "TWO     " + rig_.ReadFile("TWO.IDX").substr(398 * 78, 78));
  EXPECT_EQ(progress_.counts.back(), 999);
  EXPECT_EQ(progress_.asked, 1);  // the search ended inside the second packet
}

TEST_F(PacketSearchTest, EscBetweenPacketsKeepsWhatWasFound) {
  for (const char* base : {"ONE", "TWO", "THREE"}) Add(rig_, base, PacketKind::Collection, {});
  progress_.stopAfter = 2;
  const SearchResult result = Run({"ONE", "TWO", "THREE"}, Subject("SNIPPET"));
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(FoundSubjects(), (std::vector<std::string>{"ONE:A SNIPPET", "TWO:A SNIPPET"}));

  // One packet only: nothing is asked.
  progress_.asked = 0;
  SearchCriteria one = Subject("SNIPPET");
  one.scopeAll = false;
  Run({"TWO"}, one);
  EXPECT_EQ(progress_.asked, 0);
}

TEST_F(PacketSearchTest, DamagedRecordsAreSearchedOnlyWithinThePacket) {
  Add(rig_, "BAD", PacketKind::Collection, {.subject = "GOOD", .lines = {"PRINT NEEDLE"}});
  const std::string good = rig_.ReadFile("BAD.IDX");
  const auto packetSize = static_cast<int64_t>(rig_.ReadFile("BAD.YEW").size());
  auto recordAt = [&](int64_t position, const char* subject) {
    SnippetIndexRecord r = SnippetIndexRecord::Decode(good);
    r.position = position;
    r.subject = subject;
    return r.Encode();
  };
  // A snippet whose byte count is smaller than its line count, and one whose text would run
  // far past the end of the packet.
  std::string packet = rig_.ReadFile("BAD.YEW");
  SnippetHeader header = SnippetHeader::Decode(packet);
  header.byteCount = 0;
  header.lineCount = 5;
  const std::string shortHeader = header.Encode();
  header.byteCount = 999999999;
  header.lineCount = 1;
  const std::string longHeader = header.Encode();
  const int64_t shortAt = packetSize + 1;
  const int64_t longAt = shortAt + static_cast<int64_t>(shortHeader.size()) + 7;
  packet += shortHeader + "NEEDLE\xE3" + longHeader + "NO PIN\xE3 NEEDLE";
  rig_.WriteFile("BAD.YEW", packet);
  rig_.WriteFile("BAD.IDX", good + recordAt(0, "AT ZERO") +
                                recordAt(static_cast<int64_t>(packet.size()) + 10, "PAST END") +
                                recordAt(static_cast<int64_t>(packet.size()) - 3, "NO HEADER") +
                                recordAt(shortAt, "SHORT") + recordAt(longAt, "LONG") +
                                recordAt(1, "CUT").substr(0, 50));

  Run({"BAD"}, Body("NEEDLE"));
  // The cut record keeps its position (the first snippet) in its first 50 bytes.
  EXPECT_EQ(FoundSubjects(), (std::vector<std::string>{"BAD:GOOD", "BAD:LONG", "BAD:CUT"}));
  EXPECT_EQ(rig_.state().errorCode, 0);
  Run({"BAD"}, {.codeOfText = "QB"});
  EXPECT_EQ(FoundSubjects(),
            (std::vector<std::string>{"BAD:GOOD", "BAD:SHORT", "BAD:LONG", "BAD:CUT"}));
}

TEST_F(PacketSearchTest, AStaleFoundListIsReplaced) {
  Add(rig_, "PROGS", PacketKind::Collection, {});
  rig_.WriteFile("YEW.FND", std::string(86 * 5, 'x'));
  Run({"PROGS"}, Subject("SNIPPET"));
  EXPECT_EQ(rig_.ReadFile("YEW.FND").size(), 86u);
  rig_.WriteFile("YEW.FND", std::string(86 * 5, 'x'));
  Run({"PROGS"}, Subject("NOWHERE"));
  EXPECT_FALSE(rig_.Exists("YEW.FND"));
}

TEST_F(PacketSearchTest, AFoundListThatCannotBeMadeChangesNothing) {
  Add(rig_, "PROGS", PacketKind::Collection, {});
  const std::string packet = rig_.ReadFile("PROGS.YEW");
  rig_.machine().files.SetFaultInjector([](platform::FileOp op, std::string_view name) {
    return op == platform::FileOp::Open && name == "YEW.FND" ? 70 : 0;
  });
  const SearchResult result = Run({"PROGS"}, Subject("SNIPPET"));
  EXPECT_EQ(result.error, 70);
  EXPECT_EQ(result.matches, 0);
  EXPECT_EQ(rig_.state().errorCode, 70);
  EXPECT_TRUE(progress_.packets.empty());
  EXPECT_FALSE(rig_.Exists("YEW.FND"));
  EXPECT_EQ(rig_.ReadFile("PROGS.YEW"), packet);
}

TEST_F(PacketSearchTest, AReadOnlyDirectory) {
  Add(rig_, "PROGS", PacketKind::Collection, {});
  fs::permissions(rig_.directory(), fs::perms(0555));
  const bool enforced = !std::ofstream(rig_.Path("PROBE")).is_open();
  SearchResult result;
  if (enforced) result = Run({"PROGS"}, Subject("SNIPPET"));
  fs::permissions(rig_.directory(), fs::perms(0755));
  if (!enforced) GTEST_SKIP() << "this user may write into read-only directories";
  EXPECT_EQ(result.error, 70);
  EXPECT_EQ(rig_.state().errorCode, 70);
  EXPECT_FALSE(rig_.Exists("YEW.FND"));
}

TEST_F(PacketSearchTest, WriteFailureLeavesNoFoundList) {
  Add(rig_, "PROGS", PacketKind::Collection, {});
  Add(rig_, "PROGS", PacketKind::Collection, {});
  int writes = 0;
  rig_.machine().files.SetFaultInjector([&](platform::FileOp op, std::string_view name) {
    return op == platform::FileOp::Write && name == "YEW.FND" && ++writes == 2 ? 61 : 0;
  });
  const SearchResult result = Run({"PROGS"}, Subject("SNIPPET"));
  EXPECT_EQ(result.error, 61);
  EXPECT_EQ(result.matches, 0);
  EXPECT_FALSE(rig_.Exists("YEW.FND"));
}

TEST_F(PacketSearchTest, ManyPacketsAndEmptyOrMissingIndexes) {
  std::vector<std::string> packets;
  for (int i = 0; i < 300; ++i) {
    const std::string base = "P" + std::to_string(i);
    packets.push_back(base);
    if (i % 3 == 0) continue;  // no files at all
    if (i % 3 == 1) {
      rig_.WriteFile(base + ".IDX", "");
      continue;
    }
    Add(rig_, base, PacketKind::Collection, {.lines = {"PRINT " + std::to_string(i)}});
  }
  const SearchResult result = Run(packets, Body("PRINT"));
  EXPECT_EQ(result.matches, 100);
  EXPECT_EQ(progress_.packets.size(), 300u);
  EXPECT_EQ(FoundSubjects().front(), "P2:A SNIPPET");
  EXPECT_EQ(FoundSubjects().back(), "P299:A SNIPPET");
  EXPECT_FALSE(rig_.Exists("P0.IDX"));
  EXPECT_FALSE(rig_.Exists("P0.YEW"));
  EXPECT_FALSE(rig_.Exists("P1.YEW"));
  EXPECT_EQ(rig_.state().errorCode, 0);
}

}  // namespace
}  // namespace quill::search

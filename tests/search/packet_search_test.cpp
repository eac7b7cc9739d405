// The packet search on the virtual host's files: the criteria, the found list's bytes in packet
// order, the 999-record limit, Esc between packets, damaged records, a stale found list, a
// found list that cannot be made, many packets and empty or missing indexes; and the same
// found list, progress and questions when packets are searched ahead on worker threads.
#include "search/packet_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "library/packet_files.h"
#include "state/error_trap.h"
#include "support/rig.h"

namespace quill::search {
namespace {

using library::SnippetHeader;
using library::SnippetIndexRecord;
using PacketKind::Collection;
using PacketKind::Custom;
using test::Rig;
namespace fs = std::filesystem;

// Each test sets only the fields it is about and leaves the rest to these defaults. Several
// searches lean on them: Subject("SNIPPET") finds a default snippet by its subject, and its one
// line gives the body search something to read.
struct Snippet {
  std::string subject = "A SNIPPET";
  std::string author = "Anne Weber";
  std::string codeOf = "QB45";
  std::vector<std::string> lines = {"PRINT \"HELLO\""};
};

// Appends a snippet with the byte count a DOS text file of its lines has.
void Add(Rig& rig, std::string_view base, PacketKind kind, const Snippet& s) {
  // The ASSERT below ends only this helper when the append fails, not the test that called it, so
  // a failed append can show up again as a wrong found list further on.
  SnippetHeader header;
  header.author = s.author;
  header.subject = s.subject;
  header.codeOf = s.codeOf;
  header.date = "01-02-96";
  header.extractName = "X.BAS";
  // Two bytes a line stand for its CR and LF: the default line PRINT "HELLO" is 13 characters and
  // counts 15.
  for (const std::string& line : s.lines) header.byteCount += static_cast<int64_t>(line.size()) + 2;
  ASSERT_EQ(library::AppendSnippet(rig.machine().files, base, kind, header, s.lines, false), 0);
}

// Keeps the progress calls in the order they come, so a test can compare them whole. Nothing is
// locked here, so the recorder is right only while the search makes its calls from one thread at a
// time, whatever number of workers it runs.
class Recorder final : public SearchProgress {
 public:
  void PacketStarted(std::string_view name) override { packets.emplace_back(name); }
  void MatchFound(int count) override { counts.push_back(count); }
  bool StopRequested() override {
    ++asked;
    // The question is counted before it is compared, so the default stopAfter of 0 is never met
    // and the search runs on. With 2, the first question is answered no and the second yes.
    return asked == stopAfter;
  }
  std::vector<std::string> packets;
  std::vector<int> counts;
  int asked = 0;
  int stopAfter = 0;
};

class PacketSearchTest : public ::testing::Test {
 protected:
  // The tests read state().errorCode to see which file errors were reported, so the trap has to be
  // in place before a test body touches a file.
  PacketSearchTest() { InstallErrorTrap(rig_.machine(), rig_.state()); }

  SearchResult Run(const std::vector<std::string>& packets, const SearchCriteria& criteria,
                   PacketKind kind = PacketKind::Collection, int workers = kWorkersAsWorthIt) {
    // progress_ is not cleared here: its packets, counts and questions add up over several runs in
    // one test. A test that looks at them after a later run resets them first.
    return SearchPacketFiles(rig_.machine().files, kind, packets, criteria, progress_,
                             library::kFoundListName, workers);
  }
  // The subjects of the found list, in its order.
  std::vector<std::string> FoundSubjects() {
    std::vector<library::FoundRecord> found;
    // Also called after searches that matched nothing and left no YEW.FND, so a missing list has
    // to read as zero records with no error.
    EXPECT_EQ(library::ReadFoundRecords(rig_.machine().files, found), 0);
    std::vector<std::string> subjects;
    // Gives strings such as "MIXED:KEYS", so one comparison covers the packet, the record and the
    // order. The blanks that pad both fields in the file must be gone by now.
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
  // SORTING stands between the two matches, so the list has to leave out a record from the middle
  // of the index and not just copy a run from its start.
  Add(rig_, "ALPHA", PacketKind::Collection, {.subject = "MOUSE DRIVER"});
  Add(rig_, "ALPHA", PacketKind::Collection, {.subject = "SORTING"});
  Add(rig_, "ALPHA", PacketKind::Collection, {.subject = "MOUSE MENU"});
  Add(rig_, "ZETA", PacketKind::Collection, {.subject = "A MOUSE"});
  // A record as an installed archive writes it, position with a leading blank, and a mark.
  std::string zeta = rig_.ReadFile("ZETA.IDX");
  // Byte 0 is the mark and the next ten bytes are the position field. The list is later compared
  // with these exact bytes, so a search that decoded the record and encoded it again could fail
  // here even with the right values.
  zeta[0] = '\xFB';
  zeta.replace(1, 10, " 1        ");
  rig_.WriteFile("ZETA.IDX", zeta);

  // The names go in padded to eight characters, as they stand in the list; the progress calls are
  // expected to get them without the blanks.
  const SearchResult result = Run({"ALPHA   ", "ZETA    "}, Subject("MOUSE"));
  EXPECT_EQ(result.matches, 3);
  EXPECT_EQ(result.error, 0);
  const std::string alpha = rig_.ReadFile("ALPHA.IDX");
  // An entry is the 8-byte packet name and the 78-byte index record, 86 bytes in all. In ALPHA the
  // matches are the first and third records, at offsets 0 and 2 * 78 = 156.
  EXPECT_EQ(rig_.ReadFile("YEW.FND"), "ALPHA   " + alpha.substr(0, 78) + "ALPHA   " +
                                          alpha.substr(156, 78) + "ZETA    " + zeta);
  EXPECT_EQ(progress_.packets, (std::vector<std::string>{"ALPHA", "ZETA"}));
  // The counter runs on across packets: 1 and 2 come from ALPHA, 3 from ZETA.
  EXPECT_EQ(progress_.counts, (std::vector<int>{1, 2, 3}));
}

TEST_F(PacketSearchTest, CriteriaMustAllHold) {
  Add(rig_, "MIXED", PacketKind::Custom,
      {.subject = "Mouse in mixed case", .author = "Anne Weber"});
  Add(rig_, "MIXED", PacketKind::Custom, {.subject = "MOUSE", .author = "BOB", .codeOf = "PDS"});
  Add(rig_, "MIXED", PacketKind::Custom,
      {.subject = "KEYS",
       .author = "anne weber",
       .codeOf = "qbasic",
       .lines = {"' Reads the keys", "K$ = INKEY$"}});

  struct Case {
    const char* what;
    SearchCriteria criteria;
    std::vector<std::string> found;
  };
  // The three snippets differ so that each field can tell them apart: "qb" without case finds QB45
  // and qbasic but not PDS, and with case only qbasic. With nothing asked the search finds
  // nothing, not every record.
  const std::vector<Case> cases = {
      {"a record's subject in mixed case",
       Subject("MOUSE"),
       {"MIXED:Mouse in mixed case", "MIXED:MOUSE"}},
      {"subject and author",
       {.subjectText = "MOUSE", .authorText = "Anne"},
       {"MIXED:Mouse in mixed case"}},
      {"author not case-sensitive",
       {.authorText = "ANNE WEBER"},
       {"MIXED:Mouse in mixed case", "MIXED:KEYS"}},
      {"author case-sensitive",
       {.authorText = "anne", .authorCaseSensitive = true},
       {"MIXED:KEYS"}},
      {"code of not case-sensitive",
       {.codeOfText = "qb"},
       {"MIXED:Mouse in mixed case", "MIXED:KEYS"}},
      {"code of case-sensitive", {.codeOfText = "qb", .codeOfCaseSensitive = true}, {"MIXED:KEYS"}},
      {"body and author", {.authorText = "weber", .bodyText = "inkey$"}, {"MIXED:KEYS"}},
      {"body case-sensitive", {.bodyText = "inkey$", .bodyCaseSensitive = true}, {}},
      {"nothing asked", {}, {}},
  };
  for (const Case& c : cases) {
    const SearchResult result = Run({"MIXED"}, c.criteria, PacketKind::Custom);
    EXPECT_EQ(FoundSubjects(), c.found) << c.what;
    EXPECT_EQ(result.matches, static_cast<int>(c.found.size())) << c.what;
    // The cases share one directory, so a case without matches must also remove the list of the
    // case before it: "body and author" makes one, and "body case-sensitive" right after it must
    // leave none.
    EXPECT_EQ(rig_.Exists("YEW.FND"), !c.found.empty()) << c.what;
  }
}

TEST_F(PacketSearchTest, ShortTextIsSearchedOnlyWithinItself) {
  Add(rig_, "PROGS", PacketKind::Collection, {.subject = "FIRST", .lines = {"CLS"}});
  Add(rig_, "PROGS", PacketKind::Collection, {.subject = "SECOND", .lines = {"SCREEN 12"}});
  // & binds tighter than |, so this asks for CLS and SCREEN together, or for SCREEN 12. FIRST has
  // only CLS, and the SCREEN of the snippet behind it must not count for it. SECOND matches by the
  // right-hand side; if | were taken first, it would fail for want of CLS.
  Run({"PROGS"}, Body("CLS&SCREEN|SCREEN 12"));
  EXPECT_EQ(FoundSubjects(), (std::vector<std::string>{"PROGS:SECOND"}));
  // A whole word at the end of a snippet's text: the terminator byte 227 follows it, and
  // the next snippet's header after that.
  Run({"PROGS"}, Body(" 12 "));
  // The text ends in "12" with a blank before it and none after, so the trailing blank of the term
  // has nothing to match. Neither the terminator nor the header behind it may pass for one.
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
    // Only the indexes are written. A search by subject alone must get its matches from them
    // without a packet file.
    rig_.WriteFile(std::string(base) + ".IDX", index);
  }
  const SearchResult result = Run({"ONE", "TWO"}, Subject("SUBJECT"));
  EXPECT_EQ(result.matches, 999);
  const std::string found = rig_.ReadFile("YEW.FND");
  // An ASSERT, because substr below throws if the list is shorter than its offset.
  ASSERT_EQ(found.size(), 999u * 86);
  // ONE fills 600 entries and leaves 399 for TWO, so the last entry, number 998 from 0, is the
  // record at offset 398 * 78 of TWO's index.
  EXPECT_EQ(found.substr(998 * 86, 86), "TWO     " + rig_.ReadFile("TWO.IDX").substr(398 * 78, 78));
  EXPECT_EQ(progress_.counts.back(), 999);
  EXPECT_EQ(progress_.asked, 1);  // the search ended inside the second packet
}

TEST_F(PacketSearchTest, EscBetweenPacketsKeepsWhatWasFound) {
  for (const char* base : {"ONE", "TWO", "THREE"}) Add(rig_, base, PacketKind::Collection, {});
  // The question after ONE is answered no and the one after TWO yes, so THREE is not searched and
  // the two matches already written stay in the list.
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
  // Copies the one good record and changes only its position and subject, so whatever the search
  // does differently comes from the position.
  auto recordAt = [&](int64_t position, const char* subject) {
    SnippetIndexRecord r = SnippetIndexRecord::Decode(good);
    r.position = position;
    r.subject = subject;
    return r.Encode();
  };
  // A snippet whose byte count is smaller than its line count, and one whose text would run
  // far past the end of the packet.
  std::string packet = rig_.ReadFile("BAD.YEW");
  // Both damaged headers start from the good snippet's header and keep its QB45. That is why the
  // second search below, by code, still finds SHORT and LONG.
  SnippetHeader header = SnippetHeader::Decode(packet);
  header.byteCount = 0;
  header.lineCount = 5;
  const std::string shortHeader = header.Encode();
  header.byteCount = 999999999;
  header.lineCount = 1;
  const std::string longHeader = header.Encode();
  // Positions count from 1, so the first byte added behind the packet is packetSize + 1. The 7 in
  // the next line is "NEEDLE" and its terminator.
  const int64_t shortAt = packetSize + 1;
  const int64_t longAt = shortAt + static_cast<int64_t>(shortHeader.size()) + 7;
  // SHORT is followed by the very word looked for, but its counts leave no text to search, so it
  // must not match. LONG has its NEEDLE behind a terminator: it is found because the text is taken
  // by byte count, cut off at the end of the packet.
  packet += shortHeader + "NEEDLE\xE3" + longHeader + "NO PIN\xE3 NEEDLE";
  rig_.WriteFile("BAD.YEW", packet);
  // Position 0, a position past the end, and one with just four bytes left, too few for a header,
  // must match neither search. The record cut to 50 of its 78 bytes has to come last, or the
  // records after it would no longer start on a multiple of 78.
  rig_.WriteFile("BAD.IDX", good + recordAt(0, "AT ZERO") +
                                recordAt(static_cast<int64_t>(packet.size()) + 10, "PAST END") +
                                recordAt(static_cast<int64_t>(packet.size()) - 3, "NO HEADER") +
                                recordAt(shortAt, "SHORT") + recordAt(longAt, "LONG") +
                                recordAt(1, "CUT").substr(0, 50));

  Run({"BAD"}, Body("NEEDLE"));
  // The cut record keeps its position (the first snippet) in its first 50 bytes.
  EXPECT_EQ(FoundSubjects(), (std::vector<std::string>{"BAD:GOOD", "BAD:LONG", "BAD:CUT"}));
  // Damaged records are passed over quietly: they are not file errors, and the trap must not hear
  // of them.
  EXPECT_EQ(rig_.state().errorCode, 0);
  Run({"BAD"}, {.codeOfText = "QB"});
  EXPECT_EQ(FoundSubjects(),
            (std::vector<std::string>{"BAD:GOOD", "BAD:SHORT", "BAD:LONG", "BAD:CUT"}));
}

// A body text longer than the packet's buffer is still looked for whole.
TEST_F(PacketSearchTest, ATermLongerThanTheReadBufferIsFound) {
  // 300 * 1024 letters and NEEDLE make 307206 bytes.
  const std::string term = std::string(300 * 1024, 'A') + "NEEDLE";
  Add(rig_, "LONG", PacketKind::Collection, {.lines = {"CLS", "X" + term + "X"}});
  // One A short of the term and otherwise the same. A search that compared only the tail of the
  // term, or a buffer's worth of it, would find this snippet too.
  Add(rig_, "LONG", PacketKind::Collection, {.subject = "NOT", .lines = {term.substr(1)}});
  Run({"LONG"}, Body(term, true));
  EXPECT_EQ(FoundSubjects(), (std::vector<std::string>{"LONG:A SNIPPET"}));
}

TEST_F(PacketSearchTest, AStaleFoundListIsReplaced) {
  Add(rig_, "PROGS", PacketKind::Collection, {});
  // Five entries' worth of filler, 430 bytes. One match must leave exactly 86, so the old list has
  // to be cut off and not just written over from the start. With no match the file must go
  // altogether.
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
  // The injector is asked about each file operation: a number other than 0 makes that operation
  // fail with it, and 0 lets it go ahead.
  rig_.machine().files.SetFaultInjector([](platform::FileOp op, std::string_view name) {
    return op == platform::FileOp::Open && name == "YEW.FND" ? 70 : 0;
  });
  const SearchResult result = Run({"PROGS"}, Subject("SNIPPET"));
  EXPECT_EQ(result.error, 70);
  EXPECT_EQ(result.matches, 0);
  EXPECT_EQ(rig_.state().errorCode, 70);
  // No packet was even started, so the list has to be opened before the first packet is announced.
  EXPECT_TRUE(progress_.packets.empty());
  EXPECT_FALSE(rig_.Exists("YEW.FND"));
  EXPECT_EQ(rig_.ReadFile("PROGS.YEW"), packet);
}

TEST_F(PacketSearchTest, AReadOnlyDirectory) {
  Add(rig_, "PROGS", PacketKind::Collection, {});
  fs::permissions(rig_.directory(), fs::perms(0555));
  // Some users, root among them, may write in spite of the permission bits. Trying to make a file
  // shows whether they count for this user.
  const bool enforced = !std::ofstream(rig_.Path("PROBE")).is_open();
  SearchResult result;
  if (enforced) result = Run({"PROGS"}, Subject("SNIPPET"));
  // The permissions go back before GTEST_SKIP returns and before anything is checked, so the
  // directory does not stay read-only whichever way the test ends.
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
    // The && chain counts only writes to YEW.FND, and the second one fails. The test therefore
    // relies on two matches taking at least two writes; a search that saved both in one write
    // would never meet the fault.
    return op == platform::FileOp::Write && name == "YEW.FND" && ++writes == 2 ? 61 : 0;
  });
  const SearchResult result = Run({"PROGS"}, Subject("SNIPPET"));
  EXPECT_EQ(result.error, 61);
  // Unlike a stop by Esc, a failed write keeps nothing: the match already written is dropped from
  // the count and the list is deleted.
  EXPECT_EQ(result.matches, 0);
  EXPECT_FALSE(rig_.Exists("YEW.FND"));
}

TEST_F(PacketSearchTest, ManyPacketsAndEmptyOrMissingIndexes) {
  std::vector<std::string> packets;
  for (int i = 0; i < 300; ++i) {
    const std::string base = "P" + std::to_string(i);
    packets.push_back(base);
    // By the remainder of i a third of the names have no files, a third an empty index and a third
    // one snippet. That makes 100 matches, from P2 to P299, while all 300 packets are still
    // announced.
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
  // Looking for a file must not make it, neither the index nor the packet file.
  EXPECT_FALSE(rig_.Exists("P0.IDX"));
  EXPECT_FALSE(rig_.Exists("P0.YEW"));
  EXPECT_FALSE(rig_.Exists("P1.YEW"));
  EXPECT_EQ(rig_.state().errorCode, 0);
}

// Records whose subject holds "HIT" where `hit(i)` says so, written straight into an index.
std::string IndexOf(int records, const std::function<bool(int)>& hit) {
  // Records are numbered from 1, for `hit` as well as in the position. "MISS" does not contain
  // "HIT", so Subject("HIT") picks exactly the records chosen. No packet file goes with the index,
  // so only a search that needs none can match here.
  std::string index;
  for (int i = 1; i <= records; ++i) {
    SnippetIndexRecord record;
    record.position = i;
    record.subject = (hit(i) ? "HIT " : "MISS ") + std::to_string(i);
    index += record.Encode();
  }
  return index;
}

// The found list as one thread makes it: every hit in packet order, then index order, cut at
// the 999th.
TEST_F(PacketSearchTest, ThreadsKeepPacketOrderAndCutAtExactlyTheSameRecord) {
  // Packets of 1 to 120 records, hits thinning out towards the end, so that the later packets
  // (which workers finish first when they run ahead) would fill the list differently.
  std::vector<std::string> packets;
  std::string expected;
  int hits = 0;
  int cutPacket = -1;
  for (int p = 0; p < 60; ++p) {
    const std::string base = "P" + std::to_string(p);
    packets.push_back(base);
    const int records = 1 + (p * 37) % 120;
    // Packet 1, for example, has 38 records with every odd one a hit, 19 in all, and packet 2 has
    // 75 with one hit in three, 25 in all.
    const auto hit = [p](int i) { return (i + p) % (1 + p % 5) == 0; };
    const std::string index = IndexOf(records, hit);
    rig_.WriteFile(base + ".IDX", index);
    for (int i = 1; i <= records && hits < 999; ++i) {
      if (!hit(i)) continue;
      expected += library::EncodeText(base, 8) + index.substr((i - 1) * 78u, 78);
      // Packets 0 to 39 hold 983 hits, so the 999th is the 16th record of packet 40, where every
      // record is a hit.
      if (++hits == 999) cutPacket = p;
    }
  }
  // Guards the test's own data: with the cut too near either end, there would be few packets
  // before it to keep in order or few behind it for workers to have searched in vain.
  ASSERT_GT(cutPacket, 10);
  ASSERT_LT(cutPacket, 50);
  for (const int workers : {0, 1, 3, 8}) {
    progress_ = Recorder();
    const SearchResult result = Run(packets, Subject("HIT"), Collection, workers);
    EXPECT_EQ(result.matches, 999) << workers;
    EXPECT_EQ(rig_.ReadFile("YEW.FND"), expected) << workers;
    // The packets started up to the one the list filled in, the counter each time, and the
    // question between packets before it.
    EXPECT_EQ(progress_.packets.size(), static_cast<std::size_t>(cutPacket + 1)) << workers;
    EXPECT_EQ(progress_.counts.size(), 999u) << workers;
    EXPECT_EQ(progress_.counts.back(), 999) << workers;
    // Questions fall only between packets, so with the cut in packet 40 there are 41 packets
    // started and 40 questions. Packets that workers searched beyond the cut must not show in any
    // of these numbers.
    EXPECT_EQ(progress_.asked, cutPacket) << workers;
  }
}

TEST_F(PacketSearchTest, EscBetweenPacketsStopsWorkersAndKeepsWhatWasFound) {
  std::vector<std::string> packets;
  for (int p = 0; p < 40; ++p) {
    packets.push_back("P" + std::to_string(p));
    rig_.WriteFile(packets.back() + ".IDX", IndexOf(3, [](int) { return true; }));
  }
  for (const int workers : {0, 4}) {
    progress_ = Recorder();
    // The seventh question comes after P6, so seven packets of three hits each are kept, 21
    // entries. Workers may be further on by then, but what they found must not get into the list.
    progress_.stopAfter = 7;
    const SearchResult result = Run(packets, Subject("HIT"), Collection, workers);
    EXPECT_TRUE(result.stopped) << workers;
    EXPECT_EQ(result.matches, 21) << workers;
    EXPECT_EQ(rig_.ReadFile("YEW.FND").size(), 21u * 86) << workers;
    EXPECT_EQ(progress_.packets.size(), 7u) << workers;
    EXPECT_EQ(progress_.packets.back(), "P6") << workers;
  }
}

// A packet whose index or packet file cannot be opened or read adds nothing of what it could
// not read; the other packets are searched whole, the error trap hears of the failure, and the
// search itself has no error.
TEST_F(PacketSearchTest, AFileThatCannotBeReadEndsOnlyItsPacket) {
  std::vector<std::string> packets;
  for (int p = 0; p < 12; ++p) {
    packets.push_back("P" + std::to_string(p));
    Add(rig_, packets.back(), Collection, {.lines = {"PRINT NEEDLE"}});
    Add(rig_, packets.back(), Collection, {.subject = "SECOND", .lines = {"NEEDLE"}});
  }
  struct Case {
    const char* what;
    platform::FileOp op;
    const char* file;
  };
  const std::vector<Case> cases = {
      {"an index that cannot be read", platform::FileOp::Read, "P4.IDX"},
      {"an index that cannot be opened", platform::FileOp::Open, "P4.IDX"},
      {"a packet file that cannot be read", platform::FileOp::Read, "P4.YEW"},
      {"a packet file that cannot be opened", platform::FileOp::Open, "P4.YEW"},
  };
  for (const Case& c : cases) {
    for (const int workers : {0, 3}) {
      // The fault hits one kind of operation on one of P4's two files, so each case shows what
      // that step alone does to the search.
      rig_.machine().files.SetFaultInjector([&c](platform::FileOp op, std::string_view name) {
        return op == c.op && name == c.file ? 57 : 0;
      });
      // The code of the round before would still be there and make the check for 57 pass without a
      // new report.
      rig_.state().errorCode = 0;
      progress_ = Recorder();
      const SearchResult result = Run(packets, Body("NEEDLE"), Collection, workers);
      rig_.machine().files.SetFaultInjector(nullptr);
      EXPECT_EQ(result.error, 0) << c.what << ", " << workers;
      // Twelve packets with two matches each give 24, less the two of P4.
      EXPECT_EQ(result.matches, 22) << c.what << ", " << workers;
      const std::vector<std::string> found = FoundSubjects();
      EXPECT_EQ(std::count_if(found.begin(), found.end(),
                              [](const std::string& f) { return f.starts_with("P4:"); }),
                0)
          << c.what << ", " << workers;
      // P11 is the last packet, so the search went on to the end after P4 failed.
      EXPECT_EQ(found.back(), "P11:SECOND") << c.what << ", " << workers;
      EXPECT_EQ(rig_.state().errorCode, 57) << c.what << ", " << workers;
      EXPECT_EQ(progress_.packets.size(), 12u) << c.what << ", " << workers;
    }
  }
}

// Libraries of several shapes and the criteria that read them differently: the search on
// worker threads makes the found list, the result and the progress that one thread makes.
TEST_F(PacketSearchTest, ThreadsFindWhatOneThreadFinds) {
  struct Library {
    const char* what;
    std::function<std::vector<std::string>(Rig&)> build;
  };
  const std::vector<Library> libraries = {
      {"many small packets, some without files or with empty indexes",
       [](Rig& rig) {
         std::vector<std::string> packets;
         for (int p = 0; p < 90; ++p) {
           packets.push_back("S" + std::to_string(p));
           // Ten of the ninety packets have no files and ten an empty index. The other seventy
           // hold one to four snippets each, so workers finish them at uneven times.
           if (p % 9 == 0) continue;
           if (p % 9 == 1) {
             rig.WriteFile(packets.back() + ".IDX", "");
             continue;
           }
           for (int i = 0; i < 1 + p % 4; ++i) {
             Add(rig, packets.back(), Collection,
                 {.subject = i % 2 == 0 ? "MOUSE DRIVER" : "SORT",
                  .author = p % 3 == 0 ? "Anne Weber" : "Bob",
                  .codeOf = p % 2 == 0 ? "QB45" : "PDS",
                  .lines = {"CLS", p % 5 == 0 ? "PRINT NEEDLE" : "PRINT HAY", "END"}});
           }
         }
         return packets;
       }},
      {"a few packets of long texts that refill the buffer",
       [](Rig& rig) {
         std::vector<std::string> packets;
         for (int p = 0; p < 6; ++p) {
           packets.push_back("L" + std::to_string(p));
           for (int i = 0; i < 3; ++i) {
             // 9000 lines of 27 characters make some 243000 characters a snippet. NEEDLE goes into
             // every other one, at line index 1000 * (p + i) + 5: 5, 2005, 4005 or 6005, so it
             // turns up at different depths of the text.
             std::vector<std::string> lines(9000, "PRINT \"HAY AND MORE HAY\"; X");
             if ((p + i) % 2 == 0) lines[1000 * (p + i) + 5] = "PRINT NEEDLE";
             Add(rig, packets.back(), Collection,
                 {.subject = "MOUSE LONG", .author = "Anne Weber", .lines = lines});
           }
         }
         return packets;
       }},
      {"more matches than the found list holds",
       [](Rig& rig) {
         std::vector<std::string> packets;
         for (int p = 0; p < 25; ++p) {
           packets.push_back("M" + std::to_string(p));
           // In packets whose number divides by 3 every record is a hit, and those nine alone hold
           // 1116, more than the 999 the list takes. In the others one record in three is a miss.
           rig.WriteFile(packets.back() + ".IDX",
                         IndexOf(40 + p * 7, [p](int i) { return (i * p) % 3 != 1; }));
         }
         return packets;
       }},
  };
  // Every criterion runs on every library, so some pairs find nothing, such as HIT among the small
  // packets, and the missing list is compared as well. SORT stands only in subjects, never in a
  // text, so in the third entry only NEEDLE can match.
  const std::vector<SearchCriteria> criteria = {Body("NEEDLE"),
                                                Body("needle", true),
                                                Body("NEEDLE|CLS&SORT"),
                                                Subject("MOUSE"),
                                                Subject("HIT"),
                                                {.authorText = "anne", .codeOfText = "QB"},
                                                {.subjectText = "MOUSE", .bodyText = "HAY&NEEDLE"}};
  for (const Library& library : libraries) {
    // Each library gets a directory of its own, and its rig needs its own trap, as the fixture's
    // is installed for rig_ alone.
    Rig rig;
    InstallErrorTrap(rig.machine(), rig.state());
    const std::vector<std::string> packets = library.build(rig);
    for (std::size_t c = 0; c < criteria.size(); ++c) {
      std::string alone;
      SearchResult one;
      Recorder oneProgress;
      // 0 has to stay first: that run fills the list, result and progress the others are held
      // against, and skips the comparison itself.
      for (const int workers : {0, 1, 2, 5}) {
        Recorder progress;
        const SearchResult result =
            SearchPacketFiles(rig.machine().files, Collection, packets, criteria[c], progress,
                              library::kFoundListName, workers);
        const std::string found = rig.Exists("YEW.FND") ? rig.ReadFile("YEW.FND") : "";
        if (workers == 0) {
          alone = found;
          one = result;
          oneProgress = progress;
          continue;
        }
        const std::string what = std::string(library.what) + ", criteria " + std::to_string(c) +
                                 ", " + std::to_string(workers) + " workers";
        EXPECT_EQ(found, alone) << what;
        EXPECT_EQ(result.matches, one.matches) << what;
        EXPECT_EQ(result.error, one.error) << what;
        EXPECT_EQ(progress.packets, oneProgress.packets) << what;
        EXPECT_EQ(progress.counts, oneProgress.counts) << what;
        EXPECT_EQ(progress.asked, oneProgress.asked) << what;
      }
    }
    // Checked once after all 28 runs on a library: the packets without files must not have been
    // reported as errors, with workers or without.
    EXPECT_EQ(rig.state().errorCode, 0) << library.what;
  }
}

}  // namespace
}  // namespace quill::search

// A large library on the virtual host: a folder of hundreds of packets and a packet of
// thousands of snippets, every one of them reachable on the screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "library/folder_scan.h"
#include "library/packet_files.h"
#include "library/topics.h"
#include "maintenance/move_delete.h"
#include "screens/main_screen.h"
#include "screens/packet_directory.h"
#include "screens/snippet_list.h"
#include "startup/startup.h"
#include "support/rig.h"
#include "text/glyphs.h"
#include "ui/draw.h"
#include "ui/input.h"

namespace quill {
namespace {

using library::SnippetIndexRecord;
using test::Rig;

// ---- The directory: 600 packets in BASICS --------------------------------------------------

constexpr int kListTopRow = 8;
constexpr int kListBottomRow = 18;  // last - 7 on 25 rows
constexpr int kStatusRow = 21;
constexpr uint8_t kBar = 0x4F;

// 150 packets A001..A150, then 450 packets B001..B450; packet k has k % 7 snippets.
struct LargeFolder {
  std::vector<std::string> names;
  int totalSnippets = 0;
};

LargeFolder MakeLargeFolder(Rig& rig) {
  LargeFolder folder;
  for (int k = 1; k <= 600; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, k <= 150 ? "A%03d" : "B%03d", k <= 150 ? k : k - 150);
    folder.names.emplace_back(name);
    rig.WriteFile(std::string(name) + ".YEW", "");
    const int snippets = k % 7;
    if (snippets > 0) {
      const std::size_t bytes = SnippetIndexRecord::kSize * static_cast<std::size_t>(snippets);
      rig.WriteFile(std::string(name) + ".IDX", std::string(bytes, ' '));
    }
    folder.totalSnippets += snippets;
  }
  return folder;
}

void StartProgram(Rig& rig) {
  rig.Start([&rig] { RunProgram(rig.machine(), rig.state(), ""); });
  rig.Advance(3.0);  // the opening animation
  ASSERT_TRUE(rig.Running()) << rig.failure();
}

std::string NameOnRow(Rig& rig, int row) { return rig.Text(row, 10, 8); }

int BarRow(Rig& rig) {
  for (int r = kListTopRow; r <= kListBottomRow; ++r) {
    if (rig.Attr(r, 9) == kBar) return r;
  }
  return 0;
}

TEST(LargeFolder, SixHundredPacketsAreListedAndReachable) {
  Rig rig;
  const LargeFolder folder = MakeLargeFolder(rig);
  StartProgram(rig);
  const FolderList& basics = rig.state().folders.basics;
  ASSERT_EQ(basics.count, 600);
  for (int i = 1; i <= 600; ++i) {
    ASSERT_EQ(basics.names[i], folder.names[static_cast<std::size_t>(i - 1)]) << i;
  }
  // The opening animation drew the first page.
  EXPECT_EQ(NameOnRow(rig, kListTopRow), "A001    ");
  EXPECT_EQ(NameOnRow(rig, kListBottomRow), "A011    ");

  // End: the last packet on the last row, the ten before it above.
  rig.Key("End");
  EXPECT_EQ(BarRow(rig), kListBottomRow);
  EXPECT_EQ(NameOnRow(rig, kListBottomRow), "B450    ");
  EXPECT_EQ(NameOnRow(rig, kListTopRow), "B440    ");
  EXPECT_EQ(rig.state().currentPacket, "B450    ");
  rig.Key("Down");  // nothing past the last
  EXPECT_EQ(rig.state().currentPacket, "B450    ");
  rig.Key("PgUp");
  EXPECT_EQ(NameOnRow(rig, kListTopRow), "B429    ");
  EXPECT_EQ(rig.state().currentPacket, "B439    ");

  // Enter opens the packet it shows; the snippet list names its index.
  rig.Key("Enter");
  EXPECT_EQ(rig.Text(4, 35, 8), "B439.IDX");
  rig.Key("Esc");
  EXPECT_EQ(rig.state().currentPacket, "B439    ");
}

// Start-up reads the folder's names only: no packet or index is opened until the user opens
// one.
TEST(LargeFolder, StartUpOpensNoPacketAndNoIndex) {
  Rig rig;
  MakeLargeFolder(rig);
  std::vector<std::string> opened;
  rig.machine().files.SetFaultInjector([&opened](platform::FileOp op, std::string_view name) {
    if (op == platform::FileOp::Open) opened.emplace_back(name);
    return 0;
  });
  StartProgram(rig);
  const auto packetFiles = [&opened] {
    std::vector<std::string> packets;
    for (const std::string& name : opened) {
      const std::string extension = name.size() > 4 ? name.substr(name.size() - 4) : "";
      for (const char* kind : {".YEW", ".IDX", ".CST", ".CDX", ".TUT", ".TDX"}) {
        if (extension == kind) packets.push_back(name);
      }
    }
    return packets;
  };
  EXPECT_EQ(packetFiles(), std::vector<std::string>{});
  rig.Keys({"End", "Enter"});
  EXPECT_EQ(packetFiles(), std::vector<std::string>{"B450.IDX"});
}

TEST(LargeFolder, LetterJumpsIntoTheSecondHundred) {
  Rig rig;
  MakeLargeFolder(rig);
  StartProgram(rig);
  // B's first packet is entry 151: drawn on the first row with the packets after it.
  rig.Key("B");
  EXPECT_EQ(rig.state().currentPacket, "B001    ");
  EXPECT_EQ(BarRow(rig), kListTopRow);
  EXPECT_EQ(NameOnRow(rig, kListTopRow), "B001    ");
  EXPECT_EQ(NameOnRow(rig, kListBottomRow), "B011    ");
  // The next B is on the screen: the bar moves to it.
  rig.Key("B");
  EXPECT_EQ(rig.state().currentPacket, "B002    ");
  EXPECT_EQ(BarRow(rig), kListTopRow + 1);
  // From the last packet the search starts again at the first.
  rig.Keys({"End", "A"});
  EXPECT_EQ(rig.state().currentPacket, "A001    ");
  rig.Keys({"End", "B"});
  EXPECT_EQ(rig.state().currentPacket, "B001    ");
}

TEST(LargeFolder, TotalsCountEveryPacketsSnippets) {
  Rig rig;
  const LargeFolder folder = MakeLargeFolder(rig);
  StartProgram(rig);
  rig.Key("End");
  rig.Key("F4");
  const std::string status = rig.RowText(kStatusRow);
  EXPECT_NE(status.find("Total # of snippets: " + std::to_string(folder.totalSnippets) + " "),
            std::string::npos)
      << status;
  // B450 is packet 600: 600 % 7 = 5 snippets.
  EXPECT_NE(status.find("Number of snippets for B450 is: 5 "), std::string::npos) << status;
}

// The total takes each packet's index by its DOS name, whatever the letter case on disk; a
// packet without an index adds nothing, a directory of that name neither.
TEST(LargeFolder, TotalsFindEachIndexWhateverItsCase) {
  Rig rig;
  rig.WriteFile("ai.idx", std::string(2 * SnippetIndexRecord::kSize, ' '));
  rig.WriteFile("Dos.Idx", std::string(3 * SnippetIndexRecord::kSize, ' '));
  rig.WriteFile("ZEBRA.CDX", std::string(5 * SnippetIndexRecord::kSize, ' '));
  std::filesystem::create_directory(rig.Path("NONE.IDX"));
  NameList names;
  for (const char* name : {"AI", "DOS", "NONE", "ZEBRA"}) names.Add(name);
  EXPECT_EQ(CountFolderSnippets(rig.console(), names, 4, PacketKind::Collection), 5);
  EXPECT_EQ(CountFolderSnippets(rig.console(), names, 4, PacketKind::Custom), 5);
  EXPECT_EQ(CountFolderSnippets(rig.console(), names, 2, PacketKind::Collection), 5);
  EXPECT_EQ(CountFolderSnippets(rig.console(), names, 1, PacketKind::Collection), 2);
}

// A move into a new packet and the removal of a packet's last snippet scan the folder again:
// the list follows the files past any count.
TEST(LargeFolder, MoveIntoANewPacketAndRemovingAPacketRescanEveryName) {
  Rig rig;
  FillTopicNames(rig.state());
  rig.state().folderOpen[Folder::Basics] = true;
  for (int k = 1; k <= 120; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "P%03d.YEW", k);
    rig.WriteFile(name, "");
  }
  library::SnippetHeader header;
  header.subject = "ONE";
  header.author = "AN AUTHOR";
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(library::AppendSnippet(rig.machine().files, "AI", PacketKind::Collection, header,
                                     {"PRINT 1"}, false),
              0);
  }
  library::ScanPacketFolders(rig.machine().files, rig.state());
  ASSERT_EQ(rig.state().folders.basics.count, 121);

  maintenance::RemovalOutcome outcome =
      maintenance::MoveSnippet(rig.console(), "AI", PacketKind::Collection, 1, 2, "ZZNEW");
  ASSERT_TRUE(outcome.targetCreated);
  const FolderList& basics = rig.state().folders.basics;
  EXPECT_EQ(basics.count, 122);
  EXPECT_EQ(basics.names[1], "AI");
  EXPECT_EQ(basics.names[122], "ZZNEW");
  EXPECT_EQ(rig.state().packetTopic[1], 2);
  EXPECT_EQ(rig.state().packetTopic[122], 32);

  outcome = maintenance::DeleteSnippet(rig.console(), "ZZNEW", PacketKind::Collection, 1, 1);
  ASSERT_TRUE(outcome.packetGone);
  EXPECT_EQ(basics.count, 121);
  EXPECT_EQ(basics.names[121], "P120");
  EXPECT_EQ(basics.names[122], "");
}

// ---- The snippet list: 5,000 records in one index --------------------------------------------

constexpr int kFirstRow = 6;  // entry rows on 25 rows
constexpr int kLastRow = 17;
constexpr int kRecords = 5000;

// Subjects are all different, authors and line counts repeat, so that ties occur; every
// seventh snippet is new.
std::vector<SnippetIndexRecord> LargeIndex() {
  std::vector<SnippetIndexRecord> records;
  for (int i = 1; i <= kRecords; ++i) {
    SnippetIndexRecord r;
    char subject[32];
    std::snprintf(subject, sizeof subject, "SUBJECT %05d", (i * 7919) % 100003);
    r.subject = subject;
    r.author = (i % 2 == 0 ? "author " : "Author ") + std::to_string((i * 31) % 97);
    r.lineCount = (i * 613) % 2000;
    r.position = 1 + static_cast<int64_t>(i - 1) * 300;
    r.mark = i % 7 == 0 ? glyph::kCheckMark : ' ';
    records.push_back(r);
  }
  return records;
}

// A row of the list as the screen shows it.
struct ShownRow {
  int number = 0;
  std::string subject;
  std::string author;
  int lines = 0;
};

class LargeList {
 public:
  LargeList() {
    ProgramState& s = rig_.state();
    ui::ApplyColourScheme(s, 1);
    s.xmsIndexHandle = rig_.machine().xms.Allocate(86);
    s.sweep.row = 2;
    s.sweep.column = 1;
    s.sweep.step = 1;
    handOver.packetName = "BIG     ";
    std::string bytes;
    for (const SnippetIndexRecord& r : LargeIndex()) bytes += r.Encode();
    rig_.WriteFile("BIG.IDX", bytes);
  }

  Rig& rig() { return rig_; }

  void Call(ListExit exit, Navigate navigate = Navigate::Stay) {
    handOver.exit = exit;
    handOver.navigate = navigate;
    rig_.Start([this] {
      if (handOver.exit != ListExit::EntryChosen) {
        DrawTitle(rig_.console());
        ui::CopyPage(rig_.console(), 0, 2);
      }
      SnippetListScreen(rig_.console(), handOver);
    });
    ASSERT_EQ(rig_.failure(), "");
  }

  // The number column takes as many digits as the largest number shown has, three at least;
  // the subject and author follow it (the author giving up cells), the line count stays.
  int NumberWidth() const {
    return std::max(3, static_cast<int>(std::to_string(handOver.entryCount).size()));
  }
  int SubjectColumn() const { return 4 + NumberWidth() + 3; }

  ShownRow Row(int row) {
    ShownRow shown;
    shown.number = std::stoi(rig_.Text(row, 4, NumberWidth()));
    shown.subject = Trimmed(rig_.Text(row, SubjectColumn(), 31));
    shown.author = Trimmed(rig_.Text(row, SubjectColumn() + 32, 31 - (NumberWidth() - 3)));
    shown.lines = std::stoi(rig_.Text(row, 74, 4));
    return shown;
  }

  // Every entry of the list, read off the screen page by page from Home.
  std::vector<ShownRow> AllRows() {
    std::map<int, ShownRow> byNumber;
    rig_.Key("Home");
    for (int page = 0; page <= kRecords; ++page) {
      for (int r = kFirstRow; r <= kLastRow; ++r) {
        if (rig_.Text(r, 4, 4) == "    ") continue;
        const ShownRow shown = Row(r);
        byNumber[shown.number] = shown;
      }
      if (byNumber.size() >= static_cast<std::size_t>(handOver.entryCount)) break;
      rig_.Key("PgDn");
    }
    std::vector<ShownRow> rows;
    for (const auto& [number, shown] : byNumber) rows.push_back(shown);
    return rows;
  }

  ListHandOver handOver;

 private:
  static std::string Trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  Rig rig_;
};

std::string LowerCase(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

TEST(LargeList, FiveThousandRecordsAreListedAndEndShowsTheLast) {
  LargeList list;
  list.Call(ListExit::Closed);
  Rig& rig = list.rig();
  ASSERT_TRUE(rig.Running());
  EXPECT_EQ(list.handOver.entryCount, kRecords);

  const std::vector<SnippetIndexRecord> records = LargeIndex();
  const std::vector<ShownRow> rows = list.AllRows();
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRecords));
  for (std::size_t at = 0; at < rows.size(); ++at) {
    ASSERT_EQ(rows[at].number, static_cast<int>(at) + 1);
    ASSERT_EQ(rows[at].subject, records[at].subject);
  }

  rig.Key("End");
  EXPECT_EQ(list.handOver.currentEntry, kRecords);
  EXPECT_EQ(list.handOver.currentRow, kLastRow);
  // Four digits widen the number column by one, and the columns right of it move along; a new
  // snippet's mark stays between the number and the subject.
  EXPECT_EQ(rig.Text(kLastRow, 4, 7), "5000   ");
  EXPECT_EQ(rig.Text(kLastRow, 11, 13), records.back().subject);
  EXPECT_EQ(rig.Text(kLastRow - 2, 4, 7), "4998 " + std::string(1, glyph::kCheckMark) + " ");
  EXPECT_EQ(rig.Text(kFirstRow, 4, 7), "4989   ");
  // The thumb sits at the foot of the track.
  EXPECT_EQ(rig.Char(kLastRow, 79), static_cast<uint8_t>(glyph::kFullBlock));
  EXPECT_EQ(rig.Char(kFirstRow, 79), static_cast<uint8_t>(glyph::kLightShade));
  rig.Key("Down");
  EXPECT_EQ(list.handOver.currentEntry, kRecords);

  // Enter on the last, then Next from the viewer: the first entry.
  rig.Key("Enter");
  ASSERT_FALSE(rig.Running());
  EXPECT_EQ(list.handOver.positionText, std::to_string(1 + 4999 * 300) + "   ");
  list.Call(ListExit::EntryChosen, Navigate::Next);
  EXPECT_EQ(list.handOver.currentEntry, 1);
  EXPECT_EQ(list.handOver.currentRow, kFirstRow);
  EXPECT_EQ(list.handOver.positionText, "1         ");
  list.Call(ListExit::EntryChosen, Navigate::Previous);
  EXPECT_EQ(list.handOver.currentEntry, kRecords);
}

TEST(LargeList, EachSortOrdersEveryRecord) {
  const std::vector<SnippetIndexRecord> records = LargeIndex();
  for (const char* key : {"1", "2", "3"}) {
    SCOPED_TRACE(key);
    LargeList list;
    list.Call(ListExit::Closed);
    list.rig().Key(key);
    const std::vector<ShownRow> rows = list.AllRows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRecords));

    std::vector<std::string> shown;
    for (const ShownRow& r : rows) shown.push_back(r.subject);
    if (std::string(key) == "3") {
      // Numeric line counts, equal counts by subject: one order only, as the subjects differ.
      std::vector<SnippetIndexRecord> expected = records;
      std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        if (a.lineCount != b.lineCount) return a.lineCount < b.lineCount;
        return LowerCase(a.subject) < LowerCase(b.subject);
      });
      std::vector<std::string> subjects;
      for (const SnippetIndexRecord& r : expected) subjects.push_back(r.subject);
      EXPECT_EQ(shown, subjects);
      continue;
    }
    for (std::size_t i = 1; i < rows.size(); ++i) {
      const ShownRow& a = rows[i - 1];
      const ShownRow& b = rows[i];
      const bool outOfOrder = std::string(key) == "1" ? TextAfter(a.subject, b.subject)
                              : a.author == b.author  ? TextAfter(a.subject, b.subject)
                                                      : TextAfter(a.author, b.author);
      ASSERT_FALSE(outOfOrder) << i << ": " << a.subject << " / " << b.subject;
    }
    // The same records, each once.
    std::vector<std::string> all;
    for (const SnippetIndexRecord& r : records) all.push_back(r.subject);
    std::sort(all.begin(), all.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, all);
  }
}

TEST(LargeList, FindAndShowModeReachPastTheThousandth) {
  LargeList list;
  list.Call(ListExit::Closed);
  Rig& rig = list.rig();
  const std::vector<SnippetIndexRecord> records = LargeIndex();
  // Find: the subject of record 4321 opens the window on it.
  rig.Key("F");
  rig.Type(records[4320].subject);
  rig.Key("Enter");
  EXPECT_EQ(list.handOver.currentEntry, 4321);
  EXPECT_EQ(list.handOver.currentRow, kFirstRow);
  EXPECT_EQ(rig.Text(kFirstRow, 4, 4), "4321");

  // New snippets only: every seventh, 714 of them, the last one record 4998.
  rig.Key("S");
  EXPECT_EQ(list.handOver.entryCount, kRecords / 7);
  rig.Key("End");
  EXPECT_EQ(rig.Text(kLastRow, 4, 3), "714");
  EXPECT_EQ(rig.Text(kLastRow, 10, 13), records[4997].subject);
}

}  // namespace
}  // namespace quill

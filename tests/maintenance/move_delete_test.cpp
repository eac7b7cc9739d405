// Deleting and moving snippets on the virtual host: the bytes of both files of a packet after
// every removal, the move to an existing and to a new packet with the directory's list rebuilt,
// failures at every file step, the byte copy, the rename and the target dialog.
#include "maintenance/move_delete.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/folder_scan.h"
#include "library/packet_files.h"
#include "library/topics.h"
#include "platform/temporary_names.h"
#include "screens/packet_directory.h"
#include "support/rig.h"
#include "text/text.h"
#include "ui/draw.h"

namespace quill::maintenance {
namespace {

using library::SnippetHeader;
using library::SnippetIndexRecord;
using platform::FileOp;
using test::Rig;

// Snippets by subject; "LONG" is longer than two copy pieces, so its bytes cross them.
const std::map<std::string, std::vector<std::string>>& Texts() {
  // LONG has 30 lines of 25 characters, 750 bytes even without header and line ends, against copy
  // pieces of 250 bytes. The other texts differ in length, so a snippet cut at the wrong place
  // shows up in the positions as well as in the bytes.
  static const std::map<std::string, std::vector<std::string>> texts = {
      {"ALPHA", {"PRINT 1"}},
      {"BETA", {"FOR I = 1 TO 3", "PRINT I", "NEXT"}},
      {"LONG", std::vector<std::string>(30, "PRINT \"twenty characters\"")},
      {"OMEGA", {"END"}},
      {"TARGET ONE", {"CLS", "BEEP"}},
  };
  return texts;
}

// Appends one snippet through the library's own writer, so the tests start from files in the real
// format. The header fields are the same for all subjects but the subject itself. A subject that
// Texts() lacks throws from at(); a failed append ends this helper, not the calling test.
void AddSnippet(Rig& rig, std::string_view base, PacketKind kind, const std::string& subject) {
  SnippetHeader header;
  header.author = "ANNE";
  header.subject = subject;
  header.date = "01-02-95";
  header.codeOf = "QB";
  header.extractName = "X.BAS";
  ASSERT_EQ(library::AppendSnippet(rig.machine().files, base, kind, header, Texts().at(subject),
                                   false),
            0);
}

// The bytes every snippet occupies in a packet built with it alone, and its index record.
struct Snippet {
  std::string bytes;
  // Its position field says 1, since the snippet starts its packet; Holds puts in the position the
  // snippet has in a longer packet.
  std::string record;
};
// Builds a packet of one snippet per subject and keeps both files as they come. This works as a
// reference because a packet file has nothing before, between or after its snippets, so longer
// packets are these bytes strung together.
std::map<std::string, Snippet> Alone() {
  std::map<std::string, Snippet> alone;
  Rig rig;
  for (const auto& [subject, lines] : Texts()) {
    AddSnippet(rig, "ALONE", PacketKind::Collection, subject);
    alone[subject] = {rig.ReadFile("ALONE.YEW"), rig.ReadFile("ALONE.IDX")};
    // Both files go before the next round; otherwise the next subject would be appended and its
    // entry would hold two snippets.
    EXPECT_EQ(rig.machine().files.Kill("ALONE.YEW"), 0);
    EXPECT_EQ(rig.machine().files.Kill("ALONE.IDX"), 0);
  }
  return alone;
}

// Names a packet's contents in failure messages: ALPHA and LONG give "[ALPHA,LONG]", and an empty
// packet gives "[]".
std::string Show(const std::vector<std::string>& subjects) {
  std::string s;
  for (const auto& subject : subjects) s += (s.empty() ? "" : ",") + subject;
  return "[" + s + "]";
}

// Whether packet `base` holds exactly `subjects`, in order: the packet file is their bytes back
// to back, the index one record per snippet whose position is where it starts (records that
// moved written with a leading blank) and whose other bytes are the snippet's own.
::testing::AssertionResult Holds(const Rig& rig, std::string_view base, PacketKind kind,
                                 const std::vector<std::string>& subjects) {
  // Built on the first call and shared by the later ones, as the reference bytes do not depend on
  // the packet under test.
  static const std::map<std::string, Snippet> alone = Alone();
  const std::string packetName = library::PacketFileName(base, kind);
  const std::string indexName = library::IndexFileName(base, kind);
  // A packet without snippets must have neither file; an empty file left behind counts as a
  // failure.
  if (subjects.empty()) {
    if (rig.Exists(packetName) || rig.Exists(indexName)) {
      return ::testing::AssertionFailure() << base << " should be gone";
    }
    return ::testing::AssertionSuccess();
  }
  if (!rig.Exists(packetName) || !rig.Exists(indexName)) {
    return ::testing::AssertionFailure() << base << " is missing a file";
  }
  const std::string actual = rig.ReadFile(indexName);
  // Checked before the loop, which cuts a 78-byte record out of the index for each subject and
  // would run past the end of a shorter one.
  if (actual.size() != 78 * subjects.size()) {
    return ::testing::AssertionFailure() << base << " index has " << actual.size() << " bytes";
  }
  std::string packet;
  std::string index;
  for (const auto& subject : subjects) {
    const Snippet& s = alone.at(subject);
    std::string record = s.record;
    // Positions count from 1: after a snippet of 100 bytes, the next one's record must say 101.
    const auto position = static_cast<int64_t>(packet.size()) + 1;
    const std::string written = actual.substr(index.size(), 78);
    // A position may be written with or without a blank before its digits, depending on whether
    // the record was moved. The form is taken over from the actual record, so either passes, while
    // the number itself must be right.
    const bool blank = library::HasLeadingBlank(written.substr(1, 10));
    record.replace(1, 10, library::EncodeDecimal(position, 10, blank));
    packet += s.bytes;
    index += record;
  }
  if (rig.ReadFile(packetName) != packet) {
    return ::testing::AssertionFailure() << base << " packet file is not " << Show(subjects);
  }
  if (actual != index) {
    return ::testing::AssertionFailure() << base << " index is not " << Show(subjects) << ":\n"
                                         << actual;
  }
  return ::testing::AssertionSuccess();
}

// Appends the subjects in order to the packet. With no subjects it makes no files at all, which
// the move tests use for a target that does not exist yet.
void Build(Rig& rig, std::string_view base, PacketKind kind, const std::vector<std::string>& subjects) {
  for (const auto& subject : subjects) AddSnippet(rig, base, kind, subject);
}

// No temporary file of the program's own is left in the folder.
bool NoTemporaries(const Rig& rig) {
  // Looks through the folder itself instead of asking for known names, since the names of the
  // temporary files are chosen at run time.
  for (const auto& entry : std::filesystem::directory_iterator(rig.directory())) {
    if (platform::IsTemporaryName(entry.path().filename().string())) return false;
  }
  return true;
}

// Entries count from 1, as in the snippet list. The cases cover a removal with records to shift,
// one at the end with none, and one that empties the packet, after which both files must be gone.
// LONG is among the snippets that have to be moved down, so that the copying takes several pieces.
TEST(DeleteSnippet, TakesOutTheFirstAMiddleTheLastAndTheOnlySnippet) {
  struct Case {
    std::vector<std::string> packet;
    int entry;
    std::vector<std::string> left;
  };
  const std::vector<Case> cases = {
      {{"ALPHA", "LONG", "BETA", "OMEGA"}, 1, {"LONG", "BETA", "OMEGA"}},
      {{"ALPHA", "LONG", "BETA", "OMEGA"}, 2, {"ALPHA", "BETA", "OMEGA"}},
      {{"ALPHA", "LONG", "BETA", "OMEGA"}, 3, {"ALPHA", "LONG", "OMEGA"}},
      {{"ALPHA", "LONG", "BETA", "OMEGA"}, 4, {"ALPHA", "LONG", "BETA"}},
      {{"LONG", "BETA"}, 2, {"LONG"}},
      {{"BETA"}, 1, {}},
  };
  for (const PacketKind kind : {PacketKind::Collection, PacketKind::Custom}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("kind " + std::string(PacketKindName(kind)) + ", " + Show(c.packet) + " entry " +
                   std::to_string(c.entry));
      Rig rig;
      Build(rig, "PROGS", kind, c.packet);
      // The name comes padded with blanks to eight characters here and must still lead to the
      // files of PROGS.
      const RemovalOutcome outcome = DeleteSnippet(rig.console(), "PROGS   ", kind, c.entry,
                                                   static_cast<int>(c.packet.size()));
      EXPECT_TRUE(outcome.removed);
      EXPECT_EQ(outcome.packetGone, c.left.empty());
      EXPECT_FALSE(outcome.targetCreated);
      EXPECT_TRUE(Holds(rig, "PROGS", kind, c.left));
      EXPECT_TRUE(NoTemporaries(rig));
    }
  }
}

// Stricter than Holds, which accepts a position in either form: the records that stay must be the
// same bytes as before, so a removal at the end must not rewrite them.
TEST(DeleteSnippet, RemovingTheLastSnippetShiftsNothing) {
  Rig rig;
  Build(rig, "PROGS", PacketKind::Collection, {"ALPHA", "BETA", "OMEGA"});
  const std::string index = rig.ReadFile("PROGS.IDX");
  const std::string packet = rig.ReadFile("PROGS.YEW");
  // The third record starts at byte 2 * 78 = 156. Its position counts from 1, so position - 1 is
  // the number of bytes before the snippet and the length the packet file must be cut to.
  const int64_t cut = SnippetIndexRecord::Decode(index.substr(156, 78)).position - 1;
  ASSERT_TRUE(DeleteSnippet(rig.console(), "PROGS", PacketKind::Collection, 3, 3).removed);
  EXPECT_EQ(rig.ReadFile("PROGS.IDX"), index.substr(0, 156));
  EXPECT_EQ(rig.ReadFile("PROGS.YEW"), packet.substr(0, static_cast<std::size_t>(cut)));
}

// The caller passes the entry together with the number of entries in its list. If that number is
// not the index's number of records, the entry may mean another snippet by now, so the removal is
// refused instead of taking the wrong one.
TEST(DeleteSnippet, AListThatNoLongerMatchesTheIndexChangesNothing) {
  struct Case {
    int entry;
    int entryCount;
    std::string_view why;
  };
  // In the first case entry 2 does exist in the index; the count of 2 against three records is
  // enough to refuse it. The other two have the right count and an entry just outside 1 to 3.
  const std::vector<Case> cases = {
      {2, 2, "the index has three records"}, {0, 3, "no entry 0"}, {4, 3, "no entry 4"}};
  for (const Case& c : cases) {
    Rig rig;
    Build(rig, "PROGS", PacketKind::Collection, {"ALPHA", "BETA", "OMEGA"});
    const RemovalOutcome outcome =
        DeleteSnippet(rig.console(), "PROGS", PacketKind::Collection, c.entry, c.entryCount);
    EXPECT_FALSE(outcome.removed) << c.why;
    EXPECT_EQ(outcome.refusal, "PROGS.IDX has changed since the list was read") << c.why;
    EXPECT_TRUE(Holds(rig, "PROGS", PacketKind::Collection, {"ALPHA", "BETA", "OMEGA"})) << c.why;
  }
}

TEST(DeleteSnippet, DamagedPositionsChangeNothing) {
  // Positions that go backwards or point past the end of the packet file.
  for (const std::string_view position : {"99999     ", "1         "}) {
    Rig rig;
    Build(rig, "PROGS", PacketKind::Collection, {"ALPHA", "BETA", "OMEGA"});
    std::string index = rig.ReadFile("PROGS.IDX");
    // Overwrites the position of the second record, which starts at byte 78 and has its mark in
    // the first byte. 99999 lies past the end of the small packet file; 1 repeats the position of
    // the first record, so the second does not come after it.
    index.replace(78 + 1, 10, position);
    rig.WriteFile("PROGS.IDX", index);
    const std::string packet = rig.ReadFile("PROGS.YEW");
    // The entries share one rig, since a refusal must leave the files as they are. Entries 1 and 3
    // have sound records of their own and are refused all the same: the positions of the whole
    // index have to fit.
    for (int entry = 1; entry <= 3; ++entry) {
      const RemovalOutcome outcome =
          DeleteSnippet(rig.console(), "PROGS", PacketKind::Collection, entry, 3);
      EXPECT_FALSE(outcome.removed) << position << " entry " << entry;
      EXPECT_EQ(outcome.refusal, "PROGS.IDX is damaged: its positions do not fit PROGS.YEW");
    }
    EXPECT_EQ(rig.ReadFile("PROGS.IDX"), index);
    EXPECT_EQ(rig.ReadFile("PROGS.YEW"), packet);
  }
}

// An index cut short lists fewer snippets than the packet holds: a removal takes only the
// listed snippet's own bytes, and the bytes of the snippets the index lost stay; where the
// listed one is the only one, the removal is refused, since the files cannot both go.
TEST(DeleteSnippet, AnIndexCutShortKeepsTheBytesItDoesNotList) {
  const std::map<std::string, Snippet> alone = Alone();
  for (const bool move : {false, true}) {
    SCOPED_TRACE(move ? "move" : "delete");
    {
      Rig rig;
      FillTopicNames(rig.state());
      Build(rig, "PROGS", PacketKind::Collection, {"ALPHA", "LONG", "OMEGA"});
      const std::string packet = rig.ReadFile("PROGS.YEW");
      // One record of three is left. Taking out the only listed snippet would mean deleting both
      // files, and LONG and OMEGA would go with them.
      const std::string index = rig.ReadFile("PROGS.IDX").substr(0, 78);
      rig.WriteFile("PROGS.IDX", index);
      const RemovalOutcome outcome =
          move ? MoveSnippet(rig.console(), "PROGS", PacketKind::Collection, 1, 1, "OTHER")
               : DeleteSnippet(rig.console(), "PROGS", PacketKind::Collection, 1, 1);
      EXPECT_FALSE(outcome.removed);
      EXPECT_EQ(outcome.refusal, "PROGS.IDX does not list all of PROGS.YEW");
      EXPECT_EQ(rig.ReadFile("PROGS.YEW"), packet);
      EXPECT_EQ(rig.ReadFile("PROGS.IDX"), index);
      // A refused move must not leave a target behind, neither the packet file nor its index.
      EXPECT_FALSE(rig.Exists("OTHER.YEW"));
      EXPECT_FALSE(rig.Exists("OTHER.IDX"));
    }
    {
      Rig rig;
      FillTopicNames(rig.state());
      Build(rig, "PROGS", PacketKind::Collection, {"ALPHA", "LONG", "OMEGA"});
      // LONG is now the last one listed, with OMEGA's bytes still behind it. No next record tells
      // where LONG ends, and cutting the packet at LONG's start would lose OMEGA.
      rig.WriteFile("PROGS.IDX", rig.ReadFile("PROGS.IDX").substr(0, 2 * 78));
      const RemovalOutcome outcome =
          move ? MoveSnippet(rig.console(), "PROGS", PacketKind::Collection, 2, 2, "OTHER")
               : DeleteSnippet(rig.console(), "PROGS", PacketKind::Collection, 2, 2);
      ASSERT_TRUE(outcome.removed) << outcome.refusal;
      // OMEGA moves up behind ALPHA although no record names it; the index keeps just ALPHA's
      // record.
      EXPECT_EQ(rig.ReadFile("PROGS.YEW"), alone.at("ALPHA").bytes + alone.at("OMEGA").bytes);
      EXPECT_EQ(rig.ReadFile("PROGS.IDX"), alone.at("ALPHA").record);
      if (move) {
        EXPECT_TRUE(Holds(rig, "OTHER", PacketKind::Collection, {"LONG"}));
      }
    }
  }
}

// Files of the user's that bear the names other programs give their temporary files stay as
// they are through a delete and a move.
TEST(DeleteSnippet, TheUsersOwnTemporaryNamesAreNeverTouched) {
  for (const bool move : {false, true}) {
    Rig rig;
    FillTopicNames(rig.state());
    Build(rig, "PROGS", PacketKind::Collection, {"ALPHA", "BETA", "OMEGA"});
    // Fixed names like these are ones a user may have as files, so the removal has to take its
    // temporary names from elsewhere.
    const std::vector<std::string> theirs = {"YEW.TMP", "IDX.TMP", "QUILL$$$.TMP"};
    for (const std::string& name : theirs) rig.WriteFile(name, "the user's " + name);
    const RemovalOutcome outcome =
        move ? MoveSnippet(rig.console(), "PROGS", PacketKind::Collection, 2, 3, "OTHER")
             : DeleteSnippet(rig.console(), "PROGS", PacketKind::Collection, 2, 3);
    ASSERT_TRUE(outcome.removed) << outcome.refusal;
    EXPECT_TRUE(Holds(rig, "PROGS", PacketKind::Collection, {"ALPHA", "OMEGA"}));
    for (const std::string& name : theirs) EXPECT_EQ(rig.ReadFile(name), "the user's " + name);
    EXPECT_TRUE(NoTemporaries(rig));
  }
}

// Entries from the middle, the start and the end go to an existing and to a new target. In the
// last two cases the source holds one snippet, so it must disappear while the target grows or
// comes into being.
TEST(MoveSnippet, ToAnExistingAndToANewPacket) {
  struct Case {
    std::vector<std::string> source;
    int entry;
    std::vector<std::string> target;  // empty: the target is new
    std::vector<std::string> sourceAfter;
    std::vector<std::string> targetAfter;
  };
  const std::vector<Case> cases = {
      {{"ALPHA", "LONG", "OMEGA"}, 2, {"TARGET ONE"}, {"ALPHA", "OMEGA"}, {"TARGET ONE", "LONG"}},
      {{"ALPHA", "LONG", "OMEGA"}, 1, {}, {"LONG", "OMEGA"}, {"ALPHA"}},
      {{"ALPHA", "LONG", "OMEGA"}, 3, {"TARGET ONE"}, {"ALPHA", "LONG"}, {"TARGET ONE", "OMEGA"}},
      {{"LONG"}, 1, {"TARGET ONE"}, {}, {"TARGET ONE", "LONG"}},
      {{"LONG"}, 1, {}, {}, {"LONG"}},
  };
  for (const PacketKind kind : {PacketKind::Collection, PacketKind::Custom}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("kind " + std::string(PacketKindName(kind)) + ", " + Show(c.source) + " entry " +
                   std::to_string(c.entry) + " to " + Show(c.target));
      Rig rig;
      FillTopicNames(rig.state());
      Build(rig, "PROGS", kind, c.source);
      Build(rig, "OTHER", kind, c.target);
      // The target is given in lower case, and the files checked below are those of OTHER.
      const RemovalOutcome outcome = MoveSnippet(rig.console(), "PROGS", kind, c.entry,
                                                 static_cast<int>(c.source.size()), "other");
      EXPECT_TRUE(outcome.removed);
      EXPECT_EQ(outcome.packetGone, c.sourceAfter.empty());
      EXPECT_EQ(outcome.targetCreated, c.target.empty());
      EXPECT_TRUE(Holds(rig, "PROGS", kind, c.sourceAfter));
      EXPECT_TRUE(Holds(rig, "OTHER", kind, c.targetAfter));
      // The moved record is written at the target's size + 1 in the form with a blank.
      const std::string index = rig.ReadFile(library::IndexFileName("OTHER", kind));
      // Byte 1 of the last record is the first byte of its position field. With two records that
      // is 156 - 78 + 1 = 79; with a new target's single record it is 1.
      EXPECT_EQ(index[index.size() - 78 + 1], ' ');
      EXPECT_TRUE(NoTemporaries(rig));
    }
  }
}

TEST(MoveSnippet, ToItselfOrToNoNameDoesNothing) {
  // The source's own name is recognised in either case. Were "progs" taken for another packet, the
  // snippet would be appended to the file it is being cut out of.
  for (const std::string_view target : {"PROGS", "progs", "", "   "}) {
    Rig rig;
    Build(rig, "PROGS", PacketKind::Collection, {"ALPHA", "BETA"});
    EXPECT_FALSE(MoveSnippet(rig.console(), "PROGS", PacketKind::Collection, 1, 2, target).removed)
        << "'" << target << "'";
    EXPECT_TRUE(Holds(rig, "PROGS", PacketKind::Collection, {"ALPHA", "BETA"})) << target;
  }
}

// The directory's BASICS or CUSTOM panel as the saved page holds it, row by row.
std::vector<std::string> SavedPanel(Rig& rig, int column, int rows) {
  // Reads ten columns a row from row 8 on. The page is the stored copy of the directory, not the
  // one on show, so the cells come straight from the video memory of that page.
  std::vector<std::string> panel;
  for (int row = 8; row < 8 + rows; ++row) {
    std::string text;
    for (int i = 0; i < 10; ++i) {
      text += static_cast<char>(rig.machine().video.Get(ui::kSavedDirectoryPage, row, column + i)
                                    .character);
    }
    panel.push_back(text);
  }
  return panel;
}

// Follows a new packet from the files to the name list, the counts and the redrawn panel. The name
// has to be put in its alphabetical place, between AI and PROGS, and the entries after it have to
// move on with it.
TEST(MoveSnippet, ANewPacketJoinsTheDirectorysListAndItsPanel) {
  struct Case {
    PacketKind kind;
    int panelColumn;
    std::vector<std::string> source;
    std::vector<std::string> namesAfter;
  };
  const std::vector<Case> cases = {
      {PacketKind::Collection, 9, {"ALPHA", "BETA"}, {"AI", "NEWPACK", "PROGS"}},
      // The only snippet: the packet it leaves goes from the list as the new one comes.
      {PacketKind::Collection, 9, {"ALPHA"}, {"AI", "NEWPACK"}},
      {PacketKind::Custom, 25, {"ALPHA", "BETA"}, {"AI", "NEWPACK", "PROGS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::string(PacketKindName(c.kind)) + ", " + Show(c.source));
    Rig rig;
    FillTopicNames(rig.state());
    rig.state().folderOpen[Folder::Basics] = true;
    rig.state().folderOpen[Folder::Custom] = true;
    Build(rig, "PROGS", c.kind, c.source);
    // A second packet that the move does not touch; its entry shows whether the neighbours in the
    // list are kept.
    Build(rig, "AI", c.kind, {"OMEGA"});
    const RemovalOutcome outcome = MoveSnippet(rig.console(), "PROGS", c.kind, 1,
                                               static_cast<int>(c.source.size()), "NEWPACK");
    ASSERT_TRUE(outcome.targetCreated);
    EXPECT_TRUE(outcome.returnMarker);
    const ProgramState& s = rig.state();
    const bool custom = c.kind == PacketKind::Custom;
    // The snippet list redraws the saved panel from the lists the move scanned again.
    ASSERT_TRUE(outcome.listsRescanned);
    quill::RedrawSavedFolderPanel(rig.console(), custom ? Folder::Custom : Folder::Basics);
    const NameList& names = custom ? s.folders.custom.names : s.folders.basics.names;
    // Asserted before the loop, so that a wrong count stops the test instead of comparing entries
    // that do not belong to the list.
    ASSERT_EQ(custom ? s.folders.custom.count : s.folders.basics.count, static_cast<int>(c.namesAfter.size()));
    std::vector<std::string> expectedPanel;
    for (std::size_t i = 0; i < c.namesAfter.size(); ++i) {
      // Names are stored from index 1 on, while namesAfter starts at 0.
      EXPECT_EQ(names[i + 1], c.namesAfter[i]);
      // A panel row is ten columns wide: a blank, the name padded to eight, and a blank.
      expectedPanel.push_back(" " + text::PadRight(c.namesAfter[i], 8) + " ");
    }
    // One row more than the list has names, to show that nothing is drawn below its end.
    expectedPanel.push_back(std::string(10, ' '));
    EXPECT_EQ(SavedPanel(rig, c.panelColumn, static_cast<int>(expectedPanel.size())),
              expectedPanel);
    // Topics go by place in the list, so the new name must shift them along with the names. They
    // are checked for the Basics folder alone; NEWPACK is second in both of its cases.
    if (!custom) {
      EXPECT_EQ(s.packetTopic[1], 2);   // AI keeps its topic
      EXPECT_EQ(s.packetTopic[2], 32);  // NEWPACK is not classified
    }
  }
}

// The packet emptied by the list takes just its own entry from the folder: a name whose files
// the directory's Delete took earlier stays listed until the next start, and no name is drawn
// past the list's end.
TEST(DeleteSnippet, AGonePacketLeavesTheListAndTheMarkerOnlyWhilePacketsRemain) {
  struct Case {
    std::vector<std::string> others;
    std::vector<std::string> deletedEarlier;
    bool marker;
    std::vector<std::string> rows;
  };
  const std::string blank(10, ' ');
  // In the third case the list is GONE, MINE, ZED before the removal and GONE, ZED after it, so
  // ZED moves up a row and the third row must become blank. In the second case nothing is left:
  // the panel says so, and no marker is to return to.
  const std::vector<Case> cases = {
      {{"ZED"}, {}, true, {" ZED      ", blank, blank}},
      {{}, {}, false, {" No Files ", blank, blank}},
      {{"ZED"}, {"GONE"}, true, {" GONE     ", " ZED      ", blank}},
  };
  for (const Case& c : cases) {
    Rig rig;
    FillTopicNames(rig.state());
    rig.state().folderOpen[Folder::Custom] = true;
    Build(rig, "MINE", PacketKind::Custom, {"ALPHA"});
    for (const auto& other : c.others) Build(rig, other, PacketKind::Custom, {"BETA"});
    for (const auto& other : c.deletedEarlier) Build(rig, other, PacketKind::Custom, {"BETA"});
    // Scans and draws beforehand, so the list and the saved panel hold MINE and there is something
    // to take out.
    library::ScanPacketFolders(rig.machine().files, rig.state());
    quill::RedrawSavedFolderPanel(rig.console(), Folder::Custom);
    // Removes the files behind the list's back, after the scan: GONE stays in the list with no
    // files on disk.
    for (const auto& other : c.deletedEarlier) {
      ASSERT_EQ(rig.machine().files.Kill(library::PacketFileName(other, PacketKind::Custom)), 0);
      ASSERT_EQ(rig.machine().files.Kill(library::IndexFileName(other, PacketKind::Custom)), 0);
    }
    const RemovalOutcome outcome = DeleteSnippet(rig.console(), "MINE", PacketKind::Custom, 1, 1);
    EXPECT_TRUE(outcome.packetGone);
    EXPECT_EQ(outcome.returnMarker, c.marker) << c.rows[0];
    // With ZED and GONE this is 2. A list made afresh from the files alone would drop GONE too and
    // give 1.
    EXPECT_EQ(rig.state().folders.custom.count,
              static_cast<int>(c.others.size() + c.deletedEarlier.size()));
    ASSERT_TRUE(outcome.listsRescanned);
    quill::RedrawSavedFolderPanel(rig.console(), Folder::Custom);
    EXPECT_EQ(SavedPanel(rig, 25, 3), c.rows);
  }
}

// Every file operation a removal makes, failed one at a time: afterwards no snippet is lost,
// the packet is either as it was or as it should be after the removal, with both of its files
// agreeing, and no temporary file is left.
TEST(RemovalFailures, AFailureAtAnyStepLosesNothing) {
  struct Case {
    std::vector<std::string> source;
    int entry;
    bool move;
    // For a move, empty means that the target does not exist yet; a deletion does not use it.
    std::vector<std::string> target;
  };
  const std::vector<Case> cases = {
      {{"ALPHA", "LONG", "OMEGA"}, 2, false, {}},
      {{"ALPHA", "LONG", "OMEGA"}, 1, false, {}},
      {{"LONG"}, 1, false, {}},
      {{"ALPHA", "LONG", "OMEGA"}, 2, true, {"TARGET ONE"}},
      {{"ALPHA", "LONG", "OMEGA"}, 3, true, {}},
      {{"LONG"}, 1, true, {}},
      {{"LONG"}, 1, true, {"TARGET ONE"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> sourceAfter = c.source;
    // Copied before the erase below takes the element out. Entry 2 of ALPHA, LONG, OMEGA is at
    // index 1, which gives LONG.
    const std::string moved = sourceAfter[static_cast<std::size_t>(c.entry - 1)];
    sourceAfter.erase(sourceAfter.begin() + c.entry - 1);
    std::vector<std::string> targetAfter = c.target;
    if (c.move) targetAfter.push_back(moved);

    auto run = [&](Rig& rig) {
      const int count = static_cast<int>(c.source.size());
      return c.move ? MoveSnippet(rig.console(), "PROGS", PacketKind::Collection, c.entry, count, "OTHER")
                    : DeleteSnippet(rig.console(), "PROGS", PacketKind::Collection, c.entry, count);
    };
    // The counting run and the failing runs start from the same files, so that operation number n
    // is the same step in them all.
    auto build = [&](Rig& rig) {
      FillTopicNames(rig.state());
      Build(rig, "PROGS", PacketKind::Collection, c.source);
      Build(rig, "OTHER", PacketKind::Collection, c.target);
    };

    // Count the operations of an undisturbed run.
    int operations = 0;
    {
      Rig rig;
      build(rig);
      // Set after build, so the operations that make the packets are not counted. Returning 0 lets
      // the operation go ahead.
      rig.machine().files.SetFaultInjector([&](FileOp, std::string_view) {
        ++operations;
        return 0;
      });
      ASSERT_TRUE(run(rig).removed);
    }
    // Were the hook not called, the loop below would have no rounds and the test would pass
    // without checking anything.
    ASSERT_GT(operations, 5);

    for (int failing = 1; failing <= operations; ++failing) {
      Rig rig;
      build(rig);
      // Kept as bytes, because an undone append must restore the target exactly and Holds would
      // accept a position in either form.
      const std::string targetIndex = rig.Exists("OTHER.IDX") ? rig.ReadFile("OTHER.IDX") : "";
      const std::string targetPacket = rig.Exists("OTHER.YEW") ? rig.ReadFile("OTHER.YEW") : "";
      int seen = 0;
      std::string failed;
      rig.machine().files.SetFaultInjector([&](FileOp op, std::string_view name) {
        // One operation fails and those after it succeed, so the removal gets the chance to undo
        // what it had done.
        if (++seen != failing) return 0;
        failed = std::to_string(static_cast<int>(op)) + " on " + std::string(name);
        return platform::dos_error::kDiskFull;
      });
      const RemovalOutcome outcome = run(rig);
      rig.machine().files.SetFaultInjector(nullptr);
      // Placed after the run, since the operation that failed is known only then.
      SCOPED_TRACE(Show(c.source) + " entry " + std::to_string(c.entry) +
                   (c.move ? " moved to " + Show(c.target) : " deleted") + ", operation " +
                   std::to_string(failing) + " failed: " + failed);

      // Both states are tested, as either is allowed after a failure. Where the source had one
      // snippet, the new state means that both files are gone.
      const bool sourceOld = Holds(rig, "PROGS", PacketKind::Collection, c.source);
      const bool sourceNew = Holds(rig, "PROGS", PacketKind::Collection, sourceAfter);
      EXPECT_TRUE(sourceOld || sourceNew) << rig.ReadFile("PROGS.IDX");
      // The outcome has to agree with the files: a late failure that no longer changes the result
      // still counts as removed, and a removal that was undone must not be reported as made.
      EXPECT_EQ(outcome.removed, sourceNew);
      EXPECT_EQ(outcome.refusal.empty(), outcome.removed) << outcome.refusal;
      EXPECT_TRUE(NoTemporaries(rig));
      if (c.move) {
        // If the source is old and the target already new, the snippet is in both packets. That
        // passes, since nothing is lost; a snippet in neither would not.
        const bool targetNew = Holds(rig, "OTHER", PacketKind::Collection, targetAfter);
        // The moved snippet is in the target whenever it left the source.
        if (sourceNew) {
          EXPECT_TRUE(targetNew);
        } else if (!targetNew) {
          // The removal was undone, and the target is byte for byte as it was: an append
          // whose record could not be written is cut off again.
          if (c.target.empty()) {
            EXPECT_TRUE(Holds(rig, "OTHER", PacketKind::Collection, {}));
          } else {
            EXPECT_EQ(rig.ReadFile("OTHER.IDX"), targetIndex);
            EXPECT_EQ(rig.ReadFile("OTHER.YEW"), targetPacket);
          }
        }
      }
    }
  }
}

TEST(CopyByteRange, CopiesExactlyTheLengthInPiecesFromTheCurrentOffsets) {
  struct Case {
    int64_t start;
    int64_t end;
  };
  // Lengths 0, 250, 251, 100, 1000 and one below zero: an empty range, one exact piece, a piece
  // and a single byte, a short piece, four full pieces, and an end before the start, which must
  // copy nothing.
  const std::vector<Case> cases = {{10, 10}, {0, 250}, {5, 256}, {1, 101}, {0, 1000}, {7, 3}};
  std::string source;
  // The letters repeat after 26 bytes, which does not divide 250, so a piece read from the wrong
  // piece's offset gives other letters. 1200 bytes are enough for the longest copy, from 30 to
  // 1030.
  for (int i = 0; i < 1200; ++i) source += static_cast<char>('A' + i % 26);
  for (const Case& c : cases) {
    Rig rig;
    rig.WriteFile("FROM.BIN", source);
    rig.WriteFile("TO.BIN", "0123456789");
    auto& files = rig.machine().files;
    FileCursor from;
    FileCursor to;
    ASSERT_EQ(files.Open("FROM.BIN", platform::OpenMode::BinaryRead, from.handle), 0);
    ASSERT_EQ(files.Open("TO.BIN", platform::OpenMode::Binary, to.handle), 0);
    from.offset = 30;  // the range only gives the length; the copy starts where the file is
    to.offset = 4;
    int writes = 0;
    // Set after both files are open, and counts writes alone, so the number of pieces can be
    // checked below.
    files.SetFaultInjector([&](FileOp op, std::string_view) {
      if (op == FileOp::Write) ++writes;
      return 0;
    });
    EXPECT_EQ(CopyByteRange(files, c.start, c.end, from, to), 0);
    files.SetFaultInjector(nullptr);
    files.CloseQuietly(from.handle);
    files.CloseQuietly(to.handle);
    const std::size_t length = c.end > c.start ? static_cast<std::size_t>(c.end - c.start) : 0;
    std::string expected = "0123";
    expected += source.substr(30, length);
    // Bytes of the target beyond the copy stay as they were. For an empty range this adds "456789"
    // to "0123", so the file must be unchanged.
    if (expected.size() < 10) expected += std::string("0123456789").substr(expected.size());
    EXPECT_EQ(rig.ReadFile("TO.BIN"), expected) << c.start << ".." << c.end;
    // The cursors end just behind what was copied, so a further copy can go on from there.
    EXPECT_EQ(from.offset, 30 + length) << c.start << ".." << c.end;
    EXPECT_EQ(to.offset, 4 + length) << c.start << ".." << c.end;
    // Rounds up to whole pieces of 250: 251 bytes give 500 / 250 = 2 writes, 250 give 499 / 250 =
    // 1, and 0 give 249 / 250 = 0.
    EXPECT_EQ(writes, static_cast<int>((length + 249) / 250)) << c.start << ".." << c.end;
  }
}

TEST(CopyByteRange, ASourceThatEndsEarlyIsAnError) {
  Rig rig;
  rig.WriteFile("FROM.BIN", std::string(300, 'x'));
  auto& files = rig.machine().files;
  FileCursor from;
  FileCursor to;
  ASSERT_EQ(files.Open("FROM.BIN", platform::OpenMode::BinaryRead, from.handle), 0);
  ASSERT_EQ(files.Open("TO.BIN", platform::OpenMode::Binary, to.handle), 0);
  // The source has 300 bytes where 400 are asked for: the first piece of 250 is complete, and the
  // second finds 50 of its 150. A short read must come back as an error, or a removal would take a
  // truncated copy for a whole one.
  EXPECT_EQ(CopyByteRange(files, 0, 400, from, to), platform::dos_error::kInputPastEnd);
  files.CloseQuietly(from.handle);
  files.CloseQuietly(to.handle);
}

TEST(RenameFile, RelativeNamesWorkAndEachFailureHasItsMessage) {
  struct Case {
    std::string_view oldName;
    std::string_view newName;
    int result;  // 0 or a DOS error
    std::string_view message;
  };
  // The message tells which step failed. A malformed name or a drive that is not ready is reported
  // for the old or the new name it belongs to; names that are well formed but cannot be used, as a
  // file is missing or already there, fail in the renaming itself.
  const std::vector<Case> cases = {
      {"IDX.TMP", "PROGS.IDX", 0, ""},
      {"idx.tmp", "SUB\\..\\progs.idx", 0, ""},
      {"C:IDX.TMP", "C:\\PROGS.IDX", 0, ""},
      {"IDX.TMP", "TAKEN.IDX", platform::dos_error::kFileAlreadyExists, "Error in Renaming Files"},
      {"GONE.TMP", "PROGS.IDX", platform::dos_error::kFileNotFound, "Error in Renaming Files"},
      {"BAD NAME.TMP", "PROGS.IDX", platform::dos_error::kBadFileName,
       "Error in Canonicalizing OldName$"},
      {"IDX.TMP", "Q:PROGS.IDX", platform::dos_error::kDiskNotReady,
       "Error in Canonicalizing NewName$"},
      {"IDX.TMP", "TOOLONGNAME.IDX", platform::dos_error::kBadFileName,
       "Error in Canonicalizing NewName$"},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.WriteFile("IDX.TMP", "new");
    rig.WriteFile("TAKEN.IDX", "taken");
    // Colour and cursor are set first because the message is printed where the cursor stands, in
    // the current colours: yellow 14 on blue 1 is 1 * 16 + 14 = 0x1E.
    rig.console().Color(14, 1);
    rig.console().Locate(5, 3);
    EXPECT_EQ(RenameFile(rig.console(), c.oldName, c.newName), c.result) << c.oldName;
    if (c.result == 0) {
      EXPECT_EQ(rig.ReadFile("PROGS.IDX"), "new") << c.oldName;
      EXPECT_FALSE(rig.Exists("IDX.TMP")) << c.oldName;
      // Success prints nothing, so the cells at the cursor are still blank.
      EXPECT_EQ(rig.RowText(5).substr(2, 10), std::string(10, ' ')) << c.oldName;
    } else {
      // A failure leaves both files alone; in particular, an existing file is not overwritten by a
      // rename to its name.
      EXPECT_EQ(rig.ReadFile("IDX.TMP"), "new") << c.oldName;
      EXPECT_EQ(rig.ReadFile("TAKEN.IDX"), "taken") << c.oldName;
      EXPECT_EQ(rig.Text(5, 3, static_cast<int>(c.message.size())), c.message) << c.oldName;
      EXPECT_EQ(rig.Attr(5, 3), 0x1E) << c.oldName;
      EXPECT_EQ(rig.Cursor().row, 6) << c.oldName;  // the message ends its line
    }
  }
}

TEST(MoveTargetDialog, SitsMidScreenAndReturnsTheNameInUpperCase) {
  struct Case {
    int rows;
    PacketKind kind;
    std::string start;
    std::string_view typed;
    std::string_view endKey;
    std::string result;
    std::string_view extension;
  };
  // Enter gives back the field in upper case, or the start name if nothing was typed. Esc gives an
  // empty name whatever the field held, and so does a field of blanks, which MoveSnippet takes as
  // no target.
  const std::vector<Case> cases = {
      {25, PacketKind::Collection, "", "mixed", "Enter", "MIXED", " .YEW"},
      {50, PacketKind::Custom, "", "abcdefgh", "Enter", "ABCDEFGH", " .CST"},
      {43, PacketKind::Collection, "LAST", "", "Enter", "LAST", " .YEW"},
      {25, PacketKind::Tutorial, "LAST", "x", "Esc", "", ""},
      {25, PacketKind::Custom, "", "   ", "Enter", "", " .CST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, typed '" + std::string(c.typed) + "'");
    Rig rig;
    // The video mode and the program's own row count are set together, so the dialog places itself
    // on a screen that really has these rows.
    rig.machine().video.SetMode(c.rows);
    rig.state().screenRows = c.rows;
    // A filled screen lets the comparison at the end show that the dialog put back the cells under
    // its box and its shadow.
    rig.FillPattern();
    const auto before = rig.Cells();
    // Whole division puts the box's top at row 12 of 25, 21 of 43 and 25 of 50; the prompt is one
    // row below.
    const int mid = c.rows / 2;
    std::string name = c.start;
    // A value no case expects, so a dialog that did not return is told from one that returned an
    // empty name.
    std::string returned = "unset";
    rig.Start([&] { returned = MoveTargetDialog(rig.console(), name, c.kind); });
    ASSERT_TRUE(rig.Running()) << rig.failure();
    EXPECT_EQ(rig.Text(mid + 1, 28, 17), "Move snippet to: ");
    EXPECT_EQ(rig.Text(mid + 1, 45, 8), text::PadRight(c.start, 8));
    // Column 52 is in this check and in the one before: the eighth column of the field and the
    // blank before the extension. Both expect a blank, as the start names have at most four
    // letters.
    EXPECT_EQ(rig.Text(mid + 1, 52, 6), text::PadRight(c.extension, 6));
    EXPECT_EQ(rig.Attr(mid + 1, 28), 0x3F);
    EXPECT_EQ(rig.Attr(mid, 26), 0x3F);          // the box's corner, white on cyan
    EXPECT_EQ(rig.Attr(mid + 1, 45), 0x1E);      // the field, yellow on blue
    EXPECT_EQ(rig.Attr(mid + 3, 24), 0x08);      // the shadow on the lower left
    rig.Type(c.typed);
    rig.Key(c.endKey);
    ASSERT_FALSE(rig.Running());
    EXPECT_EQ(returned, c.result);
    // The name passed in is changed along with the result, so after Esc the caller's variable is
    // empty as well, even where it started as LAST.
    EXPECT_EQ(name, c.result);
    EXPECT_EQ(rig.Cells(), before);
  }
}

}  // namespace
}  // namespace quill::maintenance

// The rules every change of the library keeps: one writer at a time, a typed packet name that
// is a name and not a path, read-only packets refused and modes kept, links to regular files
// changed where they point, a full disk said in one way, and the next start's clean-up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "library/packet_files.h"
#include "maintenance/add_snippet.h"
#include "maintenance/move_delete.h"
#include "maintenance/refusal.h"
#include "platform/change_lock.h"
#include "platform/file_change.h"
#include "platform/temporary_names.h"
#include "state/error_trap.h"
#include "support/rig.h"
#include "support/snippet_fixture.h"
#include "text/text.h"

namespace quill::maintenance {
namespace {

namespace fs = std::filesystem;
using platform::FileOp;
using test::AddSnippets;
using test::Rig;

// The library with ALGOR (three snippets) and SORTS (two), and a file to add.
void Library(Rig& rig) {
  // The tests name snippets by position in this order, counting from 1: entry 2 of ALGOR is BETA,
  // and a fresh ALGOR has a count of 3. Reordering or adding names here shifts the numbers used
  // below.
  AddSnippets(rig, "ALGOR", {"ALPHA", "BETA", "GAMMA"});
  AddSnippets(rig, "SORTS", {"BUBBLE", "QUICK"});
  rig.WriteFile("NEW.BAS", "PRINT \"new\"\r\n");
}

// Maps each path below the directory to its bytes, so that comparing two maps shows a file
// created, lost or altered. A folder is entered with empty bytes, so a new or missing folder shows
// too. The lock file is left out, because taking the lock may create it even when the change is
// refused. Modes are not recorded; tests that care about them use ModeOf.
std::map<std::string, std::string> Files(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    const std::string name = fs::relative(entry.path(), directory).string();
    if (name.ends_with(platform::kLockFileName)) continue;
    std::string bytes;
    if (entry.is_regular_file()) {
      std::ifstream in(entry.path(), std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    files[name] = bytes;
  }
  return files;
}

// The mask drops the file type bits and keeps the permission bits, so the result compares directly
// with a value such as 0640. If stat fails, the failure is recorded and the zeroed struct gives 0.
unsigned ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The count is how many snippets the caller believes ALGOR holds. The default fits a library fresh
// from Library(); after a successful delete the next call has to pass 2.
RemovalOutcome Delete(Rig& rig, int entry, int count = 3) {
  return RemoveSnippet(rig.machine().files, {"ALGOR", PacketKind::Collection, entry, count, {}});
}

// Moves BETA and states a count of 3, so it can be repeated after a refusal, which leaves ALGOR as
// it was, but not after a success.
RemovalOutcome Move(Rig& rig, std::string target) {
  return RemoveSnippet(rig.machine().files, {"ALGOR", PacketKind::Collection, 2, 3, target});
}

// Needs the NEW.BAS that Library() writes. The snippet goes to the end of the packet under the
// subject NEW, which later checks look for.
AddOutcome Add(Rig& rig, std::string packet) {
  SnippetToAdd request;
  request.packet = std::move(packet);
  request.sourceFile = "NEW.BAS";
  request.header.author = "ANNE";
  request.header.subject = "NEW";
  return AddSnippetToPacket(rig.machine().files, request);
}

TEST(ChangeRules, AMoveTargetThatIsNotAPacketNameIsRefusedAndNothingIsWritten) {
  for (const std::string target : {"../EV", "/srv/QZ", "..\\EV", "C:EV", "EV.TXT", "SUB/EV", "A*"}) {
    SCOPED_TRACE(target);
    Rig rig;
    // With SUB present, the target "SUB/EV" cannot fail merely because its folder is missing.
    fs::create_directory(rig.directory() / "SUB");
    Library(rig);
    const auto before = Files(rig.directory());
    const RemovalOutcome outcome = Move(rig, target);
    EXPECT_FALSE(outcome.removed);
    // The refusal quotes the target in upper case, so "/srv/QZ" is reported as "/SRV/QZ".
    EXPECT_EQ(outcome.refusal, BadPacketNameReason(text::UpperCase(target)));
    EXPECT_EQ(Files(rig.directory()), before);
    // The snapshot sees nothing above the rig's directory, so a packet that "../EV" might have put
    // there needs a check of its own.
    EXPECT_FALSE(fs::exists(rig.directory().parent_path() / "EV.YEW"));
  }
  Rig rig;
  Library(rig);
  EXPECT_TRUE(Move(rig, "ev").removed);
  EXPECT_TRUE(rig.Exists("EV.YEW"));
}

TEST(ChangeRules, AMoveIntoAPacketOf999SnippetsIsRefusedByNameAndWritesNothing) {
  Rig rig;
  Library(rig);
  rig.WriteFile("FULL.YEW", std::string(1000, 'p'));
  // An index record takes 78 bytes, so this index is 77922 bytes long, or 999 records. Its
  // contents are filler: the later run differs only in having 998 records, which ties the limit to
  // the index's length.
  rig.WriteFile("FULL.IDX", std::string(999 * 78, 'i'));
  const auto before = Files(rig.directory());
  const RemovalOutcome outcome = Move(rig, "FULL");
  EXPECT_FALSE(outcome.removed);
  EXPECT_EQ(outcome.refusal, FullPacketReason("FULL.YEW"));
  EXPECT_EQ(Files(rig.directory()), before);
  // One fewer, and the snippet goes in.
  rig.WriteFile("FULL.IDX", std::string(998 * 78, 'i'));
  EXPECT_TRUE(Move(rig, "FULL").removed);
}

TEST(ChangeRules, AReadOnlyPacketIsRefusedByEveryChangeNamingTheFileAndKeepsItsMode) {
  struct Case {
    std::vector<std::string> readOnly;
    std::string named;
  };
  // Where both files are read-only the packet is the one named, ahead of its index; otherwise it
  // is whichever of the two is read-only.
  const std::vector<Case> cases = {
      {{"ALGOR.YEW", "ALGOR.IDX"}, "ALGOR.YEW"},
      {{"ALGOR.IDX"}, "ALGOR.IDX"},
      {{"ALGOR.YEW"}, "ALGOR.YEW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    Rig rig;
    Library(rig);
    for (const std::string& name : c.readOnly) fs::permissions(rig.Path(name), fs::perms(0444));
    const auto before = Files(rig.directory());
    const std::string reason = ReasonOfError(platform::dos_error::kPermissionDenied, c.named);
    // All four changes run on the same rig, which works because each refusal leaves the counts as
    // they were.
    EXPECT_EQ(Delete(rig, 2).refusal, reason);
    EXPECT_EQ(Move(rig, "SORTS").refusal, reason);
    // Into the read-only packet.
    EXPECT_EQ(RemoveSnippet(rig.machine().files,
                            {"SORTS", PacketKind::Collection, 1, 2, std::string("ALGOR")})
                  .refusal,
              reason);
    // An add reports its error code and file name separately instead of as one refusal text, so
    // each is checked by itself.
    const AddOutcome added = Add(rig, "ALGOR");
    EXPECT_EQ(added.result, AddResult::WriteFailed);
    EXPECT_EQ(added.file, c.named);
    EXPECT_EQ(ErrorMessageFor(added.error), "Disk is write protected");
    EXPECT_EQ(Files(rig.directory()), before);
    for (const std::string& name : c.readOnly) EXPECT_EQ(ModeOf(rig.Path(name)), 0444u);
  }
}

TEST(ChangeRules, DeleteMoveAndAddKeepTheFilesModes) {
  Rig rig;
  Library(rig);
  // 0640 differs from the 0644 that a new file gets under the common umask of 022, so a rewritten
  // file that did not take over the old mode would show.
  for (const char* name : {"ALGOR.YEW", "ALGOR.IDX", "SORTS.YEW", "SORTS.IDX"}) {
    fs::permissions(rig.Path(name), fs::perms(0640));
  }
  // ALGOR goes from 3 snippets to 2 here, hence the count of 2 in the move that follows. That move
  // and the add then rewrite SORTS as well, so all four files have been through a change before
  // their modes are read.
  ASSERT_TRUE(Delete(rig, 1).removed);
  ASSERT_TRUE(RemoveSnippet(rig.machine().files,
                            {"ALGOR", PacketKind::Collection, 1, 2, std::string("SORTS")})
                  .removed);
  ASSERT_EQ(Add(rig, "SORTS").result, AddResult::Added);
  for (const char* name : {"ALGOR.YEW", "ALGOR.IDX", "SORTS.YEW", "SORTS.IDX"}) {
    EXPECT_EQ(ModeOf(rig.Path(name)), 0640u) << name;
  }
}

// A packet whose files are links to regular files elsewhere is changed where they point: the
// links stay links, no temporary file is left on either side.
TEST(ChangeRules, ALinkToARegularFileIsChangedWhereItPoints) {
  Rig rig;
  Library(rig);
  const fs::path elsewhere = rig.directory() / "ELSEWHERE";
  fs::create_directory(elsewhere);
  for (const char* name : {"ALGOR.YEW", "ALGOR.IDX"}) {
    fs::rename(rig.Path(name), elsewhere / name);
    // The link's target is relative to the link's own folder. The Z makes the link's name differ
    // from the file's, so ZALGOR.YEW leads to ELSEWHERE/ALGOR.YEW.
    fs::create_symlink(fs::path("ELSEWHERE") / name, rig.Path(std::string("Z") + name));
  }
  // The packet goes from ALPHA, BETA, GAMMA to ALPHA, GAMMA; the add makes it ALPHA, GAMMA, NEW;
  // moving entry 1 of 3 leaves GAMMA, NEW, the two records expected below.
  ASSERT_TRUE(RemoveSnippet(rig.machine().files,
                            {"ZALGOR", PacketKind::Collection, 2, 3, std::nullopt})
                  .removed);
  ASSERT_EQ(Add(rig, "ZALGOR").result, AddResult::Added);
  ASSERT_TRUE(RemoveSnippet(rig.machine().files,
                            {"ZALGOR", PacketKind::Collection, 1, 3, std::string("SORTS")})
                  .removed);
  std::vector<library::SnippetIndexRecord> records;
  ASSERT_EQ(library::ReadIndexRecords(rig.machine().files, "ZALGOR.IDX", records), 0);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].subject.substr(0, 5), "GAMMA");
  EXPECT_EQ(records[1].subject.substr(0, 3), "NEW");
  for (const char* name : {"ZALGOR.YEW", "ZALGOR.IDX"}) {
    EXPECT_TRUE(fs::is_symlink(rig.Path(name))) << name;
  }
  EXPECT_EQ(rig.ReadFile("ELSEWHERE/ALGOR.IDX"), rig.ReadFile("ZALGOR.IDX"));
  // Both folders are searched, since a temporary file could be left beside the link or beside the
  // file it points to.
  for (const fs::path& directory : {rig.directory(), elsewhere}) {
    for (const auto& entry : fs::directory_iterator(directory)) {
      EXPECT_FALSE(platform::IsTemporaryName(entry.path().filename().string())) << entry.path();
    }
  }
  // A link to a folder stays refused, and the folder untouched.
  fs::create_directory(rig.directory() / "DIR");
  fs::create_symlink("DIR", rig.Path("ZDIR.YEW"));
  // ZDIR gets a real index with one record, borrowed from ZIDX, so the refusal cannot be put down
  // to a missing index.
  AddSnippets(rig, "ZIDX", {"ONE"});
  fs::rename(rig.Path("ZIDX.IDX"), rig.Path("ZDIR.IDX"));
  EXPECT_FALSE(RemoveSnippet(rig.machine().files,
                             {"ZDIR", PacketKind::Collection, 1, 1, std::nullopt})
                   .removed);
  EXPECT_TRUE(fs::is_empty(rig.directory() / "DIR"));
}

TEST(ChangeRules, AFullDiskReadsTheSameForEveryChange) {
  Rig rig;
  Library(rig);
  // A nonzero result from the injector becomes that operation's error. Only writes fail; opening,
  // renaming and deleting still work, so each change can clear away what it had begun.
  rig.machine().files.SetFaultInjector([](FileOp op, std::string_view) {
    return op == FileOp::Write ? platform::dos_error::kDiskFull : 0;
  });
  const auto before = Files(rig.directory());
  // The first file written is the new index.
  EXPECT_EQ(Delete(rig, 2).refusal, "ALGOR.IDX: Disk full");
  EXPECT_EQ(Move(rig, "SORTS").refusal, "ALGOR.IDX: Disk full");
  const AddOutcome added = Add(rig, "ALGOR");
  EXPECT_EQ(added.result, AddResult::WriteFailed);
  EXPECT_EQ(ErrorMessageFor(added.error), "Disk full");
  rig.machine().files.SetFaultInjector(nullptr);
  EXPECT_EQ(Files(rig.directory()), before);
}

TEST(ChangeRules, AnotherCopysChangeIsWaitedForAMomentThenRefusedAndNothingChanges) {
  Rig rig;
  Library(rig);
  // A second file layer on the same directory stands in for another running copy of the program.
  platform::DosFiles other;
  other.MapDrive('C', rig.directory().string());
  other.SetCurrentHostDirectory(rig.directory().string());
  // Held by pointer so that the test can end the other copy's change, and with it the lock, at a
  // chosen moment.
  auto holding = std::make_unique<platform::FileChange>(other);
  ASSERT_EQ(holding->Lock(), 0);
  // The name has the form of the program's own temporary files, which a start would otherwise
  // remove as a leftover. Its survival shows that the clean-up respects the lock.
  rig.WriteFile("QL00ABCD.$$$", "the other copy's half-written file");
  const auto before = Files(rig.directory());

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Delete(rig, 1).refusal, kLibraryBusyReason);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(Move(rig, "SORTS").refusal, kLibraryBusyReason);
  EXPECT_EQ(Add(rig, "ALGOR").result, AddResult::LibraryBusy);
  // A start meanwhile leaves the other copy's files alone.
  EXPECT_TRUE(platform::FinishInterruptedChange(rig.machine().files).busy);
  EXPECT_EQ(Files(rig.directory()), before);

  holding.reset();  // the other copy's change has ended
  EXPECT_TRUE(Delete(rig, 1).removed);
}

// Another copy deleted one snippet and added one: the count is as the list shows it, the
// entry is not, and the delete is refused rather than taking another snippet.
TEST(ChangeRules, AnEntryThatIsNoLongerTheOneShownIsNotRemoved) {
  Rig rig;
  Library(rig);
  // Entry n starts at byte (n - 1) * 78 of the index, so entry 2 is the 78 bytes from offset 78.
  // It has to be read before the changes below.
  const std::string shown = rig.ReadFile("ALGOR.IDX").substr(78, 78);  // BETA, entry 2
  // ALGOR becomes BETA, GAMMA and then BETA, GAMMA, NEW. The count is 3 again but entry 2 is now
  // GAMMA, so comparing counts would not notice; comparing the record does.
  ASSERT_TRUE(Delete(rig, 1).removed);
  ASSERT_EQ(Add(rig, "ALGOR").result, AddResult::Added);
  const auto before = Files(rig.directory());
  const RemovalOutcome outcome = RemoveSnippet(
      rig.machine().files, {"ALGOR", PacketKind::Collection, 2, 3, std::nullopt, shown});
  EXPECT_EQ(outcome.refusal, "ALGOR.IDX has changed since the list was read");
  EXPECT_EQ(Files(rig.directory()), before);
  // The record as the index holds it now is taken.
  const std::string now = rig.ReadFile("ALGOR.IDX").substr(78, 78);
  EXPECT_TRUE(RemoveSnippet(rig.machine().files,
                            {"ALGOR", PacketKind::Collection, 2, 3, std::nullopt, now})
                  .removed);
}

TEST(ChangeRules, TheNextStartRemovesOnlyTheProgramsOwnLeftovers) {
  Rig rig;
  Library(rig);
  rig.WriteFile("QL12AB3F.$$$", "left by a kill");
  rig.WriteFile("YEW.TMP", "the user's own");
  rig.WriteFile("QLNOTHEX.$$$", "not of the program's pattern");
  // Of the three files, only QL12AB3F.$$$ has hexadecimal digits after QL, so the count of
  // leftovers is 1.
  const platform::Recovery recovery = platform::FinishInterruptedChange(rig.machine().files);
  EXPECT_EQ(recovery.leftovers, 1);
  EXPECT_FALSE(rig.Exists("QL12AB3F.$$$"));
  EXPECT_TRUE(rig.Exists("YEW.TMP"));
  EXPECT_TRUE(rig.Exists("QLNOTHEX.$$$"));

  // Beside the program file, only while no other copy holds it (a save in progress).
  fs::create_directory(rig.directory() / "BIN");
  rig.WriteFile("BIN/QUILL", "program");
  rig.WriteFile("BIN/QL00FFEE.$$$", "a killed save's copy");
  {
    // The lock is on the program file itself and lasts until the end of this block. The same
    // clean-up call therefore removes 0 files inside the block and 1 after it.
    platform::ChangeLock saving;
    ASSERT_EQ(saving.TakeFile(rig.machine().files, "BIN\\QUILL"), 0);
    EXPECT_EQ(platform::RemoveLeftoversBeside(rig.machine().files, "BIN\\QUILL"), 0);
    EXPECT_TRUE(rig.Exists("BIN/QL00FFEE.$$$"));
  }
  EXPECT_EQ(platform::RemoveLeftoversBeside(rig.machine().files, "BIN\\QUILL"), 1);
  EXPECT_FALSE(rig.Exists("BIN/QL00FFEE.$$$"));
}

}  // namespace
}  // namespace quill::maintenance

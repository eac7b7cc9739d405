// Every change of the library, ended as a kill would end it at each of its steps, then the
// next start: the library is as before the change or as after it, never between.
//
// A change is run once undisturbed, counting the steps it makes through the file layer (each
// open, write, flush, close, rename, cut and deletion); then once per step, the change being
// "killed" there: from that step on, no operation of the file layer has any effect. Then a new
// file layer starts on the same directory, finishes or takes back what the change left
// (FinishInterruptedChange, RemoveLeftoversBeside), and the library is checked: byte for byte
// as before the change or as after it (so each snippet is there exactly once, a deleted one at
// most once, and no file is left over), and every packet consistent with its index.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "library/archive_format.h"
#include "library/packet_files.h"
#include "maintenance/add_snippet.h"
#include "maintenance/installer.h"
#include "maintenance/move_delete.h"
#include "platform/dosfiles_replace.h"
#include "platform/file_change.h"
#include "platform/temporary_files.h"
#include "support/archive_fixture.h"
#include "support/rig.h"
#include "support/snippet_fixture.h"

namespace quill::maintenance {
namespace {

namespace fs = std::filesystem;
using platform::DosFiles;
using platform::FileHandle;
using platform::FileOp;
using platform::FindEntry;
using platform::OpenMode;
using test::AddSnippets;
using test::Rig;

using Snapshot = std::map<std::string, std::string>;

// Every file of the library but its lock file, which the first change makes and which stays:
// its permission bits and its bytes.
Snapshot Take(const Rig& rig) {
  Snapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(rig.directory())) {
    const std::string name = fs::relative(entry.path(), rig.directory()).string();
    if (name == platform::kLockFileName || entry.is_directory()) continue;
    const auto mode = static_cast<unsigned>(fs::status(entry.path()).permissions());
    files[name] = std::to_string(mode) + ":" + rig.ReadFile(name);
  }
  return files;
}

std::string Names(const Snapshot& snapshot) {
  std::string names;
  for (const auto& [name, bytes] : snapshot) names += name + "(" + std::to_string(bytes.size()) + ") ";
  return names;
}

// Every packet of the folder consistent with its index: positions from 1, rising, each at a
// header whose subject is the record's, the last snippet reaching the end of the file.
void ExpectConsistent(Rig& rig, const Snapshot& snapshot) {
  for (const auto& [name, bytes] : snapshot) {
    if (!name.ends_with(".IDX") && !name.ends_with(".TDX")) continue;
    const bool tutorial = name.ends_with(".TDX");
    const std::string base = name.substr(0, name.size() - 4);
    const std::string packet = base + (tutorial ? ".TUT" : ".YEW");
    ASSERT_TRUE(snapshot.count(packet)) << name << " without " << packet;
    std::vector<library::SnippetIndexRecord> records;
    ASSERT_EQ(library::ReadIndexRecords(rig.machine().files, name, records), 0);
    ASSERT_FALSE(records.empty()) << name << " is empty";
    int64_t previous = 0;
    for (const library::SnippetIndexRecord& record : records) {
      EXPECT_GT(record.position, previous) << name;
      previous = record.position;
      if (tutorial) continue;
      library::SnippetHeader header;
      ASSERT_EQ(library::ReadHeader(rig.machine().files, packet, record.position, header), 0);
      EXPECT_EQ(header.subject, record.subject) << packet << " at " << record.position;
    }
    if (tutorial) continue;
    library::SnippetExtent extent;
    ASSERT_EQ(library::MeasureSnippet(rig.machine().files, packet, records.back().position, extent), 0);
    EXPECT_TRUE(extent.complete && extent.atFileEnd) << packet << " has bytes its index lacks";
  }
}

// A change as a test runs it, on the rig's file layer; its sub-changes (two archives) each
// leave a state of their own that a kill may end in.
struct Scenario {
  std::string name;
  std::function<void(Rig&)> build;
  std::vector<std::function<void(DosFiles&)>> changes;
};

// The steps that have an effect on the disk, at which a kill is tried.
bool IsStep(FileOp op) { return op != FileOp::Read; }

struct Totals {
  int killPoints = 0;
  int statesChecked = 0;
};

// With `signalExit`, the kill is a signal whose exit path removes the temporary files the
// program has noted, as the terminal host's handler does: it must not take a file that the
// half-done change still needs.
void RunScenario(const Scenario& scenario, bool signalExit, Totals& totals) {
  SCOPED_TRACE(scenario.name);
  // The states the library may be left in: before, and after each sub-change.
  std::vector<Snapshot> allowed;
  int steps = 0;
  {
    Rig rig;
    scenario.build(rig);
    allowed.push_back(Take(rig));
    rig.machine().files.SetFaultInjector([&](FileOp op, std::string_view) {
      if (IsStep(op)) ++steps;
      return 0;
    });
    for (const auto& change : scenario.changes) {
      change(rig.machine().files);
      allowed.push_back(Take(rig));
    }
    ASSERT_NE(allowed.back(), allowed.front()) << "the change changed nothing";
  }
  ASSERT_GT(steps, 3);

  for (int kill = 1; kill <= steps; ++kill) {
    Rig rig;
    scenario.build(rig);
    std::string where;
    {
      // The change runs on a file layer of its own that goes with it, as a process would.
      DosFiles files;
      files.MapDrive('C', rig.directory().string());
      files.SetCurrentHostDirectory(rig.directory().string());
      int seen = 0;
      bool dead = false;
      files.SetFaultInjector([&](FileOp op, std::string_view name) {
        if (!dead && IsStep(op) && ++seen == kill) {
          dead = true;
          where = std::to_string(static_cast<int>(op)) + " on " + std::string(name);
          if (signalExit) platform::temporary_files::RemoveAll();
        }
        return dead ? platform::dos_error::kDeviceIoError : 0;
      });
      for (const auto& change : scenario.changes) change(files);
    }
    SCOPED_TRACE("killed at step " + std::to_string(kill) + " of " + std::to_string(steps) +
                 ": " + where);
    // The next start.
    DosFiles files;
    files.MapDrive('C', rig.directory().string());
    files.SetCurrentHostDirectory(rig.directory().string());
    const platform::Recovery recovery = platform::FinishInterruptedChange(files);
    EXPECT_EQ(recovery.error, 0);
    EXPECT_FALSE(recovery.busy);
    platform::RemoveLeftoversBeside(files, "BIN\\QUILL");

    const Snapshot now = Take(rig);
    bool matches = false;
    for (const Snapshot& state : allowed) matches = matches || now == state;
    EXPECT_TRUE(matches) << "left between: " << Names(now);
    ExpectConsistent(rig, now);
    ++totals.killPoints;
    ++totals.statesChecked;
  }
}

std::function<void(DosFiles&)> Delete(int entry, int count) {
  return [=](DosFiles& files) {
    RemoveSnippet(files, {"ALGOR", PacketKind::Collection, entry, count, std::nullopt});
  };
}

std::function<void(DosFiles&)> Move(int entry, int count, std::string target) {
  return [=](DosFiles& files) {
    RemoveSnippet(files, {"ALGOR", PacketKind::Collection, entry, count, target});
  };
}

std::function<void(DosFiles&)> Add(std::string packet) {
  return [=](DosFiles& files) {
    SnippetToAdd request;
    request.packet = packet;
    request.sourceFile = "NEW.BAS";
    request.header.author = "ANNE";
    request.header.subject = "ADDED";
    AddSnippetToPacket(files, request);
  };
}

std::function<void(DosFiles&)> Install(std::string base, library::ArchiveKind kind) {
  return [=](DosFiles& files) {
    const std::string archive = base + std::string(library::ArchiveExtension(kind));
    const std::string list = base + std::string(library::ListExtension(kind));
    FindEntry entry;
    std::string listBytes;
    if (files.FindAny(archive, 0, entry) != 0) return;
    FileHandle handle = 0;
    if (files.Open(list, OpenMode::BinaryRead, handle) != 0) return;
    uint64_t length = 0;
    std::size_t got = 0;
    EXPECT_EQ(files.Length(handle, length), 0);
    listBytes.resize(length);
    EXPECT_EQ(files.Read(handle, 0, listBytes.data(), listBytes.size(), got), 0);
    files.CloseQuietly(handle);
    std::vector<library::ArchivePacket> packets;
    if (!library::PlanArchive(library::ReadArchiveList(listBytes), entry.size, packets).empty()) return;
    InstallArchive(files, kind, archive, list, packets, {});
  };
}

const std::vector<std::string> kThree{"ALPHA", "LONG", "OMEGA"};

void Library(Rig& rig) {
  AddSnippets(rig, "ALGOR", kThree);
  AddSnippets(rig, "SORTS", {"BUBBLE", "QUICK"});
  rig.WriteFile("NEW.BAS", "CLS\r\nPRINT \"added\"\r\nEND\r\n");
}

TEST(CrashConsistency, EveryChangeKilledAtEveryStepLeavesBeforeOrAfter) {
  using library::ArchiveKind;
  const std::vector<Scenario> scenarios = {
      {"add to an existing packet", Library, {Add("ALGOR")}},
      {"add to a new packet", Library, {Add("NEWPK")}},
      {"delete the first snippet", Library, {Delete(1, 3)}},
      {"delete a middle snippet", Library, {Delete(2, 3)}},
      {"delete the last snippet", Library, {Delete(3, 3)}},
      {"delete the only snippet",
       [](Rig& rig) { AddSnippets(rig, "ALGOR", {"ALONE"}); }, {Delete(1, 1)}},
      {"move to an existing packet", Library, {Move(2, 3, "SORTS")}},
      {"move to a new packet", Library, {Move(2, 3, "EV")}},
      {"install a packet archive",
       [](Rig& rig) {
         Library(rig);
         test::WriteArchive(rig, "YEW9601",
                            {test::Pack("ALGOR", "NEW ALGOR", 2), test::Pack("NEWBITS", "BITS", 2)});
       },
       {Install("YEW9601", ArchiveKind::MonthlyPackets)}},
      {"install a tutorial archive",
       [](Rig& rig) {
         Library(rig);
         test::WriteArchive(rig, "TUT9601",
                            {test::Pack("GUIDE", "ARTICLE", 2, 3, PacketKind::Tutorial)},
                            ArchiveKind::Tutorials);
       },
       {Install("TUT9601", ArchiveKind::Tutorials)}},
      {"install two archives waiting",
       [](Rig& rig) {
         Library(rig);
         test::WriteArchive(rig, "YEW9601", {test::Pack("ALGOR", "JAN", 2)});
         test::WriteArchive(rig, "YEW9602", {test::Pack("ALGOR", "FEB", 1),
                                             test::Pack("SORTS", "FEB SORT", 1)});
       },
       {Install("YEW9601", ArchiveKind::MonthlyPackets),
        Install("YEW9602", ArchiveKind::MonthlyPackets)}},
      {"save the settings into the program file",
       [](Rig& rig) {
         Library(rig);
         fs::create_directory(rig.directory() / "BIN");
         rig.WriteFile("BIN/QUILL", std::string(3000, 'x'));
         fs::permissions(rig.Path("BIN/QUILL"), fs::perms::owner_all | fs::perms::group_read);
       },
       {[](DosFiles& files) {
         // A kill at any step: what the patch gives is beside the point.
         static_cast<void>(platform::PatchFileByReplacement(files, "BIN\\QUILL", 2500, "settings"));
       }}},
  };
  Totals totals;
  for (const bool signalExit : {false, true}) {
    SCOPED_TRACE(signalExit ? "ended by a signal" : "killed");
    for (const Scenario& scenario : scenarios) RunScenario(scenario, signalExit, totals);
  }
  std::printf("crash consistency: %d kill points over %zu changes (killed, and ended by a "
              "signal's exit path), %d states checked\n",
              totals.killPoints, scenarios.size(), totals.statesChecked);
  EXPECT_GT(totals.killPoints, 100);
}

}  // namespace
}  // namespace quill::maintenance

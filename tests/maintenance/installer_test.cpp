// Installing an archive's packets: the bytes of every packet file and index afterwards, the
// marks, the positions, and a failure at every file step, after which nothing is lost.
#include "maintenance/installer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/archive_fixture.h"
#include "support/rig.h"
#include "text/glyphs.h"

namespace quill::maintenance {
namespace {

using platform::FileOp;
using test::PackedPacket;
using test::Rig;

// Reads the list and plans the archive as the installer's screen does.
std::vector<library::ArchivePacket> Plan(const Rig& rig, std::string_view base,
                                library::ArchiveKind kind = library::ArchiveKind::MonthlyPackets) {
  const std::string archive = rig.ReadFile(std::string(base) + std::string(library::ArchiveExtension(kind)));
  const library::ArchiveList list =
      library::ReadArchiveList(rig.ReadFile(std::string(base) + std::string(library::ListExtension(kind))));
  std::vector<library::ArchivePacket> packets;
  EXPECT_EQ(library::PlanArchive(list, archive.size(), packets), "");
  return packets;
}

int Install(Rig& rig, std::string_view base, library::ArchiveKind kind = library::ArchiveKind::MonthlyPackets,
            const InstallProgress& progress = {}) {
  const std::vector<library::ArchivePacket> packets = Plan(rig, base, kind);
  return InstallArchive(rig.machine().files, kind,
                        std::string(base) + std::string(library::ArchiveExtension(kind)),
                        std::string(base) + std::string(library::ListExtension(kind)), packets, progress);
}

// The existing packet PROGS: three snippets marked "√" (last month's), "»" and none.
PackedPacket ExistingProgs(const Rig& rig) {
  PackedPacket progs = test::Pack("PROGS", "OLD", 3);
  progs.index[0] = glyph::kCheckMark;
  progs.index[78] = glyph::kSpecialMark;
  progs.index[156] = ' ';
  rig.WriteFile("PROGS.YEW", progs.text);
  rig.WriteFile("PROGS.IDX", progs.index);
  return progs;
}

// The records `block` gets in a packet whose file was `length` bytes long.
std::string Moved(const std::string& block, std::size_t length) {
  std::string moved;
  for (std::size_t at = 0; at < block.size(); at += 78) {
    std::string record = block.substr(at, 78);
    record[0] = glyph::kCheckMark;
    const int64_t position = library::DecodeDecimal(record.substr(1, 10));
    record.replace(1, 10, library::EncodeText(" " + std::to_string(position + static_cast<int64_t>(length)), 10));
    moved += record;
  }
  return moved;
}

TEST(InstallArchive, AppendsToAnExistingPacketAndCreatesANewOne) {
  Rig rig;
  const PackedPacket old = ExistingProgs(rig);
  const PackedPacket update = test::Pack("PROGS", "UPDATE", 2);
  const PackedPacket fresh = test::Pack("FRESH", "FRESH", 4);
  test::WriteArchive(rig, "YEW9601", {update, fresh});

  ASSERT_EQ(Install(rig, "YEW9601"), 0);

  EXPECT_EQ(rig.ReadFile("PROGS.YEW"), old.text + update.text);
  std::string oldMarks = old.index;
  oldMarks[0] = ' ';  // last installation's mark goes, the special one stays
  EXPECT_EQ(rig.ReadFile("PROGS.IDX"), oldMarks + Moved(update.index, old.text.size()));
  // A record moved on is written with a blank before its digits.
  EXPECT_EQ(rig.ReadFile("PROGS.IDX").substr(3 * 78, 2), (std::string{glyph::kCheckMark, ' '}));
  // A new packet gets the block as it came, marks and positions included.
  EXPECT_EQ(rig.ReadFile("FRESH.YEW"), fresh.text);
  EXPECT_EQ(rig.ReadFile("FRESH.IDX"), fresh.index);
  EXPECT_FALSE(rig.Exists("YEW9601.CDE"));
  EXPECT_FALSE(rig.Exists("YEW9601.UPD"));
  EXPECT_FALSE(rig.Exists("IDX.TMP"));
}

// Only the ten digits of the positions limit a packet: a packet file whose records would be
// moved past them takes nothing of the archive, whatever its number of records.
TEST(InstallArchive, APacketTakesAnyCountUpToTheTenDigitPosition) {
  const PackedPacket update = test::Pack("PROGS", "UPDATE", 2);
  for (const bool fits : {true, false}) {
    SCOPED_TRACE(fits);
    Rig rig;
    rig.WriteFile("PROGS.IDX", std::string(1200 * 78, ' '));
    rig.WriteFile("PROGS.YEW", "");
    const uint64_t length = 9'999'999'999u - update.text.size() + (fits ? 0 : 1);
    std::error_code error;
    std::filesystem::resize_file(rig.Path("PROGS.YEW"), length, error);
    if (error) GTEST_SKIP() << "this file system cannot hold a file of 10 GB: " << error.message();
    test::WriteArchive(rig, "YEW9601", {update});
    EXPECT_EQ(Install(rig, "YEW9601"), fits ? 0 : kPacketTooLarge);
    EXPECT_EQ(rig.ReadFile("PROGS.IDX").size(), (fits ? 1202u : 1200u) * 78);
    EXPECT_EQ(std::filesystem::file_size(rig.Path("PROGS.YEW")),
              fits ? length + update.text.size() : length);
    EXPECT_EQ(rig.Exists("YEW9601.CDE"), !fits);
  }
}

TEST(InstallArchive, TutorialsGoToTheirOwnFiles) {
  Rig rig;
  const PackedPacket guide = test::Pack("GUIDE", "ARTICLE", 2, 5, PacketKind::Tutorial);
  test::WriteArchive(rig, "TUT9601", {guide}, library::ArchiveKind::Tutorials);
  ASSERT_EQ(Install(rig, "TUT9601", library::ArchiveKind::Tutorials), 0);
  EXPECT_EQ(rig.ReadFile("GUIDE.TUT"), guide.text);
  EXPECT_EQ(rig.ReadFile("GUIDE.TDX"), guide.index);
  EXPECT_FALSE(rig.Exists("TUT9601.TCD"));
  EXPECT_FALSE(rig.Exists("TUT9601.TUP"));
}

TEST(InstallArchive, EmptyBlocksAndBlocksLongerThanOneCopyArePutInWhole) {
  Rig rig;
  const PackedPacket old = ExistingProgs(rig);
  PackedPacket nothing{"PROGS", "", ""};
  // Over 80 KB of text: several reads and writes, the last one short.
  const PackedPacket big = test::Pack("BIG", "BIG", 60, 40);
  ASSERT_GT(big.text.size(), 2 * kInstallCopySize);
  test::WriteArchive(rig, "YEW9601", {nothing, big});

  int parts = 0;
  std::vector<std::string> steps;
  InstallProgress progress;
  progress.textStarted = [&](int q, int m, std::string_view file, uint64_t end) {
    steps.push_back("text " + std::to_string(q) + "/" + std::to_string(m) + " " +
                    std::string(file) + " " + std::to_string(end));
  };
  progress.indexStarted = [&](int q, int m, std::string_view file) {
    steps.push_back("index " + std::to_string(q) + "/" + std::to_string(m) + " " + std::string(file));
  };
  progress.working = [&] { ++parts; };
  ASSERT_EQ(Install(rig, "YEW9601", library::ArchiveKind::MonthlyPackets, progress), 0);

  EXPECT_EQ(rig.ReadFile("PROGS.YEW"), old.text);
  std::string oldMarks = old.index;
  oldMarks[0] = ' ';
  EXPECT_EQ(rig.ReadFile("PROGS.IDX"), oldMarks);
  EXPECT_EQ(rig.ReadFile("BIG.YEW"), big.text);
  EXPECT_EQ(rig.ReadFile("BIG.IDX"), big.index);
  EXPECT_EQ(parts, static_cast<int>((big.text.size() + kInstallCopySize - 1) / kInstallCopySize));
  const std::string end = std::to_string(big.text.size());
  EXPECT_EQ(steps, (std::vector<std::string>{"text 1/2 PROGS.YEW 0", "index 1/2 PROGS.IDX",
                                             "text 2/2 BIG.YEW " + end, "index 2/2 BIG.IDX"}));
}

// Every file operation an installation makes, failed one at a time: afterwards either the
// whole archive is in and gone, or it is still there and every packet is byte for byte as
// it was; no temporary file is left.
TEST(InstallArchive, AFailureAtAnyStepLosesNothing) {
  auto build = [](Rig& rig) {
    ExistingProgs(rig);
    test::WriteArchive(rig, "YEW9601",
                       {test::Pack("PROGS", "UPDATE", 2, 200), test::Pack("FRESH", "FRESH", 3),
                        test::Pack("PROGS", "AGAIN", 1)});
  };
  std::map<std::string, std::string> before;
  std::map<std::string, std::string> after;
  const std::vector<std::string> names = {"PROGS.YEW", "PROGS.IDX", "FRESH.YEW", "FRESH.IDX"};
  int operations = 0;
  {
    Rig rig;
    build(rig);
    for (const auto& name : names) before[name] = rig.Exists(name) ? rig.ReadFile(name) : "-";
    rig.machine().files.SetFaultInjector([&](FileOp, std::string_view) {
      ++operations;
      return 0;
    });
    ASSERT_EQ(Install(rig, "YEW9601"), 0);
    rig.machine().files.SetFaultInjector(nullptr);
    for (const auto& name : names) after[name] = rig.ReadFile(name);
  }
  ASSERT_GT(operations, 20);

  for (int failing = 1; failing <= operations; ++failing) {
    Rig rig;
    build(rig);
    const std::vector<library::ArchivePacket> packets = Plan(rig, "YEW9601");
    int seen = 0;
    std::string failed;
    rig.machine().files.SetFaultInjector([&](FileOp op, std::string_view name) {
      if (++seen != failing) return 0;
      failed = std::to_string(static_cast<int>(op)) + " on " + std::string(name);
      return platform::dos_error::kDiskFull;
    });
    const int error = InstallArchive(rig.machine().files, library::ArchiveKind::MonthlyPackets,
                                     "YEW9601.CDE", "YEW9601.UPD", packets, {});
    rig.machine().files.SetFaultInjector(nullptr);
    SCOPED_TRACE("operation " + std::to_string(failing) + " failed: " + failed);

    std::map<std::string, std::string> now;
    for (const auto& name : names) now[name] = rig.Exists(name) ? rig.ReadFile(name) : "-";
    EXPECT_FALSE(rig.Exists("IDX.TMP"));
    if (error == 0) {
      EXPECT_EQ(now, after);
      EXPECT_FALSE(rig.Exists("YEW9601.CDE"));
      // A step that fails once the installation is made is made again.
      EXPECT_FALSE(rig.Exists("YEW9601.UPD"));
    } else {
      EXPECT_EQ(now, before);
      EXPECT_TRUE(rig.Exists("YEW9601.CDE"));
      EXPECT_TRUE(rig.Exists("YEW9601.UPD"));
    }
  }
}

}  // namespace
}  // namespace quill::maintenance

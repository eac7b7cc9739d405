// Archive list files and the check of an archive against its list; make_archive's output read
// back the way the installer reads it.
#include "library/archive_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "library/packet_files.h"
#include "support/rig.h"

namespace quill::library {
namespace {

namespace fs = std::filesystem;

// Each row feeds raw list bytes to ReadArchiveList. The name starts at column 0, the count at
// column 14 and the length at column 29. Blanks around the name are dropped and its letters are
// raised, so "  abc" comes back as "ABC".
TEST(ArchiveList, ReadsNameCountAndLengthFromTheirColumns) {
  struct Case {
    std::string bytes;
    std::vector<ArchiveListLine> lines;
    std::string problem;
  };
  // A field without digits is an error and not a zero: the last row stops after the count and is
  // refused just like "x" and "-5". An empty list is no error at this stage and gives no lines;
  // PlanArchive is the one that refuses it.
  const std::vector<Case> cases = {
      {"PROGS         12             4321\r\n  abc         3              10\r\n",
       {{"PROGS", 12, 4321}, {"ABC", 3, 10}}, ""},
      // Lone LF line ends, trailing text after the columns, blank lines and a Ctrl+Z.
      {"DOS           1              602        January\n\r\nGRAPHICS      0              0\x1AJUNK",
       {{"DOS", 1, 602}, {"GRAPHICS", 0, 0}}, ""},
      {"", {}, ""},
      {"PROGS         x              10\r\n", {}, "bad number in line 1"},
      {"PROGS         1              -5\r\n", {}, "bad number in line 1"},
      {"PROGS         1\r\n", {}, "bad number in line 1"},
  };
  for (const Case& c : cases) {
    const ArchiveList list = ReadArchiveList(c.bytes);
    EXPECT_EQ(list.problem, c.problem) << c.bytes;
    // A list with a problem has to come back without lines. The assertion also keeps the loop
    // below from indexing past the end of c.lines.
    ASSERT_EQ(list.lines.size(), c.problem.empty() ? c.lines.size() : 0u) << c.bytes;
    for (std::size_t i = 0; i < list.lines.size(); ++i) {
      EXPECT_EQ(list.lines[i].name, c.lines[i].name) << c.bytes;
      EXPECT_EQ(list.lines[i].recordCount, c.lines[i].recordCount) << c.bytes;
      EXPECT_EQ(list.lines[i].textLength, c.lines[i].textLength) << c.bytes;
    }
  }
}

// The second length, 9999999999, does not fit 32 bits, so both directions must carry lengths in 64
// bits.
TEST(ArchiveList, EncodedLinesReadBackAndKeepTheirColumns) {
  const std::vector<ArchiveListLine> lines = {{"NEWBITS", 999, 9999999999}, {"A", 0, 0}};
  const std::string bytes = EncodeArchiveList(lines);
  // 41 bytes are 14 for the name column, 15 for the count column, 10 digits and the CR LF.
  EXPECT_EQ(bytes.substr(0, 41), "NEWBITS       999            9999999999\r\n");
  const ArchiveList back = ReadArchiveList(bytes);
  ASSERT_EQ(back.lines.size(), 2u);
  EXPECT_EQ(back.lines[0].recordCount, 999);
  EXPECT_EQ(back.lines[0].textLength, 9999999999);
  EXPECT_EQ(back.lines[1].name, "A");
  // A value too wide for its column encodes to an empty string instead of pushing the later
  // columns along: 999 is accepted above and 1000 is not, and a name of nine characters is refused
  // too.
  EXPECT_EQ((ArchiveListLine{"TOOMANY", 1000, 1}.Encode()), "");
  EXPECT_EQ((ArchiveListLine{"NINECHARS", 1, 1}.Encode()), "");
}

TEST(PlanArchive, PlacesTextBlocksThenIndexBlocksInListOrder) {
  ArchiveList list;
  list.lines = {{"ONE", 2, 100}, {"TWO", 1, 0}, {"THREE", 0, 50}};
  std::vector<ArchivePacket> packets;
  // The size is an exact fit: 100 + 0 + 50 bytes of text and three index records of 78 bytes, 384
  // in all.
  ASSERT_EQ(PlanArchive(list, 150 + 3 * 78, packets), "");
  ASSERT_EQ(packets.size(), 3u);
  EXPECT_EQ(packets[0].textOffset, 0u);
  EXPECT_EQ(packets[1].textOffset, 100u);
  // TWO has no text, so THREE starts at the same offset.
  EXPECT_EQ(packets[2].textOffset, 100u);
  EXPECT_EQ(packets[2].textLength, 50u);
  EXPECT_EQ(packets[0].indexOffset, 150u);
  EXPECT_EQ(packets[1].indexOffset, 150u + 2 * 78);
  // THREE has no records, so its index block is empty and its offset equals the end of the
  // archive.
  EXPECT_EQ(packets[2].indexOffset, 150u + 3 * 78);
  // Bytes beyond what the list names are left alone, as they always were.
  EXPECT_EQ(PlanArchive(list, 1000, packets), "");
}

TEST(PlanArchive, RefusesWhatWouldWriteOutsideTheDirectoryOrPastTheArchive) {
  struct Case {
    std::vector<ArchiveListLine> lines;
    uint64_t size;
    std::string reason;
  };
  // GOOD with one record and ten bytes of text needs 10 + 78 = 88 bytes, so 87 is one too few. The
  // last row asks for far more than 32 bits can count, and the sum must not wrap round to
  // something that fits in 100.
  const std::vector<Case> cases = {
      {{}, 100, "no packet listed"},
      {{{"..", 0, 0}}, 100, "bad packet name"},
      {{{"..\\BIN", 0, 0}}, 100, "bad packet name"},
      {{{"A/B", 0, 0}}, 100, "bad packet name"},
      {{{"C:X", 0, 0}}, 100, "bad packet name"},
      {{{"A.YEW", 0, 0}}, 100, "bad packet name"},
      {{{"A*", 0, 0}}, 100, "bad packet name"},
      {{{"GOOD", 1, 10}, {"", 0, 0}}, 100, "bad packet name"},
      {{{"GOOD", 1, 10}}, 87, "archive too short"},
      {{{"GOOD", 0, 101}}, 100, "archive too short"},
      {{{"GOOD", 999, 9999999999}}, 100, "archive too short"},
  };
  for (const Case& c : cases) {
    ArchiveList list;
    list.lines = c.lines;
    std::vector<ArchivePacket> packets;
    EXPECT_EQ(PlanArchive(list, c.size, packets), c.reason)
        << (c.lines.empty() ? "" : c.lines.back().name);
    // The output stays empty on a refusal, even when a good line came before the bad one, as with
    // GOOD followed by an empty name.
    EXPECT_TRUE(packets.empty());
  }
  // This list has no lines either, yet the reader's own problem is returned and not "no packet
  // listed", so the problem has to be looked at first.
  ArchiveList unreadable;
  unreadable.problem = "bad number in line 3";
  std::vector<ArchivePacket> packets;
  EXPECT_EQ(PlanArchive(unreadable, 100, packets), "bad number in line 3");
}

// Binary mode keeps CR LF and Ctrl+Z as they stand. A file that cannot be opened gives an empty
// string, which later shows up as "no packet listed".
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(MakeArchive, PacksPacketsAsTheInstallerReadsThem) {
  // The packer runs as a separate program, so it has to be built before this test; the assertion
  // stops here with a hint when it is not.
  const fs::path tool = fs::path(QUILL_BINARY_DIR) / "make_archive";
  ASSERT_TRUE(fs::exists(tool)) << "build the make_archive target";
  test::Rig rig;
  SnippetHeader header;
  header.author = "ANNE";
  header.subject = "FIRST";
  ASSERT_EQ(AppendSnippet(rig.machine().files, "ALPHA", PacketKind::Collection,
                                   header, {"PRINT 1", "END"}, false),
            0);
  ASSERT_EQ(AppendSnippet(rig.machine().files, "ALPHA", PacketKind::Collection,
                                   header, {"CLS"}, true),
            0);
  ASSERT_EQ(AppendSnippet(rig.machine().files, "BETA", PacketKind::Collection,
                                   header, {"BEEP"}, false),
            0);
  // The name is given in lower case and without an extension, and the test does not make the "out"
  // directory itself. The files are then looked for as YEW9601.CDE and YEW9601.UPD.
  const fs::path out = rig.directory() / "out" / "yew9601";
  const std::string command = tool.string() + " " + out.string() + " " +
                              rig.Path("ALPHA.YEW").string() + " " +
                              rig.Path("BETA.YEW").string() + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);

  const std::string archive = Slurp(rig.directory() / "out" / "YEW9601.CDE");
  const ArchiveList list = ReadArchiveList(Slurp(rig.directory() / "out" / "YEW9601.UPD"));
  std::vector<ArchivePacket> packets;
  ASSERT_EQ(PlanArchive(list, archive.size(), packets), "");
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0].name, "ALPHA");
  EXPECT_EQ(packets[0].recordCount, 2u);
  EXPECT_EQ(packets[1].name, "BETA");
  // Both packet files come first and both index files after them, in command line order. This is
  // the layout PlanArchive computes its offsets for.
  EXPECT_EQ(archive, rig.ReadFile("ALPHA.YEW") + rig.ReadFile("BETA.YEW") +
                         rig.ReadFile("ALPHA.IDX") + rig.ReadFile("BETA.IDX"));
  EXPECT_FALSE(fs::exists(rig.directory() / "out" / "YEW9601.CDE.part"));

  // Tutorials and packets do not mix, and a name DOS cannot hold is refused.
  rig.WriteFile("GUIDE.TUT", "");
  // Both tutorial files exist, so a missing file cannot be the cause of the refusal.
  rig.WriteFile("GUIDE.TDX", "");
  const std::string mixed = tool.string() + " " + out.string() + " " +
                            rig.Path("ALPHA.YEW").string() + " " +
                            rig.Path("GUIDE.TUT").string() + " 2>/dev/null";
  EXPECT_NE(std::system(mixed.c_str()), 0);
  const std::string badName = tool.string() + " " + (rig.directory() / "out" / "much_too_long").string() +
                              " " + rig.Path("ALPHA.YEW").string() + " 2>/dev/null";
  EXPECT_NE(std::system(badName.c_str()), 0);
}

}  // namespace
}  // namespace quill::library

// The file services of the screens: the program's own path, listings by pattern, the file and
// drive tests.
#include "ui/files.h"

#include <gtest/gtest.h>

#include <string>

#include "state/error_trap.h"
#include "support/rig.h"

namespace quill::ui {
namespace {

using test::Rig;

// Each test gets its own rig, so files, drive mappings and a running listing from one test cannot
// reach the next.
class FileServicesTest : public ::testing::Test {
 protected:
  // The member rig_ is built before this body runs, so the trap receives a live machine and state.
  FileServicesTest() { InstallErrorTrap(rig_.machine(), rig_.state()); }
  Console& console() { return rig_.console(); }
  Rig rig_;
};

TEST_F(FileServicesTest, FindFileListsMatchesWithTheirZeroByte) {
  rig_.WriteFile("AI.CDE", "");
  rig_.WriteFile("b.cde", "");
  rig_.WriteFile("toolongname.cde", "");
  rig_.WriteFile("BASICS/PROGS.YEW", "");
  // The explicit length keeps the closing zero byte: six name characters plus one make 7, where a
  // plain literal would stop at the zero. An empty pattern then continues this listing.
  EXPECT_EQ(FindFile(console(), "*.CDE"), std::string("AI.CDE\0", 7));
  EXPECT_EQ(FindFile(console(), ""), std::string("B.CDE\0", 6));
  // toolongname.cde is skipped, its base name being longer than the eight characters of a DOS
  // name. Asking again after the end still gives an empty string.
  EXPECT_EQ(FindFile(console(), ""), "");
  EXPECT_EQ(FindFile(console(), ""), "");
  EXPECT_EQ(FindFile(console(), "BASICS\\*.YEW"), std::string("PROGS.YEW\0", 10));
  EXPECT_EQ(FindFile(console(), "*.TCD"), "");
  EXPECT_EQ(FindFile(console(), "NODIR\\*.YEW"), "");
  EXPECT_EQ(FindFile(console(), "A:\\*.YEW"), "");
  EXPECT_EQ(rig_.state().errorCode, 0);
}

TEST_F(FileServicesTest, FileExistsReportsTheReasonInTheMask) {
  rig_.WriteFile("MAY96.CDE", "archive");
  const struct {
    std::string_view spec;
    int maskIn;
    int result;
    int maskOut;
  } cases[] = {
      {"*.CDE", 0, -1, 39},
      {"  *.cde  ", 0, -1, 39},
      {"C:*.CDE", 0, -1, 39},
      {"c:\\may96.cde", 0, -1, 39},
      {"*.TCD", 0, 0, 0},
      {"NODIR\\*.CDE", 0, 0, 0},
      {"", 0, 0, 0},
      {"A:*.CDE", 0, 0, -1},
      {"B:\\MAY96.CDE", 39, 0, -1},
  };
  for (const auto& c : cases) {
    int mask = c.maskIn;
    EXPECT_EQ(FileExists(console(), c.spec, mask), c.result) << c.spec;
    // The mask is written on every outcome: the last case enters with 39 and must leave with -1,
    // so a stale value cannot pass for a match.
    EXPECT_EQ(mask, c.maskOut) << c.spec;
  }
  EXPECT_EQ(rig_.state().errorCode, 0);
}

TEST_F(FileServicesTest, FileExistsLeavesARunningListingAlone) {
  rig_.WriteFile("AI.YEW", "");
  rig_.WriteFile("DOS.YEW", "");
  rig_.WriteFile("MAY96.CDE", "");
  EXPECT_EQ(FindFile(console(), "*.YEW"), std::string("AI.YEW\0", 7));
  int mask = 0;
  EXPECT_EQ(FileExists(console(), "*.CDE", mask), -1);
  // The listing resumes at the second *.YEW name. If FileExists shared its search position, this
  // call would continue *.CDE instead.
  EXPECT_EQ(FindFile(console(), ""), std::string("DOS.YEW\0", 8));
}

TEST_F(FileServicesTest, DriveReadyByFirstCharacter) {
  const struct {
    std::string_view drive;
    int ready;
  } cases[] = {{"@", -1}, {"C", -1}, {"c:", -1}, {"C:\\BASICS", -1},
               {"A", 0},  {"b", 0},  {"", 0},    {"1", 0}};
  for (const auto& c : cases) EXPECT_EQ(DriveReady(console(), c.drive), c.ready) << c.drive;
  // Drive A was not ready in the table above; mapping it to a directory is enough to change the
  // answer.
  rig_.machine().files.MapDrive('A', rig_.directory().string());
  EXPECT_EQ(DriveReady(console(), "a"), -1);
}

TEST_F(FileServicesTest, OwnProgramPathIsTheDosNameOfTheRunningProgram) {
  rig_.WriteFile("Bin/Quill-Build", "program");
  rig_.machine().programPath = rig_.Path("Bin/Quill-Build").string();
  const std::string path = OwnProgramPath(console());
  // Case and the eleven-character name are kept, not cut to eight characters.
  EXPECT_EQ(path, "C:\\Bin\\Quill-Build");
  // The program finds its own file by that name.
  platform::FileHandle handle = 0;
  ASSERT_EQ(rig_.machine().files.Open(path, platform::OpenMode::BinaryRead, handle), 0);
  rig_.machine().files.CloseQuietly(handle);

  rig_.machine().files.MapDrive('D', "/");
  rig_.machine().programPath = "/usr/bin/quill";
  EXPECT_EQ(OwnProgramPath(console()), "D:\\usr\\bin\\quill");
}

}  // namespace
}  // namespace quill::ui

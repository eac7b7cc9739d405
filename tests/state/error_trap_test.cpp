// The error trap: the message of each error number, and what a failing file step leaves.
#include <gtest/gtest.h>

#include "state/error_trap.h"
#include "support/rig.h"

namespace quill {
namespace {

TEST(ErrorTrap, MessagesByNumber) {
  const std::pair<int, std::string_view> cases[] = {
      {76, " Directory not found!"},   {71, "ERROR: Drive not ready!"},
      {70, "Disk is write protected"}, {68, "Unspecified file name!"},
      {64, " ERROR: Bad file name!"},  {57, " Write protected drive!"},
      {53, "  ERROR 53: Unknown."},    {61, "Disk full"},
  };
  for (const auto& [code, message] : cases) EXPECT_EQ(ErrorMessageFor(code), message) << code;
}

TEST(ErrorTrap, FileFailuresReachItAndTheScreenGoesOn) {
  test::Rig rig;
  InstallErrorTrap(rig.machine(), rig.state());
  rig.machine().video.cursor().visible = true;
  platform::FileHandle handle = 0;
  EXPECT_EQ(rig.machine().files.Open("NOWHERE\\X.IDX", platform::OpenMode::BinaryRead, handle),
            76);
  EXPECT_EQ(rig.state().errorCode, 76);
  EXPECT_EQ(rig.state().errorMessage, " Directory not found!");
  EXPECT_FALSE(rig.machine().video.cursor().visible);
  EXPECT_FALSE(rig.Exists("NOWHERE"));

  // Inside the source viewer the cursor is left as it is.
  rig.state().inSourceViewer = true;
  rig.machine().video.cursor().visible = true;
  EXPECT_EQ(rig.machine().files.Open("MISSING.YEW", platform::OpenMode::BinaryRead, handle), 53);
  EXPECT_EQ(rig.state().errorMessage, "  ERROR 53: Unknown.");
  EXPECT_TRUE(rig.machine().video.cursor().visible);
  EXPECT_FALSE(rig.Exists("MISSING.YEW"));
}

}  // namespace
}  // namespace quill

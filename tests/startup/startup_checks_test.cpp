// The start-up checks: extended memory and its two blocks, and the mouse mark.
#include <gtest/gtest.h>

#include "screens/main_screen.h"
#include "startup/startup_checks.h"
#include "support/rig.h"

namespace quill {
namespace {

// One row of the table: freeKb and allocateMaximum go in, starts and textStoreKb are the expected
// results. textStoreKb is not compared in rows where starts is false.
struct MemoryCase {
  int freeKb;
  int allocateMaximum;
  bool starts;
  int textStoreKb;
};

TEST(StartupChecks, ExtendedMemoryBlocks) {
  // With the maximum off the text block is 426 KB however much is free, and 426 + 86 for the index
  // block gives the 512 KB that just passes. With it on, the text block takes the rest: 2048 - 86
  // = 1962. The 300 KB row shows that the setting does not lower the minimum.
  const MemoryCase cases[] = {
      {512, 0, true, 426},
      {2048, 1, true, 1962},
      {2048, 0, true, 426},
      {16384, 0, true, 426},
      {511, 0, false, 0},
      {300, 1, false, 0},
  };
  for (const auto& c : cases) {
    test::Rig rig;
    SCOPED_TRACE(testing::Message() << c.freeKb << " KB, maximum " << c.allocateMaximum);
    rig.machine().xms.SetFreeKb(c.freeKb);
    rig.state().settings.xmsAllocateMaximum = c.allocateMaximum;
    rig.state().screenRows = 25;
    bool started = false;
    rig.Start([&] { started = RunStartupChecks(rig.console()); });
    rig.Advance(6.0);  // the message waits 5 seconds
    ASSERT_FALSE(rig.Running());
    EXPECT_EQ(started, c.starts);
    // A refused start has no blocks to measure, so the size checks apply to passing rows.
    if (!c.starts) continue;
    EXPECT_EQ(rig.machine().xms.BlockBytes(rig.state().xmsIndexHandle), 86u * 1024);
    EXPECT_EQ(rig.machine().xms.BlockBytes(rig.state().xmsTextHandle),
              static_cast<std::size_t>(c.textStoreKb) * 1024);
    EXPECT_EQ(rig.Char(25, 14), 251);
  }
}

TEST(StartupChecks, NoExtendedMemoryAtAll) {
  test::Rig rig;
  rig.machine().xms.SetInstalled(false);
  // Starts as true so that the false expected below has to come from the checks themselves.
  bool started = true;
  rig.Start([&] { started = RunStartupChecks(rig.console()); });
  EXPECT_EQ(rig.Text(1, 1, 78),
            "Sorry, no XMS available.  The YEW Lantern Reader requires at least 512KB free.");
  EXPECT_EQ(rig.Attr(1, 1), 0x07);
  rig.Key("x");  // a key ends the wait at once
  EXPECT_FALSE(rig.Running());
  EXPECT_FALSE(started);
  EXPECT_FALSE(rig.state().xmsPresent);
}

TEST(StartupChecks, MouseMarkFollowsTheSettingAndTheDriver) {
  const struct {
    int useMouse;
    bool installed;
    bool active;
  } cases[] = {{1, true, true}, {0, true, false}, {1, false, false}};
  // The mark needs both the setting and the driver; the second and third rows each take one of
  // them away.
  for (const auto& c : cases) {
    test::Rig rig;
    rig.machine().mouse.SetInstalled(c.installed);
    rig.state().settings.useMouse = c.useMouse;
    DrawMainScreenFrame(rig.console());
    ASSERT_TRUE(RunStartupChecks(rig.console()));
    EXPECT_EQ(rig.state().mouseActive, c.active) << c.useMouse << c.installed;
    EXPECT_EQ(rig.Char(25, 48), c.active ? 251 : ' ');
    EXPECT_EQ(rig.Attr(25, 51), c.active ? 0x3A : 0x30);
    // This machine has no EMS and no SMARTDrive: their cells stay empty.
    EXPECT_EQ(rig.Char(25, 23), ' ');
    EXPECT_EQ(rig.Char(25, 32), ' ');
  }
}

}  // namespace
}  // namespace quill

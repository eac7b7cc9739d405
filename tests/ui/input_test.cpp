// Keys, the clock and the mouse as the screens read them.
#include <gtest/gtest.h>

#include "support/rig.h"
#include "ui/input.h"

namespace quill::ui {
namespace {

using test::Rig;

TEST(Keys, TextsAndCodes) {
  Rig rig;
  Console& c = rig.console();
  EXPECT_EQ(ReadKey(c), "");
  rig.host().QueueKey(test::KeyNamed("Up"));
  rig.host().QueueKey(test::KeyNamed("F1"));
  rig.host().QueueKey(test::KeyNamed("a"));
  const std::string up = ReadKey(c);
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up[0], '\0');
  EXPECT_EQ(KeyCode(up), key::kUp);
  EXPECT_EQ(KeyCode(ReadKeyDos(c)), -59);
  EXPECT_EQ(ReadKey(c), "a");
  EXPECT_EQ(KeyCode("\r"), 13);
  EXPECT_EQ(KeyCode(""), 0);
}

TEST(Keys, FlushEmptiesTheQueue) {
  Rig rig;
  for (char ch : std::string("hello")) rig.host().QueueKey({static_cast<uint8_t>(ch), 0});
  FlushKeys(rig.console());
  EXPECT_EQ(ReadKey(rig.console()), "");
}

TEST(Clock, PauseWaitsOnTheTickClock) {
  Rig rig;
  Console& c = rig.console();
  rig.host().SetTimeOfDay(1000.0);
  EXPECT_EQ(Pause(c, 0.0f), -1);
  EXPECT_DOUBLE_EQ(rig.host().Now(), 1000.0);  // no time passed
  Pause(c, 1.0f);
  const double waited = rig.host().Now() - 1000.0;
  EXPECT_GE(waited, 1.0);
  EXPECT_LT(waited, 1.0 + 2 / 18.2);
}

TEST(Clock, PauseAcrossMidnightEndsAtMidnight) {
  Rig rig;
  rig.host().SetTimeOfDay(86400.0 - 0.5);
  const double start = rig.host().Now();
  Pause(rig.console(), 10.0f);
  EXPECT_LT(rig.host().Now() - start, 1.0);
  EXPECT_LT(Timer(rig.console()), 1.0f);
}

TEST(Clock, TimerMovesInTicks) {
  Rig rig;
  rig.host().SetTimeOfDay(100.0);
  const float t = Timer(rig.console());
  rig.host().SetTimeOfDay(100.02);
  // Within one tick the clock does not move.
  if (Timer(rig.console()) != t) {
    EXPECT_NEAR(Timer(rig.console()) - t, 0.0549f, 0.001f);
  }
  rig.host().SetTimeOfDay(101.0);
  EXPECT_NEAR(Timer(rig.console()) - t, 1.0f, 0.06f);
}

TEST(Mouse, MoveToAndStatusAgreeOnTheCell) {
  Rig rig;
  Console& c = rig.console();
  ASSERT_EQ(MouseReset(c), -1);
  MouseMoveTo(c, 10, 5);
  int column = 0;
  int row = 0;
  EXPECT_EQ(MouseStatus(c, column, row), 0);
  EXPECT_EQ(column, 10);
  EXPECT_EQ(row, 5);
}

TEST(Mouse, LimitsHoldThePointer) {
  Rig rig;
  Console& c = rig.console();
  MouseReset(c);
  MouseLimit(c, 1, 80, 4, 25);
  MouseMoveTo(c, 40, 1);
  int column = 0;
  int row = 0;
  MouseStatus(c, column, row);
  EXPECT_EQ(row, 4);
  rig.host().QueueMouse(90, 30, 1);  // the host reports a cell past the screen
  EXPECT_EQ(MouseStatus(c, column, row), 1);
  EXPECT_EQ(column, 80);
  EXPECT_EQ(row, 25);
}

TEST(Mouse, ShowAndHideCount) {
  Rig rig;
  Console& c = rig.console();
  auto& mouse = rig.machine().mouse;
  MouseReset(c);
  EXPECT_FALSE(mouse.PointerVisible());
  MouseShow(c);
  EXPECT_TRUE(mouse.PointerVisible());
  MouseShow(c);  // no deeper than visible
  MouseHide(c);
  MouseHide(c);
  MouseShow(c);
  EXPECT_FALSE(mouse.PointerVisible());
  MouseShow(c);
  EXPECT_TRUE(mouse.PointerVisible());
}

TEST(Mouse, WaitReleaseReadsUntilTheButtonsAreUp) {
  Rig rig;
  Console& c = rig.console();
  rig.state().mouseActive = true;
  MouseReset(c);
  rig.host().QueueMouse(5, 5, 1);
  rig.host().QueueMouse(6, 5, 1);
  rig.host().QueueMouse(6, 5, 0);
  WaitMouseRelease(c);
  EXPECT_FALSE(rig.host().InputPending());
}

TEST(Idle, AnEmptyPollLoopWaitsForTheNextTick) {
  Rig rig;
  Console& c = rig.console();
  rig.host().SetTimeOfDay(500.0);
  // A screen's poll loop: key, mouse, clock, round and round with nothing new.
  for (int i = 0; i < 100; ++i) {
    ReadKey(c);
    int column = 0;
    int row = 0;
    MouseStatus(c, column, row);
    Timer(c);
  }
  // After each new tick the loop goes round once more; the next round that finds nothing
  // waits for a tick instead of spinning.
  EXPECT_GE(rig.host().waits(), 45u);
  EXPECT_NEAR(rig.host().Now() - 500.0, static_cast<double>(rig.host().waits()) / 18.2065, 0.2);
}

// An animation that only draws between its clock polls (the folder boxes opening with no
// delay) runs at drawing speed; a loop that writes what the screen already shows still waits.
TEST(Idle, ALoopThatDrawsDoesNotWaitButOneThatRewritesTheSameCellsDoes) {
  Rig rig;
  Console& c = rig.console();
  rig.host().SetTimeOfDay(500.0);
  for (int i = 0; i < 40; ++i) {
    c.PrintAt(1, 1, std::string(1, static_cast<char>('A' + i % 26)));
    Timer(c);
    Timer(c);
  }
  EXPECT_EQ(rig.host().waits(), 0u);
  EXPECT_EQ(rig.host().Now(), 500.0);
  for (int i = 0; i < 40; ++i) {
    c.PrintAt(1, 1, "Z");
    Timer(c);
    Timer(c);
  }
  EXPECT_GE(rig.host().waits(), 15u);
}

}  // namespace
}  // namespace quill::ui

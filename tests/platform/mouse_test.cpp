#include "platform/mouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quill::platform {
namespace {

// Counts what the polls report; Pump delivers whatever the test queued for the next poll.
class CountingSite final : public PollSite {
 public:
  // The slot is emptied before the call, since a moved-from std::function has no guaranteed state.
  // A queued delivery thus runs once, and it could queue another for the next poll.
  void Pump() override {
    if (next) {
      auto deliver = std::move(next);
      next = nullptr;
      deliver();
    }
  }
  void NothingNew(PollKind) override { ++nothing; }
  void SomethingNew() override { ++something; }
  std::function<void()> next;
  int nothing = 0;
  int something = 0;
};

struct MouseFixture : ::testing::Test {
  MouseFixture() {
    mouse.SetInstalled(true);
    mouse.Reset();
  }
  // The buttons each status call reports, one call per entry of `between`, which the host
  // delivers just before that call.
  std::vector<int> Polls(const std::vector<std::function<void()>>& between) {
    std::vector<int> seen;
    for (const auto& deliver : between) {
      site.next = deliver;
      seen.push_back(mouse.Status().buttons);
    }
    return seen;
  }
  // Must stay above mouse, which is built with a reference to it; members are built in this order
  // and destroyed in reverse.
  CountingSite site;
  MouseDriver mouse{site};
};

TEST_F(MouseFixture, PressesAndReleasesBetweenPollsStillShowAtThePolls) {
  constexpr int kLeft = MouseDriver::kLeft;
  constexpr int kRight = MouseDriver::kRight;
  // The list is copied into the returned function, which runs later, inside a poll. Entries are
  // whole button states, not changes: kLeft | kRight then kLeft is a right click with the left
  // still held.
  const auto events = [this](std::vector<int> buttons) {
    return [this, buttons] {
      for (const int b : buttons) mouse.HostEvent(12, 11, b);
    };
  };
  const std::function<void()> none = [] {};
  struct Case {
    std::string what;
    std::vector<std::function<void()>> between;
    std::vector<int> seen;
  };
  const std::vector<Case> cases = {
      {"a quick click is down at one poll, then up",
       {events({kLeft, 0}), none, none},
       {kLeft, 0, 0}},
      {"a slow click as before",
       {events({kLeft}), none, events({0}), none},
       {kLeft, kLeft, 0, 0}},
      {"two quick clicks at one poll are one click",
       {events({kLeft, 0, kLeft, 0}), none},
       {kLeft, 0}},
      {"a held button released and pressed again shows up once between",
       {events({kLeft}), events({0, kLeft}), none, events({0})},
       {kLeft, 0, kLeft, 0}},
      {"... and when the second press is released too",
       {events({kLeft}), events({0, kLeft, 0}), none, none},
       {kLeft, 0, kLeft, 0}},
      {"a quick right click while the left is held",
       {events({kLeft}), events({kLeft | kRight, kLeft}), none, events({0})},
       {kLeft, kLeft | kRight, kLeft, 0}},
  };
  for (const Case& c : cases) {
    // Releases the buttons and polls once, so a case that went wrong cannot leak a held button
    // into the next.
    mouse.HostEvent(12, 11, 0);
    mouse.Status();
    EXPECT_EQ(Polls(c.between), c.seen) << c.what;
  }
}

TEST_F(MouseFixture, AQuickClickIsSomethingNewAtBothPolls) {
  mouse.Status();
  site.something = site.nothing = 0;
  site.next = [this] {
    mouse.HostEvent(3, 4, MouseDriver::kLeft);
    mouse.HostEvent(3, 4, 0);
  };
  const MouseReading down = mouse.Status();
  // Cells count from 1 and pixels from 0: cell 3, 4 gives (3 - 1) * 8 = 16 and (4 - 1) * 8 = 24.
  EXPECT_EQ(down, (MouseReading{MouseDriver::kLeft, 16, 24}));
  EXPECT_EQ(mouse.Status().buttons, 0);
  mouse.Status();
  EXPECT_EQ(site.something, 2);
  EXPECT_EQ(site.nothing, 1);
}

TEST_F(MouseFixture, WheelNotchesAddUpUntilTaken) {
  EXPECT_EQ(mouse.TakeWheel(), 0);
  EXPECT_EQ(site.something, 0);  // nothing turned is not news
  mouse.HostWheel(5, 7, 1);
  mouse.HostWheel(5, 7, 1);
  mouse.HostWheel(5, 7, -1);
  mouse.HostWheel(6, 8, 1);
  site.something = 0;
  EXPECT_EQ(mouse.Status().x, 5 * MouseDriver::kCellPixels);  // the pointer follows it
  EXPECT_EQ(mouse.Status().x, 5 * MouseDriver::kCellPixels);
  EXPECT_EQ(site.something, 2) << "a poll with notches waiting does not sleep";
  site.something = 0;
  // 1 + 1 - 1 + 1 = 2: opposite turns cancel, and the two Status calls above took nothing away.
  EXPECT_EQ(mouse.TakeWheel(), 2);
  EXPECT_EQ(site.something, 1);
  EXPECT_EQ(mouse.TakeWheel(), 0);
  mouse.HostWheel(5, 7, -3);
  EXPECT_EQ(mouse.TakeWheel(), -3);

  // A reset forgets notches not yet taken, and a missing driver gives none.
  mouse.HostWheel(5, 7, 1);
  mouse.Reset();
  EXPECT_EQ(mouse.TakeWheel(), 0);
  mouse.SetInstalled(false);
  mouse.HostWheel(5, 7, 1);
  EXPECT_EQ(mouse.TakeWheel(), 0);
}

}  // namespace
}  // namespace quill::platform

// The BIOS time of day: a tick counter that advances 1,573,040 times a day (about 18.2065
// times a second, a step of about 0.0549 s) and wraps at midnight. The program's TIMER, its
// animations and its pauses all run on these ticks.
#pragma once

#include <cstdint>

#include "platform/host.h"
#include "platform/poll.h"

namespace quill::platform {

class Clock {
 public:
  static constexpr uint32_t kTicksPerDay = 1573040;
  static constexpr double kSecondsPerDay = 86400.0;
  static constexpr double kTicksPerSecond = kTicksPerDay / kSecondsPerDay;

  Clock(Host& host, PollSite& site) : host_(host), site_(site) {}

  // The tick count since midnight. A poll: reading the same tick twice lets the machine wait.
  uint32_t Ticks();
  // Seconds since midnight as BASIC's TIMER gives them: the tick count in seconds, single.
  float SecondsSinceMidnight();

  // Seconds from now until the next tick (for the machine's waits), never less than 1 ms.
  double SecondsToNextTick();

  static uint32_t TicksAt(double timeOfDay);

 private:
  Host& host_;
  PollSite& site_;
  uint32_t lastTicks_ = UINT32_MAX;
};

}  // namespace quill::platform

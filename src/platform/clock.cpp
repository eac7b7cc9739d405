/*
 * Derives ticks from the host's time of day; Ticks also tells the poll site whether the count
 * moved, while SecondsToNextTick reads the host directly and leaves that state alone.
 */
#include "platform/clock.h"

#include <algorithm>
#include <cmath>

namespace quill::platform {

uint32_t Clock::TicksAt(double timeOfDay) {
  const double ticks = std::floor(timeOfDay * kTicksPerSecond);
  if (ticks <= 0) return 0;
  return static_cast<uint32_t>(ticks) % kTicksPerDay;
}

uint32_t Clock::Ticks() {
  site_.Pump();
  const uint32_t ticks = TicksAt(host_.TimeOfDay());
  if (ticks == lastTicks_) {
    site_.NothingNew(PollKind::Clock);
  } else {
    lastTicks_ = ticks;
    site_.SomethingNew();
  }
  return ticks;
}

static float SecondsOf(uint32_t ticks) {
  return static_cast<float>(ticks / Clock::kTicksPerSecond);
}

float Clock::SecondsSinceMidnight() { return SecondsOf(Ticks()); }

double Clock::SecondsToNextTick() {
  const double now = host_.TimeOfDay();
  // At 1.0 s the tick is 18, and tick 19 falls at about 1.0436 s, leaving 0.0436 s.
  const double next = (std::floor(now * kTicksPerSecond) + 1.0) / kTicksPerSecond;
  return std::max(next - now, 0.001);
}

}  // namespace quill::platform

// The machine the program runs on: the services of the DOS PC it was written for, each behind
// its own header, over one host. Screens receive it by reference.
//
// A screen's busy poll loop costs no CPU here: when a poll of the keyboard, the mouse or the
// clock finds nothing new and the loop has come round to the same kind of poll again without
// anything new in between (no input, no new tick, no file I/O, nothing drawn), the machine
// presents the screen and the host blocks until input arrives or the clock's next tick.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dosfiles.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/poll.h"
#include "platform/printer.h"
#include "platform/soundkit.h"
#include "platform/video.h"
#include "platform/xms.h"

namespace quill::platform {

class Machine final : private PollSite {
 public:
  explicit Machine(Host& host);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Host& host() { return host_; }

  // Shows page 0 now.
  void Present();

  Video video;
  Keyboard keyboard;
  MouseDriver mouse;
  Clock clock;
  DosFiles files;
  Xms xms;
  Printer printer;
  // A kit without a sound device until the program installs the real one.
  std::unique_ptr<SoundKit> soundKit = MakeSilentSoundKit();

  // The running executable as a host path, resolved once at start-up: after a save has
  // replaced the file, this names the new one.
  std::string programPath;
  // Where this user's settings and first-run flag are kept when the program file is not the
  // user's to change (a host path); empty: inside the program file.
  std::string userSettingsDirectory;

 private:
  void Pump() override;
  void NothingNew(PollKind kind) override;
  void SomethingNew() override;

  Host& host_;
  unsigned idleKinds_ = 0;
  double lastPresent_ = -1.0;
  uint64_t changesAtPoll_ = 0;  // video.Changes() at the last poll that found nothing new
};

}  // namespace quill::platform

// The contract a host fulfils for the machine: the time of day, the input that has arrived,
// and a place to show page 0. The terminal host serves a real terminal; the virtual host
// serves the tests with scripted input and a clock that moves only when a test says so.
#pragma once

#include <string_view>

namespace quill::platform {

class Machine;

class Host {
 public:
  virtual ~Host() = default;

  // Local time of day in seconds, 0 <= t < 86400.
  virtual double TimeOfDay() = 0;

  // Moves whatever input has arrived into the machine's keyboard queue and mouse driver.
  // Never blocks.
  virtual void PollInput(Machine& machine) = 0;

  // Shows page 0, the cursor and the mouse pointer as they are now.
  virtual void Present(Machine& machine) = 0;

  // Sounds the bell (the PC speaker's beep).
  virtual void Beep() {}

  // Puts `utf8` on the desktop's clipboard, as far as the host can reach it.
  virtual void CopyToClipboard(std::string_view utf8) { (void)utf8; }

  // Blocks until input arrives or `seconds` have passed; the machine has presented before.
  virtual void WaitForInput(Machine& machine, double seconds) = 0;
};

}  // namespace quill::platform

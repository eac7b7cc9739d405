// The parallel printer ports LPT1 to LPT3. For now no port exists on this machine: every port
// reports no base address, and output to it fails as a device that is not available.
#pragma once

#include <cstdint>
#include <string>

namespace quill::platform {

class Printer {
 public:
  // The port's base address in the BIOS table; 0 when the port does not exist.
  int BaseAddress(int /*port*/) const { return 0; }
  // The BIOS status byte of interrupt 17h function 02h.
  uint8_t Status(int /*port*/) const { return 0; }
};

}  // namespace quill::platform

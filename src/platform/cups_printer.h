// The printer ports on the print queues of the system's print server (CUPS, found as its
// client library finds it: CUPS_SERVER, the client configuration, the local socket).
//
// - LPT1 is the default queue, LPT2 and LPT3 the next queues by name. A port without a
//   queue, and every port while no server answers, has no base address.
// - A queue's state and state reasons give the port's BIOS status byte (BiosStatusOf).
// - Output to a port is one plain-text job from Open to Close: the code page 437 text goes
//   out as UTF-8; the lines already written stay in the job when it is closed early.
//
// The server is asked on a worker thread, at most a few times a second while the program
// wants to know; a status call answers at once from the last answer, so a slow or vanished
// server never holds up the screen.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"

namespace quill::platform {

// What the print server says of one queue.
struct QueueState {
  enum State { Idle = 3, Processing = 4, Stopped = 5 };
  int state = Idle;                  // printer-state
  bool accepting = true;             // printer-is-accepting-jobs
  std::vector<std::string> reasons;  // printer-state-reasons keywords
};

uint8_t BiosStatusOf(const QueueState& queue);

struct QueueEntry {
  std::string name;
  bool isDefault = false;
};

// The queue behind each port (index 1..3), "" where a port has none.
std::array<std::string, kPrinterPortCount + 1> AssignPorts(std::vector<QueueEntry> queues);

// Code page 437 text as UTF-8 for a plain-text job. Tab, line feed, form feed and carriage
// return stay control characters; the other control codes go out as the glyphs the screen
// shows for them, so that no byte of a snippet reaches the printer as a command.
std::string PrintableUtf8(std::string_view text);

class CupsPrinterPorts final : public PrinterPorts {
 public:
  CupsPrinterPorts();
  ~CupsPrinterPorts() override;
  CupsPrinterPorts(const CupsPrinterPorts&) = delete;
  CupsPrinterPorts& operator=(const CupsPrinterPorts&) = delete;

  int BaseAddress(int port) override;
  uint8_t Status(int port) override;
  [[nodiscard]] int Open(int port) override;
  [[nodiscard]] int Write(std::string_view text) override;
  [[nodiscard]] int Close() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quill::platform

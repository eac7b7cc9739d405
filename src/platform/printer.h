// The parallel printer ports LPT1 to LPT3: the BIOS table of port addresses, the BIOS status
// byte of each port (interrupt 17h function 02h), and output to the character devices
// "LPT1:" to "LPT3:".
//
// What stands behind the ports is a host's choice (PrinterPorts): the print queues of the
// system's print server on a real machine, scripted ports in the tests. Without ports every
// port reports no base address and output to it fails as a device that is not available.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace quill::platform {

inline constexpr int kPrinterPortCount = 3;

// BIOS printer status bits: 80h not busy, 20h out of paper, 10h selected, 08h I/O error,
// 01h time-out. The values the ports report.
namespace printer_status {
inline constexpr uint8_t kReady = 0x90;        // not busy, selected
inline constexpr uint8_t kBusy = 0x10;         // selected, busy
inline constexpr uint8_t kOffLine = 0x08;      // not selected, I/O error
inline constexpr uint8_t kPaperOut = 0x28;     // out of paper, I/O error
inline constexpr uint8_t kSwitchedOff = 0xC8;  // not busy with an I/O error: no power
inline constexpr uint8_t kFault = 0x09;        // I/O error with time-out
}  // namespace printer_status

// Errors of printer output, as the BASIC runtime numbers them.
namespace printer_error {
inline constexpr int kNone = 0;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kDeviceUnavailable = 68;
}  // namespace printer_error

// What a host puts behind the ports. Ports count from 1. Calls come from the program's
// thread and return within a clock tick or so.
class PrinterPorts {
 public:
  virtual ~PrinterPorts() = default;
  // The port's base address in the BIOS table; 0 when the port does not exist.
  virtual int BaseAddress(int port) = 0;
  virtual uint8_t Status(int port) = 0;
  // Output to the port's device: one job from Open to Close. Each returns an error number
  // of printer_error, 0 for success. Text is code page 437 bytes.
  [[nodiscard]] virtual int Open(int port) = 0;
  [[nodiscard]] virtual int Write(std::string_view text) = 0;
  [[nodiscard]] virtual int Close() = 0;
};

class Printer {
 public:
  void SetPorts(std::unique_ptr<PrinterPorts> ports) { ports_ = std::move(ports); }
  PrinterPorts* ports() const { return ports_.get(); }
  // Where failed output is reported (the program's error trap).
  void SetErrorSink(std::function<void(int)> sink) { errorSink_ = std::move(sink); }
  // Called on every write, so that a loop that prints is not slowed as an idle one is.
  void SetActivityHook(std::function<void()> hook) { activityHook_ = std::move(hook); }

  int BaseAddress(int port) const;
  uint8_t Status(int port) const;

  // The device "LPTn:" opened for output, written and closed. A failure is reported to the
  // error sink and returned; a write or close with no device open fails as well.
  [[nodiscard]] int Open(int port);
  [[nodiscard]] int Write(std::string_view text);
  [[nodiscard]] int Close();
  bool IsOpen() const { return open_; }

 private:
  int Report(int error);

  std::unique_ptr<PrinterPorts> ports_;
  std::function<void(int)> errorSink_;
  std::function<void()> activityHook_;
  bool open_ = false;
};

}  // namespace quill::platform

// Printer ports for the tests: each port exists or not and reports the status the test sets,
// and every job sent to it is kept, byte for byte, for the test to read back. A port can be
// made to fail part way through a job, as a printer that goes away while it prints.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/printer.h"

namespace quill::platform {

class ScriptedPrinterPorts final : public PrinterPorts {
 public:
  // A port that exists, with this status byte (printer_status::kReady and so on).
  void Connect(int port, uint8_t status = printer_status::kReady);
  void Disconnect(int port);
  void SetStatus(int port, uint8_t status);
  // After `writes` more writes that succeed, every write and the job's close fail with a
  // device fault, and the port reports `statusAfter`.
  void FailAfter(int port, int writes, uint8_t statusAfter = printer_status::kSwitchedOff);

  // Called on the program's thread after each write that succeeded, with the text written,
  // while the program goes on printing (so a test can look at the screen or press a key).
  void SetWriteHook(std::function<void(std::string_view)> hook) { writeHook_ = std::move(hook); }

  // The jobs the port received, each as the bytes written between its open and its close
  // (a job still open is included).
  std::vector<std::string> Jobs(int port) const;
  bool JobOpen() const;

  int BaseAddress(int port) override;
  uint8_t Status(int port) override;
  [[nodiscard]] int Open(int port) override;
  [[nodiscard]] int Write(std::string_view text) override;
  [[nodiscard]] int Close() override;

 private:
  struct Port {
    bool exists = false;
    uint8_t status = 0;
    int writesBeforeFailure = -1;  // -1: never fails
    bool failed = false;
    uint8_t statusAfterFailure = 0;
    std::vector<std::string> jobs;
  };
  Port* Find(int port);

  std::function<void(std::string_view)> writeHook_;
  mutable std::mutex mutex_;
  Port ports_[kPrinterPortCount + 1];
  int openPort_ = 0;
};

}  // namespace quill::platform

/*
 * Simulates printer ports in memory: opening a port starts a new job in its slot, each write that
 * succeeds appends to that job, and closing ends it. The number of the open port links these
 * calls, since a write and a close name no port themselves. One mutex guards the slots and that
 * number, so a test can read jobs or change a status while another thread prints.
 */
#include "platform/virtual/scripted_printer.h"

namespace quill::platform {

namespace {
// The addresses the BIOS finds LPT1 to LPT3 at.
constexpr int kBaseAddresses[kPrinterPortCount + 1] = {0, 0x378, 0x278, 0x3BC};
}  // namespace

// Slot 0 is never handed out, so an open port of 0 finds nothing and means that no job is open.
// Callers hold the mutex already.
ScriptedPrinterPorts::Port* ScriptedPrinterPorts::Find(int port) {
  return port >= 1 && port <= kPrinterPortCount ? &ports_[port] : nullptr;
}

void ScriptedPrinterPorts::Connect(int port, uint8_t status) {
  std::lock_guard lock(mutex_);
  if (Port* p = Find(port)) {
    p->exists = true;
    p->status = status;
  }
}

void ScriptedPrinterPorts::Disconnect(int port) {
  std::lock_guard lock(mutex_);
  if (Port* p = Find(port)) p->exists = false;
}

void ScriptedPrinterPorts::SetStatus(int port, uint8_t status) {
  std::lock_guard lock(mutex_);
  if (Port* p = Find(port)) p->status = status;
}

void ScriptedPrinterPorts::FailAfter(int port, int writes, uint8_t statusAfter) {
  std::lock_guard lock(mutex_);
  if (Port* p = Find(port)) {
    // With 2 here, two writes succeed and the third fails; 0 fails the next one, and a negative
    // count never reaches zero.
    p->writesBeforeFailure = writes;
    p->failed = false;
    p->statusAfterFailure = statusAfter;
  }
}

std::vector<std::string> ScriptedPrinterPorts::Jobs(int port) const {
  std::lock_guard lock(mutex_);
  return port >= 1 && port <= kPrinterPortCount ? ports_[port].jobs : std::vector<std::string>{};
}

bool ScriptedPrinterPorts::JobOpen() const {
  std::lock_guard lock(mutex_);
  return openPort_ != 0;
}

int ScriptedPrinterPorts::BaseAddress(int port) {
  std::lock_guard lock(mutex_);
  const Port* p = Find(port);
  return p != nullptr && p->exists ? kBaseAddresses[port] : 0;
}

uint8_t ScriptedPrinterPorts::Status(int port) {
  std::lock_guard lock(mutex_);
  const Port* p = Find(port);
  return p != nullptr && p->exists ? p->status : 0;
}

int ScriptedPrinterPorts::Open(int port) {
  std::lock_guard lock(mutex_);
  Port* p = Find(port);
  if (p == nullptr || !p->exists) return printer_error::kDeviceUnavailable;
  p->jobs.emplace_back();
  openPort_ = port;
  return printer_error::kNone;
}

int ScriptedPrinterPorts::Write(std::string_view text) {
  {
    std::lock_guard lock(mutex_);
    Port* p = Find(openPort_);
    if (p == nullptr) return printer_error::kDeviceUnavailable;
    if (!p->failed && p->writesBeforeFailure == 0) {
      p->failed = true;
      p->status = p->statusAfterFailure;
    }
    if (p->failed) return printer_error::kDeviceFault;
    if (p->writesBeforeFailure > 0) --p->writesBeforeFailure;
    p->jobs.back().append(text);
  }
  // The lock is released by now, so the hook can call Jobs or SetStatus without deadlocking on the
  // mutex.
  if (writeHook_) writeHook_(text);
  return printer_error::kNone;
}

int ScriptedPrinterPorts::Close() {
  std::lock_guard lock(mutex_);
  Port* p = Find(openPort_);
  // Cleared whatever the result, so a failed close ends the job too and a second close reports no
  // device.
  openPort_ = 0;
  if (p == nullptr) return printer_error::kDeviceUnavailable;
  return p->failed ? printer_error::kDeviceFault : printer_error::kNone;
}

}  // namespace quill::platform

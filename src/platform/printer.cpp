/*
 * Checks the port number and the open state before passing printer calls to the host's ports, and
 * sends each failed output call through Report to the error sink.
 */
#include "platform/printer.h"

namespace quill::platform {

int Printer::BaseAddress(int port) const {
  if (!ports_ || port < 1 || port > kPrinterPortCount) return 0;
  return ports_->BaseAddress(port);
}

uint8_t Printer::Status(int port) const {
  if (!ports_ || port < 1 || port > kPrinterPortCount) return 0;
  return ports_->Status(port);
}

int Printer::Open(int port) {
  if (open_) static_cast<void>(Close());  // a job left open; its failure is reported
  // Also catches missing ports and numbers outside 1 to 3, so ports_ is set below.
  if (BaseAddress(port) == 0) return Report(printer_error::kDeviceUnavailable);
  const int error = ports_->Open(port);
  open_ = error == printer_error::kNone;
  return Report(error);
}

int Printer::Write(std::string_view text) {
  if (!open_) return Report(printer_error::kDeviceUnavailable);
  if (activityHook_) activityHook_();
  return Report(ports_->Write(text));
}

int Printer::Close() {
  if (!open_) return Report(printer_error::kDeviceUnavailable);
  // Cleared first, so a close that fails still ends the job.
  open_ = false;
  return Report(ports_->Close());
}

int Printer::Report(int error) {
  if (error != printer_error::kNone && errorSink_) errorSink_(error);
  return error;
}

}  // namespace quill::platform

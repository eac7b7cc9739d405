/*
 * Turns failure numbers into the messages the screens show; the callbacks set by InstallErrorTrap
 * are what bring each file or printer failure to TrapError.
 */
#include "state/error_trap.h"

namespace quill {

std::string ErrorMessageFor(int errorCode) {
  switch (errorCode) {
    case 76: return " Directory not found!";
    case 71: return "ERROR: Drive not ready!";
    case 70: return "Disk is write protected";
    case 61: return "Disk full";
    case 68: return "Unspecified file name!";
    case 64: return " ERROR: Bad file name!";
    case 57: return " Write protected drive!";
    default: return "  ERROR " + std::to_string(errorCode) + ": Unknown.";
  }
}

void TrapError(platform::Machine& machine, ProgramState& state, int errorCode) {
  state.errorCode = errorCode;
  state.errorMessage = ErrorMessageFor(errorCode);
  if (!state.inSourceViewer) machine.video.cursor().visible = false;
}

void InstallErrorTrap(platform::Machine& machine, ProgramState& state) {
  // Both callbacks hold references, so `machine` and `state` must live as long as a failure can
  // still be reported through them.
  machine.files.SetErrorSink(
      [&machine, &state](int errorCode) { TrapError(machine, state, errorCode); });
  machine.printer.SetErrorSink(
      [&machine, &state](int errorCode) { TrapError(machine, state, errorCode); });
}

}  // namespace quill

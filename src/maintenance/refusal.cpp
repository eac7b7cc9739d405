/*
 * Turns the error numbers of failed file operations, and refusals such as a bad packet name or a
 * full packet, into one-line reasons, and shows such a reason in a modal box. The text builders
 * only return strings; the box takes any two strings and cuts each to its inner width, so a reason
 * should put what matters first.
 */
#include "maintenance/refusal.h"

#include "platform/dosfiles.h"
#include "text/text.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/palette.h"

namespace quill::maintenance {

namespace {

namespace dos_error = platform::dos_error;

constexpr int kLeft = 6;
constexpr int kRight = 74;
// 74 - 6 - 3 = 65 characters: text starts in column 8 and ends at 72, leaving 73 blank before the
// frame at 74.
constexpr int kWidth = kRight - kLeft - 3;  // the text between the frame and a blank each side

// An empty result means the number has no wording here; ReasonOfError then falls back to the
// number itself, as in "error 99".
std::string_view MeaningOf(int error) {
  switch (error) {
    case dos_error::kDiskFull: return "Disk full";
    case dos_error::kPermissionDenied:
    case dos_error::kDeviceIoError: return "the file or its folder is write protected";
    case dos_error::kBadFileName: return "not a file (a folder, device or link), or a bad name";
    case dos_error::kDiskNotReady: return "the drive is not ready";
    case dos_error::kPathNotFound: return "the folder is not there";
    case dos_error::kFileNotFound: return "the file is not there";
    case dos_error::kFileAlreadyOpen: return "the file is in use";
    case dos_error::kFileAlreadyExists: return "a file of that name is in the way";
    case dos_error::kTooManyFiles: return "too many files are open";
    case dos_error::kInputPastEnd: return "the file is shorter than its index says";
    default: return {};
  }
}

}  // namespace

std::string ReasonOfError(int error, std::string_view fileName) {
  const std::string_view meaning = MeaningOf(error);
  const std::string text =
      meaning.empty() ? "error " + std::to_string(error) : std::string(meaning);
  return fileName.empty() ? text : std::string(fileName) + ": " + text;
}

std::string BadPacketNameReason(std::string_view typed) {
  return "\"" + text::Trim(typed) + "\" is not a packet name: 8 letters or digits, no path";
}

std::string FullPacketReason(std::string_view packetFile) {
  return std::string(packetFile) + " is full: a packet holds at most 999 snippets";
}

void ShowRefusal(ui::Console& console, std::string_view what, std::string_view reason) {
  const int mid = console.rows() / 2;
  const int top = mid - 2;
  const int bottom = mid + 2;
  // The saved area reaches two columns and one row past the frame to take in the shadow;
  // RestoreRegion below needs the same rectangle.
  ui::RegionBuffer saved;
  ui::SaveRegion(console, kLeft, top, kRight + 2, bottom + 1, saved);
  ui::DrawBox(console, kLeft, top, kRight, bottom, {ui::kWhite, ui::kRed});
  ui::DrawShadow(console, kLeft, top, kRight, bottom, 8, ui::kShadowRight);
  console.Color(ui::kWhite, ui::kRed);
  console.PrintAt(top + 1, kLeft + 2, std::string(what).substr(0, kWidth));
  console.Color(ui::kYellow, ui::kRed);
  console.PrintAt(top + 2, kLeft + 2, std::string(reason).substr(0, kWidth));
  console.Color(ui::kWhite, ui::kRed);
  console.PrintAt(top + 3, kLeft + 2, "Press any key.");
  // Keys still waiting from before the box are dropped, or one of them would close it unread.
  ui::FlushKeys(console);
  while (ui::ReadKey(console).empty()) {
  }
  console.state().errorCode = 0;
  ui::RestoreRegion(console, kLeft, top, kRight + 2, bottom + 1, saved);
}

}  // namespace quill::maintenance

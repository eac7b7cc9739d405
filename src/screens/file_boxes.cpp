#include "screens/file_boxes.h"

#include <string>
#include <string_view>

#include "platform/dosfiles.h"
#include "platform/host_files.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/palette.h"
#include "ui/question.h"

namespace quill {

using enum ui::Colour;

void DrawOverwriteQuestion(ui::Console& console, int middleRow) {
  const int m = middleRow;
  ui::DrawBox(console, 10, m - 2, 69, m, {kWhite, kRed});
  ui::DrawShadow(console, 10, m - 2, 69, m, kDarkGrey, ui::kShadowRight);
  console.Locate(m - 1, 12);
  const auto say = [&console](int colour, std::string_view words) {
    console.Color(colour, kRed);
    console.Print(words);
  };
  say(kYellow, "WARNING!:");
  say(kWhite, " File already exists. Overwrite [");
  say(kYellow, "Y");
  say(kWhite, "/");
  say(kYellow, "N");
  say(kWhite, "/");
  say(kYellow, "A");
  say(kWhite, "ppend]? ");
}

void ShowErrorMessageBox(ui::Console& console, int middleRow) {
  const int m = middleRow;
  ui::DrawBox(console, 27, m - 2, 53, m, {kWhite, kRed});
  ui::DrawShadow(console, 27, m - 2, 53, m, kDarkGrey, ui::kShadowRight);
  console.Color(kYellow, kRed);
  console.PrintAt(m - 1, 29, console.state().errorMessage);
  while (ui::ReadKey(console).empty()) {
  }
  console.state().errorCode = 0;
}

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Whether `directory` names a directory that is there. Asks without a word to the error trap.
bool FolderExists(const platform::DosFiles& files, const std::string& directory) {
  std::string host;
  return files.Resolve(directory, host) == platform::dos_error::kNone &&
         platform::IsDirectory(host);
}

// The question's path, cut at its front to leave room for the rest of the question.
std::string ShownPath(std::string_view path) {
  constexpr std::size_t kRoom = 50;
  if (path.size() <= kRoom) return std::string(path);
  return "..." + std::string(path.substr(path.size() - (kRoom - 3)));
}

}  // namespace

TargetFolder EnsureTargetFolder(ui::Console& console, std::string_view fileName) {
  platform::DosFiles& files = console.machine().files;
  std::size_t end = fileName.size();
  while (end > 0 && !IsSeparator(fileName[end - 1])) --end;
  // The directory's name without its last separator; a drive's root or the current
  // directory is always there.
  std::size_t length = end;
  while (length > 0 && IsSeparator(fileName[length - 1])) --length;
  const std::string directory(fileName.substr(0, length));
  if (directory.empty() || (directory.size() == 2 && directory[1] == ':')) {
    return TargetFolder::Ready;
  }
  if (FolderExists(files, directory)) return TargetFolder::Ready;
  if (ui::AskYesNo(console, "Create directory " + ShownPath(directory)) != 1) {
    return TargetFolder::Declined;
  }
  // Each missing level in turn, from the top.
  for (std::size_t at = 0; at <= directory.size(); ++at) {
    if (at < directory.size() && !IsSeparator(directory[at])) continue;
    if (at == 0 || IsSeparator(directory[at - 1]) || directory[at - 1] == ':') continue;
    const std::string level = directory.substr(0, at);
    if (FolderExists(files, level)) continue;
    if (files.MakeDirectory(level) != platform::dos_error::kNone) return TargetFolder::Failed;
  }
  return TargetFolder::Ready;
}

}  // namespace quill

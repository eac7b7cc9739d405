#include "screens/file_boxes.h"

#include <string_view>

#include "ui/draw.h"
#include "ui/input.h"
#include "ui/palette.h"

namespace quill {

using enum ui::Colour;

void DrawOverwriteQuestion(ui::Console& console, int middleRow) {
  const int m = middleRow;
  ui::DrawBox(console, 10, m - 2, 69, m, kWhite, kRed, 1, ui::kSingleLine);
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
  ui::DrawBox(console, 27, m - 2, 53, m, kWhite, kRed, 1, ui::kSingleLine);
  ui::DrawShadow(console, 27, m - 2, 53, m, kDarkGrey, ui::kShadowRight);
  console.Color(kYellow, kRed);
  console.PrintAt(m - 1, 29, console.state().errorMessage);
  while (ui::ReadKey(console).empty()) {
  }
  console.state().errorCode = 0;
}

}  // namespace quill

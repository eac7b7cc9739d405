/*
 * Draws a one-line question in a red box, polls the keyboard for Y or N and puts the screen back
 * from the region saved before drawing. The cursor is switched on for the question and is off on
 * return.
 */
#include "ui/question.h"

#include <string>

#include "text/text.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/palette.h"

namespace quill::ui {

int AskYesNo(Console& console, std::string_view prompt) {
  const std::string question = std::string(prompt) + " (Y/N)?";
  const int length = static_cast<int>(prompt.size());
  // A 13-character prompt makes a 20-character question at column 30, in a box from column 28 to
  // 52.
  const int column =
      static_cast<int>(text::RoundHalfEven((80 - static_cast<int>(question.size())) / 2.0));
  const int middle = console.rows() / 2;
  const int boxLeft = column - 2;
  const int boxRight = column + length + 9;
  const int boxBottom = middle + 2;

  // What the box and its shadow (two columns to the left, one row down) cover.
  RegionBuffer saved;
  SaveRegion(console, boxLeft - 2, middle, boxRight, boxBottom + 1, saved);

  DrawBox(console, boxLeft, middle, boxRight, boxBottom, {kWhite, kRed});
  DrawShadow(console, boxLeft, middle, boxRight, boxBottom, 8, kShadowLeft);
  console.ShowCursor(true);
  console.CursorShape(0, 7);
  console.Locate(middle + 1, column);
  console.Color(kWhite, kRed);
  console.Print(question);

  int answer = -1;
  while (answer < 0) {
    // With no key waiting the text is empty and matches neither letter, so the loop goes on.
    const std::string key = text::UpperCase(ReadKey(console));
    if (key == "Y") answer = 1;
    if (key == "N") answer = 0;
  }

  console.ShowCursor(false);
  RestoreRegion(console, boxLeft - 2, middle, boxRight, boxBottom + 1, saved);
  return answer;
}

}  // namespace quill::ui

// The find box of the snippet list and the source viewer: a framed box on the screen's middle
// row with its label and a text field, over a saved region that is put back when it closes.
#pragma once

#include <string>
#include <string_view>

#include "ui/draw.h"
#include "ui/text_entry.h"

namespace quill::ui {

class FindBox {
 public:
  // Saves what lies under the box and draws it with `label` in yellow on cyan.
  FindBox(Console& console, std::string_view label);

  // The text the user typed into the field after the label (white on blue), starting from
  // `text`.
  std::string Ask(std::string text, const EntryFieldOptions& options);
  // Clears the box and shows `notice` in place of the label.
  void ShowNotice(std::string_view notice);
  // Puts back what lay under the box.
  void Restore();

  int middle() const { return middle_; }

 private:
  void DrawFrame();

  Console& console_;
  std::string label_;
  int middle_;
  RegionBuffer saved_;
};

}  // namespace quill::ui

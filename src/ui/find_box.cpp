/*
 * Paints a three-row box around the screen's middle row, runs a text field in it and gives the
 * screen back. The constructor saves the region before it draws; Restore writes that region back
 * and has to be called by the owner, since the class has no destructor that does it.
 */
#include "ui/find_box.h"

#include "ui/palette.h"

namespace quill::ui {

namespace {

constexpr int kLeft = 15;
constexpr int kRight = 64;
constexpr int kLabelColumn = 16;

}  // namespace

FindBox::FindBox(Console& console, std::string_view label)
    : console_(console), label_(label), middle_(console.rows() / 2) {
  // The saved region takes in the shadow to the right of the box and the row below it.
  SaveRegion(console_, kLeft, middle_ - 2, kRight + 2, middle_ + 3, saved_);
  DrawFrame();
  DrawShadow(console_, kLeft, middle_ - 1, kRight, middle_ + 1, kDarkGrey, kShadowRight);
  console_.Color(kYellow, kCyan);
  console_.PrintAt(middle_, kLabelColumn, label_);
}

std::string FindBox::Ask(std::string text, const EntryFieldOptions& options) {
  console_.Color(kWhite, kBlue);
  console_.Locate(middle_, kLabelColumn + static_cast<int>(label_.size()));
  TextEntryField(console_, options, text);
  return text;
}

void FindBox::ShowNotice(std::string_view notice) {
  DrawFrame();
  console_.Color(kYellow, kCyan);
  console_.PrintAt(middle_, kLabelColumn, notice);
}

void FindBox::Restore() {
  // The corners must match those given to SaveRegion: on 25 rows middle_ is 12, so columns 15 to
  // 66, rows 10 to 15.
  RestoreRegion(console_, kLeft, middle_ - 2, kRight + 2, middle_ + 3, saved_);
}

void FindBox::DrawFrame() {
  DrawBox(console_, kLeft, middle_ - 1, kRight, middle_ + 1, {kWhite, kCyan});
}

}  // namespace quill::ui

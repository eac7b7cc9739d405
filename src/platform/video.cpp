/*
 * Holds the pages as flat arrays of cells and notes which columns of page 0 were written.
 * Single-cell writes and both scrolls go through Put, which counts real changes and widens the
 * row's damage; page copies and mode sets mark all of page 0 instead. TakeDamage hands the damage
 * over and clears it.
 */
#include "platform/video.h"

#include <algorithm>

namespace quill::platform {

Video::Video() { SetMode(25); }

void Video::SetMode(int rows) {
  rows_ = (rows == 43 || rows == 50) ? rows : 25;
  for (auto& page : pages_) page.fill(Cell{});
  cursor_ = CursorState{};
  DamageAll();
}

// The limit is kMaxRows, not the current mode, so rows below the visible ones can still be stored
// and read.
bool Video::Inside(int page, int row, int column) {
  return page >= 0 && page < kPages && row >= 1 && row <= kMaxRows && column >= 1 &&
         column <= kColumns;
}

Cell Video::Get(int page, int row, int column) const {
  if (!Inside(page, row, column)) return Cell{};
  // Row 2, column 3 is at index 80 + 2 = 82.
  return pages_[page][(row - 1) * kColumns + (column - 1)];
}

void Video::Put(int page, int row, int column, Cell cell) {
  if (!Inside(page, row, column)) return;
  Cell& stored = pages_[page][(row - 1) * kColumns + (column - 1)];
  if (stored != cell) ++changes_;
  stored = cell;
  // Damage is noted even when the cell already held this value, unlike the change count.
  if (page == 0) Damage(row, column, column);
}

void Video::PutCharacter(int page, int row, int column, uint8_t character) {
  Cell cell = Get(page, row, column);
  cell.character = character;
  Put(page, row, column, cell);
}

void Video::PutAttribute(int page, int row, int column, uint8_t attribute) {
  Cell cell = Get(page, row, column);
  cell.attribute = attribute;
  Put(page, row, column, cell);
}

void Video::ScrollUp(int lines, int top, int left, int bottom, int right, uint8_t fill) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, rows_);
  right = std::min(right, kColumns);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  if (lines <= 0 || lines > height) lines = height;
  // Goes downwards so that each source row is read before it is overwritten. Scrolling rows 1 to 5
  // by 2 moves 3 to 5 into 1 to 3 and blanks 4 and 5.
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      const int from = row + lines;
      Put(0, row, column, from <= bottom ? Get(0, from, column) : Cell{' ', fill});
    }
  }
}

void Video::ScrollDown(int lines, int top, int left, int bottom, int right, uint8_t fill) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, rows_);
  right = std::min(right, kColumns);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  if (lines <= 0 || lines > height) lines = height;
  // Goes upwards for the same reason, as the sources now lie above.
  for (int row = bottom; row >= top; --row) {
    for (int column = left; column <= right; ++column) {
      const int from = row - lines;
      Put(0, row, column, from >= top ? Get(0, from, column) : Cell{' ', fill});
    }
  }
}

void Video::CopyPage(int from, int to) {
  if (from < 0 || from >= kPages || to < 0 || to >= kPages || from == to) return;
  // A differing page counts as one change, however many cells differ.
  if (pages_[to] != pages_[from]) ++changes_;
  pages_[to] = pages_[from];
  if (to == 0) DamageAll();
}

void Video::Damage(int row, int first, int last) {
  RowDamage& d = damage_[row];
  if (!d.Touched()) {
    d.first = first;
    d.last = last;
  } else {
    // One span per row: writes at columns 5 and 70 give 5 to 70, with the untouched cells between.
    d.first = std::min(d.first, first);
    d.last = std::max(d.last, last);
  }
}

std::array<RowDamage, Video::kMaxRows + 1> Video::TakeDamage() {
  auto taken = damage_;
  damage_.fill(RowDamage{});
  return taken;
}

void Video::DamageAll() {
  for (int row = 1; row <= kMaxRows; ++row) damage_[row] = RowDamage{1, kColumns};
}

}  // namespace quill::platform

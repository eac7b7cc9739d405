#include "ui/text_entry.h"

#include <algorithm>
#include <cstddef>

#include "platform/video.h"
#include "text/text.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/palette.h"
#include "ui/screen_input.h"

namespace quill::ui {

namespace {

constexpr int kEntryCount = 6;  // extraction path entries 1..6

// Cursor shapes, as start and end scan lines of the character cell.
constexpr int kInsertShapeTop = 5;
constexpr int kOverwriteShapeTop = 0;
constexpr int kShapeBottom = 7;

using enum Colour;

// The extraction paths pop-up, placed around the middle row of the screen.
struct PathListGeometry {
  explicit PathListGeometry(int screenRows) : mid(screenRows / 2) {}
  int mid;
  int left = 6;
  int right = 57;
  int top() const { return mid - 2; }
  int bottom() const { return mid + 5; }
  // The saved area takes in the shadow: two columns to the right and one row below.
  int savedRight() const { return right + 2; }
  int savedBottom() const { return bottom() + 1; }
  int titleColumn = 22;
  int lineColumn = left + 1;
  int lineWidth = 50;
  int LineRow(int entry) const { return mid + entry - 2; }
};

class EntryField {
 public:
  EntryField(Console& console, const EntryFieldOptions& options)
      : console_(console),
        maxLength_(std::max(options.maxLength, 1)),
        width_(std::max(options.width, 1)),
        sweepLeft_(options.sweepLeft),
        sweepRight_(options.sweepRight),
        sweeps_(options.idle == EntryIdle::Sweep &&
                !(options.sweepLeft == 0 && options.sweepRight == 0)),
        extraction_(options.kind == EntryKind::Extraction) {}

  std::string Run(const std::string& start);
  bool endedByEsc() const { return endedByEsc_; }

 private:
  void SetText(std::string_view text);
  void Draw();
  std::string WaitForKey();
  // Where End, Left and Right take the text to end: its first blank, else its last position.
  int EndPosition() const;
  void TypeCharacter(char character);
  void ToggleInsert();
  void OpenPathList();
  void DrawPathLine(int entry, const std::string& fileName, bool highlighted);

  Console& console_;
  const int maxLength_;
  const int width_;
  const int sweepLeft_;
  const int sweepRight_;
  const bool sweeps_;
  const bool extraction_;

  std::string working_;  // always maxLength_ characters, blank-filled
  int cursor_ = 1;       // 1..maxLength_
  bool insert_ = true;
  int fieldRow_ = 1;
  int fieldColumn_ = 1;
  float lastSweep_ = 0.0f;
  bool endedByEsc_ = false;
};

std::string EntryField::Run(const std::string& start) {
  SetText(text::Trim(start));
  insert_ = true;
  console_.CursorShape(kInsertShapeTop, kShapeBottom);
  fieldRow_ = console_.CursorRow();
  fieldColumn_ = std::min(console_.CursorColumn(), platform::Video::kColumns);

  for (;;) {
    Draw();
    const std::string keyText = WaitForKey();
    const int code = KeyCode(keyText);

    if (code >= 32 && code <= 127) {
      TypeCharacter(keyText[0]);
      continue;
    }
    switch (code) {
      case key::kEnter: console_.ShowCursor(false); return text::TrimRight(working_);
      case key::kEsc:
        console_.ShowCursor(false);
        endedByEsc_ = true;
        return "";
      case key::kAltP:
        if (!extraction_) break;
        console_.ShowCursor(false);
        return std::string(kSwitchCommand);
      case key::kBackspace:
        if (cursor_ > 1) {
          --cursor_;
          working_.erase(static_cast<std::size_t>(cursor_ - 1), 1);
          working_ += ' ';
        }
        break;
      case key::kDelete:
        if (cursor_ < maxLength_) {
          working_.erase(static_cast<std::size_t>(cursor_ - 1), 1);
          working_ += ' ';
        }
        break;
      case key::kHome: cursor_ = 1; break;
      case key::kEnd: cursor_ = EndPosition(); break;
      case key::kLeft: cursor_ = cursor_ == 1 ? EndPosition() : cursor_ - 1; break;
      case key::kRight: cursor_ = cursor_ + 1 > EndPosition() ? 1 : cursor_ + 1; break;
      case key::kInsert: ToggleInsert(); break;
      case key::kCtrlHome:
        working_ = text::Spaces(maxLength_);
        cursor_ = 1;
        break;
      case key::kCtrlEnd:
        working_ = text::PadRight(text::Left(working_, cursor_ - 1), maxLength_);
        break;
      case key::kDown:
        if (extraction_) OpenPathList();
        break;
      default: break;  // Tab, characters above 127, function keys
    }
  }
}

// The text (cut to the field's length) with the cursor after its last character, or on the
// last position when it fills the field.
void EntryField::SetText(std::string_view text) {
  working_ = text::PadRight(text, maxLength_);
  cursor_ = std::min(static_cast<int>(text.size()) + 1, maxLength_);
}

void EntryField::Draw() {
  const int viewStart = std::max(cursor_ - width_ + 1, 1);
  // A field that would run past the row's end is shown up to the last column only, so that
  // its text never wraps onto the next row.
  const int shown = std::min(width_, platform::Video::kColumns - fieldColumn_ + 1);
  console_.ShowCursor(false);
  console_.Locate(fieldRow_, fieldColumn_);
  console_.Print(text::PadRight(text::Mid(working_, viewStart, width_), shown));
  console_.Locate(fieldRow_,
                  std::min(fieldColumn_ + cursor_ - viewStart, platform::Video::kColumns));
  console_.ShowCursor(true);
}

std::string EntryField::WaitForKey() {
  for (;;) {
    std::string keyText = ReadKey(console_);
    if (!keyText.empty()) return keyText;
    if (sweeps_) SweepIfDue(console_, lastSweep_, sweepLeft_, sweepRight_);
  }
}

int EntryField::EndPosition() const {
  const int blank = text::InStr(1, working_, " ");
  return blank == 0 ? maxLength_ : blank;
}

void EntryField::TypeCharacter(char character) {
  const auto at = static_cast<std::size_t>(cursor_ - 1);
  if (insert_ && cursor_ < maxLength_) {
    // The characters from the cursor move one place right; the last one drops out.
    working_.insert(at, 1, character);
    working_.resize(static_cast<std::size_t>(maxLength_));
  } else {
    working_[at] = character;
  }
  if (cursor_ < maxLength_) ++cursor_;
}

void EntryField::ToggleInsert() {
  insert_ = !insert_;
  console_.CursorShape(insert_ ? kInsertShapeTop : kOverwriteShapeTop, kShapeBottom);
}

void EntryField::OpenPathList() {
  ProgramState& state = console_.state();
  const PathListGeometry box(state.screenRows);
  // The field's own colours, for when editing goes on under the closed list.
  const int foreground = state.textOutput.foreground;
  const int background = state.textOutput.background;

  console_.ShowCursor(false);
  RegionBuffer saved;
  SaveRegion(console_, box.left, box.top(), box.savedRight(), box.savedBottom(), saved);
  DrawBox(console_, box.left, box.top(), box.right, box.bottom(), {kWhite, kCyan});
  DrawShadow(console_, box.left, box.top(), box.right, box.bottom(), kDarkGrey, kShadowRight);
  console_.Color(kWhite, kCyan);
  console_.PrintAt(box.top(), box.titleColumn, "[ Extraction Paths ]");

  // The file name: what follows the last "\" or ":" of the text.
  const std::size_t separator = working_.find_last_of("\\:");
  const std::string fileName =
      text::TrimRight(separator == std::string::npos ? working_ : working_.substr(separator + 1));

  // A setting outside the list counts as its first entry ("None").
  if (state.settings.defaultExtraction < 1 || state.settings.defaultExtraction > kEntryCount) {
    state.settings.defaultExtraction = 1;
  }
  const int opened = state.settings.defaultExtraction;
  for (int entry = 1; entry <= kEntryCount; ++entry) {
    DrawPathLine(entry, fileName, entry == state.settings.defaultExtraction);
  }

  const bool mouse = state.mouseActive;
  for (;;) {
    std::string keyText;
    int wheel = 0;
    while (keyText.empty() && wheel == 0) {
      if (mouse) {
        int column = 0;
        int row = 0;
        MouseStatus(console_, column, row);
        wheel = MouseWheel(console_);
      }
      if (wheel == 0) keyText = ReadKey(console_);
    }
    const int code = KeyCode(keyText);
    if (code == key::kEnter) break;
    if (code == key::kEsc) {
      state.settings.defaultExtraction = opened;
      break;
    }
    DrawPathLine(state.settings.defaultExtraction, fileName, false);
    if (wheel != 0) {
      // The wheel moves through the list without going round it.
      state.settings.defaultExtraction =
          std::clamp(state.settings.defaultExtraction + kWheelLines * wheel, 1, kEntryCount);
    } else if (code == key::kDown) {
      state.settings.defaultExtraction = state.settings.defaultExtraction == kEntryCount
                                             ? 1
                                             : state.settings.defaultExtraction + 1;
    } else if (code == key::kUp) {
      state.settings.defaultExtraction = state.settings.defaultExtraction == 1
                                             ? kEntryCount
                                             : state.settings.defaultExtraction - 1;
    }
    DrawPathLine(state.settings.defaultExtraction, fileName, true);
  }

  SetText(text::TrimRight(state.settings.extractionPaths[static_cast<std::size_t>(
              state.settings.defaultExtraction)]) +
          fileName);
  RestoreRegion(console_, box.left, box.top(), box.savedRight(), box.savedBottom(), saved);
  // The extraction dialog's field sits on this row and column, so it is redrawn in place.
  console_.Locate(box.mid, box.lineColumn);
  fieldRow_ = box.mid;
  console_.Color(foreground, background);
}

void EntryField::DrawPathLine(int entry, const std::string& fileName, bool highlighted) {
  const PathListGeometry box(console_.state().screenRows);
  const std::string& path =
      console_.state().settings.extractionPaths[static_cast<std::size_t>(entry)];
  if (highlighted) {
    console_.Color(kWhite, kBlue);
  } else {
    console_.Color(kBlack, kCyan);
  }
  console_.PrintAt(box.LineRow(entry), box.lineColumn,
                   text::PadRight(text::TrimRight(path) + fileName, box.lineWidth));
}

}  // namespace

std::string TextEntryField(Console& console, const EntryFieldOptions& options, std::string& text,
                           bool* endedByEsc) {
  EntryField field(console, options);
  platform::Keyboard& keyboard = console.machine().keyboard;
  const bool wasTyping = keyboard.TypingText();
  keyboard.SetTypingText(true);
  text = field.Run(text);
  keyboard.SetTypingText(wasTyping);
  if (endedByEsc != nullptr) *endedByEsc = field.endedByEsc();
  return text;
}

}  // namespace quill::ui

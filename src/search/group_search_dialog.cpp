/*
 * Runs the form in which the user fills in the criteria of a group search. Run draws the box, then
 * loops: WaitForKey turns keys and clicks into key codes, and Run moves the current field, edits
 * it, shows help or leaves. A field's number is also its screen row, so drawing, click tests and
 * the label table all work from the same number. Edits go straight into the caller's criteria,
 * which therefore hold what was entered even when the dialog is cancelled.
 */
#include "search/group_search_dialog.h"

#include <array>
#include <optional>
#include <string>

#include "state/block_layout.h"
#include "text/glyphs.h"
#include "text/text.h"
#include "ui/draw.h"
#include "ui/help_viewer.h"
#include "ui/input.h"
#include "ui/palette.h"
#include "ui/screen_input.h"
#include "ui/text_entry.h"

namespace quill::search {

namespace {

using ui::kBlack;
using ui::kBlue;
using ui::kCyan;
using ui::kDarkGrey;
using ui::kGreen;
using ui::kLightCyan;
using ui::kLightGreen;
using ui::kWhite;
using ui::kYellow;
constexpr int kShadowAttribute = 8;

// The box, and where its fields stand: field n sits on row n, its label at column 20 and its
// value at column 31.
constexpr int kLeft = 18;
constexpr int kTop = 4;
constexpr int kRight = 62;
constexpr int kBottom = 17;
constexpr int kLabelColumn = 20;
constexpr int kLabelLastColumn = 28;
constexpr int kValueColumn = 31;
constexpr int kValueClickFirst = 30;
constexpr int kValueClickLast = 59;
// From column 31 this reaches column 61, just inside the right border at 62.
constexpr int kValueWidth = 31;
constexpr int kFirstField = 6;
constexpr int kLastField = 13;
constexpr int kButtonRow = 15;

constexpr std::string_view kNoFiles = "No Files";
constexpr HelpSection kHelpSection = kHelpSections[1];
// Stops the build if the section at index 1 no longer has the bounds this dialog expects.
static_assert(kHelpSection.first == 146 && kHelpSection.end == 226);

// The values are screen rows and must stay consecutive from kFirstField to kLastField, in the
// order of kLabels.
enum Field {
  kScope = 6,
  kSubject = 7,
  kAuthor = 8,
  kAuthorCase = 9,
  kCodeOf = 10,
  kCodeOfCase = 11,
  kBody = 12,
  kBodyCase = 13,
};

// The highlight must be the beginning of the label, since Highlight repaints it at the same column
// over the label already drawn.
struct FieldLabel {
  std::string_view label;      // as drawn when the dialog opens
  std::string_view highlight;  // the part that lights up when the field is current
  bool caseSwitch;
};
// The switch texts here are fixed and not read from the criteria, so the first drawing relies on a
// fresh SearchCriteria having its case flags off.
constexpr std::array<FieldLabel, 8> kLabels = {{
    {"   Search: ", "   Search", false},
    {"  Subject:", "  Subject", false},
    {"   Author:", "   Author", false},
    {"     Case: NOT Sensitive", "     Case", true},
    {"  Code Of:", "  Code Of", false},
    {"     Case: NOT Sensitive", "     Case", true},
    {"Body Text:", "Body Text", false},
    {"     Case: NOT Sensitive", "     Case", true},
}};

// Takes a row from 6 to 13; row 9, for example, gives kLabels[3].
const FieldLabel& LabelOf(int field) {
  return kLabels[static_cast<std::size_t>(field - kFirstField)];
}

struct Button {
  int column;
  std::string_view hot;   // the blank and the hot letter, in dark grey
  std::string_view rest;  // in white
};
constexpr Button kStart{24, " S", "tart "};
constexpr Button kCancel{36, " C", "ancel "};
constexpr Button kHelp{49, " H", "elp "};

// Start is 2 + 5 = 7 columns wide and so covers columns 24 to 30.
int Width(const Button& b) { return static_cast<int>(b.hot.size() + b.rest.size()); }

class Dialog {
 public:
  // Trailing blanks are trimmed from the name so that it compares equal to kNoFiles and the
  // extension follows it directly. The criteria are held by reference and must outlive the dialog.
  Dialog(ui::Console& console, PacketKind kind, std::string_view highlightedName,
         SearchCriteria& criteria)
      : console_(console),
        state_(console.state()),
        extension_(kind == PacketKind::Custom ? ".CST" : ".YEW"),
        highlighted_(text::TrimRight(highlightedName)),
        c_(criteria) {}

  bool Run();

 private:
  void Draw();
  void DrawButton(const Button& b, bool pressed);
  void Highlight();
  int WaitForKey();
  void EnterField();
  void EditText(std::string& value, int maxLength, bool keepEndBlanks = false);
  void PrintValue(int row, std::string_view value, int colour);
  void ShowHelp();
  bool& CaseFlag(int field);

  ui::Console& console_;
  ProgramState& state_;
  const std::string extension_;
  const std::string highlighted_;
  SearchCriteria& c_;
  int field_ = kFirstField;
};

bool Dialog::Run() {
  // Leaves before the reset below, so here the caller's criteria stay untouched.
  if (highlighted_ == kNoFiles) return false;
  // A button still held down from before the dialog must not count as a click in it.
  ui::WaitMouseRelease(console_);
  // Has to come before Draw, which shows the starting values without reading them from the
  // criteria.
  c_ = SearchCriteria{};
  Draw();
  Highlight();
  for (;;) {
    const int key = WaitForKey();
    ui::WaitMouseRelease(console_);
    switch (key) {
      case ui::key::kEsc:
      case 'C': return false;
      case ui::key::kEnter: EnterField(); break;
      case ui::key::kF1:
      case ui::key::kHelpKey:
      case 'H': ShowHelp(); break;
      // Only the subject is put in upper case; the other texts stay as typed. Starting with empty
      // criteria closes the dialog and returns false, just as cancelling does.
      case 'S': c_.subjectText = text::UpperCase(c_.subjectText); return !c_.Empty();
      case ui::key::kDown:
        // Wraps around: down from row 13 goes to row 6, and up from row 6 to row 13.
        field_ = field_ == kLastField ? kFirstField : field_ + 1;
        Highlight();
        break;
      case ui::key::kUp:
        field_ = field_ == kFirstField ? kLastField : field_ - 1;
        Highlight();
        break;
      default: break;
    }
  }
}

void Dialog::Draw() {
  ui::DrawBox(console_, kLeft, kTop, kRight, kBottom, {kWhite, kGreen});
  ui::DrawShadow(console_, kLeft, kTop, kRight, kBottom, kShadowAttribute, ui::kShadowRight);
  console_.Color(kWhite, kGreen);
  console_.PrintAt(kTop, 30, "[");
  console_.Foreground(kYellow);
  console_.Print(" YEW Group Search ");
  console_.Foreground(kWhite);
  console_.Print("]");

  for (int field = kFirstField; field <= kLastField; ++field) {
    const FieldLabel& label = LabelOf(field);
    console_.Color(label.caseSwitch ? kLightGreen : kWhite, kGreen);
    console_.PrintAt(field, kLabelColumn, label.label);
  }
  console_.Color(kYellow, kGreen);
  console_.PrintAt(kScope, kValueColumn, "*" + extension_);

  DrawButton(kStart, false);
  DrawButton(kCancel, false);
  DrawButton(kHelp, false);
}

// A button's face in cyan with its half-block shadow, or pressed: one column to the right and
// without the shadow row.
void Dialog::DrawButton(const Button& b, bool pressed) {
  const int width = Width(b);
  console_.Color(kBlack, kGreen);
  // Both rows are cleared one column wider than the face, because the two states cover different
  // columns: Start's face is at 24 to 30 when released and at 25 to 31 when pressed.
  console_.PrintAt(kButtonRow, b.column, text::Spaces(width + 1));
  console_.PrintAt(kButtonRow + 1, b.column, text::Spaces(width + 1));
  const int column = pressed ? b.column + 1 : b.column;
  console_.Color(kDarkGrey, kCyan);
  console_.PrintAt(kButtonRow, column, b.hot);
  console_.Foreground(kWhite);
  console_.Print(b.rest);
  if (pressed) return;
  console_.Color(kBlack, kGreen);
  // Printed where the face ended, so for Start the half block lands in column 31, and the row
  // below has its shadow in columns 25 to 31.
  console_.Print(std::string(1, glyph::kLowerHalf));
  console_.PrintAt(kButtonRow + 1, b.column + 1,
                   std::string(static_cast<std::size_t>(width), glyph::kUpperHalf));
}

// Repaints every label before lighting the current one, so callers just change field_ and need not
// remember which was lit. The text after the highlighted part, such as a switch's setting, is left
// alone.
void Dialog::Highlight() {
  for (int field = kFirstField; field <= kLastField; ++field) {
    const FieldLabel& label = LabelOf(field);
    console_.Color(label.caseSwitch ? kLightGreen : kWhite, kGreen);
    console_.PrintAt(field, kLabelColumn, label.highlight);
  }
  const FieldLabel& current = LabelOf(field_);
  console_.Color(current.caseSwitch ? kLightGreen : kLightCyan, kBlue);
  console_.PrintAt(field_, kLabelColumn, current.highlight);
}

// The next key, or a mouse click turned into one (0 for a click that only moved the field).
int Dialog::WaitForKey() {
  ui::InputWait wait;
  wait.reader = ui::KeyReader::Bios;
  wait.clicked = [](int buttons) { return (buttons & (ui::kLeftButton | ui::kRightButton)) != 0; };
  for (;;) {
    const ui::ScreenInput input = ui::WaitForKeyOrClick(console_, wait);
    // Keys and right clicks leave here as codes; what remains is judged by its position.
    if (const std::optional<int> code = ui::CodeOfKeyOrRightClick(console_, input)) return *code;
    const int column = input.x;
    const int row = input.y;
    if (row == kButtonRow) {
      if (column >= kCancel.column && column <= kCancel.column + Width(kCancel) - 1)
        return ui::key::kEsc;
      if (column >= kStart.column && column <= kStart.column + Width(kStart) - 1) return 'S';
      if (column >= kHelp.column && column <= kHelp.column + Width(kHelp) - 1) return 'H';
    }
    if (row >= kFirstField && row <= kLastField) {
      if (column >= kLabelColumn && column <= kLabelLastColumn) {
        field_ = row;
        Highlight();
      } else if (column >= kValueClickFirst && column <= kValueClickLast) {
        field_ = row;
        Highlight();
        return ui::key::kEnter;
      }
    }
    // Without this wait, one long press could be handled again on the next turn of the loop.
    ui::WaitMouseRelease(console_);
  }
}

// The default stands for kBodyCase. EnterField calls this just for rows 9, 11 and 13, so no text
// field reaches it.
bool& Dialog::CaseFlag(int field) {
  switch (field) {
    case kAuthorCase: return c_.authorCaseSensitive;
    case kCodeOfCase: return c_.codeOfCaseSensitive;
    default: return c_.bodyCaseSensitive;
  }
}

void Dialog::PrintValue(int row, std::string_view value, int colour) {
  console_.Color(colour, kGreen);
  console_.PrintAt(row, kValueColumn, value);
}

void Dialog::EditText(std::string& value, int maxLength, bool keepEndBlanks) {
  console_.Color(kWhite, kBlue);
  console_.Locate(field_, kValueColumn);
  std::string edited = value;
  bool endedByEsc = false;
  ui::EntryFieldOptions options;
  options.maxLength = maxLength;
  // The width equals the maximum length so that the text never scrolls; the cursor arithmetic
  // below depends on that.
  options.width = maxLength;
  value = ui::TextEntryField(console_, options, edited, &endedByEsc);
  if (keepEndBlanks && !endedByEsc) {
    // The field drops blanks at the end of a text, but in the body text they ask for a whole
    // word (" SUB "): the blanks typed before Enter stay. The field leaves the cursor where
    // the typing ended, and its whole width is shown from its first character.
    const int typed = console_.CursorColumn() - kValueColumn;
    // For "SUB" and one blank the cursor stands at column 35, so typed is 4 while the value has 3
    // characters, and it grows to 4. A cursor inside the text gives a smaller number and must not
    // shorten it.
    if (typed > static_cast<int>(value.size()) && typed <= maxLength)
      value.resize(static_cast<std::size_t>(typed), ' ');
  }
  // Clears the entry colours and any remains of a longer earlier value before the new one is
  // printed.
  PrintValue(field_, text::Spaces(kValueWidth), kYellow);
  PrintValue(field_, value, kYellow);
}

void Dialog::EnterField() {
  switch (field_) {
    case kScope:
      c_.scopeAll = !c_.scopeAll;
      // With the seven blanks "*.YEW" fills 12 columns, enough to cover a name of eight characters
      // and its extension.
      PrintValue(kScope,
                 c_.scopeAll ? "*" + extension_ + text::Spaces(7) : highlighted_ + extension_,
                 kYellow);
      break;
    case kSubject: EditText(c_.subjectText, 31); break;
    case kAuthor: EditText(c_.authorText, 31); break;
    case kCodeOf: EditText(c_.codeOfText, 21); break;
    case kBody: EditText(c_.bodyText, 31, true); break;
    default: {
      bool& flag = CaseFlag(field_);
      flag = !flag;
      // Both texts are 13 characters long, so each fully overwrites the other.
      PrintValue(field_, flag ? "Sensitive    " : "NOT Sensitive", kLightGreen);
      break;
    }
  }
}

// The pressed face is replaced at once, so the button is already drawn released when the viewer
// opens. Field and criteria are not touched, and Run goes on with them afterwards.
void Dialog::ShowHelp() {
  DrawButton(kHelp, true);
  DrawButton(kHelp, false);
  int sweepLeft = 2;
  ui::HelpViewer(console_, ui::TitleBar::Leave, "", kHelpSection, sweepLeft, 79);
}

}  // namespace

// True means that the user chose Start with criteria that are not empty. False covers cancelling,
// empty criteria and a list without files, with nothing to tell them apart.
bool GroupSearchDialog(ui::Console& console, PacketKind kind, std::string_view highlightedName,
                       SearchCriteria& criteria) {
  return Dialog(console, kind, highlightedName, criteria).Run();
}

}  // namespace quill::search

/*
 * Runs the form that adds a source file to a packet as a snippet. One loop turns keys and clicks
 * into the same codes and acts on them: moving between fields, editing, browsing the file, help,
 * adding or leaving. Editing changes the stored texts at once, and the checks made along the way
 * only show notices; the add itself takes the texts as they stand and decides whether they will
 * do. Screen page 1 keeps what lay under the dialog until it closes, and page 2 keeps the dialog
 * while the browse box covers it.
 */
#include "maintenance/add_dialog.h"

#include <array>
#include <string>

#include "library/packet_files.h"
#include "maintenance/add_snippet.h"
#include "maintenance/file_steps.h"
#include "platform/dos_names.h"
#include "state/error_trap.h"
#include "text/glyphs.h"
#include "text/text.h"
#include "ui/draw.h"
#include "ui/files.h"
#include "ui/help_viewer.h"
#include "ui/input.h"
#include "ui/palette.h"
#include "ui/screen_input.h"
#include "ui/text_entry.h"

namespace quill::maintenance {

namespace {

namespace dos_error = platform::dos_error;

// The dialog's box and colours.
constexpr int kLeft = 10;
constexpr int kTop = 5;
constexpr int kRight = 70;
constexpr int kBottom = 19;
constexpr ui::Colour kText = ui::kWhite;
constexpr ui::Colour kBack = ui::kMagenta;
constexpr int kValue = ui::kYellow;  // the values
constexpr int kValueColumn = 27;
constexpr int kLabelColumn = 12;
constexpr int kNoticeColumn = 45;
constexpr int kButtonRow = 17;

// A field's number is also its screen row and its index in the dialog's texts, and less 6 its
// index in the field table. A new or moved field has to keep all of these in step, and clear of
// the button row at 17.
constexpr int kFirstField = 6;
constexpr int kFileField = 7;
constexpr int kSubjectField = 8;
constexpr int kAuthorField = 9;
constexpr int kOriginField = 10;
constexpr int kDateField = 11;
constexpr int kCodeField = 12;
constexpr int kExtractField = 13;
constexpr int kPostItField = 14;
constexpr int kSpecialField = 15;
constexpr int kLastField = 15;

// A packet name with this text stands for no packet; the constructor puts the proposed name in its
// place.
constexpr std::string_view kNoFiles = "No Files";
constexpr std::string_view kProposedPacket = "PERSONAL";

// What Edit does to a text once it is entered: Upper changes the case but keeps outer blanks,
// UpperTrimmed also removes them, and AsTyped leaves the text alone.
enum class Form { Upper, UpperTrimmed, AsTyped };

// How one field is drawn and edited. The highlight is printed over the same words of the label, so
// its column must match them: "  File To Add:" starts at column 12 with two blanks, hence 14. A
// text may be longer than its width, as the file name is with 80 characters in 40 columns. The
// last two fields take no text and have a maximum length of 0.
struct Field {
  std::string_view label;      // drawn at the label column (the packet's line: see DrawLabels)
  std::string_view highlight;  // lit while the field is the current one
  int highlightColumn;
  int maxLength;
  int width;
  Form form;
  int cleared;  // blanks written before the value is shown
};

// Fields 6 to 15, each on the row of its number.
constexpr std::array<Field, 10> kFields = {{
    {"", "Add to", 19, 8, 8, Form::Upper, 8},
    {"  File To Add:", "File To Add", 14, 80, 40, Form::UpperTrimmed, 40},
    {"Subject Title:", "Subject Title", 12, 31, 31, Form::Upper, 31},
    {"  Author Name:", "Author Name", 14, 31, 31, Form::AsTyped, 31},
    {"       Origin:", "Origin", 19, 31, 31, Form::AsTyped, 31},
    {"    Date/Time:", "Date/Time", 16, 23, 23, Form::Upper, 23},
    {"      Code Of:", "Code Of", 18, 23, 23, Form::AsTyped, 23},
    {" Extract Name:", "Extract Name", 13, 12, 12, Form::Upper, 13},
    {"  Postit Code: ", "Postit Code", 14, 0, 0, Form::AsTyped, 0},
    {" Mark Special: ", "Mark Special", 13, 0, 0, Form::AsTyped, 40},
}};

// The number must be 6 to 15, as the index is not checked; 7 gives entry 1.
const Field& FieldOf(int number) { return kFields[static_cast<std::size_t>(number - kFirstField)]; }

// A button's face in three parts, so that the hot letter can have its own colour. That letter is
// also the code a click returns, so it must match a case in Run.
struct Button {
  std::string_view before;
  char hot;
  std::string_view after;
  int column;
  // The Add button has 3 + 1 + 5 = 9 columns, 13 to 21, with its shadow in column 22.
  int Width() const { return static_cast<int>(before.size() + 1 + after.size()); }
};

constexpr Button kAddButton{"   ", 'A', "dd   ", 13};
constexpr Button kCancelButton{"  ", 'C', "ancel  ", 27};
constexpr Button kBrowseButton{"  ", 'B', "rowse  ", 42};
constexpr Button kHelpButton{"   ", 'H', "elp   ", 57};
constexpr std::array<Button, 4> kButtons = {kAddButton, kCancelButton, kBrowseButton, kHelpButton};

// Where a name's file part starts: after its last "\" or "/", or after a drive.
std::string FilePart(std::string_view name) {
  std::string part(name);
  // Each pass drops everything up to the first separator, so "C:\SRC\A.BAS" becomes "SRC\A.BAS"
  // and then "A.BAS". A name that ends in a separator gives an empty part.
  for (;;) {
    const std::size_t at = part.find_first_of("\\/");
    if (at == std::string::npos) break;
    part = text::Left(part.substr(at + 1), 40);
  }
  // Reached with a drive still in front only when no separator followed it, as in "C:A.BAS".
  if (part.size() >= 2 && part[1] == ':') part.erase(0, 2);
  return part;
}

// One opening of the dialog, from Run to its outcome. The current field stays within 6 to 15, and
// the texts are indexed by field number, so entries 0 to 5 are unused. The packet name is filled
// in beforehand, which is why the file field is the first current one.
class AddDialog {
 public:
  AddDialog(ui::Console& console, std::string_view packetName, PacketKind kind)
      : console_(console), state_(console.state()), kind_(kind) {
    // Trailing blanks go first, so that a padded "No Files" is still recognised.
    std::string name = text::TrimRight(packetName);
    if (name == kNoFiles) name = kProposedPacket;
    texts_[kFirstField] = name;
  }

  AddDialogOutcome Run();

 private:
  void Draw();
  void DrawButton(const Button& button, int column);
  void DrawButtonShadow(const Button& button, bool shown);
  void Press(const Button& button);
  void DrawLabel(int field, bool current);
  void Move(int step);
  int WaitForCode();
  void Edit();
  void CheckPacketName();
  void CheckFile();
  void ToggleSpecial();
  void Browse();
  bool Add();  // true when the dialog closes
  void ShowHelp();
  void Notice(std::string_view first, std::string_view second = "");
  void ShowValue(int field);

  ui::Console& console_;
  ProgramState& state_;
  PacketKind kind_;
  int field_ = kFileField;
  bool markSpecial_ = false;
  std::array<std::string, kLastField + 1> texts_{};
  AddDialogOutcome outcome_;
};

// The column is passed separately because Press also draws the face one column to the right of its
// place.
void AddDialog::DrawButton(const Button& button, int column) {
  console_.Color(ui::kBlack, ui::kLightGrey);
  console_.PrintAt(kButtonRow, column, button.before);
  console_.Foreground(ui::kWhite);
  console_.Print(std::string(1, button.hot));
  console_.Foreground(ui::kBlack);
  console_.Print(button.after);
}

void AddDialog::DrawButtonShadow(const Button& button, bool shown) {
  console_.Color(ui::kBlack, kBack);
  // Hiding clears just the row below. The cell to the right of the face needs no clearing, since
  // the pressed face already covers it: Add moves from columns 13 to 21 to columns 14 to 22.
  if (shown) {
    console_.PrintAt(kButtonRow, button.column + button.Width(), std::string(1, glyph::kLowerHalf));
  }
  console_.PrintAt(
      kButtonRow + 1, button.column + 1,
      shown ? text::Repeat(glyph::kUpperHalf, button.Width()) : text::Spaces(button.Width()));
}

// The face moves one column to the right over its shadow, and comes back.
void AddDialog::Press(const Button& button) {
  console_.Color(kText, kBack);
  console_.PrintAt(kButtonRow, button.column, " ");
  DrawButton(button, button.column + 1);
  DrawButtonShadow(button, false);
  ui::Pause(console_, 0.1f);
  console_.Color(kText, kBack);
  DrawButton(button, button.column);
  // Must follow the face: the half block printed here replaces the last cell of the shifted face.
  DrawButtonShadow(button, true);
  ui::Pause(console_, 0.1f);
}

void AddDialog::DrawLabel(int field, bool current) {
  const Field& f = FieldOf(field);
  if (current) {
    console_.Color(ui::kYellow, ui::kBlue);
  } else {
    console_.Color(kText, kBack);
  }
  console_.PrintAt(field, f.highlightColumn, f.highlight);
}

void AddDialog::Draw() {
  ui::DrawBox(console_, kLeft, kTop, kRight, kBottom, {kText, kBack, ui::BoxLine::kDouble});
  ui::DrawShadow(console_, kLeft, kTop, kRight, kBottom, ui::kDarkGrey, ui::kShadowLeft);
  for (const Button& button : kButtons) {
    DrawButton(button, button.column);
    DrawButtonShadow(button, true);
  }
  const std::string_view extension = kind_ == PacketKind::Custom ? ".CST" : ".YEW";
  console_.Color(kText, kBack);
  // The text is 16 characters long, so the extension starts at column 35, right after the 8
  // columns of the packet name at 27 to 34.
  console_.PrintAt(kFirstField, 19, "Add to:         " + std::string(extension));
  console_.Foreground(kValue);
  console_.PrintAt(kFirstField, kValueColumn, texts_[kFirstField]);
  // Starts at the file field because the packet's line, with its extension, is drawn above.
  for (int field = kFileField; field <= kLastField; ++field) {
    console_.Color(kText, kBack);
    console_.PrintAt(field, kLabelColumn, FieldOf(field).label);
  }
  console_.Foreground(kValue);
  console_.PrintAt(kPostItField, kValueColumn, "NO");
  console_.PrintAt(kSpecialField, kValueColumn, "Do NOT Include a special mark");
  DrawLabel(field_, true);
}

void AddDialog::Move(int step) {
  // The old label must be put out before the field number changes, or it would stay lit.
  DrawLabel(field_, false);
  field_ += step;
  // Going down from 15 gives 16 and wraps to 6; going up from 6 gives 5 and wraps to 15. A click
  // passes the distance between two field rows, which stays in range without wrapping.
  if (field_ > kLastField) field_ = kFirstField;
  if (field_ < kFirstField) field_ = kLastField;
  DrawLabel(field_, true);
}

// A key's code (letters in upper case); a click on a button gives its letter, one on a field
// makes it the current one and gives Enter, the right button gives Esc.
int AddDialog::WaitForCode() {
  ui::InputWait wait;
  wait.reader = ui::KeyReader::Bios;
  wait.clicked = ui::OneMainButton;
  for (;;) {
    const ui::ScreenInput input = ui::WaitForKeyOrClick(console_, wait);
    if (const auto code = ui::CodeOfKeyOrRightClick(console_, input)) return *code;
    ui::WaitMouseRelease(console_);
    // The row below the face counts too, as does the column right of it in the test below, so a
    // click on a button's shadow also presses it.
    if (input.y == kButtonRow || input.y == kButtonRow + 1) {
      for (const Button& button : kButtons) {
        if (button.column <= input.x && input.x <= button.column + button.Width()) {
          return button.hot;
        }
      }
    } else if (kFirstField <= input.y && input.y <= kLastField && kLabelColumn <= input.x &&
               input.x < kRight) {
      // Rows are field numbers, so the difference in rows is the step. A click that hits neither a
      // button nor a field returns nothing and the wait goes on.
      if (input.y != field_) Move(input.y - field_);
      return ui::key::kEnter;
    }
  }
}

void AddDialog::ShowValue(int field) {
  const Field& f = FieldOf(field);
  console_.Color(kValue, kBack);
  // Printing covers just the new text's own columns, so the rest of a longer old value has to be
  // blanked first.
  console_.PrintAt(field, kValueColumn, text::Spaces(f.cleared));
  // A long file name shows its end, where the file's own name is.
  console_.PrintAt(field, kValueColumn,
                   text::Right(texts_[static_cast<std::size_t>(field)], f.width));
}

void AddDialog::Edit() {
  // The Postit line shows a fixed "NO" and takes no input.
  if (field_ == kPostItField) return;
  if (field_ == kSpecialField) {
    ToggleSpecial();
    return;
  }
  const Field& f = FieldOf(field_);
  // A reference, so the entry field changes the stored text itself, and it stays changed even when
  // a check below finds fault with it.
  std::string& value = texts_[static_cast<std::size_t>(field_)];
  console_.Color(ui::kWhite, ui::kBlue);
  console_.Locate(field_, kValueColumn);
  ui::EntryFieldOptions options;
  options.maxLength = f.maxLength;
  options.width = f.width;
  options.idle = ui::EntryIdle::Sweep;  // with no sweep columns: none
  ui::TextEntryField(console_, options, value);
  if (f.form == Form::Upper) value = text::UpperCase(value);
  if (f.form == Form::UpperTrimmed) value = text::UpperCase(text::Trim(value));
  ShowValue(field_);
  // The checks come after ShowValue because CheckFile may print its own notice over the value just
  // shown.
  if (field_ == kFirstField) CheckPacketName();
  if (field_ == kFileField) CheckFile();
}

// Shows what the add would make of the name, without blocking anything; AddSnippetToPacket judges
// the name again. Each notice is 18 characters long, so it fully covers the one before, and 18
// blanks remove it when the packet exists.
void AddDialog::CheckPacketName() {
  const std::string& name = texts_[kFirstField];
  console_.Color(kValue, kBack);
  if (name.empty()) {
    console_.PrintAt(kFirstField, kNoticeColumn, "You're in trouble!");
    return;
  }
  if (!platform::dos_names::IsValidBaseName(name)) {
    console_.PrintAt(kFirstField, kNoticeColumn, "Not a packet name!");
    return;
  }
  const std::string packetFile = library::PacketFileName(name, kind_);
  if (FileIsThere(console_.machine().files, packetFile)) {
    console_.PrintAt(kFirstField, kNoticeColumn, text::Spaces(18));
  } else {
    console_.PrintAt(kFirstField, kNoticeColumn, "Create NEW Packet ");
  }
}

// For a file that exists, proposes its own name as the extract name, replacing one typed earlier:
// "C:\SRC\SORT.BAS" gives "SORT.BAS", cut at 12 characters. For a missing file just the screen
// changes; the stored name stays, and an add would report it.
void AddDialog::CheckFile() {
  const std::string& name = texts_[kFileField];
  if (name.empty()) return;
  int attributes = 0;
  if (ui::FileExists(console_, name, attributes) == -1) {
    texts_[kExtractField] =
        text::UpperCase(text::Left(FilePart(name), FieldOf(kExtractField).maxLength));
    console_.Color(kValue, kBack);
    console_.PrintAt(kExtractField, kValueColumn, text::Spaces(12));
    console_.PrintAt(kExtractField, kValueColumn, texts_[kExtractField]);
    return;
  }
  console_.Color(kValue, kBack);
  console_.PrintAt(kFileField, kValueColumn, text::Spaces(FieldOf(kFileField).cleared));
  console_.PrintAt(kFileField, kValueColumn, "File DOES NOT Exist!");
  ui::Pause(console_, 2.0f);
  ui::FlushKeys(console_);
}

void AddDialog::ToggleSpecial() {
  // The dialog opens unmarked with a longer text on show, so the first switch to marked blanks 40
  // columns. After that both texts are 15 characters long and cover each other.
  markSpecial_ = !markSpecial_;
  console_.Color(kValue, kBack);
  if (markSpecial_) {
    console_.PrintAt(kSpecialField, kValueColumn, text::Spaces(FieldOf(kSpecialField).cleared));
    console_.PrintAt(kSpecialField, kValueColumn, "Mark as special");
  } else {
    console_.PrintAt(kSpecialField, kValueColumn, "No mark        ");
  }
}

// The file's size and its number of lines, counted as the add will store them.
void AddDialog::Browse() {
  // Page 2, because page 1 still holds the screen that Run puts back at the end.
  ui::CopyPage(console_, 0, 2);
  ui::DrawBox(console_, 20, 10, 60, 13, {ui::kWhite, ui::kBlue});
  ui::DrawShadow(console_, 20, 10, 60, 13, ui::kDarkGrey, ui::kShadowRight);
  const std::string& name = texts_[kFileField];
  platform::DosFiles& files = console_.machine().files;
  std::string bytes;
  // The tests run left to right, so nothing is read when the name is empty or the file is not
  // there.
  if (!name.empty() && FileIsThere(files, name) &&
      ReadWholeFile(files, name, bytes) == dos_error::kNone) {
    console_.Color(ui::kLightGrey, ui::kBlue);
    console_.PrintAt(11, 22, text::Right(name, 38));
    console_.Color(ui::kYellow, ui::kBlue);
    console_.PrintAt(12, 22,
                     "Bytes:" + text::NumberText(static_cast<int64_t>(bytes.size())) +
                         "Lines:" + text::NumberText(SnippetTextOf(bytes).lineCount));
  } else {
    console_.Color(ui::kWhite, ui::kBlue);
    console_.PrintAt(11, 32, "File NOT Found.");
  }
  WaitForCode();
  ui::CopyPage(console_, 2, 0);
}

// A message over the dialog, until a key is pressed.
void AddDialog::Notice(std::string_view first, std::string_view second) {
  constexpr int top = 9;
  constexpr int bottom = 13;
  ui::RegionBuffer saved;
  // The saved region is wider than the box by two columns on each side and one row below, which
  // takes in the shadow on the left. It must be saved before the box is drawn.
  ui::SaveRegion(console_, 12, top, 70, bottom + 1, saved);
  ui::DrawBox(console_, 14, top, 68, bottom, {ui::kWhite, ui::kRed});
  ui::DrawShadow(console_, 14, top, 68, bottom, ui::kDarkGrey, ui::kShadowLeft);
  console_.Color(ui::kWhite, ui::kRed);
  // From column 16, 51 characters end at column 66, inside the box's right border at 68.
  console_.PrintAt(top + 1, 16, text::Left(first, 51));
  console_.PrintAt(top + 2, 16, text::Left(second, 51));
  console_.Foreground(ui::kYellow);
  console_.PrintAt(top + 3, 16, "Press any key...");
  WaitForCode();
  ui::RestoreRegion(console_, 12, top, 70, bottom + 1, saved);
}

bool AddDialog::Add() {
  const std::string& file = texts_[kFileField];
  // Without a file, an author or a subject the dialog closes with nothing added and the outcome
  // left as it was.
  if (file.empty() || texts_[kAuthorField].empty() || texts_[kSubjectField].empty()) return true;

  SnippetToAdd request;
  request.packet = texts_[kFirstField];
  request.kind = kind_;
  request.sourceFile = file;
  request.header.author = texts_[kAuthorField];
  request.header.subject = texts_[kSubjectField];
  request.header.origin = texts_[kOriginField];
  request.header.date = texts_[kDateField];
  request.header.codeOf = texts_[kCodeField];
  request.header.extractName = texts_[kExtractField];
  request.markSpecial = markSpecial_;

  // Cleared so that a message found after the add belongs to this add and not to an earlier error.
  state_.errorCode = 0;
  state_.errorMessage.clear();
  const AddOutcome added = AddSnippetToPacket(console_.machine().files, request);
  // Names the packet in the write error when the outcome gives no file. The name is trimmed and
  // put in upper case here because the request carries it as entered.
  const std::string packetFile =
      library::PacketFileName(text::UpperCase(text::Trim(request.packet)), kind_);
  const std::string why = text::Trim(state_.errorMessage);
  // Only Added fills the outcome and closes the dialog. The other results show a notice and come
  // out below with false, so the dialog stays open with its texts and the user can correct them
  // and try again.
  switch (added.result) {
    case AddResult::Added:
      outcome_.added = true;
      outcome_.packetCreated = added.packetCreated;
      if (added.form == SourceForm::Utf8AsBytes) {
        Notice("Added as its bytes: the file is UTF-8 with characters",
               "code page 437 does not have.");
      }
      return true;

    case AddResult::NoPacketName:
      Notice("Nothing added: the packet has no name.", "Type its name in \"Add to\".");
      break;
    case AddResult::BadPacketName:
      Notice("Nothing added: \"" + text::Trim(request.packet) + "\" is not a packet name.",
             "Up to 8 letters and digits, without a path.");
      break;
    case AddResult::SourceMissing:
      Notice("Nothing added: the file to add is not there.", text::Right(file, 51));
      break;
    case AddResult::SourceUnreadable:
      Notice("Nothing added: the file to add cannot be read.", why);
      break;
    case AddResult::TooManyLines:
      Notice("Nothing added: the file has too many lines.", "A snippet holds at most 9,999 lines.");
      break;
    case AddResult::TooLarge:
      Notice("Nothing added: the file is too large for a snippet,", "or the packet is full.");
      break;
    case AddResult::PacketFull:
      Notice("Nothing added: " + added.file + " is full.", "A packet holds at most 999 snippets.");
      break;
    case AddResult::LibraryBusy:
      Notice("Nothing added: another copy of the reader is", "changing the library.");
      break;
    case AddResult::WriteFailed:
      Notice("Nothing added: " + (added.file.empty() ? packetFile : added.file) +
                 " could not be written.",
             why.empty() ? ErrorMessageFor(added.error) : why);
      break;
  }
  return false;
}

void AddDialog::ShowHelp() {
  int sweepLeft = 2;
  ui::HelpViewer(console_, ui::TitleBar::Leave, "", kAddSnippetHelp, sweepLeft, 79);
}

AddDialogOutcome AddDialog::Run() {
  // Must come before Draw, since the copy is what the last step puts back over the dialog.
  ui::CopyPage(console_, 0, 1);
  Draw();
  for (bool open = true; open;) {
    // Letters arrive in upper case and a click gives its button's letter, so key and mouse share
    // these cases.
    switch (WaitForCode()) {
      case ui::key::kEsc:
      case 'C':
        Press(kCancelButton);
        open = false;
        break;
      case ui::key::kEnter: Edit(); break;
      case ui::key::kF1:
      case ui::key::kHelpKey:
      case 'H':
        Press(kHelpButton);
        ShowHelp();
        break;
      case 'A':
        Press(kAddButton);
        // A failed add returns false and keeps the loop running.
        open = !Add();
        break;
      case 'B':
        Press(kBrowseButton);
        Browse();
        break;
      case ui::key::kDown: Move(+1); break;
      case ui::key::kUp: Move(-1); break;
      default: break;
    }
  }
  ui::CopyPage(console_, 1, 0);
  return outcome_;
}

}  // namespace

// Each call builds a new dialog, so no text or mark carries over from an earlier opening. The
// constructor copies the packet name, and the caller's view is not used after that.
AddDialogOutcome AddSnippetDialog(ui::Console& console, std::string_view packetName,
                                  PacketKind kind) {
  return AddDialog(console, packetName, kind).Run();
}

}  // namespace quill::maintenance

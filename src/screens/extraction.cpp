#include "screens/extraction.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "library/postit.h"
#include "platform/dosfiles.h"
#include "platform/temporary_names.h"
#include "screens/file_boxes.h"
#include "text/glyphs.h"
#include "text/text.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/palette.h"
#include "ui/text_entry.h"

namespace quill {
namespace {

namespace dos_error = platform::dos_error;

using enum ui::Colour;


constexpr int kNameLength = 60;
constexpr int kNameWidth = 50;
constexpr int kShownTargetLength = 32;

constexpr std::string_view kLineEnd = "\r\n";

enum class Mode {
  Ordinary,      // the text with the five header lines
  PostItDecode,  // the binary file a PostIt snippet carries
  Native,        // a PostIt snippet written as text
};

// What became of the target after it was opened.
enum class Target { Ready, Declined, Failed };

class ExtractionDialog {
 public:
  ExtractionDialog(ui::Console& console, const ExtractionSource& source)
      : console_(console),
        files_(console.machine().files),
        state_(console.state()),
        store_(console.machine().xms),
        source_(source),
        middle_(console.rows() / 2),
        left_(5),
        top_(middle_ - 2),
        right_(76),
        bottom_(middle_ + 6) {}

  void Run() {
    ui::SaveRegion(console_, left_, top_, right_, bottom_, saved_);
    if (!source_.textComplete) {
      // Only part of the text could be written: the file would be cut short.
      ShowMessage("This snippet is not loaded whole; nothing is extracted.");
      ui::RestoreRegion(console_, left_, top_, right_, bottom_, saved_);
      return;
    }
    for (;;) {
      RecognisePostIt();
      DrawDialog();
      const std::string name = AskFileName();
      if (name.empty()) break;
      const Target target = OpenTarget(name);
      if (target == Target::Declined) {
        ui::RestoreRegion(console_, left_, top_, right_, bottom_, saved_);
        continue;
      }
      if (target == Target::Ready) {
        const bool written = Write(name);
        Finish(name, written);
        // Damaged data decodes short; what could be decoded is kept, and the user told.
        if (written && mode_ == Mode::PostItDecode && decodedBytes_ != postitSize_) {
          ShowMessage("Damaged PostIt data: decoded " + std::to_string(decodedBytes_) + " of " +
                      std::to_string(postitSize_) + " bytes.");
        }
      }
      break;
    }
    if (handle_ != 0) files_.CloseQuietly(handle_);
    handle_ = 0;
    if (!temporary_.empty()) platform::RemoveTemporary(files_, temporary_);
    ui::RestoreRegion(console_, left_, top_, right_, bottom_, saved_);
  }

 private:
  std::string Line(int n) { return library::GetLine(store_, state_, source_.lineStarts, n); }

  std::size_t LineCount() const { return static_cast<std::size_t>(std::max(source_.lineCount, 0)); }

  // The mode a dialog starts in: a PostIt snippet that names the file it carries is decoded.
  void RecognisePostIt() {
    const auto line = [this](std::size_t n) { return Line(static_cast<int>(n)); };
    library::SnippetHeader& header = source_.header;
    if (library::IsPostItSnippet(LineCount(), line)) header.postitCode = '\0';
    mode_ = Mode::Ordinary;
    if (header.postitCode != '\0') return;
    const std::optional<library::PostItDetails> details =
        library::FindPostItDetails(LineCount(), line);
    if (!details) {
      header.postitCode = ' ';
      return;
    }
    postitName_ = details->postitName;
    postitSize_ = details->postitSize;
    mode_ = Mode::PostItDecode;
  }

  void DrawDialog() {
    const int m = middle_;
    ui::DrawBox(console_, 5, m - 1, 74, m + 4, {kWhite, kCyan});
    ui::DrawShadow(console_, 5, m - 1, 74, m + 4, kDarkGrey, ui::kShadowRight);

    const int buttonRow = m + 2;
    DrawDialogButton(8, buttonRow, "ENTER - OK", kWhite, kYellow);
    DrawDialogButton(25, buttonRow, "ESC - CANCEL", kWhite, kYellow);
    // The button shows whether Alt+P can switch between the decoded file and the text.
    if (mode_ == Mode::PostItDecode) {
      DrawDialogButton(44, buttonRow, "~POSTIT!", kWhite, kYellow);
    } else {
      DrawDialogButton(44, buttonRow, "POSTIT!", kBlack, kBlack);
    }
    DrawDialogButton(58, buttonRow, "~DIRECTORIES", kWhite, kYellow);

    // The small button that hints at Down, the path list.
    const uint8_t edge = ui::Attribute(kCyan, kMagenta);
    console_.Poke(m, 57, static_cast<uint8_t>(glyph::kLeftHalf), edge);
    console_.Poke(m, 58, static_cast<uint8_t>(glyph::kDownArrow), ui::Attribute(kYellow, kMagenta));
    console_.Poke(m, 59, static_cast<uint8_t>(glyph::kRightHalf), edge);

    console_.Color(kWhite, kCyan);
    console_.PrintAt(m, 60, "Bytes:");
    ShowSize();
  }

  void DrawDialogButton(int column, int row, std::string_view label, int textColour,
                        int hotColour) {
    ui::DrawButton(console_, ui::kRaisedButton, column, row, label, textColour, kMagenta, hotColour,
                   kBlack, kCyan, -1);
  }

  void ShowSize() {
    const int64_t size = mode_ == Mode::PostItDecode ? postitSize_ : source_.header.byteCount;
    console_.Color(kWhite, kCyan);
    console_.PrintAt(middle_, 66, text::FieldPicture("###,###", size));
  }

  std::string Folder() const {
    const int entry = state_.settings.defaultExtraction;
    if (entry < 1 || entry >= static_cast<int>(state_.settings.extractionPaths.size())) return "";
    return text::TrimRight(state_.settings.extractionPaths[static_cast<std::size_t>(entry)]);
  }

  // The target's name as the user confirms it; "" when the user cancels.
  std::string AskFileName() {
    const std::string& offered =
        mode_ == Mode::PostItDecode ? postitName_ : source_.header.extractName;
    std::string name = Folder() + BareFileName(offered);
    for (;;) {
      console_.Locate(middle_, 7);
      console_.Color(kWhite, kBlue);
      const std::string result = ui::TextEntryField(console_,
                                                    {.maxLength = kNameLength,
                                                     .width = kNameWidth,
                                                     .idle = source_.idle,
                                                     .sweepLeft = source_.sweepLeft,
                                                     .sweepRight = source_.sweepRight,
                                                     .kind = ui::EntryKind::Extraction},
                                                    name);
      if (result != ui::kSwitchCommand) return result;
      switch (mode_) {
        case Mode::PostItDecode:
          mode_ = Mode::Native;
          name = Folder() + BareFileName(source_.header.extractName);
          break;
        case Mode::Native:
          mode_ = Mode::PostItDecode;
          name = Folder() + BareFileName(postitName_);
          break;
        case Mode::Ordinary: name.clear(); break;
      }
      ShowSize();
    }
  }

  // Opens the target, created when missing. A file that already holds data is overwritten,
  // appended to or left alone as the user answers.
  Target OpenTarget(const std::string& name) {
    switch (EnsureTargetFolder(console_, name)) {
      case TargetFolder::Ready: break;
      case TargetFolder::Declined: return Target::Declined;
      case TargetFolder::Failed: ShowError(); return Target::Failed;
    }
    platform::FindEntry entry;
    constexpr int kEveryEntry = platform::dos_attribute::kHidden |
                                platform::dos_attribute::kSystem |
                                platform::dos_attribute::kDirectory;
    created_ = files_.FindAny(name, kEveryEntry, entry) != dos_error::kNone;
    keptLength_ = 0;
    if (files_.Open(name, platform::OpenMode::Binary, handle_) != dos_error::kNone) {
      handle_ = 0;
      ShowError();
      return Target::Failed;
    }
    uint64_t length = 0;
    if (files_.Length(handle_, length) != dos_error::kNone) {
      ShowError();
      return Target::Failed;
    }
    offset_ = 0;
    if (length == 0) return Target::Ready;

    const std::string answer = AskOverwrite();
    if (answer == "A") {
      offset_ = length;
      keptLength_ = length;
      return Target::Ready;
    }
    files_.CloseQuietly(handle_);
    handle_ = 0;
    if (answer != "Y") return Target::Declined;
    // The new contents go into a file beside the old one, which takes its place only when
    // they are complete: an overwrite that fails leaves the old file as it was.
    if (platform::CreateTemporaryBeside(files_, name, temporary_, handle_) != dos_error::kNone) {
      handle_ = 0;
      temporary_.clear();
      ShowError();
      return Target::Failed;
    }
    return Target::Ready;
  }

  // The key the user answers the overwrite question with, in upper case.
  std::string AskOverwrite() {
    DrawOverwriteQuestion(console_, middle_);

    console_.ShowCursor(true);
    std::string key;
    while (key.empty()) key = ui::ReadKey(console_);
    key = text::UpperCase(key);
    console_.ShowCursor(false);
    if (key.size() == 1) console_.Print(key);
    return key;
  }

  // True when every byte was written.
  bool Write(const std::string& name) {
    DrawProgress(name);
    return mode_ == Mode::PostItDecode ? WriteDecoded() : WriteText();
  }

  // Closes the target. A complete overwrite takes the old file's place; anything that failed
  // leaves no trace: a file this extraction created is removed, one appended to is cut back
  // to its old length, and an overwrite's new contents are thrown away.
  void Finish(const std::string& name, bool written) {
    if (written) {
      const int error = files_.Close(handle_);
      handle_ = 0;
      written = error == dos_error::kNone;
      if (written && !temporary_.empty()) {
        written = files_.Replace(temporary_, name) == dos_error::kNone;
        if (written) {
          platform::TemporaryPutInPlace(files_, temporary_);
          temporary_.clear();
        }
      }
      if (!written) ShowError();
    }
    if (written) return;
    if (handle_ != 0 && files_.Close(handle_) != dos_error::kNone) files_.CloseQuietly(handle_);
    handle_ = 0;
    if (!temporary_.empty()) {
      platform::RemoveTemporary(files_, temporary_);
      temporary_.clear();
    } else if (created_) {
      static_cast<void>(files_.Kill(name));
    } else {
      platform::FileHandle handle = 0;
      if (files_.Open(name, platform::OpenMode::Binary, handle) == dos_error::kNone) {
        static_cast<void>(files_.Truncate(handle, keptLength_));
        files_.CloseQuietly(handle);
      }
    }
  }

  void DrawProgress(const std::string& name) {
    const int m = middle_;
    ui::RestoreRegion(console_, left_, top_, right_, bottom_, saved_);
    ui::DrawBox(console_, 10, m - 2, 69, m, {kWhite, kMagenta});
    ui::DrawShadow(console_, 10, m - 2, 69, m, kDarkGrey, ui::kShadowRight);
    console_.Locate(m - 1, 12);
    console_.Color(kWhite, kMagenta);
    console_.Print("Extracting to: ");
    console_.Color(kYellow, kMagenta);
    console_.Print(text::Left(name, kShownTargetLength));
    if (static_cast<int>(name.size()) > kShownTargetLength) {
      console_.Color(kWhite, kMagenta);
      console_.Print("...");
    }
  }

  void ShowPercent(int64_t done, int64_t whole) {
    int64_t percent = 100;
    if (whole > 0) {
      percent = text::RoundHalfEven(static_cast<double>(done) / static_cast<double>(whole) * 100.0);
    }
    // A PostIt file that is larger than its stated size still shows a sensible figure.
    percent = std::clamp<int64_t>(percent, 0, 100);
    console_.Color(kWhite, kMagenta);
    console_.PrintAt(middle_ - 1, 64, text::Picture("###", percent) + "%");
  }

  // Writes `bytes` at the target's next offset. False after a failure, which has been shown.
  bool Put(std::string_view bytes) {
    if (bytes.empty()) return true;
    if (files_.Write(handle_, offset_, bytes.data(), bytes.size()) != dos_error::kNone) {
      ShowError();
      return false;
    }
    offset_ += bytes.size();
    return true;
  }

  bool WriteText() {
    std::string head;
    for (const std::string& line : ExtractionHeaderLines(source_.header, source_.packetFileName))
      head += line + std::string(kLineEnd);
    if (!Put(head)) return false;

    for (int n = 1; n <= source_.lineCount; ++n) {
      if (!Put(Line(n) + std::string(kLineEnd))) return false;
      ShowPercent(n, source_.lineCount);
    }
    return true;
  }

  bool WriteDecoded() {
    library::PostItDecoder decoder;
    for (int n = 1; n <= source_.lineCount; ++n) {
      if (!Put(decoder.DecodeLine(Line(n)))) return false;
      ShowPercent(decoder.bytesWritten, postitSize_);
    }
    decodedBytes_ = decoder.bytesWritten;
    return true;
  }

  // A message of the dialog's own in a box until a key is pressed.
  void ShowMessage(std::string_view message) {
    const int m = middle_;
    ui::DrawBox(console_, 10, m - 2, 69, m, {kWhite, kRed});
    ui::DrawShadow(console_, 10, m - 2, 69, m, kDarkGrey, ui::kShadowRight);
    console_.Color(kYellow, kRed);
    console_.PrintAt(m - 1, 12, message);
    while (ui::ReadKey(console_).empty()) {
    }
  }

  // The error trap's message in a box until a key is pressed.
  void ShowError() {
    ShowErrorMessageBox(console_, middle_);
    ui::RestoreRegion(console_, left_, top_, right_, bottom_, saved_);
  }

  ui::Console& console_;
  platform::DosFiles& files_;
  ProgramState& state_;
  library::RecordStore store_;
  const ExtractionSource& source_;

  // The dialog's middle row and the rectangle it saves (its shadow included).
  const int middle_;
  const int left_, top_, right_, bottom_;
  ui::RegionBuffer saved_;

  Mode mode_ = Mode::Ordinary;
  std::string postitName_;
  int64_t postitSize_ = 0;
  int64_t decodedBytes_ = 0;  // what the last decoding wrote

  platform::FileHandle handle_ = 0;
  uint64_t offset_ = 0;
  bool created_ = false;     // the target was not there before this extraction
  uint64_t keptLength_ = 0;  // the target's bytes that an append leaves in front
  std::string temporary_;    // an overwrite's new contents, until they take the old's place
};

}  // namespace

void ExtractSnippet(ui::Console& console, const ExtractionSource& source) {
  ExtractionDialog(console, source).Run();
}

}  // namespace quill

/*
 * Leads the user through an installation on a text screen, while the file work itself is done by
 * InstallArchive. InstallPackets builds one Installation, whose Run looks for archives, draws the
 * splash, asks, and then calls InstallOne for one archive after another until one fails. Nothing
 * moves by itself: the banner and the elapsed time advance only when Tick is called, either from
 * the idle hook of a key wait or from the InstallProgress callbacks during the copying. Rows are
 * reckoned from the console's height, with the status row last and the progress box a little above
 * it.
 */
#include "maintenance/install_screen.h"

#include <cmath>
#include <string>
#include <vector>

#include "maintenance/banner.h"
#include "maintenance/file_steps.h"
#include "maintenance/installer.h"
#include "platform/change_lock.h"
#include "text/glyphs.h"
#include "text/name_sort.h"
#include "text/text.h"
#include "ui/draw.h"
#include "ui/files.h"
#include "ui/input.h"
#include "ui/palette.h"
#include "ui/screen_input.h"

namespace quill::maintenance {

namespace {

// Used with a foreground colour only, as in kBlinking + ui::kWhite.
constexpr int kBlinking = 16;  // added to a foreground

namespace dos_error = platform::dos_error;

constexpr std::string_view kTitle = "  The YEW Lantern Reader v1.5   ";
constexpr int kMessageRow = 4;
constexpr int kMessageColumn = 5;
// These two columns must agree with the "00:00" in the waiting message Run prints: its minutes are
// the 60th character, and 5 + 59 = 64.
constexpr int kMinutesColumn = 64;
constexpr int kSecondsColumn = 67;
constexpr int kStepColumn = 35;  // "Extracting ..." on the status row
constexpr int kBarColumn = 4;
constexpr int kBarWidth = 73;
// The bar has 73 cells, columns 4 to 76. Text progress fills at most columns 7 to 75; the three
// cells before them are filled when an archive is done, and the whole bar when all are.
constexpr int kTextBarColumn = 7;
constexpr int kTextBarWidth = 69;
constexpr double kSecondsPerDay = 86400.0;

// Holds the state of one run: the banner's place, the clock marks and the length of the archive
// being installed. InstallOne sets archiveLength_ before the callbacks that draw the text bar can
// run.
class Installation {
 public:
  // top_ is worked out from rows_, so rows_ must stay declared before it. With 25 rows, top_ is 12
  // - 3 = 9: the banner takes rows 9 to 14 and its box rows 8 to 15.
  Installation(ui::Console& console, library::ArchiveKind kind)
      : console_(console),
        files_(console.machine().files),
        kind_(kind),
        rows_(console.rows()),
        top_(rows_ / 2 - 3) {}

  void Run();

 private:
  std::vector<std::string> FindArchives();
  void DrawSplash();
  bool Confirm(int count);
  bool InstallOne(const std::string& archive, int number, int count);
  void DrawProgressBox(const std::string& base, int number, int count);
  void ShowStep(std::string_view step, int number, int count, std::string_view fileName);
  void ShowTextBar(uint64_t blockEnd);
  void Refuse(const std::string& message);
  void ClearStatus(int column, int width);

  std::string WaitForKey();
  // Reads the clock once: the elapsed time (while installing) and the banner.
  void Tick(bool withTime);
  void ShowTime(float now);

  ui::Console& console_;
  platform::DosFiles& files_;
  library::ArchiveKind kind_;
  int rows_;
  int top_;  // the banner's first row
  BannerScroller banner_;
  float mark_ = 0.0f;  // the last minute mark
  int minutes_ = 0;
  uint64_t archiveLength_ = 0;
};

std::vector<std::string> Installation::FindArchives() { return WaitingArchives(files_, kind_); }

void Installation::DrawSplash() {
  console_.Color(ui::kWhite, ui::kCyan);
  console_.PrintAt(1, 1, kTitle);
  console_.Color(ui::kBlue, ui::kCyan);
  // The first row keeps the title and the last is left for the status line.
  for (int row = 2; row <= rows_ - 1; ++row) {
    console_.PrintAt(row, 1, text::Repeat(glyph::kDarkShade, 80));
  }
  ui::DrawBox(console_, 2, top_ - 1, 77, top_ + 6, {ui::kLightBlue, ui::kBlue});
  ui::DrawShadow(console_, 2, top_ - 1, 77, top_ + 6, ui::kBlue, ui::kShadowRight);
  ui::DrawBox(console_, 3, 3, 76, 5, {ui::kWhite, ui::kLightGrey});
  ui::DrawShadow(console_, 3, 3, 76, 5, ui::kBlue, ui::kShadowRight);

  // No disk cache that the reader could detect runs here, so the status row gives the tip.
  ClearStatus(1, 80);
  console_.Color(ui::kWhite, ui::kBlue);
  console_.PrintAt(rows_, 1, "  TIP:  ");
  console_.Foreground(ui::kLightGreen);
  console_.Print("Enable SMARTDRIVE ");
  console_.Foreground(ui::kWhite);
  console_.Print("for fast installation.");
}

bool Installation::Confirm(int count) {
  console_.Color(ui::kDarkGrey, ui::kLightGrey);
  console_.PrintAt(kMessageRow, kMessageColumn, "Ready to to install");
  console_.Foreground(ui::kBlack);
  console_.Print(text::NumberText(count));
  console_.Foreground(ui::kDarkGrey);
  // Both texts are padded to 20 characters, so the question after them starts in the same column
  // for either kind.
  console_.Print(kind_ == library::ArchiveKind::Tutorials ? "Tutorial Packet(s)! "
                                                          : "Monthly Packet(s)!  ");
  console_.Foreground(kBlinking + ui::kWhite);
  console_.Print("Continue installation [Y/N]?");
  // Other keys are ignored; the banner goes on scrolling between them.
  for (;;) {
    const std::string key = text::UpperCase(WaitForKey());
    if (key == "Y") return true;
    if (key == "N") return false;
  }
}

void Installation::ClearStatus(int column, int width) {
  console_.Color(ui::kWhite, ui::kBlue);
  console_.PrintAt(rows_, column, text::Spaces(width));
}

void Installation::ShowTime(float now) {
  // The clock starts again at midnight. With the mark at 86390 and `now` at 20 the difference is
  // -86370, and adding a day's 86400 seconds gives the true 30.
  double since = static_cast<double>(now) - mark_;
  if (since < 0) since += kSecondsPerDay;  // past midnight
  if (since >= 60.0) {
    ++minutes_;
    mark_ = now;
    since = 0.0;
  }
  auto twoDigits = [](int value) {
    const std::string digits = std::to_string(value);
    return digits.size() < 2 ? "0" + digits : digits;
  };
  console_.Color(ui::kBlack, ui::kLightGrey);
  console_.PrintAt(kMessageRow, kMinutesColumn, twoDigits(minutes_));
  console_.PrintAt(kMessageRow, kSecondsColumn, twoDigits(static_cast<int>(std::floor(since))));
}

// A key, the banner moving meanwhile.
std::string Installation::WaitForKey() {
  ui::InputWait wait;
  wait.reader = ui::KeyReader::Bios;
  // The hook holds `this` only for the length of the wait. It passes false because no installation
  // time is running while a key is awaited.
  wait.idle = [this] { Tick(false); };
  return ui::WaitForKeyOrClick(console_, wait).key;
}

// The clock and the banner share one reading. ShowTime leaves its own colours set, so a caller
// must choose its colours again before printing.
void Installation::Tick(bool withTime) {
  const float now = ui::Timer(console_);
  if (withTime) ShowTime(now);
  ScrollBanner(console_, banner_, top_, now);
}

void Installation::DrawProgressBox(const std::string& base, int number, int count) {
  const int boxTop = rows_ - 7;
  ui::DrawBox(console_, 3, boxTop, 77, rows_ - 4, {ui::kWhite, ui::kCyan});
  ui::DrawShadow(console_, 3, boxTop, 77, rows_ - 4, ui::kDarkGrey, ui::kShadowRight);
  console_.Color(ui::kYellow, ui::kCyan);
  // The scale covers exactly the bar below it: 2 + 33 + 3 + 31 + 4 = 73 cells from column 4.
  console_.PrintAt(rows_ - 6, 4, "0%");
  console_.PrintAt(rows_ - 6, 6, text::Repeat(glyph::kMiddleDot, 33));
  console_.PrintAt(rows_ - 6, 39, "50%");
  console_.PrintAt(rows_ - 6, 42, text::Repeat(glyph::kMiddleDot, 31));
  console_.PrintAt(rows_ - 6, 73, "100%");
  console_.Color(ui::kBlack, ui::kLightGrey);
  // Shading the whole bar empties it again after the archive before.
  console_.PrintAt(rows_ - 5, kBarColumn, text::Repeat(glyph::kDarkShade, kBarWidth));

  console_.Color(ui::kWhite, ui::kBlue);
  console_.PrintAt(rows_, 2, "Installing ");
  console_.Foreground(ui::kYellow);
  console_.Print(base);
  console_.Foreground(ui::kLightGreen);
  console_.Print(" [" + std::to_string(number) + " of " + std::to_string(count) + "] ");
}

void Installation::ShowStep(std::string_view step, int number, int count,
                            std::string_view fileName) {
  ClearStatus(kStepColumn, 40);
  // Comes before the colours are set, since it changes them.
  Tick(true);
  console_.Color(ui::kWhite, ui::kBlue);
  console_.PrintAt(rows_, kStepColumn,
                   std::string(step) + text::NumberText(number) + "of" + text::NumberText(count));
  console_.Color(ui::kWhite, ui::kCyan);
  console_.PrintAt(rows_ - 7, 7, text::Repeat(glyph::kHorizontal, 30));
  console_.Foreground(ui::kYellow);
  // Goes on where the 30 line characters ended, so the file name stands in the box's top edge.
  console_.Print(" Reading " + std::string(fileName) + " ");
}

void Installation::ShowTextBar(uint64_t blockEnd) {
  // Guards the division below.
  if (archiveLength_ == 0) return;
  // Multiplying before dividing keeps the fraction until the end: a block ending at byte 50000 of
  // 100000 gives 3450000 / 100000 = 34 cells. The bar shows where the block will end, as it is
  // drawn before the copying.
  const auto cells = static_cast<int>(blockEnd * kTextBarWidth / archiveLength_);
  console_.Color(ui::kWhite, ui::kLightGrey);
  console_.PrintAt(rows_ - 5, kTextBarColumn, text::Repeat(glyph::kFullBlock, cells));
}

// A message on the status row that the user must see: it blinks until a key is pressed,
// and the installation ends.
void Installation::Refuse(const std::string& message) {
  ClearStatus(1, 80);
  console_.Color(kBlinking + ui::kWhite, ui::kBlue);
  console_.PrintAt(rows_, 1, text::Left(message, 79));
  WaitForKey();
}

// Returns true only when the archive is in. Each failure has been shown and acknowledged by a key
// before false is returned, so Run has nothing more to report.
bool Installation::InstallOne(const std::string& archive, int number, int count) {
  const std::string base = archive.substr(0, archive.find('.'));
  const std::string listName = base + std::string(library::ListExtension(kind_));
  const bool tutorials = kind_ == library::ArchiveKind::Tutorials;
  const std::string bad = tutorials ? "  BAD TUTORIAL! " : "  BAD PACKET!!! ";
  // Checked before the progress box is drawn, so a missing list leaves only the message on the
  // splash.
  if (!FileIsThere(files_, listName)) {
    Refuse(bad + "Missing " + base + "." + std::string(library::ListExtension(kind_)).substr(1) +
           " file!  Cannot install.  Press any key...");
    return false;
  }
  DrawProgressBox(base, number, count);

  ProgramState& state = console_.state();
  state.errorCode = 0;
  std::string listBytes;
  platform::FindEntry entry;
  int error = ReadWholeFile(files_, listName, listBytes);
  if (error == dos_error::kNone) {
    // The length is needed twice: PlanArchive plans the packets against it, and ShowTextBar scales
    // by it.
    error = files_.FindAny(archive, 0, entry);
    archiveLength_ = entry.size;
  }
  if (error != dos_error::kNone) {
    Refuse("  Cannot read " + listName + ":" + text::TrimRight(state.errorMessage) +
           "  Press any key...");
    return false;
  }
  std::vector<library::ArchivePacket> packets;
  const std::string problem =
      library::PlanArchive(library::ReadArchiveList(listBytes), archiveLength_, packets);
  // An empty text means the plan was made; otherwise it is the reason to show, and no library file
  // has been touched yet.
  if (!problem.empty()) {
    Refuse(bad + archive + ": " + problem + ".  Press any key...");
    return false;
  }

  // InstallArchive keeps only a reference to this, so it must live until that call returns.
  InstallProgress progress;
  progress.textStarted = [&](int q, int m, std::string_view packetFile, uint64_t blockEnd) {
    ShowStep("Extracting Packet: ", q, m, packetFile);
    ShowTextBar(blockEnd);
  };
  progress.indexStarted = [&](int q, int m, std::string_view indexFile) {
    ShowStep("Extracting Index: ", q, m, indexFile);
  };
  // Called after each piece of text copied, which keeps the time and the banner moving through a
  // long packet.
  progress.working = [&] { Tick(true); };
  error = InstallArchive(files_, kind_, archive, listName, packets, progress);
  if (error != dos_error::kNone) {
    std::string why = text::Trim(state.errorMessage);
    // These two results get wording of their own in place of the error message; a failure that has
    // no text at all is shown by its number.
    if (error == kPacketTooLarge) why = "packet file too large.";
    if (error == platform::kHeldByAnotherCopy) why = "another copy is changing the library.";
    if (why.empty()) why = "error " + std::to_string(error);
    Refuse("  " + archive + " NOT installed: " + why + "  Press any key...");
    return false;
  }
  ClearStatus(kStepColumn, 40);
  console_.Color(ui::kWhite, ui::kLightGrey);
  // Fills columns 4 to 6, the cells the text bar leaves free.
  console_.PrintAt(rows_ - 5, kBarColumn, text::Repeat(glyph::kFullBlock, 3));
  return true;
}

void Installation::Run() {
  const std::vector<std::string> archives = FindArchives();
  // With nothing waiting, the screen is left as it was.
  if (archives.empty()) return;
  DrawSplash();
  const int count = static_cast<int>(archives.size());
  if (!Confirm(count)) return;

  console_.Color(ui::kDarkGrey, ui::kLightGrey);
  // Its blanks at both ends wipe out the question: 71 characters from column 5 reach column 75,
  // just inside the box's edge at 76.
  console_.PrintAt(kMessageRow, kMessageColumn,
                   "       Please wait while installing...  Total Time Taken:  00:00       ");
  ClearStatus(1, 79);
  // The time starts after the answer, so the user's thinking is not counted.
  mark_ = ui::Timer(console_);
  minutes_ = 0;
  for (int i = 0; i < count; ++i) {
    // The first failure ends the run. Archives already installed stay in, and the later ones are
    // not tried.
    if (!InstallOne(archives[static_cast<std::size_t>(i)], i + 1, count)) return;
  }
  console_.Color(ui::kWhite, ui::kLightGrey);
  console_.PrintAt(rows_ - 5, kBarColumn, text::Repeat(glyph::kFullBlock, kBarWidth));
  ClearStatus(1, 80);
  console_.Color(ui::kWhite, ui::kBlue);
  console_.PrintAt(rows_, 2, "Installation Complete...");
}

}  // namespace

void InstallPackets(ui::Console& console, library::ArchiveKind kind) {
  Installation(console, kind).Run();
}

}  // namespace quill::maintenance

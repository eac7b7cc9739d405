// The search as the user sees it: the progress box over the directory screen, and the notice
// when nothing was found.
#include <string>

#include "search/packet_search.h"
#include "text/text.h"
#include "ui/draw.h"
#include "ui/input.h"
#include "ui/palette.h"

namespace quill::search {

namespace {

// The progress box and what is printed in it.
constexpr int kBoxLeft = 20;
constexpr int kBoxTop = 6;
constexpr int kBoxRight = 60;
constexpr int kBoxBottom = 9;
constexpr int kLabelColumn = 23;
constexpr int kPacketRow = 7;
constexpr int kCounterRow = 8;
constexpr int kPacketColumn = 38;
constexpr int kCounterColumn = 37;

// The notice box.
constexpr int kNoticeTop = 10;
constexpr int kNoticeBottom = 12;
constexpr float kNoticeSeconds = 2.0f;

class ProgressBox final : public SearchProgress {
 public:
  explicit ProgressBox(ui::Console& console) : console_(console) {
    ui::DrawBox(console_, kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, {ui::kBlack, ui::kLightGrey});
    ui::DrawShadow(console_, kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, 8, ui::kShadowLeft);
    console_.Color(ui::kWhite, ui::kLightGrey);
    console_.PrintAt(kPacketRow, kLabelColumn, "    Searching: ");
    console_.PrintAt(kCounterRow, kLabelColumn, "Matches Found: ");
  }

  void PacketStarted(std::string_view baseName) override {
    console_.Color(ui::kDarkGrey, ui::kLightGrey);
    console_.PrintAt(kPacketRow, kPacketColumn, std::string(baseName) + text::Spaces(10));
  }
  void MatchFound(int count) override {
    console_.Color(ui::kWhite, ui::kLightGrey);
    console_.PrintAt(kCounterRow, kCounterColumn, text::Str(count));
  }
  bool StopRequested() override { return ui::KeyCode(ui::ReadKey(console_)) == ui::key::kEsc; }

 private:
  ui::Console& console_;
};

// A notice in a red box for 2 seconds or until a key, then the keys still waiting are dropped.
void Notice(ui::Console& console, int left, int right, int column, std::string_view message) {
  ui::DrawBox(console, left, kNoticeTop, right, kNoticeBottom, {ui::kYellow, ui::kRed});
  ui::DrawShadow(console, left, kNoticeTop, right, kNoticeBottom, 8, ui::kShadowRight);
  console.Color(ui::kWhite, ui::kRed);
  console.PrintAt(kNoticeTop + 1, column, message);
  const float start = ui::Timer(console);
  for (;;) {
    if (!ui::ReadKey(console).empty()) break;
    const float elapsed = ui::Timer(console) - start;
    if (elapsed >= kNoticeSeconds || elapsed < 0) break;  // or the clock passed midnight
  }
  ui::FlushKeys(console);
}

}  // namespace

bool SearchPackets(ui::Console& console, PacketKind kind, const std::vector<std::string>& packets,
                   const SearchCriteria& criteria) {
  ProgramState& state = console.state();
  ProgressBox box(console);
  state.errorCode = 0;
  const SearchResult result =
      SearchPacketFiles(console.machine().files, kind, packets, criteria, box);
  if (result.matches > 0) return true;
  if (result.error != 0) {
    // The found list could not be made or written: the error trap's message.
    const std::string message = text::Trim(state.errorMessage);
    const int width = static_cast<int>(message.size()) + 4;
    const int left = 40 - width / 2;
    Notice(console, left, left + width - 1, left + 2, message);
  } else {
    Notice(console, 30, 50, 32, "No Matches Found.");
  }
  return false;
}

}  // namespace quill::search

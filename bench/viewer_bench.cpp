// The source viewer on the virtual host: loading a 4,999-line snippet of about 1 MB into the
// text store and showing its first page, against a plain read of the same bytes. The ratio is
// what the viewer's 250-byte blocks, line table and progress box cost over the bare reading.
// The text store is the 426 KB that start-up reserves with "Allocate XMS: Minimum", so the
// store grows as the snippet loads; the run first checks that End shows the last line whole.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "library/packet_files.h"
#include "platform/machine.h"
#include "platform/virtual/virtual_host.h"
#include "support/rig.h"
#include "screens/source_viewer.h"
#include "ui/draw.h"

namespace {

using namespace quill;

constexpr int kLines = 4999;
constexpr std::size_t kLineLength = 200;  // 4,999 lines of 200 bytes: about 1 MB
constexpr int kMinimumTextStoreKb = 512 - 86;
constexpr int kWindowBottom = 22;  // the viewer's last text row on 25 rows

class ViewerBench {
 public:
  ViewerBench()
      : host_(rig_.host()),
        machine_(rig_.machine()),
        state_(rig_.state()),
        console_(rig_.console()),
        directory_(rig_.directory()) {
    state_.screenRows = machine_.video.rows();
    ui::ApplyColourScheme(state_, 1);
    state_.xmsTextHandle = machine_.xms.Allocate(kMinimumTextStoreKb);
    state_.sweep.row = 2;
    state_.sweep.step = 1;

    library::SnippetHeader header;
    header.author = "Bench";
    header.subject = "A LONG SNIPPET";
    header.codeOf = "QB";
    std::vector<std::string> lines;
    for (int i = 0; i < kLines; ++i) {
      std::string line = "PRINT \"" + std::to_string(i) + "\" ' a comment ";
      line.resize(kLineLength, static_cast<char>('A' + i % 26));
      lines.push_back(line);
    }
    lastLine_ = lines.back();
    int64_t position = 0;
    if (library::AppendSnippet(machine_.files, "PROGS", PacketKind::Collection, header, lines,
                               false, &position) != 0)
      std::abort();
    positionText_ = library::EncodeDecimal(position, 10, true);
  }

  // Opens the snippet, which loads and shows the first page, and closes it with Esc.
  void View() {
    host_.QueueKey({27, platform::scan::kEsc});
    SourceViewer(console_, PacketKind::Collection, "PROGS.YEW", positionText_, 1,
                 PacketFileForm::FileName, 1, 1);
  }

  // Opens the snippet, goes to its end and reads the bottom row of the window.
  std::string BottomRowAtEnd() {
    std::string row;
    rig_.Start([this] {
      SourceViewer(console_, PacketKind::Collection, "PROGS.YEW", positionText_, 1,
                   PacketFileForm::FileName, 1, 1);
    });
    rig_.Key("End");
    row = rig_.Text(kWindowBottom, 4, 70);
    rig_.Key("Esc");
    return row;
  }
  std::string LastLineStart() const { return lastLine_.substr(0, 70); }

  // The same bytes read whole from the file.
  std::size_t PlainRead() const {
    std::ifstream file(directory_ / "PROGS.YEW", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    return bytes.size();
  }

 private:
  // The machine in a temporary directory of the screen tests.
  test::Rig rig_;
  platform::VirtualHost& host_;
  platform::Machine& machine_;
  ProgramState& state_;
  ui::Console& console_;
  const std::filesystem::path& directory_;
  std::string positionText_;
  std::string lastLine_;
};

void BM_ViewerLoadAgainstPlainRead(benchmark::State& state) {
  ViewerBench bench;
  const std::string bottom = bench.BottomRowAtEnd();
  const bool lastLineShown = bottom == bench.LastLineStart();
  static bool told = false;  // the function runs more than once
  if (!std::exchange(told, true))
    std::printf("4,999-line snippet of 1 MB in the 426 KB text store of Minimum: End shows %s\n",
              lastLineShown ? "its last line" : ("[" + bottom + "]").c_str());
  if (!lastLineShown) {
    state.SkipWithError("the last line of the snippet is not shown");
    return;
  }
  using Clock = std::chrono::steady_clock;
  double viewerSeconds = 0;
  double readSeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    bench.View();
    const auto middle = Clock::now();
    benchmark::DoNotOptimize(bench.PlainRead());
    const auto end = Clock::now();
    viewerSeconds += std::chrono::duration<double>(middle - start).count();
    readSeconds += std::chrono::duration<double>(end - middle).count();
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["viewer_ms"] = viewerSeconds / runs * 1e3;
  state.counters["read_ms"] = readSeconds / runs * 1e3;
  state.counters["ratio"] = readSeconds > 0 ? viewerSeconds / readSeconds : 0;
  state.counters["last_line_shown"] = lastLineShown ? 1 : 0;
}
BENCHMARK(BM_ViewerLoadAgainstPlainRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The snippet list on the virtual host: opening and drawing a list of 999 snippets and one of
// 5,000, and sorting each by subject, author and line count (each figure includes opening and
// closing the list).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/packet_files.h"
#include "platform/machine.h"
#include "platform/virtual/virtual_host.h"
#include "support/rig.h"
#include "screens/snippet_list.h"
#include "ui/draw.h"

namespace {

using namespace quill;

class ListBench {
 public:
  explicit ListBench(int records)
      : host_(rig_.host()),
        machine_(rig_.machine()),
        state_(rig_.state()),
        console_(rig_.console()),
        directory_(rig_.directory()),
        records_(records) {
    state_.screenRows = machine_.video.rows();
    ui::ApplyColourScheme(state_, 1);
    state_.xmsIndexHandle = machine_.xms.Allocate(86);
    state_.sweep.row = 2;
    state_.sweep.step = 1;

    // Subjects, authors and line counts in no order, repeating so that ties occur.
    std::string index;
    for (int i = 1; i <= records_; ++i) {
      library::SnippetIndexRecord record;
      char subject[32];
      std::snprintf(subject, sizeof subject, "SUBJECT %05d", (i * 7919) % 10007);
      record.subject = subject;
      record.author = "Author " + std::to_string((i * 31) % 97);
      record.lineCount = (i * 613) % 2000;
      record.position = 1 + static_cast<int64_t>(i - 1) * 1000;
      index += record.Encode();
    }
    std::ofstream(directory_ / "PROGS.IDX", std::ios::binary) << index;
  }

  // One visit: open afresh, the keys, and Esc.
  void Visit(std::string_view keys) {
    for (char c : keys) {
      const auto code = static_cast<uint8_t>(c);
      host_.QueueKey({code, platform::scan::OfCharacter(code)});
    }
    host_.QueueKey({27, platform::scan::kEsc});
    ListHandOver handOver;
    handOver.packetName = "PROGS   ";
    SnippetListScreen(console_, handOver);
    if (handOver.entryCount != records_) std::abort();
  }

 private:
  // The machine in a temporary directory of the screen tests.
  test::Rig rig_;
  platform::VirtualHost& host_;
  platform::Machine& machine_;
  ProgramState& state_;
  ui::Console& console_;
  const std::filesystem::path& directory_;
  const int records_;
};

// Today's 999 records, the most a list held before it grew, against 5,000.
void BM_OpenAndDraw(benchmark::State& state) {
  ListBench bench(static_cast<int>(state.range(0)));
  for (auto _ : state) bench.Visit("");
  state.SetLabel(std::to_string(state.range(0)) + " records");
}
BENCHMARK(BM_OpenAndDraw)->Arg(999)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_Sort(benchmark::State& state) {
  ListBench bench(static_cast<int>(state.range(0)));
  const std::string key(1, static_cast<char>('0' + state.range(1)));
  for (auto _ : state) bench.Visit(key);
  state.SetLabel(std::to_string(state.range(0)) + " records " +
                 (state.range(1) == static_cast<int>(SortKey::Subject)  ? "by subject"
                  : state.range(1) == static_cast<int>(SortKey::Author) ? "by author"
                                                                        : "by line count"));
}
BENCHMARK(BM_Sort)
    ->ArgsProduct({{999, 5000},
                   {static_cast<int>(SortKey::Subject), static_cast<int>(SortKey::Author),
                    static_cast<int>(SortKey::LineCount)}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

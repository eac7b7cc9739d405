// What the flushes of a change cost: deleting a snippet from the middle of a packet of 999
// snippets (the packet rebuilt beside the old one) and adding one to it (appended in place),
// each with the file layer's flushes to the disk (fsync of each file and of the directory) and
// without them, in one run. Each round of the delete takes snippet 500 of 999 out and adds one
// at the end again (untimed); each round of the add puts one at the end of 998 and cuts it
// off again (untimed). At the end the ratio of each pair.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "library/packet_files.h"
#include "maintenance/add_snippet.h"
#include "maintenance/move_delete.h"
#include "support/rig.h"

namespace {

using namespace quill;
using Clock = std::chrono::steady_clock;

constexpr int kSnippets = 999;
constexpr int kLines = 12;

class ChangeBench {
 public:
  explicit ChangeBench(int snippets) {
    for (int s = 1; s <= snippets; ++s) {
      library::SnippetHeader header;
      header.author = "Author " + std::to_string(s % 97);
      header.subject = "SUBJECT " + std::to_string(s);
      header.codeOf = "QB";
      std::vector<std::string> lines;
      for (int l = 1; l <= kLines; ++l) {
        lines.push_back("PRINT \"line " + std::to_string(l) + " of snippet " + std::to_string(s) + "\"");
      }
      if (library::AppendSnippet(rig_.machine().files, "ALGOR", PacketKind::Collection, header,
                                 lines, false) != 0) {
        std::abort();  // no packet to measure on
      }
    }
    std::string source;
    for (int l = 1; l <= kLines; ++l) source += "PRINT \"an added line " + std::to_string(l) + "\"\r\n";
    rig_.WriteFile("NEW.BAS", source);
    packetLength_ = std::filesystem::file_size(rig_.Path("ALGOR.YEW"));
    indexLength_ = std::filesystem::file_size(rig_.Path("ALGOR.IDX"));
  }

  void SetFlushes(bool on) { rig_.machine().files.SetFlushes(on); }

  // The packet as it was built: an added snippet cut off again.
  void CutBack() {
    std::filesystem::resize_file(rig_.Path("ALGOR.YEW"), packetLength_);
    std::filesystem::resize_file(rig_.Path("ALGOR.IDX"), indexLength_);
  }

  // The snippet in the middle of the 999 goes.
  void Delete() {
    const maintenance::RemovalOutcome outcome = maintenance::RemoveSnippet(
        rig_.machine().files, {"ALGOR", PacketKind::Collection, 500, kSnippets, std::nullopt});
    if (!outcome.removed) std::abort();
  }

  // One snippet at the end of the 998, which makes the packet 999 again.
  void Add() {
    maintenance::SnippetToAdd request;
    request.packet = "ALGOR";
    request.sourceFile = "NEW.BAS";
    request.header.author = "BENCH";
    request.header.subject = "ADDED";
    if (maintenance::AddSnippetToPacket(rig_.machine().files, request).result !=
        maintenance::AddResult::Added) {
      std::abort();
    }
  }

 private:
  test::Rig rig_;
  uintmax_t packetLength_ = 0;
  uintmax_t indexLength_ = 0;
};

// The times of each change, by name and whether it flushed.
std::map<std::pair<std::string, bool>, std::vector<double>> gTimes;

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times.empty() ? 0 : times[times.size() / 2];
}

// Each round makes the change twice, once without flushes and once with, so the pair shares
// whatever the machine is doing meanwhile; each is timed alone, the undoing left out.
template <bool kDelete>
void BM_Change(benchmark::State& state) {
  ChangeBench bench(kDelete ? kSnippets : kSnippets - 1);
  const std::string name = kDelete ? "delete" : "add";
  for (auto _ : state) {
    for (const bool flushes : {false, true}) {
      bench.SetFlushes(flushes);
      const auto start = Clock::now();
      kDelete ? bench.Delete() : bench.Add();
      gTimes[{name, flushes}].push_back(std::chrono::duration<double>(Clock::now() - start).count());
      state.PauseTiming();
      kDelete ? bench.Add() : bench.CutBack();
      state.ResumeTiming();
    }
  }
}

BENCHMARK(BM_Change<true>)->Name("BM_DeleteIn999SnippetPacket_WithoutAndWithFlushes")
    ->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Change<false>)->Name("BM_AddTo998SnippetPacket_WithoutAndWithFlushes")
    ->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const char* change : {"delete", "add"}) {
    const double without = Median(gTimes[{change, false}]);
    const double with = Median(gTimes[{change, true}]);
    if (without <= 0) continue;
    std::printf("%s in a packet of 999 snippets (median of %zu pairs): %.3f ms without flushes, "
                "%.3f ms with, %.2fx\n",
                change, gTimes[{change, true}].size(), without * 1e3, with * 1e3, with / without);
  }
  return 0;
}

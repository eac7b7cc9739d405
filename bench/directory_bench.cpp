// The folder lists on the virtual host with 10 and with 1,000 packets of three snippets each:
// the scan start-up makes of the three folders, and the F4 total of BASICS.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "library/folder_scan.h"
#include "library/topics.h"
#include "screens/packet_directory.h"
#include "support/rig.h"

namespace {

using namespace quill;

class Library {
 public:
  explicit Library(int packets) : packets_(packets) {
    // Three blank index records of 78 bytes, 234 bytes in all. The packet files themselves stay
    // empty, so the index is the only place a count of three snippets can come from.
    const std::string index(3 * 78, ' ');
    for (int i = 1; i <= packets; ++i) {
      char name[16];
      // Padding to four digits keeps each name at five characters, P0001 to P5000 for the largest
      // run.
      std::snprintf(name, sizeof name, "P%04d", i);
      rig_.WriteFile(std::string(name) + ".YEW", "");
      rig_.WriteFile(std::string(name) + ".IDX", index);
    }
    FillTopicNames(rig_.state());
  }

  // Leaves the names and count of BASICS in the rig's state, where Total reads them. A count other
  // than the packets written aborts the run, so an incomplete scan is not reported as a time.
  void Scan() {
    library::ScanPacketFolders(rig_.machine().files, rig_.state());
    if (rig_.state().folders.basics.count != packets_) std::abort();
  }

  // Needs a Scan first.
  int32_t Total() {
    const FolderList& basics = rig_.state().folders.basics;
    return CountFolderSnippets(rig_.console(), basics.names, basics.count,
                               PacketKind::Collection);
  }

 private:
  test::Rig rig_;
  const int packets_;
};

void BM_ScanFolders(benchmark::State& state) {
  Library library(static_cast<int>(state.range(0)));
  for (auto _ : state) library.Scan();
  state.SetLabel(std::to_string(state.range(0)) + " packets");
}
BENCHMARK(BM_ScanFolders)->Arg(10)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_FolderTotal(benchmark::State& state) {
  Library library(static_cast<int>(state.range(0)));
  // Done once outside the loop, so the scan is not in the measured time.
  library.Scan();
  for (auto _ : state) {
    // With 1,000 packets the total must be 3,000.
    if (library.Total() != 3 * state.range(0)) std::abort();
  }
  state.SetLabel(std::to_string(state.range(0)) + " packets");
}
BENCHMARK(BM_FolderTotal)->Arg(10)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The group search over a large folder: 50 packets of 999 snippets of BASIC text, a body search
// for a term that occurs nowhere (so every byte of every snippet is read), case-sensitive
// against `grep -F -c` and not case-sensitive against `grep -F -i -c` over the same ".YEW"
// files in the same run, the files in the page cache for both. Also the most heap the search
// holds at once, for a folder of 10 packets and one of 50: it should not grow with the folder.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "library/packet_files.h"
#include "search/packet_search.h"
#include "support/rig.h"

extern char** environ;

namespace {

// Heap in use and its high-water mark, counted by the replaced operator new below.
std::atomic<int64_t> heapInUse{0};
std::atomic<int64_t> heapPeak{0};

}  // namespace

// The block's size is kept in front of it. (GCC takes the free() of a block that operator new
// handed out for a mismatch.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  auto* block = static_cast<int64_t*>(std::malloc(size + 16));
  if (block == nullptr) throw std::bad_alloc();
  block[0] = static_cast<int64_t>(size);
  const int64_t now = heapInUse += static_cast<int64_t>(size);
  int64_t peak = heapPeak.load();
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
  return block + 2;
}
void operator delete(void* pointer) noexcept {
  if (pointer == nullptr) return;
  auto* block = static_cast<int64_t*>(pointer) - 2;
  heapInUse -= block[0];
  std::free(block);
}
void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }
#pragma GCC diagnostic pop

namespace {

using namespace quill;
namespace fs = std::filesystem;

constexpr int kPackets = 50;
constexpr int kSnippets = 999;
constexpr const char* kAbsentTerm = "SOUNDBLASTER16";

// BASIC lines of the kinds the collection is full of; the generator fills in names and numbers.
const std::vector<std::string> kLineForms = {
    "DECLARE SUB @ (X AS INTEGER, Y AS INTEGER)",
    "DEFINT A-Z",
    "' $INCLUDE: 'QB.BI'",
    "DIM SHARED @(#) AS INTEGER",
    "CLS",
    "SCREEN 12",
    "COLOR #, 1",
    "LOCATE #, #: PRINT \"Press any key to continue\";",
    "FOR @ = 1 TO #",
    "  IF @(I) > @(I + 1) THEN SWAP @(I), @(I + 1)",
    "NEXT",
    "DO",
    "  K$ = INKEY$",
    "LOOP UNTIL LEN(K$)",
    "SELECT CASE ASC(RIGHT$(K$, 1))",
    "  CASE 72: Row = Row - 1",
    "  CASE 80: Row = Row + 1",
    "END SELECT",
    "DEF SEG = &HB800",
    "POKE (Row - 1) * 160 + (Col - 1) * 2, ASC(\"*\")",
    "DEF SEG",
    "Regs.AX = &H#: CALL INTERRUPT(&H33, Regs, Regs)",
    "OPEN \"DATA#.DAT\" FOR BINARY AS #1",
    "GET #1, , Header$",
    "CLOSE #1",
    "' Draws the frame of a window with a shadow on its right",
    "LINE (#, #)-(#, #), #, BF",
    "PSET (X + #, Y), 15",
    "Total& = Total& + @ * #",
    "PRINT USING \"###,###\"; Total&",
    "IF Result% = 0 THEN ERROR 53",
    "ON ERROR GOTO Handler",
    "RESUME NEXT",
    "SUB @ (X AS INTEGER, Y AS INTEGER) STATIC",
    "END SUB",
    "FUNCTION @% (Text$)",
    "  @% = INSTR(Text$, CHR$(#))",
    "END FUNCTION",
    "SOUND #, 2: PLAY \"MBT120O3L8CDEFGAB\"",
    "WHILE NOT EOF(1): LINE INPUT #1, A$: WEND",
    "END",
};
const std::vector<std::string> kNames = {
    "Buffer", "Scores", "MouseX", "Cursor", "Frame", "Palette", "Sprite", "Bits", "Table",
    "Count", "Menu", "Window", "Print", "Choose", "Sorted", "Queue", "Piece", "Board"};

class Generator {
 public:
  uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  std::string Line() {
    std::string line = kLineForms[Next() % kLineForms.size()];
    std::string out;
    for (const char c : line) {
      if (c == '@') out += kNames[Next() % kNames.size()];
      else if (c == '#' && (out.empty() || out.back() != ' ' || Next() % 2 == 0))
        out += std::to_string(Next() % 640);
      else out += c;
    }
    return out;
  }

 private:
  uint32_t state_ = 12345;
};

// Writes packets PKT01..PKTnn of `kSnippets` snippets each into `directory`; returns the
// ".YEW" files' names.
std::vector<std::string> WriteLibrary(const fs::path& directory, int packets) {
  Generator generator;
  std::vector<std::string> names;
  for (int p = 1; p <= packets; ++p) {
    const std::string base = (p < 10 ? "PKT0" : "PKT") + std::to_string(p);
    std::string packet;
    std::string index;
    for (int s = 1; s <= kSnippets; ++s) {
      const int lineCount = 15 + static_cast<int>(generator.Next() % 90);
      std::string text;
      int64_t byteCount = 0;
      for (int l = 0; l < lineCount; ++l) {
        const std::string line = generator.Line();
        text += line;
        text += '\xE3';
        byteCount += static_cast<int64_t>(line.size()) + 2;
      }
      library::SnippetHeader header;
      header.author = "Author " + std::to_string(generator.Next() % 300);
      header.subject = "ROUTINE " + std::to_string(s);
      header.date = "12-03-96  14:02";
      header.codeOf = s % 3 == 0 ? "PDS" : "QB45";
      header.lineCount = lineCount;
      header.byteCount = byteCount;
      header.extractName = "ROUTINE.BAS";
      library::SnippetIndexRecord record;
      record.position = static_cast<int64_t>(packet.size()) + 1;
      record.lineCount = lineCount;
      record.subject = header.subject;
      record.author = header.author;
      packet += header.Encode() + text;
      index += record.Encode();
    }
    std::ofstream(directory / (base + ".YEW"), std::ios::binary) << packet;
    std::ofstream(directory / (base + ".IDX"), std::ios::binary) << index;
    names.emplace_back(base);
  }
  return names;
}

// Runs grep with these arguments over the files, its output thrown away, and waits until it is
// gone. Aborts when it could not run.
void RunGrep(const fs::path& directory, std::vector<std::string> arguments,
             const std::vector<std::string>& packets) {
  arguments.insert(arguments.begin(), "grep");
  for (const std::string& p : packets) arguments.push_back((directory / (p + ".YEW")).string());
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 01 /* O_WRONLY */, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) std::abort();
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  // grep -c answers 1 when no file holds the term; 2 is trouble.
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) std::abort();
  if (kill(pid, 0) == 0 || errno != ESRCH) std::abort();
}

class SearchBench {
 public:
  explicit SearchBench(int packets) : packets_(WriteLibrary(rig_.directory(), packets)) {}

  int Search(bool caseSensitive) {
    search::SearchCriteria criteria;
    criteria.bodyText = caseSensitive ? kAbsentTerm : "SoundBlaster16";
    criteria.bodyCaseSensitive = caseSensitive;
    search::SearchProgress quiet;
    const search::SearchResult result = search::SearchPacketFiles(
        rig_.machine().files, PacketKind::Collection, packets_, criteria, quiet);
    if (result.matches != 0 || result.error != 0) std::abort();
    return result.matches;
  }
  void Grep(bool caseSensitive) {
    RunGrep(rig_.directory(),
            caseSensitive ? std::vector<std::string>{"-F", "-c", kAbsentTerm}
                          : std::vector<std::string>{"-F", "-i", "-c", "SoundBlaster16"},
            packets_);
  }
  uint64_t Bytes() const {
    uint64_t total = 0;
    for (const std::string& p : packets_) total += fs::file_size(rig_.directory() / (p + ".YEW"));
    return total;
  }

 private:
  test::Rig rig_;
  std::vector<std::string> packets_;
};

void SearchAgainstGrep(benchmark::State& state, bool caseSensitive) {
  SearchBench bench(kPackets);
  bench.Grep(caseSensitive);  // both read from the page cache from here on
  bench.Search(caseSensitive);
  using Clock = std::chrono::steady_clock;
  double searchSeconds = 0;
  double grepSeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(bench.Search(caseSensitive));
    const auto middle = Clock::now();
    bench.Grep(caseSensitive);
    const auto end = Clock::now();
    searchSeconds += std::chrono::duration<double>(middle - start).count();
    grepSeconds += std::chrono::duration<double>(end - middle).count();
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["MB"] = static_cast<double>(bench.Bytes()) / 1e6;
  state.counters["search_ms"] = searchSeconds / runs * 1e3;
  state.counters["grep_ms"] = grepSeconds / runs * 1e3;
  state.counters["ratio"] = grepSeconds > 0 ? searchSeconds / grepSeconds : 0;
}

void BM_BodySearchCaseSensitiveAgainstGrepF(benchmark::State& state) {
  SearchAgainstGrep(state, true);
}
BENCHMARK(BM_BodySearchCaseSensitiveAgainstGrepF)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_BodySearchIgnoringCaseAgainstGrepFI(benchmark::State& state) {
  SearchAgainstGrep(state, false);
}
BENCHMARK(BM_BodySearchIgnoringCaseAgainstGrepFI)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The most heap the search holds at once above what was in use before it.
void BM_SearchHeapPeak(benchmark::State& state) {
  SearchBench bench(static_cast<int>(state.range(0)));
  int64_t peak = 0;
  for (auto _ : state) {
    const int64_t before = heapInUse.load();
    heapPeak = before;
    bench.Search(false);
    peak = std::max(peak, heapPeak.load() - before);
  }
  state.counters["heap_peak_KB"] = static_cast<double>(peak) / 1024;
}
BENCHMARK(BM_SearchHeapPeak)->Arg(10)->Arg(kPackets)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

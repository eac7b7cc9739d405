// Installing a monthly archive of 20 packets of 999 snippets each (about 9 MB) on the virtual
// host, through the whole installer screen with its progress display: ten of the packets are
// new, ten are appended to packets that are there already (their indexes rewritten with the
// marks). Against it, the same bytes written to the same files with plain stream writes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/packet_files.h"
#include "library/archive_format.h"
#include "maintenance/install_screen.h"
#include "platform/virtual/virtual_host.h"
#include "support/rig.h"

namespace {

using namespace quill;
namespace fs = std::filesystem;

constexpr int kPackets = 20;
constexpr int kSnippets = 999;
constexpr int kLines = 12;

struct Packet {
  std::string name;
  std::string text;
  std::string index;
};

Packet MakePacket(const std::string& name, int seed) {
  Packet packet{name, "", ""};
  for (int s = 1; s <= kSnippets; ++s) {
    library::SnippetHeader header;
    header.author = "Author " + std::to_string((s * 31 + seed) % 97);
    header.subject = "SUBJECT " + std::to_string(s);
    header.codeOf = "QB";
    header.lineCount = kLines;
    std::string body;
    for (int l = 1; l <= kLines; ++l) {
      body += "PRINT \"line " + std::to_string(l) + " of snippet " + std::to_string(s) + "\"";
      body += '\xE3';
    }
    header.byteCount = static_cast<int64_t>(body.size()) + kLines;
    library::SnippetIndexRecord record;
    record.mark = '\xFB';
    record.position = static_cast<int64_t>(packet.text.size()) + 1;
    record.lineCount = kLines;
    record.subject = header.subject;
    record.author = header.author;
    packet.text += header.Encode() + body;
    packet.index += record.Encode();
  }
  return packet;
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class InstallBench {
 public:
  InstallBench() {
    std::vector<library::ArchiveListLine> lines;
    std::string texts;
    std::string indexes;
    for (int p = 1; p <= kPackets; ++p) {
      const Packet packet = MakePacket("PACK" + std::to_string(p), p);
      lines.push_back({packet.name, kSnippets, static_cast<int64_t>(packet.text.size())});
      blocks_.push_back({packet.name, texts.size(), packet.text.size(), indexes.size()});
      texts += packet.text;
      indexes += packet.index;
      if (p % 2 == 0) existing_.push_back(packet);
    }
    for (Block& block : blocks_) block.indexOffset += texts.size();
    archive_ = texts + indexes;
    list_ = library::EncodeArchiveList(lines);
  }

  // The directory as a new month finds it: the archive, its list, and last month's packets.
  void Prepare() {
    for (const auto& entry : fs::directory_iterator(rig_.directory())) fs::remove(entry.path());
    Write(rig_.directory() / "YEW9601.CDE", archive_);
    Write(rig_.directory() / "YEW9601.UPD", list_);
    for (const Packet& packet : existing_) {
      Write(rig_.directory() / (packet.name + ".YEW"), packet.text);
      Write(rig_.directory() / (packet.name + ".IDX"), packet.index);
    }
  }

  void Install() {
    rig_.host().QueueKey({'Y', platform::scan::OfCharacter('Y')});
    maintenance::InstallPackets(rig_.console(), library::ArchiveKind::MonthlyPackets);
    if (fs::exists(rig_.directory() / "YEW9601.CDE")) std::abort();
  }

  // The same bytes into the same files with plain stream writes: each text block appended
  // whole, each index written whole.
  void PlainWrites() {
    for (const Block& block : blocks_) {
      std::ofstream(rig_.directory() / (block.name + ".YEW"), std::ios::binary | std::ios::app)
          .write(archive_.data() + block.textOffset, static_cast<std::streamsize>(block.textLength));
      std::ofstream(rig_.directory() / (block.name + ".IDX"), std::ios::binary | std::ios::app)
          .write(archive_.data() + block.indexOffset, kSnippets * 78);
    }
  }

  uint64_t ArchiveSize() const { return archive_.size(); }

 private:
  test::Rig rig_;
  std::string archive_;
  std::string list_;
  struct Block {
    std::string name;
    std::size_t textOffset;
    std::size_t textLength;
    std::size_t indexOffset;
  };
  std::vector<Packet> existing_;
  std::vector<Block> blocks_;
};

void BM_Install20x999(benchmark::State& state) {
  InstallBench bench;
  for (auto _ : state) {
    state.PauseTiming();
    bench.Prepare();
    state.ResumeTiming();
    bench.Install();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bench.ArchiveSize()));
}
BENCHMARK(BM_Install20x999)->Unit(benchmark::kMillisecond);

void BM_PlainWritesOfTheSameSize(benchmark::State& state) {
  InstallBench bench;
  for (auto _ : state) {
    state.PauseTiming();
    bench.Prepare();
    state.ResumeTiming();
    bench.PlainWrites();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bench.ArchiveSize()));
}
BENCHMARK(BM_PlainWritesOfTheSameSize)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

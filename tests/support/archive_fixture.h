// Archives for the installer's tests: packets built with the packet file operations, packed
// the way make_archive packs them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "library/packet_files.h"
#include "library/archive_format.h"
#include "support/rig.h"

namespace quill::test {

// One packet of an archive: its name, its text block and its index block.
struct PackedPacket {
  std::string name;
  std::string text;
  std::string index;
};

// A packet of `count` snippets whose subjects start with `subject`, each of `lines` lines.
inline PackedPacket Pack(std::string name, std::string_view subject, int count, int lines = 3,
                         PacketKind kind = PacketKind::Collection) {
  Rig scratch;
  for (int i = 1; i <= count; ++i) {
    library::SnippetHeader header;
    header.author = "ARCHIVE AUTHOR";
    header.subject = std::string(subject) + " " + std::to_string(i);
    header.codeOf = "QB";
    std::vector<std::string> text;
    for (int l = 1; l <= lines; ++l) text.push_back("PRINT \"" + header.subject + " line " + std::to_string(l) + "\"");
    EXPECT_EQ(library::AppendSnippet(scratch.machine().files, "P", kind, header, text, false), 0);
  }
  PackedPacket packet{std::move(name), "", ""};
  if (count > 0) {
    packet.text = scratch.ReadFile(library::PacketFileName("P", kind));
    packet.index = scratch.ReadFile(library::IndexFileName("P", kind));
  }
  return packet;
}

// Writes BASE.CDE and BASE.UPD (BASE.TCD and BASE.TUP for tutorials).
inline void WriteArchive(const Rig& rig, std::string_view base,
                         const std::vector<PackedPacket>& packets,
                         library::ArchiveKind kind = library::ArchiveKind::MonthlyPackets) {
  std::vector<library::ArchiveListLine> lines;
  std::string texts;
  std::string indexes;
  for (const PackedPacket& packet : packets) {
    lines.push_back({packet.name, static_cast<int64_t>(packet.index.size() / 78),
                     static_cast<int64_t>(packet.text.size())});
    texts += packet.text;
    indexes += packet.index;
  }
  rig.WriteFile(std::string(base) + std::string(library::ArchiveExtension(kind)),
                texts + indexes);
  rig.WriteFile(std::string(base) + std::string(library::ListExtension(kind)),
                library::EncodeArchiveList(lines));
}

}  // namespace quill::test

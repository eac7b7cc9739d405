#include "state/packet_kind.h"

#include <gtest/gtest.h>

#include "library/packet_files.h"

namespace quill {
namespace {

// Each packet folder lists one kind, and that kind's files carry the folder's extensions.
TEST(PacketKind, EachFolderHasItsKindAndItsFiles) {
  struct Case {
    int folder;
    PacketKind kind;
    const char* packet;
    const char* index;
  };
  const Case cases[] = {{kBasics, PacketKind::Collection, "A.YEW", "A.IDX"},
                        {kCustom, PacketKind::Custom, "A.CST", "A.CDX"},
                        {kTutorials, PacketKind::Tutorial, "A.TUT", "A.TDX"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(PacketKindOfFolder(c.folder), c.kind);
    EXPECT_EQ(FolderOfPacketKind(c.kind), c.folder);
    EXPECT_EQ(library::PacketFileName("A", PacketKindOfFolder(c.folder)), c.packet);
    EXPECT_EQ(library::IndexFileName("A", PacketKindOfFolder(c.folder)), c.index);
  }
}

}  // namespace
}  // namespace quill

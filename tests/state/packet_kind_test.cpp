#include "state/packet_kind.h"

#include <gtest/gtest.h>

#include "library/packet_files.h"

namespace quill {
namespace {

// Each packet folder lists one kind, and that kind's files carry the folder's extensions.
TEST(PacketKind, EachFolderHasItsKindAndItsFiles) {
  struct Case {
    Folder folder;
    PacketKind kind;
    const char* packet;
    const char* index;
  };
  const Case cases[] = {{Folder::Basics, PacketKind::Collection, "A.YEW", "A.IDX"},
                        {Folder::Custom, PacketKind::Custom, "A.CST", "A.CDX"},
                        {Folder::Tutorials, PacketKind::Tutorial, "A.TUT", "A.TDX"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.packet);
    EXPECT_EQ(PacketKindOfFolder(c.folder), c.kind);
    EXPECT_EQ(FolderOfPacketKind(c.kind), c.folder);
    EXPECT_EQ(library::PacketFileName("A", PacketKindOfFolder(c.folder)), c.packet);
    EXPECT_EQ(library::IndexFileName("A", PacketKindOfFolder(c.folder)), c.index);
  }
}

// Stepping the focus goes round all four folders, left to right and back.
TEST(PacketKind, FolderStepsWrapRound) {
  const Folder right[] = {Folder::Custom, Folder::Tutorials, Folder::Special, Folder::Basics};
  for (std::size_t i = 0; i < kAllFolders.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(NextFolder(kAllFolders[i]), right[i]);
    EXPECT_EQ(PreviousFolder(right[i]), kAllFolders[i]);
  }
}

}  // namespace
}  // namespace quill

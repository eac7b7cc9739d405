// The folders of the home screen and the kind of packet each one holds. The kind decides the
// extensions of a packet's files; only the file names carry it on the disk.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace quill {

// The four folders, left to right on the home screen.
enum class Folder { Basics = 1, Custom, Tutorials, Special };

inline constexpr std::array<Folder, 4> kAllFolders = {Folder::Basics, Folder::Custom,
                                                      Folder::Tutorials, Folder::Special};
// The three folders that list packets (SPECIAL lists none).
inline constexpr std::array<Folder, 3> kPacketFolders = {Folder::Basics, Folder::Custom,
                                                         Folder::Tutorials};

// A folder's slot in a table of the four folders (slots 1..4; slot 0 is left unused).
constexpr std::size_t Index(Folder folder) { return static_cast<std::size_t>(folder); }

// The folder to the right of a folder, and to its left; both wrap round.
constexpr Folder NextFolder(Folder folder) {
  return folder == Folder::Special ? Folder::Basics : static_cast<Folder>(Index(folder) + 1);
}
constexpr Folder PreviousFolder(Folder folder) {
  return folder == Folder::Basics ? Folder::Special : static_cast<Folder>(Index(folder) - 1);
}

// One value for each folder, looked up by the folder.
template <typename T>
struct FolderArray {
  std::array<T, 5> slots{};  // 1..4

  constexpr T& operator[](Folder folder) { return slots[Index(folder)]; }
  constexpr const T& operator[](Folder folder) const { return slots[Index(folder)]; }
};

enum class PacketKind {
  Collection,  // the monthly packets of the BASICS folder: ".YEW" with ".IDX"
  Custom,      // the user's own packets of the CUSTOM folder: ".CST" with ".CDX"
  Tutorial,    // the articles of the TUTORIALS folder: ".TUT" with ".TDX"
};

// The kind of packet a folder lists (SPECIAL lists none and is taken as TUTORIALS).
constexpr PacketKind PacketKindOfFolder(Folder folder) {
  switch (folder) {
    case Folder::Basics: return PacketKind::Collection;
    case Folder::Custom: return PacketKind::Custom;
    default: return PacketKind::Tutorial;
  }
}

// The folder that lists packets of a kind.
constexpr Folder FolderOfPacketKind(PacketKind kind) {
  switch (kind) {
    case PacketKind::Collection: return Folder::Basics;
    case PacketKind::Custom: return Folder::Custom;
    case PacketKind::Tutorial: return Folder::Tutorials;
  }
  return Folder::Basics;
}

constexpr std::string_view PacketKindName(PacketKind kind) {
  switch (kind) {
    case PacketKind::Collection: return "collection";
    case PacketKind::Custom: return "custom";
    case PacketKind::Tutorial: return "tutorial";
  }
  return "";
}

}  // namespace quill

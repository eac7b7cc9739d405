// The folders of the home screen and the kind of packet each one holds. The kind decides the
// extensions of a packet's files; only the file names carry it on the disk.
#pragma once

#include <string_view>

namespace quill {

// Folder numbers as the main loop and the directory screen use them.
inline constexpr int kBasics = 1;
inline constexpr int kCustom = 2;
inline constexpr int kTutorials = 3;
inline constexpr int kSpecial = 4;

enum class PacketKind {
  Collection,  // the monthly packets of the BASICS folder: ".YEW" with ".IDX"
  Custom,      // the user's own packets of the CUSTOM folder: ".CST" with ".CDX"
  Tutorial,    // the articles of the TUTORIALS folder: ".TUT" with ".TDX"
};

// The kind of packet a folder lists (SPECIAL lists none and is taken as TUTORIALS).
constexpr PacketKind PacketKindOfFolder(int folder) {
  switch (folder) {
    case kBasics: return PacketKind::Collection;
    case kCustom: return PacketKind::Custom;
    default: return PacketKind::Tutorial;
  }
}

// The folder that lists packets of a kind.
constexpr int FolderOfPacketKind(PacketKind kind) {
  switch (kind) {
    case PacketKind::Collection: return kBasics;
    case PacketKind::Custom: return kCustom;
    case PacketKind::Tutorial: return kTutorials;
  }
  return kBasics;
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

#include "library/folder_scan.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/name_sort.h"
#include "text/text.h"

namespace quill::library {

namespace {

// Sorts a folder's names; an empty folder holds the one line that says so. The count of files.
[[nodiscard]] int FinishFolder(NameList& names) {
  const int count = names.Size();
  if (count > 0) {
    text::SortNames(names.Entries(), 1, count);
  } else {
    names.Add(std::string(kNoFiles));
  }
  return count;
}

}  // namespace

void ScanPacketFolders(platform::DosFiles& files, ProgramState& state) {
  // One listing of the directory, by names only, for the three folders: every matching file,
  // however many there are.
  const platform::DosFiles::ListingScope listing(files);
  const std::pair<NameList*, std::string_view> folders[] = {
      {&state.folders.basics.names, "*.YEW"},
      {&state.folders.custom.names, "*.CST"},
      {&state.folders.tutorials.names, "*.TUT"}};
  std::vector<platform::FindEntry> entries;
  for (const auto& [names, pattern] : folders) {
    names->Clear();
    // A missing or unreadable directory holds no packets.
    if (files.FindNames(pattern, 0, entries) != platform::dos_error::kNone) continue;
    for (const platform::FindEntry& entry : entries) {
      names->Add(entry.name.substr(0, entry.name.find('.')));
    }
  }
  state.folders.basics.count = FinishFolder(state.folders.basics.names);
  state.folders.custom.count = FinishFolder(state.folders.custom.names);
  state.folders.tutorials.count = FinishFolder(state.folders.tutorials.names);
  AssignTopics(state);
}

bool RemoveFromFolder(ProgramState& state, Folder folder, std::string_view base) {
  FolderList& list = state.folders.Of(folder);
  const std::string wanted = text::UpperCase(text::Trim(base));
  for (int i = 1; i <= list.count; ++i) {
    if (text::UpperCase(text::Trim(list.names[i])) != wanted) continue;
    list.names.Remove(i);
    --list.count;
    if (list.count == 0) {
      list.names.Clear();
      list.names.Add(std::string(kNoFiles));
    }
    AssignTopics(state);
    return true;
  }
  return false;
}

void AssignTopics(ProgramState& state) {
  // The packet names each topic line stands for, taken once for all packets.
  std::array<std::string, kTopicCount> keys;
  for (int topic = 1; topic < kTopicCount; ++topic) {
    keys[static_cast<std::size_t>(topic)] = text::TrimRight(text::Left(state.topicNames[topic], 8));
  }
  const FolderList& basics = state.folders.basics;
  state.packetTopic.assign(static_cast<std::size_t>(basics.count) + 1, kTopicCount);
  for (int i = 1; i <= basics.count; ++i) {
    const std::string name = text::TrimRight(basics.names[i]);
    for (int topic = 1; topic < kTopicCount; ++topic) {
      if (keys[static_cast<std::size_t>(topic)] == name) {
        state.packetTopic[static_cast<std::size_t>(i)] = topic;
        break;
      }
    }
  }
}

}  // namespace quill::library

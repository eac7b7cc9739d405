#include "library/folder_scan.h"

#include <array>
#include <string>

#include "text/name_sort.h"
#include "text/text.h"

namespace quill::library {

namespace {

// Every matching file of the directory, however many there are; only names are read.
[[nodiscard]] int ScanFolder(platform::DosFiles& files, std::string_view pattern, NameList& names) {
  names.Clear();
  platform::FindEntry entry;
  for (int error = files.FindFirst(pattern, 0, entry); error == platform::dos_error::kNone;
       error = files.FindNext(entry)) {
    names.Add(entry.name.substr(0, entry.name.find('.')));
  }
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
  state.folders.basics.count = ScanFolder(files, "*.YEW", state.folders.basics.names);
  state.folders.custom.count = ScanFolder(files, "*.CST", state.folders.custom.names);
  state.folders.tutorials.count = ScanFolder(files, "*.TUT", state.folders.tutorials.names);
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

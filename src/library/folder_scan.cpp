#include "library/folder_scan.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"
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
  // One listing of the directory, by names only, shared out by extension: every matching file,
  // however many there are.
  NameList* folders[] = {&state.folders.basics.names, &state.folders.custom.names,
                         &state.folders.tutorials.names};
  constexpr std::string_view kExtensions[] = {"YEW", "CST", "TUT"};
  for (NameList* names : folders) names->Clear();
  std::vector<platform::FindEntry> entries;
  // A missing or unreadable directory holds no packets.
  if (files.FindNames("*.*", 0, entries) != platform::dos_error::kNone) entries.clear();
  for (const platform::FindEntry& entry : entries) {
    const platform::dos_names::EntryFormBytes form = platform::dos_names::EntryFormOf(entry.name);
    const std::string_view extension(form.data() + 8, 3);
    for (std::size_t i = 0; i < std::size(kExtensions); ++i) {
      if (extension == kExtensions[i]) folders[i]->Add(entry.name.substr(0, entry.name.find('.')));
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

#include "library/folder_scan.h"

#include "ui/files.h"
#include "ui/text.h"

namespace quill::library {

namespace {

int ScanFolder(ui::Console& console, std::string_view pattern, NameList& names) {
  int count = 0;
  std::string found = ui::FindFile(console, pattern);
  while (!found.empty() && count < kMaxPackets) {
    names[++count] = found.substr(0, found.find('.'));
    found = ui::FindFile(console, "");
  }
  if (count > 0) {
    ui::SortNames(names, 1, count);
  } else {
    names[1] = std::string(kNoFiles);
  }
  return count;
}

}  // namespace

void ScanPacketFolders(ui::Console& console) {
  ProgramState& state = console.state();
  state.folders.basics.count = ScanFolder(console, "*.YEW", state.folders.basics.names);
  state.folders.custom.count = ScanFolder(console, "*.CST", state.folders.custom.names);
  state.folders.tutorials.count = ScanFolder(console, "*.TUT", state.folders.tutorials.names);
  for (int i = 1; i <= state.folders.basics.count; ++i) {
    const std::string name = text::TrimRight(state.folders.basics.names[i]);
    state.packetTopic[i] = kTopicCount;
    for (int topic = 1; topic < kTopicCount; ++topic) {
      if (text::TrimRight(text::Left(state.topicNames[topic], 8)) == name) {
        state.packetTopic[i] = topic;
        break;
      }
    }
  }
}

}  // namespace quill::library

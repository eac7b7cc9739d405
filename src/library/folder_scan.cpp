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
  state.basicsCount = ScanFolder(console, "*.YEW", state.basicsNames);
  state.customCount = ScanFolder(console, "*.CST", state.customNames);
  state.tutorialsCount = ScanFolder(console, "*.TUT", state.tutorialNames);
  for (int i = 1; i <= state.basicsCount; ++i) {
    const std::string name = text::TrimRight(state.basicsNames[i]);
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

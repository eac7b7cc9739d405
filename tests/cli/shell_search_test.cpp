// quill --search against the group search: for the same criteria on the sample library, the
// shell's matches are the found list the reader's own group search (Alt+S, the dialog, Start)
// writes, in the same order.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/shell_commands.h"
#include "library/packet_files.h"
#include "startup/startup.h"
#include "support/recording_shell.h"
#include "support/rig.h"

namespace quill::cli {
namespace {

namespace fs = std::filesystem;

// What both searches are given: the dialog's fields 7 to 13 and the shell's options.
struct Criteria {
  std::string subject{}, author{}, codeOf{}, body{};
  bool authorCase = false, codeOfCase = false, bodyCase = false;
  bool custom = false;
};

// The found list of the reader's group search, read while its list is shown.
std::vector<library::FoundRecord> GroupSearch(const Criteria& c) {
  test::Rig rig;
  for (const auto& entry : fs::directory_iterator(fs::path(QUILL_BINARY_DIR) / "samples")) {
    fs::copy_file(entry.path(), rig.directory() / entry.path().filename());
  }
  rig.Start([&rig] { RunProgram(rig.machine(), rig.state(), "", StartOptions{}); });
  rig.Advance(3.0);
  if (c.custom) {
    rig.Key("Alt+C");
    rig.Advance(3.0);
  }
  rig.Key("Alt+S");
  int field = 6;
  const auto go = [&](int to) {
    for (; field < to; ++field) rig.Key("Down");
  };
  const auto text = [&](int to, const std::string& value) {
    if (value.empty()) return;
    go(to);
    rig.Key("Enter");
    rig.Type(value);
    rig.Key("Enter");
  };
  const auto toggle = [&](int to, bool on) {
    if (!on) return;
    go(to);
    rig.Key("Enter");
  };
  text(7, c.subject);
  text(8, c.author);
  toggle(9, c.authorCase);
  text(10, c.codeOf);
  toggle(11, c.codeOfCase);
  text(12, c.body);
  toggle(13, c.bodyCase);
  rig.Key("S");
  std::vector<library::FoundRecord> found;
  EXPECT_EQ(library::ReadFoundRecords(rig.machine().files, found), 0);
  rig.Abandon();
  return found;
}

// A copy of the built sample library in a directory of its own, so runs of this test in two
// builds at once do not share it.
fs::path CopyOfSamples() {
  std::string pattern = (fs::temp_directory_path() / "quill-shell-search-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
  const fs::path library = fs::path(pattern) / "library";
  fs::copy(fs::path(QUILL_BINARY_DIR) / "samples", library, fs::copy_options::recursive);
  return library;
}

TEST(ShellSearch, FindsWhatTheGroupSearchFinds) {
  const fs::path library = CopyOfSamples();

  const std::vector<Criteria> cases = {
      {.subject = "sort"},
      {.author = "maggie"},
      {.author = "Ned", .authorCase = true, .custom = true},
      {.subject = "SORT", .codeOf = "qb"},
      {.body = "SCREEN 12|MOUSE&GRAPHICS"},
      {.body = "print&cls"},
      {.body = "PRINT ", .bodyCase = true},
      {.author = "rosa", .codeOf = "QB", .body = "data", .codeOfCase = true},
  };
  for (const Criteria& c : cases) {
    const std::string shown = "subject '" + c.subject + "' author '" + c.author + "' code '" +
                              c.codeOf + "' body '" + c.body + "'";
    std::vector<std::string> words = {"--search", "--json"};
    const auto option = [&](const char* name, const std::string& value) {
      if (value.empty()) return;
      words.push_back(name);
      words.push_back(value);
    };
    option("--subject", c.subject);
    option("--author", c.author);
    option("--code-of", c.codeOf);
    option("--body", c.body);
    std::string sensitive;
    for (const auto& [on, name] : {std::pair{c.authorCase, "author"}, {c.codeOfCase, "code-of"},
                                   {c.bodyCase, "body"}}) {
      if (on) sensitive += std::string(sensitive.empty() ? "" : ",") + name;
    }
    if (!sensitive.empty()) words.push_back("--case-sensitive=" + sensitive);
    if (c.custom) words.push_back("--custom");

    RecordingShell shell;
    const int status = RunShellCommand(words, shell, library.string());
    const std::vector<library::FoundRecord> found = GroupSearch(c);
    ASSERT_FALSE(found.empty()) << shown;  // each case finds something in the samples
    EXPECT_EQ(status, kExitSuccess) << shown << shell.err;

    std::string expected;
    for (const library::FoundRecord& f : found) {
      std::vector<library::SnippetIndexRecord> index;
      platform::DosFiles files;
      files.SetCurrentHostDirectory(library.string());
      EXPECT_EQ(library::ReadIndexRecords(
                    files, library::IndexFileName(f.packet, c.custom ? PacketKind::Custom : PacketKind::Collection),
                    index),
                0);
      int number = 0;
      for (std::size_t i = 0; i < index.size(); ++i) {
        if (index[i].Encode() == f.record.Encode()) number = static_cast<int>(i + 1);
      }
      expected += "\"packet\":\"" + f.packet + "\",\"number\":" + std::to_string(number) + ",";
    }
    std::string got;
    for (std::size_t at = 0; (at = shell.out.find("\"packet\":", at)) != std::string::npos;) {
      const std::size_t end = shell.out.find(",\"mark\"", at);
      got += shell.out.substr(at, end - at) + ",";
      at = end;
    }
    EXPECT_EQ(got, expected) << shown;
  }
  fs::remove_all(library.parent_path());
}

TEST(ShellSearch, NothingFoundIsStatusOneAndLeavesNoFoundListBehind) {
  const fs::path library = CopyOfSamples();
  RecordingShell shell;
  EXPECT_EQ(RunShellCommand({"--search", "--author", "nobody at all"}, shell, library.string()),
            kExitNothingFound);
  EXPECT_EQ(shell.out, "");
  EXPECT_EQ(shell.err, "");
  EXPECT_FALSE(fs::exists(library / "YEW.FND"));

  EXPECT_EQ(RunShellCommand({"--search"}, shell, library.string()), kExitTrouble);
  EXPECT_EQ(shell.err, "quill: --search needs at least one of --subject, --author, --code-of, --body\n");
  shell.err.clear();
  EXPECT_EQ(RunShellCommand({"--search", "--author", "x", "QBTUTOR"}, shell, library.string()),
            kExitTrouble);
  EXPECT_EQ(shell.err, "quill: no packet QBTUTOR here (no QBTUTOR.YEW) (--custom searches CUSTOM)\n");
  fs::remove_all(library.parent_path());
}

// The search reads each packet's index and file on its own threads and names the damaged ones
// as it meets them; a packet it could not read whole is looked at again, and so are those after
// the 999th match, which it does not come to: the messages are in packet order either way.
TEST(ShellSearch, DamagedPacketsAreNamedInOrderWhetherTheSearchReachesThemOrNot) {
  const fs::path samples = CopyOfSamples();
  const fs::path library = samples.parent_path() / "many";
  fs::create_directories(library);
  const auto name = [](int n) {
    std::string digits = std::to_string(n);
    return "P" + std::string(3 - digits.size(), '0') + digits;
  };
  for (int n = 1; n <= 400; ++n) {
    fs::copy_file(samples / "AI.YEW", library / (name(n) + ".YEW"));
    fs::copy_file(samples / "AI.IDX", library / (name(n) + ".IDX"));
  }
  const auto pointOutside = [&](int n, int entry) {
    const fs::path index = library / (name(n) + ".IDX");
    std::ifstream in(index, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    bytes.replace(static_cast<std::size_t>(entry - 1) * 78 + 1, 10,
                  library::EncodeDecimal(99999999, 10, false));
    std::ofstream(index, std::ios::binary | std::ios::trunc) << bytes;
  };
  pointOutside(2, 2);
  fs::remove(library / "P005.IDX");
  pointOutside(390, 1);

  RecordingShell shell;
  // A body of blanks only asks for nothing: every snippet whose text can be read matches.
  EXPECT_EQ(RunShellCommand({"--search", "--body", " "}, shell, library.string()), kExitTrouble);
  EXPECT_EQ(shell.err,
            "quill: P002.IDX: damaged index: entry 2 points outside P002.YEW\n"
            "quill: P005.IDX: missing: P005.YEW has no index\n"
            "quill: P390.IDX: damaged index: entry 1 points outside P390.YEW\n"
            "quill: the search stops at 999 matches, as the group search does\n");
  EXPECT_EQ(std::count(shell.out.begin(), shell.out.end(), '\n'), 999);
  // Three matches a packet, two of P002's and none of P005's: the 999th is P335's first.
  EXPECT_EQ(shell.out.substr(0, 12), "P001       1");
  EXPECT_EQ(shell.out.substr(shell.out.rfind('\n', shell.out.size() - 2) + 1, 12), "P335       1");
  fs::remove_all(samples.parent_path());
}

}  // namespace
}  // namespace quill::cli

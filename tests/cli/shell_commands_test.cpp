// The shell commands against a copy of the sample library: what --list, --show and --export
// print and write, what they refuse, and that an export writes what X in the source viewer
// writes. Output and errors are caught by a recording double of the shell's streams.
#include "cli/shell_commands.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/export_names.h"
#include "cli/shell_text.h"
#include "library/packet_files.h"
#include "library/topics.h"
#include "screens/source_viewer.h"
#include "state/error_trap.h"
#include "support/rig.h"
#include "support/recording_shell.h"
#include "text/text.h"

namespace quill::cli {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the stored bytes as they are, with no change to line ends. A file that cannot
// be opened gives "", so a missing file shows up as a failed comparison and not as an error of its
// own.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A newline ends a line and does not start another, so the size is the number of lines printed:
// "a\n\nb\n" gives "a", "" and "b", and "" gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // Without a last newline `end` is npos, and npos - start is still at least what is left, so
    // substr takes the rest.
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The shell's streams, recorded; a terminal and a clock when a test asks for them.
class ShellCommandsTest : public ::testing::Test {
 protected:
  // The test's name in the path keeps tests running at the same time in separate processes out of
  // each other's folders. What a killed run left is removed first, because fs::copy without an
  // overwrite option fails on files that exist. root_ has to be set before library() and target(),
  // which are built from it.
  ShellCommandsTest() {
    root_ = fs::temp_directory_path() / ("quill-shell-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    fs::copy(fs::path(QUILL_BINARY_DIR) / "samples", library(), fs::copy_options::recursive);
    fs::create_directories(target());
  }
  ~ShellCommandsTest() override { fs::remove_all(root_); }

  fs::path library() const { return root_ / "library"; }
  fs::path target() const { return root_ / "out"; }

  // Runs a command in the library directory with a fresh record of its streams.
  int Run(std::vector<std::string> words) {
    // The new recorder drops its settings along with the old output, so the test's choices are put
    // back before every command. A test changes the members, not shell_, to have them reach the
    // next Run.
    shell_ = RecordingShell{};
    shell_.utf8 = utf8_;
    shell_.terminal = terminal_;
    shell_.secondsPerCall = secondsPerCall_;
    return RunShellCommand(words, shell_, library().string());
  }

  // The names come back as a set, so the order in which the directory gives its entries does not
  // matter to a comparison.
  std::set<std::string> Exported() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(target())) names.insert(entry.path().filename().string());
    return names;
  }

  fs::path root_;
  RecordingShell shell_;
  bool utf8_ = true;
  bool terminal_ = false;
  double secondsPerCall_ = 0.0;
};

TEST_F(ShellCommandsTest, ListShowsThePacketsOfEachFolderWithCountsAndTopics) {
  ASSERT_EQ(Run({"--list"}), kExitSuccess) << shell_.err;
  EXPECT_EQ(shell_.err, "");
  const std::vector<std::string> lines = Lines(shell_.out);
  ASSERT_EQ(lines.size(), 9u) << shell_.out;
  EXPECT_EQ(lines[0], "BASICS     AI          3  Artificial Intelligence Routines");
  EXPECT_EQ(lines[1], "BASICS     ALGOR     335  Algorithms (Compression/Mathematical/Sorts)");
  EXPECT_EQ(lines[4], "BASICS     MIXBAG      7  Packet has not been classified");
  // A packet without a topic ends at its count; the whole line is compared, so trailing blanks
  // would fail here.
  EXPECT_EQ(lines[5], "CUSTOM     MYCODE      2");
  EXPECT_EQ(lines[8], "TUTORIALS  QBTUTOR     3");
}

// A command that only reads, on a library no change was interrupted in, adds no file to it
// (not even the lock file a change takes).
TEST_F(ShellCommandsTest, ReadingCommandsLeaveTheLibraryAsTheyFoundIt) {
  std::set<std::string> before;
  for (const auto& entry : fs::directory_iterator(library())) before.insert(entry.path().filename().string());
  // The first element spells out its type because the loop's list takes its element type from it;
  // bare inner braces alone would give the compiler nothing to deduce.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--list"}, {"--list", "AI"}, {"--show", "AI", "1"}}) {
    EXPECT_EQ(Run(words), kExitSuccess) << words.back() << shell_.err;
  }
  std::set<std::string> after;
  for (const auto& entry : fs::directory_iterator(library())) after.insert(entry.path().filename().string());
  EXPECT_EQ(after, before);
}

TEST_F(ShellCommandsTest, ListOfAPacketGivesNumberMarkSubjectAuthorLinesAndCode) {
  ASSERT_EQ(Run({"--list", "ai"}), kExitSuccess) << shell_.err;
  const std::vector<std::string> lines = Lines(shell_.out);
  ASSERT_EQ(lines.size(), 3u);
  // The mark is one byte, FB, in code page 437 and goes out as the three UTF-8 bytes E2 88 9A. The
  // --raw run below expects the single byte in the same place.
  EXPECT_EQ(lines[0],
            "  1 \xE2\x88\x9A TINY COUNSELLOR CHAT PROGRAM    Maggie Trelawny                   37  QBASIC");
  // Column 4, counted from 0, is the mark's place, so the blanks after the 2 say that the second
  // snippet has no mark.
  EXPECT_EQ(lines[1].substr(0, 6), "  2   ");

  // --raw: the mark as its stored byte; the library given by --library from elsewhere.
  shell_ = RecordingShell{};
  // Run would start in the library itself, so the command is called directly: the relative path
  // "library" must be resolved against root_, the directory handed in. The packet is also named
  // with its extension here, and in small letters without it above.
  ASSERT_EQ(RunShellCommand({"--library", "library", "--list", "AI.YEW", "--raw"}, shell_,
                            root_.string()),
            kExitSuccess)
      << shell_.err;
  EXPECT_EQ(Lines(shell_.out)[0].substr(0, 6), "  1 \xFB ");

  // Outside a UTF-8 locale nothing but ASCII goes out.
  utf8_ = false;
  ASSERT_EQ(Run({"--list", "AI"}), kExitSuccess);
  // Where char is signed, a byte from 128 up is negative and would pass the comparison without the
  // cast.
  for (const char c : shell_.out) EXPECT_LT(static_cast<unsigned char>(c), 128u);
}

TEST_F(ShellCommandsTest, ShowGivesTheSnippetTextAsTheSampleWroteIt) {
  // The sample's own text, after its header and the "----" line.
  const std::string source =
      ReadBytes(fs::path(QUILL_SOURCE_DIR) / "samples/basics/AI/02-guesser.txt");
  // "----\n" is five characters long, so + 5 starts the text right after the separator line.
  const std::string text = source.substr(source.find("----\n") + 5);
  ASSERT_EQ(Run({"--show", "AI", "2"}), kExitSuccess) << shell_.err;
  EXPECT_EQ(shell_.out, text);

  // Code page 437 goes out as UTF-8, and as the stored byte with --raw.
  const std::string boxes =
      ReadBytes(fs::path(QUILL_SOURCE_DIR) / "samples/basics/GRAPHICS/03-boxes.txt");
  ASSERT_EQ(Run({"--show", "graphics", "3"}), kExitSuccess) << shell_.err;
  EXPECT_EQ(shell_.out, boxes.substr(boxes.find("----\n") + 5));
  ASSERT_EQ(Run({"--show", "graphics", "3", "--raw"}), kExitSuccess);
  // One byte, B1, stands between the quotation mark and the comma; UTF-8 would take more than one
  // and the search would fail.
  EXPECT_NE(shell_.out.find("STRING$(80, \"\xB1\")"), std::string::npos);

  ASSERT_EQ(Run({"--show", "AI", "2", "--header"}), kExitSuccess);
  const std::vector<std::string> lines = Lines(shell_.out);
  ASSERT_GT(lines.size(), 5u);
  // The header's lines start with an apostrophe, which makes them comments in BASIC; the rule is
  // that sign and 75 equals signs.
  EXPECT_EQ(lines[0], "'" + std::string(75, '='));
  EXPECT_EQ(lines[1].substr(0, 41), "' Subject: NUMBER GUESSER BY HALVES      ");
  EXPECT_NE(lines[3].find(" Packet: AI.YEW"), std::string::npos);
  EXPECT_EQ(shell_.out.substr(shell_.out.find(lines[5])), text);
}

TEST_F(ShellCommandsTest, ShowOfAnArticleGivesItsBodyWithoutTheFrameTable) {
  ASSERT_EQ(Run({"--show", "QBTUTOR", "1"}), kExitSuccess) << shell_.err;
  const std::vector<std::string> lines = Lines(shell_.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Your first QBasic program");
  for (const std::string& line : lines) {
    // An empty line has no first character: line[0] would read as 0 and fail the check, though
    // blank lines belong in an article.
    if (!line.empty()) {
      EXPECT_GT(static_cast<unsigned char>(line[0]), 2u) << line;
    }
  }
}

// X in the source viewer, Enter on the name it offers, for every snippet of a packet.
std::map<std::string, std::string> ExtractEverySnippetInTheViewer(const fs::path& library,
                                                                  std::string_view base) {
  test::Rig rig;
  for (const char* extension : {".YEW", ".IDX"}) {
    fs::copy_file(library / (std::string(base) + extension), rig.Path(std::string(base) + extension));
  }
  // SourceViewer is called directly below, so the state is filled in by hand first.
  ProgramState& state = rig.state();
  InstallErrorTrap(rig.machine(), state);
  state.xmsTextHandle = rig.machine().xms.Allocate(2048);
  state.colours = {1, 7, 15, 14, 11, 0, 3};
  FillTopicNames(state);
  state.settings.defaultExtraction = 1;  // no folder: into the rig's directory
  // The paths are indexed by the entry's own number, from 1, to match defaultExtraction. The entry
  // field trims a path before it adds the file name, so 25 blanks leave the name alone.
  state.settings.extractionPaths[1] = text::Spaces(25);
  std::vector<library::SnippetIndexRecord> records;
  // The ASSERT macros return without a value and so fit only void functions; this one returns a
  // map, hence EXPECT.
  EXPECT_EQ(library::ReadIndexRecords(rig.machine().files, std::string(base) + ".IDX", records), 0);
  // Taken after the packet and its index are copied in, so that these two are not counted among
  // the extracted files at the end.
  const std::set<std::string> before = [&] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(rig.directory())) names.insert(entry.path().filename().string());
    return names;
  }();
  for (const library::SnippetIndexRecord& record : records) {
    const std::string positionText = library::EncodeDecimal(record.position, 10, true);
    // The keys are sent only after Start, so positionText is copied into the closure instead of
    // being referred to.
    rig.Start([&rig, base, positionText, count = static_cast<int>(records.size())] {
      SourceViewer(rig.console(), PacketKind::Collection, std::string(base) + ".YEW", positionText,
                   1, PacketFileForm::FileName, count, 1);
    });
    // "x" asks for the extraction, Enter takes the offered name and Esc leaves the viewer, which
    // should then have ended.
    rig.Keys({"x", "Enter", "Esc"});
    EXPECT_FALSE(rig.Running());
    // A viewer that did not end is given up, so that the next snippet's Start does not meet it
    // still running.
    if (rig.Running()) rig.Abandon();
  }
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(rig.directory())) {
    const std::string name = entry.path().filename().string();
    if (!before.contains(name)) files[name] = ReadBytes(entry.path());
  }
  return files;
}

TEST_F(ShellCommandsTest, ExportWritesWhatTheViewersExtractWritesAndDecodesThePostItSnippet) {
  ASSERT_EQ(Run({"--export", "mixbag", target().string()}), kExitSuccess) << shell_.err;
  EXPECT_EQ(shell_.out, "7 files written to " + target().string() +
                            " (1 decoded from PostIt snippets).\n");
  const std::map<std::string, std::string> viewer = ExtractEverySnippetInTheViewer(library(), "MIXBAG");
  // Seven different names are needed here: had two snippets been extracted under one name, the map
  // would be shorter and the loop below would compare less than the whole packet.
  ASSERT_EQ(viewer.size(), 7u);
  for (const auto& [name, bytes] : viewer) {
    EXPECT_EQ(ReadBytes(target() / name), bytes) << name;
  }

  // The PostIt snippet's file: the bytes the sample's hex listing gives.
  const std::string hex = ReadBytes(fs::path(QUILL_SOURCE_DIR) / "samples/files/HELLO.COM.hex");
  std::string expected;
  std::string digits;
  for (const std::string& line : Lines(hex)) {
    // What follows a semicolon in the listing is a remark. Without one, find gives npos and the
    // whole line is taken.
    for (const char c : line.substr(0, line.find(';'))) {
      if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
    }
  }
  // Two digits make one byte: "4D5A" gives 4D and 5A. Testing i + 1 instead of size() - 1 also
  // holds for an empty string, where the subtraction would wrap around.
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    expected += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  }
  EXPECT_EQ(ReadBytes(target() / "HELLO.COM"), expected);
}

TEST_F(ShellCommandsTest, ASecondExportWritesNothingAndSaysSoUnlessForced) {
  ASSERT_EQ(Run({"--export", "AI", "DOS", target().string()}), kExitSuccess) << shell_.err;
  const std::set<std::string> first = Exported();
  ASSERT_EQ(first.size(), 6u);
  // The names are the same whether a file was kept or replaced, so one file gets contents that no
  // export would write; they tell the two apart below.
  WriteBytes(target() / "COUNSEL.BAS", "the user's own file");

  // Finding every file already there still counts as success; only the message says that nothing
  // was written.
  ASSERT_EQ(Run({"--export", "AI", "DOS", target().string()}), kExitSuccess);
  EXPECT_EQ(shell_.out, "Nothing written: all 6 files are already in " + target().string() +
                            " (--force replaces them).\n");
  EXPECT_EQ(ReadBytes(target() / "COUNSEL.BAS"), "the user's own file");
  EXPECT_EQ(Exported(), first);

  ASSERT_EQ(Run({"--export", "AI", "DOS", "--force", target().string()}), kExitSuccess);
  EXPECT_EQ(shell_.out, "6 files written to " + target().string() + ".\n");
  EXPECT_NE(ReadBytes(target() / "COUNSEL.BAS"), "the user's own file");
  EXPECT_EQ(Exported(), first);
}

TEST_F(ShellCommandsTest, ExportNamesComeFromTheExtractNameElseTheSubjectAndClashesAreNumbered) {
  platform::DosFiles files;
  ASSERT_TRUE(files.SetCurrentHostDirectory(library().string()));
  // A failed ASSERT_EQ leaves only this lambda and not the test, so the adds after it would still
  // run.
  const auto add = [&](std::string subject, std::string extractName, std::string codeOf) {
    library::SnippetHeader header;
    header.subject = std::move(subject);
    header.author = "Ann Lee";
    header.codeOf = std::move(codeOf);
    header.extractName = std::move(extractName);
    ASSERT_EQ(library::AppendSnippet(files, "NAMES", PacketKind::Custom, header, {"PRINT 1"}, false), 0);
  };
  // The first two names clash although their case differs; the second keeps its small letters and
  // gets -2 before the extension, giving same-2.bas. The third loses its folder part and becomes
  // ESC.BAS.
  add("FIRST", "SAME.BAS", "QB");
  add("SECOND", "same.bas", "QB");
  add("THIRD", "..\\ESC.BAS", "QB");
  // With no extract name the subject serves: each run of blanks and signs between words becomes
  // one underscore, the last sign goes, and QB gives .BAS. In the next add ".." leaves no usable
  // name, so the subject is taken again, with .TXT for TEXT.
  add("MOUSE: READ & SHOW!", "", "QB");
  add("NOTES", "..", "TEXT");
  ASSERT_EQ(Run({"--export", "NAMES", target().string()}), kExitSuccess) << shell_.err;
  EXPECT_EQ(Exported(), (std::set<std::string>{"SAME.BAS", "same-2.bas", "ESC.BAS",
                                               "MOUSE_READ_SHOW.BAS", "NOTES.TXT"}));
  // root_ is the target's parent, where "..\\ESC.BAS" would have landed had its folder part been
  // followed.
  EXPECT_FALSE(fs::exists(root_ / "ESC.BAS"));
}

TEST_F(ShellCommandsTest, ALongExportShowsAProgressBarOnATerminalOnly) {
  // The recorder's clock makes the export look long without the test having to wait. The first run
  // uses the same clock without a terminal, so the terminal alone accounts for the bar in the
  // second.
  secondsPerCall_ = 0.2;
  ASSERT_EQ(Run({"--export", "--all", target().string()}), kExitSuccess) << shell_.err;
  EXPECT_EQ(shell_.err, "");

  // The target is emptied because a second export finds its files there and writes nothing, which
  // would leave no long export to show.
  fs::remove_all(target());
  fs::create_directories(target());
  terminal_ = true;
  ASSERT_EQ(Run({"--export", "--all", target().string()}), kExitSuccess);
  // A carriage return takes the cursor back to the line's start, so each bar covers the one
  // before. The wipe checked below is a return, 79 blanks and a return, 81 characters in all.
  EXPECT_NE(shell_.err.find("\rExporting ["), std::string::npos);
  EXPECT_NE(shell_.err.find("% "), std::string::npos);
  // Wiped at the end, so the summary stands alone.
  EXPECT_EQ(shell_.err.substr(shell_.err.size() - 81), "\r" + std::string(79, ' ') + "\r");
  EXPECT_EQ(Lines(shell_.out).size(), 1u);
}

TEST_F(ShellCommandsTest, BadUsageGivesOneLineAndStatusTwoAndWritesNothing) {
  struct Case {
    std::vector<std::string> words;
    std::string message;
  };
  const std::string out = target().string();
  const std::vector<Case> cases = {
      {{"--frobnicate"}, "quill: unknown option --frobnicate\n"},
      {{"--show", "AI"}, "quill: --show takes a packet and a snippet number: quill --show NAME N\n"},
      {{"--show", "AI", "0"}, "quill: '0' is not a snippet number (1, 2, 3, ...)\n"},
      {{"--show", "AI", "4"}, "quill: AI.YEW has 3 snippets; there is no 4\n"},
      {{"--show", "NOPE", "1"}, "quill: no packet NOPE here (no NOPE.YEW, NOPE.CST or NOPE.TUT)\n"},
      {{"--list", "../AI"}, "quill: '../AI' is not a packet name (1 to 8 letters or digits)\n"},
      {{"--list", "--json", "--header"}, "quill: --header is for --show, not for --list\n"},
      {{"--library"}, "quill: --library needs a value\n"},
      {{"--library", "nowhere", "--list"}, "quill: nowhere: no such directory\n"},
      {{"--list", "--show", "AI", "1"}, "quill: --list and --show cannot be used together\n"},
      {{"--export", "AI"}, "quill: --export takes packets and a target directory: quill --export NAME... DIR\n"},
      {{"--export", "AI", out + "/missing"}, "quill: " + out + "/missing: no such directory\n"},
      {{"--export", "AI", "NOPE", out}, "quill: no packet NOPE here (no NOPE.YEW, NOPE.CST or NOPE.TUT)\n"},
      {{"--export", "QBTUTOR", out}, "quill: QBTUTOR.TUT is a tutorial; --export writes the snippets of packets\n"},
      {{"--raw"}, "quill: no command: give --list, --show, --search, --export, --add, --import, --delete, --move or --install (see quill --help)\n"},
  };
  // EXPECT lets the remaining cases run after a failure, and `shown` puts the command's words in
  // the message to tell which one it was.
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& w : c.words) shown += w + " ";
    EXPECT_EQ(Run(c.words), kExitTrouble) << shown;
    EXPECT_EQ(shell_.err, c.message) << shown;
    EXPECT_EQ(shell_.out, "") << shown;
  }
  // This covers AI followed by NOPE as well: one bad name stops the whole export before the sound
  // packet named ahead of it has written a file.
  EXPECT_TRUE(Exported().empty());
}

// Every command reads a damaged packet as the reader does: the index's size divided by 78 and
// rounded, a short last record blank-padded, a position outside the packet failing only that
// snippet. A packet that cannot be read whole is named on standard error, and the command
// ends with 2 after printing what the sound packets gave.
TEST_F(ShellCommandsTest, DamagedPacketsAreReadAsTheReaderReadsThemAndNamed) {
  const fs::path index = library() / "AI.IDX";
  const std::string original = ReadBytes(index);
  const std::string outside = "quill: AI.IDX: damaged index: entry 2 points outside AI.YEW\n";
  const std::string missing = "quill: AI.IDX: missing: AI.YEW has no index\n";
  // Three records of 78 bytes make 234; with one byte more, 235 / 78 is 3.01 and rounds to 3, so
  // the packet reads as if unharmed.
  const std::function<void()> pastRecords = [&] { WriteBytes(index, original + "X"); };
  // 100 / 78 is 1.28 and rounds to 1, so the packet counts as having one snippet, with no
  // complaint about damage.
  const std::function<void()> cutTo100 = [&] { WriteBytes(index, original.substr(0, 100)); };
  const std::function<void()> positionOutside = [&] {
    std::string bytes = original;
    // Offset 78 is the start of the second record and + 1 steps over its first byte, to the ten
    // bytes of its position. The new position is far past the packet's end, and the other two
    // entries stay sound.
    bytes.replace(78 + 1, 10, library::EncodeDecimal(99999999, 10, false));
    WriteBytes(index, bytes);
  };
  const std::function<void()> noIndex = [&] { fs::remove(index); };
  // Two packets are harmed at once, but only DOS is to be named: AI's short index still reads as
  // one whole snippet, while DOS.YEW, cut to 50 bytes, no longer reaches its first snippet.
  const std::function<void()> issueCase = [&] {
    cutTo100();
    const std::string dos = ReadBytes(library() / "DOS.YEW");
    WriteBytes(library() / "DOS.YEW", dos.substr(0, 50));
  };
  const std::string dosOutside = "quill: DOS.IDX: damaged index: entry 1 points outside DOS.YEW\n";
  // outLines counts the lines on standard output, which can be filled even when the status is
  // kExitTrouble, because the sound packets and snippets are still printed.
  struct Case {
    std::string what;
    std::function<void()> damage;
    std::vector<std::string> words;
    int status;
    std::string err;
    std::size_t outLines;
  };
  const std::string out = target().string();
  // A packet with one bad entry keeps its line in --list (9 lines), while one without an index
  // loses it (8). For the bad entry 2, --show of snippet 1 succeeds and --show of snippet 2 fails.
  // An export prints its one summary line in either case.
  const std::vector<Case> cases = {
      {"one byte past", pastRecords, {"--list"}, kExitSuccess, "", 9},
      {"one byte past", pastRecords, {"--list", "AI"}, kExitSuccess, "", 3},
      {"one byte past", pastRecords, {"--show", "AI", "3"}, kExitSuccess, "", 82},
      {"cut to 100", cutTo100, {"--list", "AI"}, kExitSuccess, "", 1},
      {"cut to 100", cutTo100, {"--show", "AI", "2"}, kExitTrouble,
       "quill: AI.YEW has 1 snippet; there is no 2\n", 0},
      {"outside", positionOutside, {"--list"}, kExitTrouble, outside, 9},
      {"outside", positionOutside, {"--list", "AI"}, kExitTrouble, outside, 3},
      {"outside", positionOutside, {"--show", "AI", "1"}, kExitSuccess, "", 37},
      {"outside", positionOutside, {"--show", "AI", "2"}, kExitTrouble, outside, 0},
      {"outside", positionOutside, {"--export", "AI", out}, kExitTrouble, outside, 1},
      {"outside", positionOutside, {"--search", "--subject", "T", "AI"}, kExitTrouble, outside, 2},
      {"no index", noIndex, {"--list"}, kExitTrouble, missing, 8},
      {"no index", noIndex, {"--list", "AI"}, kExitTrouble, missing, 0},
      {"no index", noIndex, {"--show", "AI", "1"}, kExitTrouble, missing, 0},
      {"no index", noIndex, {"--export", "AI", out}, kExitTrouble, missing, 1},
      {"AI 100, DOS 50", issueCase, {"--search", "--body", "VERSION", "DOS"}, kExitTrouble, dosOutside, 0},
      {"AI 100, DOS 50", issueCase, {"--search", "--subject", "TINY"}, kExitTrouble, dosOutside, 1},
      {"AI 100, DOS 50", issueCase, {"--list"}, kExitTrouble, dosOutside, 9},
  };
  // The untouched copy lies beside the library, under root_, so the commands do not see it and the
  // fixture's destructor removes it.
  const fs::path pristine = root_ / "pristine";
  fs::copy(library(), pristine, fs::copy_options::recursive);
  for (const Case& c : cases) {
    // Each case starts from the untouched library, since the damage of the one before may have
    // removed or cut files. The target is emptied too, or an export would find its files already
    // there. The damage has to come after both.
    fs::remove_all(library());
    fs::copy(pristine, library(), fs::copy_options::recursive);
    fs::remove_all(target());
    fs::create_directories(target());
    c.damage();
    std::string shown = c.what + ":";
    for (const std::string& w : c.words) shown += " " + w;
    EXPECT_EQ(Run(c.words), c.status) << shown;
    EXPECT_EQ(shell_.err, c.err) << shown;
    EXPECT_EQ(Lines(shell_.out).size(), c.outLines) << shown << "\n" << shell_.out;
  }
  // The export wrote the two sound snippets of the packet with an entry outside it.
  positionOutside();
  // The last case left AI's index cut to 100 bytes; positionOutside has just written all three
  // records back, with only entry 2 wrong. DOS.YEW is still cut, but this export does not name it.
  fs::remove_all(target());
  fs::create_directories(target());
  EXPECT_EQ(Run({"--export", "AI", out}), kExitTrouble);
  EXPECT_EQ(Exported().size(), 2u);
  EXPECT_EQ(shell_.out, "2 files written to " + out + ".\n");

  // A packet file that ends inside a snippet's text.
  WriteBytes(index, original);
  const fs::path packet = library() / "AI.YEW";
  const std::string text = ReadBytes(packet);
  // Snippet 3 is the last, so the cut takes the end of its text while its start stays inside the
  // file. The index is whole again, so the message must blame the packet and not the index.
  WriteBytes(packet, text.substr(0, text.size() - 100));
  EXPECT_EQ(Run({"--show", "AI", "3"}), kExitTrouble);
  EXPECT_EQ(shell_.out, "");
  EXPECT_NE(shell_.err.find("quill: AI.YEW: damaged packet: snippet 3 has "), std::string::npos)
      << shell_.err;
}

TEST_F(ShellCommandsTest, JsonLinesCarryTheirFields) {
  ASSERT_EQ(Run({"--list", "--json"}), kExitSuccess);
  EXPECT_EQ(Lines(shell_.out)[0],
            R"({"folder":"BASICS","packet":"AI","file":"AI.YEW","count":3,"topic":"Artificial Intelligence Routines"})");
  ASSERT_EQ(Run({"--list", "AI", "--json"}), kExitSuccess);
  // The mark shown as a sign in the plain listing is the word "new" here, and numbers stand
  // without quotation marks.
  EXPECT_EQ(Lines(shell_.out)[0],
            R"({"folder":"BASICS","packet":"AI","number":1,"mark":"new","subject":"TINY COUNSELLOR CHAT PROGRAM",)"
            R"("author":"Maggie Trelawny","lineCount":37,"codeOf":"QBASIC","extractName":"COUNSEL.BAS"})");
}

// Some literals below are split in two because a \x escape takes in every hex digit after it: in
// "\xE1" "e" the letter would otherwise become part of the byte's value.
TEST(ShellText, JsonStringsAreUtf8WithEscapes) {
  EXPECT_EQ(JsonString("a\"b\\c\td"), R"("a\"b\\c\td")");
  // A stored byte is a code page 437 character, so 01 comes out as its picture in UTF-8 and not as
  // a JSON escape.
  EXPECT_EQ(JsonString("\xFB\x01"), "\"\xE2\x88\x9A\xE2\x98\xBA\"");
  // This text is UTF-8 already: C3 A9 passes through unchanged, and FF, which can never occur in
  // UTF-8, becomes the replacement character EF BF BD.
  EXPECT_EQ(JsonStringOfUtf8("ok\xC3\xA9\xFF"), "\"ok\xC3\xA9\xEF\xBF\xBD\"");
  // The escape byte goes out as an arrow, so a terminal prints "[2J" instead of obeying it, while
  // the tab is kept. The raw form below leaves the byte as it is stored.
  EXPECT_EQ(ShellText("\x1B[2J\tx", TextForm::Utf8), "\xE2\x86\x90[2J\tx");
  EXPECT_EQ(ShellText("\x1B[2J", TextForm::Raw), "\x1B[2J");
  // Outside a UTF-8 locale: a transliteration, never a character that reads as another.
  EXPECT_EQ(ShellText("\xAB \xAC Stra\xE1" "e \x82t\x82 \xF1" "1 x\xFD \xEC", TextForm::Ascii),
            "1/2 1/4 Strasse ete +/-1 x^2 ?");
}

TEST(ShellHelp, HelpAndVersionSucceedAndTheVersionIsTheManualPage) {
  RecordingShell shell;
  // The directory given is "/", which is no library: neither command may need one to succeed.
  EXPECT_EQ(RunShellCommand({"--help"}, shell, "/"), kExitSuccess);
  EXPECT_NE(shell.out.find("--export"), std::string::npos);
  shell.out.clear();
  EXPECT_EQ(RunShellCommand({"--version"}, shell, "/"), kExitSuccess);
  // The version is the last word of the output with its newline still on it; size() - 1 drops that
  // newline before the manual page is searched for the quoted "quill" and version.
  const std::string version = shell.out.substr(shell.out.rfind(' ') + 1);
  const std::string manual = ReadBytes(fs::path(QUILL_BINARY_DIR) / "quill.1");
  EXPECT_NE(manual.find("\"quill " + version.substr(0, version.size() - 1) + "\""), std::string::npos);
}

TEST(ShellCommandLine, TheReaderStartsOnALibraryWithASongAndEveryOtherDashWordIsAShellCommand) {
  // Only these two words count as directories, so the test needs none on disk. "mylib" is
  // therefore taken as a library, and "SONG.GDM" and "/NS" go to the reader's command line.
  const auto isDirectory = [](const std::string& word) { return word == "mylib" || word == "/srv/lib"; };
  struct Case {
    std::vector<std::string> words;
    std::optional<ReaderStart> start;  // nullopt: a shell command
  };
  // One command word makes the whole line a shell command, even after "/NS" or a library.
  // "./-SONG.GDM" shows how a song whose name starts with a dash still reaches the reader. A bare
  // --library goes to the shell commands, which answer that it needs a value.
  const std::vector<Case> cases = {
      {{}, ReaderStart{}},
      {{"/NS"}, ReaderStart{std::nullopt, "/NS", 0}},
      {{"SONG.GDM"}, ReaderStart{std::nullopt, "SONG.GDM", 0}},
      {{"./-SONG.GDM"}, ReaderStart{std::nullopt, "./-SONG.GDM", 0}},
      {{"--rows=43"}, ReaderStart{std::nullopt, "", 43}},
      {{"mylib"}, ReaderStart{"mylib", "", 0}},
      {{"mylib", "/NS"}, ReaderStart{"mylib", "/NS", 0}},
      {{"--library", "/srv/lib"}, ReaderStart{"/srv/lib", "", 0}},
      {{"--library=mylib", "/NS"}, ReaderStart{"mylib", "/NS", 0}},
      {{"--list"}, std::nullopt},
      {{"/NS", "--help"}, std::nullopt},
      {{"-h"}, std::nullopt},
      {{"-x"}, std::nullopt},
      {{"--library", "mylib", "--list"}, std::nullopt},
      {{"--library"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& w : c.words) shown += w + " ";
    const std::optional<ReaderStart> start = ReaderStartOf(c.words, isDirectory);
    // ASSERT, because the lines below read through both optionals: once they agree, the check of
    // `start` alone covers c.start as well.
    ASSERT_EQ(start.has_value(), c.start.has_value()) << shown;
    if (!start) continue;
    EXPECT_EQ(start->library, c.start->library) << shown;
    EXPECT_EQ(start->commandLine, c.start->commandLine) << shown;
    EXPECT_EQ(start->forcedRows, c.start->forcedRows) << shown;
  }
}

}  // namespace
}  // namespace quill::cli

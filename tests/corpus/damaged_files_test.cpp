// The damaged-file corpus: a folder of packets made from small descriptions of what is wrong
// with them, and for each the whole round a user can make: the folder is scanned, the packet's
// index read, its first snippet opened in the viewer and extracted, then deleted, then moved.
// Whatever the damage, nothing crashes, nothing the user did not ask to change changes (every
// other file keeps its contents), and a delete or move that does not happen says why.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "library/folder_scan.h"
#include "library/packet_files.h"
#include "library/topics.h"
#include "maintenance/move_delete.h"
#include "platform/temporary_names.h"
#include "screens/source_viewer.h"
#include "state/error_trap.h"
#include "support/rig.h"
#include "text/glyphs.h"
#include "text/text.h"

namespace quill {
namespace {

namespace fs = std::filesystem;
using library::SnippetHeader;
using library::SnippetIndexRecord;
using test::Rig;

// Ends each stored line of a packet's text: the cut at 165 + 16 in the cases below counts two
// lines of seven characters and one terminator each.
constexpr char kTerminator = glyph::kTerminator;

// Header field offsets, for damage written into a header.
constexpr std::size_t kAuthorAt = 0;
constexpr std::size_t kSubjectAt = 31;
// Four characters wide, since the next field starts at 143. A patch must keep to its field's
// width, as "-5  " does with its blanks, or it spills into the neighbour and the case tests two
// kinds of damage.
constexpr std::size_t kLineCountAt = 139;
constexpr std::size_t kPostItAt = 143;
// Nine characters, up to the extract name at 153, so "999999999" is the largest count the field
// can hold.
constexpr std::size_t kByteCountAt = 144;
// Twelve characters, which end the header at 165; the cases that fill every header field therefore
// write 165 bytes from offset 0.
constexpr std::size_t kExtractNameAt = 153;

// The folder every case starts from: PROGS (three snippets, the one the round works on),
// KEEP (a bystander that must never change) and OUT\ for the extracted file.
class Corpus {
 public:
  // Writes the files at once, so the rig must already be complete. The order of the Add calls
  // fixes the snippet numbers that the cases patch: FIRST is index record 1 and its header opens
  // PROGS.YEW.
  explicit Corpus(Rig& rig) : rig_(rig) {
    Add("PROGS", "FIRST", {"PRINT 1", "PRINT 2"});
    Add("PROGS", "SECOND", {"FOR I = 1 TO 3", "NEXT"});
    Add("PROGS", "THIRD", {"END"});
    Add("KEEP", "BYSTANDER", {"CLS"});
    Add("KEEP", "ANOTHER", {"BEEP"});
    fs::create_directory(rig.Path("OUT"));
  }

  // Goes through the library's own append, so packet and index agree until a case damages them.
  // The assertion is in a void function because GoogleTest's ASSERT macros return from the
  // function they stand in; a failed append ends this call only, and the constructor goes on.
  void Add(std::string_view base, const std::string& subject,
           const std::vector<std::string>& lines) {
    SnippetHeader header;
    header.author = "ANNE";
    header.subject = subject;
    header.date = "01-02-95";
    header.codeOf = "QB";
    header.extractName = "SNIP.BAS";
    // Counts two bytes for each line end, though the packet stores one terminator: "PRINT 1" and
    // "PRINT 2" give 9 + 9 = 18 here but take 16 bytes in the file.
    for (const std::string& line : lines) header.byteCount += static_cast<int64_t>(line.size()) + 2;
    ASSERT_EQ(library::AppendSnippet(rig_.machine().files, base, PacketKind::Collection, header,
                                     lines, false),
              0);
  }

  std::string Read(std::string_view name) const { return rig_.ReadFile(name); }
  void Write(std::string_view name, std::string_view bytes) const { rig_.WriteFile(name, bytes); }
  fs::path Path(std::string_view name) const { return rig_.Path(name); }

  // Bytes written over a file at an offset (the file grows when they reach past its end).
  void Patch(std::string_view name, std::size_t at, std::string_view bytes) const {
    std::string file = Read(name);
    // Pads with blanks up to the end of the patch, so the replace below stays in range even on an
    // emptied file. A file that is already long enough keeps its length and every byte outside the
    // patch.
    if (file.size() < at + bytes.size()) file.resize(at + bytes.size(), ' ');
    file.replace(at, bytes.size(), bytes);
    Write(name, file);
  }
  void Cut(std::string_view name, std::size_t size) const {
    // The size is a limit, so a shorter file stays as it is. Cutting PROGS.IDX to 157 leaves two
    // records of 78 bytes and one stray byte.
    Write(name, Read(name).substr(0, std::min(size, Read(name).size())));
  }
  // Into field `at` of index record `record` (from 1).
  void PatchRecord(int record, std::size_t at, std::string_view bytes) const {
    // Records lie end to end without a file header: field 1 of record 2 is at (2 - 1) * 78 + 1 =
    // 79, the offset from which PositionsNotRising reads the position it copies into record 3.
    Patch("PROGS.IDX", static_cast<std::size_t>(record - 1) * SnippetIndexRecord::kSize + at,
          bytes);
  }
  // Into the first snippet's header.
  void PatchHeader(std::size_t at, std::string_view bytes) const { Patch("PROGS.YEW", at, bytes); }

  void MakeDirectory(std::string_view name) const {
    // Clears the name first, because a directory cannot be created over a file. Removing a name
    // that is not there is no error, so this also serves for SINK and OUT names that no packet has
    // used yet.
    fs::remove(Path(name));
    fs::create_directory(Path(name));
  }
  void MakeFifo(std::string_view name) const {
    fs::remove(Path(name));
    // Opening a FIFO for reading normally blocks until a writer comes, so code that opens a packet
    // without looking at its kind would hang here instead of failing.
    ASSERT_EQ(::mkfifo(Path(name).c_str(), 0600), 0);
  }
  void MakeLink(std::string_view name, const fs::path& to) const {
    fs::remove(Path(name));
    // The target need not exist, which is how the dangling cases work: nothing in the corpus
    // creates GONE.BIN. The /dev/zero links lead to a source that never ends, so reading to the
    // end of file would not finish.
    fs::create_symlink(to, Path(name));
  }

 private:
  Rig& rig_;
};

// One kind of damage, applied to a freshly built corpus. The name becomes part of the test's name,
// so it must be unique and hold only letters, digits and underscores.
struct Case {
  const char* name;
  std::function<void(Corpus&)> damage;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages;
// without it, it would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::string Fill(std::size_t size, char c) { return std::string(size, c); }

// Bytes 1..31 and 127..255, for fields that must take anything.
std::string OddBytes(std::size_t size) {
  std::string bytes;
  // Even steps give control bytes and odd steps high ones: 1, 128, 3, 130 and so on. Zero, the
  // blank and printable ASCII never come up, and the sequence is the same on each run, so a
  // failure can be repeated.
  for (std::size_t i = 0; bytes.size() < size; ++i) {
    const auto c = static_cast<unsigned char>(i % 2 == 0 ? 1 + i % 31 : 127 + i % 129);
    bytes += static_cast<char>(c);
  }
  return bytes;
}

// Built on the first call and kept for the whole run. To add a case, give it a new name and a
// function that changes files only through the Corpus; the round in the test below is the same for
// all of them.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"ZeroLengthPacket", [](Corpus& c) { c.Write("PROGS.YEW", ""); }},
      {"ZeroLengthIndex", [](Corpus& c) { c.Write("PROGS.IDX", ""); }},
      {"OneByteIndex", [](Corpus& c) { c.Write("PROGS.IDX", "x"); }},
      {"IndexOfOddSize", [](Corpus& c) { c.Cut("PROGS.IDX", 157); }},
      {"PacketCutInTheFirstHeader", [](Corpus& c) { c.Cut("PROGS.YEW", 100); }},
      {"PacketCutInTheLastText", [](Corpus& c) { c.Cut("PROGS.YEW", c.Read("PROGS.YEW").size() - 2); }},
      {"PacketCutAfterTheFirstSnippet", [](Corpus& c) { c.Cut("PROGS.YEW", 165 + 16); }},
      {"MoreRecordsThanSnippets",
       [](Corpus& c) {
         const std::string index = c.Read("PROGS.IDX");
         // Six records for three snippets: the second half repeats the positions of the first, so
         // positions also fall back between records 3 and 4.
         c.Write("PROGS.IDX", index + index);
       }},
      {"PositionZero", [](Corpus& c) { c.PatchRecord(1, 1, "0         "); }},
      {"PositionPastTheEnd", [](Corpus& c) { c.PatchRecord(2, 1, "999999999 "); }},
      {"PositionsNotRising", [](Corpus& c) { c.PatchRecord(3, 1, c.Read("PROGS.IDX").substr(79, 10)); }},
      {"PositionsFalling", [](Corpus& c) { c.PatchRecord(2, 1, "1         "); }},
      {"PositionNotANumber", [](Corpus& c) { c.PatchRecord(1, 1, "ABC#$%^&*("); }},
      {"PositionWithGarbageAfterABlank", [](Corpus& c) { c.PatchRecord(1, 1, " 1x\xFF\x01    "); }},
      {"GarbageIndex", [](Corpus& c) { c.Write("PROGS.IDX", OddBytes(3 * 78)); }},
      {"GarbagePacket", [](Corpus& c) { c.Write("PROGS.YEW", OddBytes(c.Read("PROGS.YEW").size())); }},
      {"HugeLineCount", [](Corpus& c) { c.PatchHeader(kLineCountAt, "9999"); }},
      {"NegativeLineCount", [](Corpus& c) { c.PatchHeader(kLineCountAt, "-5  "); }},
      {"BlankLineCount", [](Corpus& c) { c.PatchHeader(kLineCountAt, "    "); }},
      {"HugeByteCount", [](Corpus& c) { c.PatchHeader(kByteCountAt, "999999999"); }},
      {"ByteCountNotANumber", [](Corpus& c) { c.PatchHeader(kByteCountAt, "\xFF\xFE\x01zzzzzz"); }},
      {"IndexLineCountHuge", [](Corpus& c) { c.PatchRecord(1, 11, "9999"); }},
      {"LinesWithoutTerminators",
       [](Corpus& c) {
         std::string packet = c.Read("PROGS.YEW");
         for (char& ch : packet) {
           if (ch == kTerminator) ch = 'x';
         }
         c.Write("PROGS.YEW", packet);
       }},
      {"HundredKilobyteLine",
       [](Corpus& c) {
         // Both files are emptied together, so that the snippets added next are numbered from 1
         // and the round works on the long line.
         c.Write("PROGS.YEW", "");
         c.Write("PROGS.IDX", "");
         c.Add("PROGS", "LONG LINE", {Fill(100 * 1024, 'Q')});
         // A second snippet after the 102,400 characters, so that its position has to be reckoned
         // past the long line and the delete has something to carry over.
         c.Add("PROGS", "AFTER", {"END"});
       }},
      {"SnippetLargerThanTheTextStore",
       [](Corpus& c) {
         c.Write("PROGS.YEW", "");
         c.Write("PROGS.IDX", "");
         // 3000 lines of 200 characters are 600,000 characters of text in one snippet.
         c.Add("PROGS", "BIG", std::vector<std::string>(3000, Fill(200, 'B')));
       }},
      {"ControlBytesInEveryHeaderField", [](Corpus& c) { c.PatchHeader(0, OddBytes(165)); }},
      {"HighBytesInEveryHeaderField", [](Corpus& c) { c.PatchHeader(0, Fill(165, '\xFF')); }},
      {"ControlAndHighBytesInEveryIndexField",
       [](Corpus& c) {
         // The position is saved and put back after the whole record is overwritten. The record
         // still leads to its snippet, so the round gets as far as handling the odd bytes in the
         // other fields.
         const std::string position = c.Read("PROGS.IDX").substr(1, 10);
         c.PatchRecord(1, 0, OddBytes(78));
         c.PatchRecord(1, 1, position);
       }},
      {"ZeroMark", [](Corpus& c) { c.PatchRecord(1, 0, std::string(1, '\0')); }},
      {"ExtractNameClimbsOut", [](Corpus& c) { c.PatchHeader(kExtractNameAt, "..\\..\\X.BAS "); }},
      {"ExtractNameWithControlBytes", [](Corpus& c) { c.PatchHeader(kExtractNameAt, "\x01\x02\x1B[2J\x07.BA"); }},
      {"ExtractNameBlank", [](Corpus& c) { c.PatchHeader(kExtractNameAt, Fill(12, ' ')); }},
      {"PostItWithGarbageLines",
       [](Corpus& c) {
         // The Post-It mark is kept twice, in the packet's header and at offset 15 of the index
         // record; both get the same zero byte, so the two files do not contradict each other.
         c.PatchHeader(kPostItAt, std::string(1, '\0'));
         c.PatchRecord(1, 15, std::string(1, '\0'));
       }},
      {"PostItWithAHugeSize",
       [](Corpus& c) {
         c.Write("PROGS.YEW", "");
         c.Write("PROGS.IDX", "");
         // The size claimed has twelve digits, more than 32 bits can hold, while the data that
         // follows is the two characters "xx".
         c.Add("PROGS", "POSTIT", {"' PostIt", "' File: DATA.BIN  Size: 999999999999", "begin", "xx"});
       }},
      {"PacketIsADirectory", [](Corpus& c) { c.MakeDirectory("PROGS.YEW"); }},
      {"IndexIsADirectory", [](Corpus& c) { c.MakeDirectory("PROGS.IDX"); }},
      {"PacketIsAFifo", [](Corpus& c) { c.MakeFifo("PROGS.YEW"); }},
      {"IndexIsAFifo", [](Corpus& c) { c.MakeFifo("PROGS.IDX"); }},
      {"PacketIsADanglingLink", [](Corpus& c) { c.MakeLink("PROGS.YEW", c.Path("GONE.BIN")); }},
      {"IndexIsADanglingLink", [](Corpus& c) { c.MakeLink("PROGS.IDX", c.Path("GONE.BIN")); }},
      {"PacketLinksToADevice", [](Corpus& c) { c.MakeLink("PROGS.YEW", "/dev/zero"); }},
      {"IndexLinksToADevice", [](Corpus& c) { c.MakeLink("PROGS.IDX", "/dev/null"); }},
      {"MoveTargetLinksToADevice", [](Corpus& c) { c.MakeLink("SINK.YEW", "/dev/zero"); }},
      {"MoveTargetIndexLinksToADevice", [](Corpus& c) { c.MakeLink("SINK.IDX", "/dev/zero"); }},
      {"MoveTargetIsADirectory", [](Corpus& c) { c.MakeDirectory("SINK.YEW"); }},
      {"MoveTargetIndexIsAFifo", [](Corpus& c) { c.MakeFifo("SINK.IDX"); }},
      {"MoveTargetIndexAloneIsThere", [](Corpus& c) { c.Write("SINK.IDX", "the user's own"); }},
      {"ExtractionTargetIsADirectory", [](Corpus& c) { c.MakeDirectory("OUT\\SNIP.BAS"); }},
      {"ExtractionTargetLinksToADevice", [](Corpus& c) { c.MakeLink("OUT/SNIP.BAS", "/dev/zero"); }},
      {"TheUsersOwnTemporaryNames",
       [](Corpus& c) {
         // Each file holds its own name as contents. They must come through the round unchanged,
         // and the check for leftovers at the end must not take them for the program's temporary
         // files.
         for (const char* name : {"YEW.TMP", "IDX.TMP", "QUILL$$$.TMP"}) c.Write(name, name);
       }},
      {"IndexCutShortToOneRecord", [](Corpus& c) { c.Cut("PROGS.IDX", 78); }},
      {"IndexCutShortToTwoRecords", [](Corpus& c) { c.Cut("PROGS.IDX", 2 * 78); }},
      {"SparseHugePacket",
       [](Corpus& c) {
         c.Cut("PROGS.IDX", 78);
         c.PatchHeader(kLineCountAt, "9999");
         // The braces make the shift 64 bits wide; 4 << 30 is 4,294,967,296, which an int cannot
         // hold. The added part reads as zero bytes and, on file systems with sparse files, takes
         // no room on disk.
         fs::resize_file(c.Path("PROGS.YEW"), uint64_t{4} << 30);
       }},
  };
  return cases;
}

// What a file is, for telling whether anything changed it: its kind, a link's target, a
// regular file's size, time of change and its first and last bytes (a sparse file of
// gigabytes is not read whole).
std::string Fingerprint(const fs::path& path) {
  struct stat info {};
  // lstat looks at the link itself, so a link replaced by a regular file shows as a change, and a
  // link to a device is never followed or read.
  if (::lstat(path.c_str(), &info) != 0) return "missing";
  if (S_ISLNK(info.st_mode)) return "link to " + fs::read_symlink(path).string();
  // Directories give no time of change, so a file extracted into OUT does not make OUT itself
  // count as changed.
  if (S_ISDIR(info.st_mode)) return "directory";
  // FIFOs and devices are told apart by kind only, since opening a FIFO here could block the test.
  if (!S_ISREG(info.st_mode)) return "special";
  std::string bytes;
  std::ifstream in(path, std::ios::binary);
  constexpr std::size_t kEdge = 64 * 1024;
  const auto size = static_cast<std::size_t>(info.st_size);
  // Up to 64 KB the head and the tail are each the whole file; for the 4 GB packet only 128 KB are
  // read. A change in the middle of a large file still shows through its size or its time of
  // change.
  std::string head(std::min(size, kEdge), '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  std::string tail(std::min(size, kEdge), '\0');
  in.seekg(static_cast<std::streamoff>(size - tail.size()));
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  // With the time of change included, a file rewritten with identical bytes counts as changed too,
  // so a needless rewrite is caught.
  return std::to_string(size) + "@" + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec) + ":" + std::to_string(std::hash<std::string>{}(head)) +
         ":" + std::to_string(std::hash<std::string>{}(tail));
}

std::map<std::string, std::string> Folder(const Rig& rig) {
  std::map<std::string, std::string> files;
  // Does not descend into linked directories. The keys are paths relative to the rig's folder,
  // with a forward slash, such as "OUT/SNIP.BAS"; the lists of allowed names must be written the
  // same way.
  for (const auto& entry : fs::recursive_directory_iterator(rig.directory())) {
    files[fs::relative(entry.path(), rig.directory()).string()] = Fingerprint(entry.path());
  }
  return files;
}

// Every name whose fingerprint differs between the two, but those allowed to change.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after,
                                 const std::vector<std::string>& allowed) {
  // Names are collected rather than counted, so that comparing with an empty list prints the
  // offending files when a check fails.
  std::vector<std::string> changed;
  auto allowedName = [&](const std::string& name) {
    for (const std::string& a : allowed) {
      if (name == a) return true;
    }
    return false;
  };
  for (const auto& [name, print] : before) {
    const auto found = after.find(name);
    // This pass finds files that vanished or changed; the one below finds those that are new.
    if ((found == after.end() || found->second != print) && !allowedName(name)) {
      changed.push_back(name);
    }
  }
  for (const auto& [name, print] : after) {
    // The library's lock file is made by the first change.
    if (name == "QUILL.LCK") continue;
    if (before.count(name) == 0 && !allowedName(name)) changed.push_back(name + " (new)");
  }
  return changed;
}

class DamagedFiles : public ::testing::TestWithParam<Case> {
 protected:
  // GoogleTest builds a new fixture for each case, so no damage carries over from one case to the
  // next.
  DamagedFiles() : corpus_(rig_) {
    InstallErrorTrap(rig_.machine(), rig_.state());
    ProgramState& state = rig_.state();
    state.xmsTextHandle = rig_.machine().xms.Allocate(256);
    FillTopicNames(state);
    // Points the default extraction path, number 2, at OUT\, so that the extracted file lands
    // where the test looks for it.
    state.settings.extractionPaths[2] = text::PadRight("OUT\\", 25);
    state.settings.defaultExtraction = 2;
  }

  int Count() { return library::CountSnippets(rig_.machine().files, "PROGS", PacketKind::Collection); }

  // Must stay ahead of corpus_: members are built in the order of declaration, and the corpus
  // writes into the rig's folder from its constructor.
  Rig rig_;
  Corpus corpus_;
};

TEST_P(DamagedFiles, TheWholeRoundChangesOnlyWhatWasAskedAndSaysWhatItRefused) {
  GetParam().damage(corpus_);
  // Taken after the damage, so the damage itself does not count as a change. Each later step is
  // compared with the state left by the step before it.
  std::map<std::string, std::string> before = Folder(rig_);

  // The folder and the packet, as the directory and the list read them.
  library::ScanPacketFolders(rig_.machine().files, rig_.state());
  std::vector<SnippetIndexRecord> records;
  // The result is ignored because a damaged index may well fail to read; what matters is that
  // reading it changes nothing. The round goes on with whatever records came back.
  static_cast<void>(library::ReadIndexRecords(rig_.machine().files, "PROGS.IDX", records));
  EXPECT_EQ(Changed(before, Folder(rig_), {}), std::vector<std::string>{}) << "reading changed";

  // The first snippet in the viewer, extracted into OUT\: Enter takes the offered name; any
  // question or message box is answered, then Esc leaves.
  const int64_t position = records.empty() ? 1 : records.front().position;
  rig_.Start([this, position] {
    SourceViewer(rig_.console(), PacketKind::Collection, "PROGS.YEW",
                 library::EncodeDecimal(std::clamp<int64_t>(position, 0, 999999999), 10, true),
                 1, PacketFileForm::FileName, std::max(Count(), 1), 1);
  });
  // A viewer that refused the packet may have closed already, and then no key is sent.
  if (rig_.Running()) rig_.Keys({"X", "Enter", "Y"});
  // Each Esc may close just one box, so several are allowed; the limit turns a viewer that will
  // not close into a failure instead of an endless loop.
  for (int i = 0; i < 6 && rig_.Running(); ++i) rig_.Key("Esc");
  ASSERT_FALSE(rig_.Running()) << "the viewer did not close";
  EXPECT_EQ(rig_.failure(), "");
  // An error trapped while viewing is expected with some damage and must not be carried into the
  // delete.
  rig_.state().errorCode = 0;
  std::map<std::string, std::string> after = Folder(rig_);
  // The extraction writes one file into OUT\ at the most (under the bare name it offers).
  std::vector<std::string> extracted;
  for (const auto& [name, print] : after) {
    if (name.starts_with("OUT/") && before.count(name) == 0) extracted.push_back(name);
  }
  EXPECT_LE(extracted.size(), 1U);
  // Allowed in any case, since some cases put a directory or a link under this name beforehand,
  // and the search for new names above does not list those.
  extracted.push_back("OUT/SNIP.BAS");
  EXPECT_EQ(Changed(before, after, extracted), std::vector<std::string>{})
      << "viewing and extracting changed a file";
  // The extracted file becomes part of the baseline, so it is not held against the delete.
  before = after;

  // Delete the first snippet: the packet's own files may change, nothing else.
  const int count = static_cast<int>(records.size());
  const maintenance::RemovalOutcome deleted =
      maintenance::DeleteSnippet(rig_.console(), "PROGS", PacketKind::Collection, 1, count);
  after = Folder(rig_);
  if (deleted.removed) {
    EXPECT_EQ(deleted.refusal, "");
    EXPECT_EQ(Changed(before, after, {"PROGS.YEW", "PROGS.IDX"}), std::vector<std::string>{});
  } else {
    EXPECT_NE(deleted.refusal, "") << "a delete that did not happen says why";
    EXPECT_EQ(Changed(before, after, {}), std::vector<std::string>{}) << deleted.refusal;
  }
  before = after;

  // Move what is now the first snippet to SINK.
  records.clear();
  static_cast<void>(library::ReadIndexRecords(rig_.machine().files, "PROGS.IDX", records));
  const maintenance::RemovalOutcome moved = maintenance::MoveSnippet(
      rig_.console(), "PROGS", PacketKind::Collection, 1, static_cast<int>(records.size()), "SINK");
  after = Folder(rig_);
  if (moved.removed) {
    EXPECT_EQ(moved.refusal, "");
    EXPECT_EQ(Changed(before, after, {"PROGS.YEW", "PROGS.IDX", "SINK.YEW", "SINK.IDX"}),
              std::vector<std::string>{});
    // Catches a move that reports success after writing through a link or into something that is
    // not a file.
    EXPECT_EQ(fs::is_regular_file(rig_.Path("SINK.YEW")), true);
  } else if (!records.empty()) {
    EXPECT_NE(moved.refusal, "") << "a move that did not happen says why";
    EXPECT_EQ(Changed(before, after, {}), std::vector<std::string>{}) << moved.refusal;
  }
  for (const auto& [name, print] : after) {
    // Tests the bare file name, because the keys carry the folder, and looks at everything left
    // after the last step, OUT included.
    if (platform::IsTemporaryName(fs::path(name).filename().string())) {
      ADD_FAILURE() << "temporary file left: " << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, DamagedFiles, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace quill

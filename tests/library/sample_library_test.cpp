// The bundled sample library: build_samples run on samples/ and on small fixtures, and the
// files it writes checked against the rules the reader relies on.

#include <gtest/gtest.h>

#include "library/packet_records.h"
#include "library/postit.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The terminator is byte 227, and the text file holds it instead of carriage returns or line
// feeds. The cast to char gives it the same type as the bytes read from files, so comparisons
// match whether or not plain char is signed.
constexpr char kLineEnd = static_cast<char>(227);
constexpr char kMarkNew = static_cast<char>(251);
constexpr char kMarkSpecial = static_cast<char>(175);
// An index record is 1 mark byte, 10 for the position, 4 for the line count, 1 PostIt code, then
// 31 each for subject and author: 78 in all.
constexpr std::size_t kRecordSize = 78;
// The header's fields in order are author 31, subject 31, origin 31, date 23, code 23, line count
// 4, PostIt code 1, byte count 9 and extraction name 12, which sum to 165. The literal offsets
// used in the tests below follow from these widths: the code field, for one, starts at 31 + 31 +
// 31 + 23 = 116.
constexpr std::size_t kHeaderSize = 165;

// Owns one directory under the system's temporary path for as long as the object lives. Two random
// numbers go into the name so that test processes running side by side do not share a tree.
// Copying is deleted because two owners would both remove the same directory.
class TempDir {
 public:
  TempDir() {
    std::random_device random;
    path_ = fs::temp_directory_path() / ("quill-samples-" + std::to_string(random()) + std::to_string(random()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload keeps remove_all from reporting a failure by exception, which must
    // not leave a destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so callers that need content check for emptiness themselves.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, std::string_view text) {
  // Parent directories are made on demand, so a test can name a deep path such as
  // in/basics/ai/1.txt without preparing the tree.
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The status starts as -1, and the tests take only 0 as success. The errors string holds
// everything the builder printed, on either stream.
struct BuildResult {
  int status = -1;
  std::string errors;
};

// Runs the real builder program through the shell and waits for it. The paths are quoted so that
// blanks in them do not split the arguments, and both output streams go to one log file, which is
// read back once the command has ended. The log lies in logDir and not in the output directory,
// whose file names are checked one by one.
BuildResult RunBuilder(const fs::path& sources, const fs::path& output, const fs::path& logDir) {
  const fs::path builder = fs::path(QUILL_BINARY_DIR) / "build_samples";
  // Without the program the result is a failing status with a hint, so the test that checks the
  // status prints what has to be built.
  if (!fs::exists(builder)) return {-1, "no builder at " + builder.string() + " (build the build_samples target)"};
  const fs::path log = logDir / "builder.log";
  const std::string command = "\"" + builder.string() + "\" \"" + sources.string() + "\" \"" + output.string() +
                              "\" >\"" + log.string() + "\" 2>&1";
  BuildResult result;
  result.status = std::system(command.c_str());
  result.errors = ReadBytes(log);
  return result;
}

// A decimal field as the reader takes it: the digits, blanks around them ignored.
long Number(std::string_view field) {
  const auto first = field.find_first_not_of(' ');
  // A field of blanks alone gives -1, which no valid field can give, as a sign is refused too. The
  // tests can therefore tell a malformed field from a real 0.
  if (first == std::string_view::npos) return -1;
  const auto last = field.find_last_not_of(' ');
  const std::string digits(field.substr(first, last - first + 1));
  // Blanks count as padding only at the ends: " 12 " gives 12, while "1 2" keeps its inner blank
  // and gives -1. Checking first also means std::stol gets nothing but digits.
  if (digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stol(digits);
}

// Removes the padding on the right only, so leading blanks still count in a comparison. A field of
// nothing but blanks becomes the empty string.
std::string Trimmed(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

// One index record cut into its fields by this test's own code, independent of the reader's codec.
// The position counts from 1 and refers to the text file. Both numbers are -1 when their field is
// malformed, and subject and author keep their padding to 31 characters.
struct IndexRecord {
  char mark;
  long position, lineCount;
  char postitCode;
  std::string subject, author;
};

std::vector<IndexRecord> ReadIndex(const std::string& bytes) {
  std::vector<IndexRecord> records;
  // Only whole records are read; a shorter rest at the end is left out without notice. That is why
  // the tests check that the size is a multiple of 78 on their own.
  for (std::size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
    const std::string_view r(bytes.data() + at, kRecordSize);
    records.push_back({r[0], Number(r.substr(1, 10)), Number(r.substr(11, 4)), r[15], std::string(r.substr(16, 31)),
                       std::string(r.substr(47, 31))});
  }
  return records;
}

// Each terminator closes one line, so two in a row give an empty line, and text after the last
// terminator is dropped. With | standing for the terminator, "A||B" gives "A" and "". A caller
// that cares about an unterminated tail has to look at the last byte itself.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (auto end = text.find(kLineEnd); end != std::string_view::npos; end = text.find(kLineEnd, start)) {
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// One packet (or tutorial) of a built library: text file, index and the folder it shows in.
struct BuiltPacket {
  std::string name, textExtension;
  std::string text, index;
};

std::vector<BuiltPacket> PacketsIn(const fs::path& dir, std::string_view textExtension, std::string_view indexExtension) {
  std::vector<BuiltPacket> packets;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != textExtension) continue;
    // replace_extension changes the path it is called on, so it works on a copy of the entry's
    // path. A missing index becomes an empty string, which the tests then report as a failure.
    const fs::path indexPath = fs::path(entry.path()).replace_extension(indexExtension);
    packets.push_back({entry.path().stem().string(), std::string(textExtension), ReadBytes(entry.path()),
                       fs::exists(indexPath) ? ReadBytes(indexPath) : std::string()});
  }
  // A directory is listed in no particular order; sorting by name makes the order of the checks
  // the same on each run.
  std::sort(packets.begin(), packets.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return packets;
}

// The header and text lines of the snippet that `record` points to.
struct Snippet {
  std::string header;
  std::vector<std::string> lines;
};

// Finds a snippet by its index record alone. The record's position has to be at least 1 and inside
// the text, since it is turned into an offset by subtracting 1.
Snippet SnippetAt(const BuiltPacket& packet, const IndexRecord& record) {
  const std::string_view rest = std::string_view(packet.text).substr(static_cast<std::size_t>(record.position) - 1);
  Snippet snippet{std::string(rest.substr(0, kHeaderSize)), SplitLines(rest.substr(kHeaderSize))};
  // The split ran on to the end of the packet, through the snippets that follow, so the list is
  // cut to the record's line count. Taking the smaller number keeps resize from adding empty lines
  // when the count is larger than what is there.
  snippet.lines.resize(std::min<std::size_t>(snippet.lines.size(), static_cast<std::size_t>(record.lineCount)));
  return snippet;
}

// The library under samples/, built once for all tests of this file.
class SampleLibrary : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. The builder's output and its result stay in
  // static pointers that all the tests share, so the tests must only read them.
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    result_ = new BuildResult(RunBuilder(fs::path(QUILL_SOURCE_DIR) / "samples", dir_->path() / "out", dir_->path()));
  }
  static void TearDownTestSuite() {
    delete dir_;
    delete result_;
    dir_ = nullptr;
    result_ = nullptr;
  }
  // A failed ASSERT in SetUp keeps the test body from running, so no test has to check the
  // builder's status before it opens the output.
  void SetUp() override { ASSERT_EQ(result_->status, 0) << result_->errors; }
  static fs::path Output() { return dir_->path() / "out"; }

  static TempDir* dir_;
  static BuildResult* result_;
};

TempDir* SampleLibrary::dir_ = nullptr;
BuildResult* SampleLibrary::result_ = nullptr;

TEST_F(SampleLibrary, HoldsTheFoldersAndNamesTheReaderLists) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(Output())) names.insert(entry.path().filename().string());
  for (const char* expected : {"AI.YEW", "AI.IDX", "GRAPHICS.YEW", "GRAPHICS.IDX", "DOS.YEW", "DOS.IDX", "MIXBAG.YEW",
                               "MIXBAG.IDX", "ALGOR.YEW", "ALGOR.IDX", "MYCODE.CST", "MYCODE.CDX", "TOOLBOX.CST", "TOOLBOX.CDX", "QBTUTOR.TUT",
                               "QBTUTOR.TDX", "GFXTUTOR.TUT", "GFXTUTOR.TDX"}) {
    EXPECT_EQ(names.count(expected), 1u) << expected;
  }
  for (const std::string& name : names) {
    // The base name is what stands before the first dot, 1 to 8 characters, and exactly 3 must
    // follow. For AI.YEW the dot is at 2, and 6 - 2 - 1 leaves 3.
    const auto dot = name.find('.');
    const bool dosName = dot != std::string::npos && dot >= 1 && dot <= 8 && name.size() - dot - 1 == 3 &&
                         name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.") == std::string::npos;
    EXPECT_TRUE(dosName) << name << " is not an upper-case 8.3 name";
  }
}

TEST_F(SampleLibrary, PacketsAgreeWithTheirIndexes) {
  auto packets = PacketsIn(Output(), ".YEW", ".IDX");
  const auto custom = PacketsIn(Output(), ".CST", ".CDX");
  // Custom packets have the same layout as the others and differ in their extensions, so one loop
  // checks both kinds.
  packets.insert(packets.end(), custom.begin(), custom.end());
  ASSERT_GE(packets.size(), 6u);

  for (const auto& packet : packets) {
    SCOPED_TRACE(packet.name + packet.textExtension);
    EXPECT_EQ(packet.text.find_first_of("\r\n"), std::string::npos) << "carriage return or line feed in the packet";
    ASSERT_FALSE(packet.index.empty());
    ASSERT_EQ(packet.index.size() % kRecordSize, 0u);
    const auto records = ReadIndex(packet.index);
    ASSERT_EQ(records.front().position, 1);

    for (std::size_t i = 0; i < records.size(); ++i) {
      SCOPED_TRACE("record " + std::to_string(i + 1));
      const IndexRecord& record = records[i];
      // A snippet has no stored end: it runs up to where the next record starts. The last one ends
      // one past the final byte, which in positions counted from 1 is size + 1; a text of 500
      // bytes gives 501. As the first record must be at 1, the snippets together cover the text
      // without a gap.
      const long end = i + 1 < records.size() ? records[i + 1].position : static_cast<long>(packet.text.size()) + 1;
      ASSERT_GT(end, record.position) << "positions do not increase";
      // For a snippet at position 1 the header takes bytes 1 to 165, so the end must be at least
      // 166. The substr calls below rely on this.
      ASSERT_LE(record.position - 1 + static_cast<long>(kHeaderSize), end - 1) << "header runs past the snippet";
      EXPECT_TRUE(record.mark == ' ' || record.mark == kMarkNew || record.mark == kMarkSpecial);

      const std::string_view snippet(packet.text.data() + record.position - 1,
                                     static_cast<std::size_t>(end - record.position));
      const std::string_view header = snippet.substr(0, kHeaderSize);
      const std::string_view body = snippet.substr(kHeaderSize);
      const auto lines = SplitLines(body);
      EXPECT_FALSE(body.empty());
      EXPECT_EQ(body.back(), kLineEnd) << "the last line has no terminator";

      // The line count is stored twice, in the header and in the index record, and both must equal
      // the number of terminators in the body.
      EXPECT_EQ(Number(header.substr(139, 4)), static_cast<long>(lines.size()));
      EXPECT_EQ(record.lineCount, static_cast<long>(lines.size()));
      EXPECT_EQ(record.postitCode, header[143]);
      // The two layouts order these fields differently: the header has the author first and the
      // subject at 31, while the index record has the subject first. The comparison includes the
      // padding.
      EXPECT_EQ(record.subject, std::string(header.substr(31, 31)));
      EXPECT_EQ(record.author, std::string(header.substr(0, 31)));
      EXPECT_EQ(record.subject.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos)
          << "subjects are kept in upper case for the searches";

      long byteCount = 0;
      for (const auto& line : lines) {
        // The header's byte count takes two bytes for each line end, although the packet stores a
        // single terminator. Lines of 7 and 10 characters therefore count as 9 + 12 = 21.
        byteCount += static_cast<long>(line.size()) + 2;
        EXPECT_LE(line.size(), 250u);
      }
      EXPECT_EQ(Number(header.substr(144, 9)), byteCount);
      EXPECT_NE(Trimmed(header.substr(153, 12)), "") << "no extraction name";
    }
  }
}

TEST_F(SampleLibrary, TutorialsAgreeWithTheirIndexesAndFrameTables) {
  const auto tutorials = PacketsIn(Output(), ".TUT", ".TDX");
  ASSERT_GE(tutorials.size(), 2u);
  for (const auto& tutorial : tutorials) {
    SCOPED_TRACE(tutorial.name + ".TUT");
    ASSERT_FALSE(tutorial.index.empty());
    ASSERT_EQ(tutorial.index.size() % kRecordSize, 0u);
    const auto records = ReadIndex(tutorial.index);
    ASSERT_EQ(records.front().position, 1);
    for (std::size_t i = 0; i < records.size(); ++i) {
      SCOPED_TRACE("article " + std::to_string(i + 1));
      const long end = i + 1 < records.size() ? records[i + 1].position : static_cast<long>(tutorial.text.size()) + 1;
      ASSERT_GT(end, records[i].position);
      // Articles have no 165-byte header, so the lines start right at the record's position and
      // the frame table comes first.
      const auto lines = SplitLines(std::string_view(tutorial.text.data() + records[i].position - 1,
                                                     static_cast<std::size_t>(end - records[i].position)));
      ASSERT_EQ(records[i].lineCount, static_cast<long>(lines.size()));
      EXPECT_EQ(records[i].postitCode, ' ');

      // The frame table: leading lines whose first character has a code of 2 or less.
      std::size_t frames = 0;
      // The emptiness check has to come before the look at the first character. The cast to
      // unsigned matters too: where char is signed, a byte above 127 would be negative and pass as
      // a code of 2 or less. The scan stops at 50 table lines.
      while (frames < lines.size() && frames < 50 && !lines[frames].empty() &&
             static_cast<unsigned char>(lines[frames][0]) <= 2) {
        ++frames;
      }
      ASSERT_LT(frames, lines.size()) << "no body";
      EXPECT_FALSE(lines[frames].empty()) << "the title line is empty";
      const long bodyLines = static_cast<long>(lines.size() - frames);
      bool selectable = false;
      for (std::size_t f = 0; f < frames; ++f) {
        const std::string& frame = lines[f];
        SCOPED_TRACE("frame line " + std::to_string(f + 1));
        // A frame line is a code byte, a start of 4 characters, a length of 4 and then the label.
        // At least 10 means the label has one character or more, and at most 59 limits it to 50.
        ASSERT_GE(frame.size(), 10u);
        EXPECT_LE(frame.size(), 59u);
        const long start = Number(std::string_view(frame).substr(1, 4));
        const long length = Number(std::string_view(frame).substr(5, 4));
        ASSERT_GE(start, 0);
        ASSERT_GE(length, 0);
        // This holds in both directions: a line with code 2 must have length 0, and a line with
        // any other code must have at least one line to show.
        EXPECT_EQ(length == 0, frame[0] == 2) << "only headings have no lines";
        EXPECT_LE(start + length, bodyLines) << "frame runs past the article";
        selectable = selectable || length > 0;
      }
      EXPECT_TRUE(selectable) << "no frame can be shown";
    }
  }
}

// The reader's own codecs read every record and header as the builder meant it, and write each
// back byte for byte: the builder and the reader cannot drift apart on a field.
TEST_F(SampleLibrary, EveryRecordAndHeaderRoundTripsThroughTheReadersCodecs) {
  using quill::library::SnippetHeader;
  using quill::library::SnippetIndexRecord;
  // The flag says whether a snippet header precedes the text. It is false for tutorials, for which
  // only the index records go through a codec.
  for (const auto& [text, index, headers] :
       {std::tuple{".YEW", ".IDX", true}, std::tuple{".CST", ".CDX", true}, std::tuple{".TUT", ".TDX", false}}) {
    for (const auto& packet : PacketsIn(Output(), text, index)) {
      SCOPED_TRACE(packet.name + text);
      const auto records = ReadIndex(packet.index);
      ASSERT_FALSE(records.empty());
      for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i + 1));
        const std::string_view bytes = std::string_view(packet.index).substr(i * kRecordSize, kRecordSize);
        const SnippetIndexRecord record = SnippetIndexRecord::Decode(bytes);
        // Decoding alone could lose padding or an odd blank without notice; encoding again and
        // comparing all 78 bytes shows it.
        EXPECT_EQ(record.Encode(), bytes);
        EXPECT_EQ(record.mark, records[i].mark);
        EXPECT_EQ(record.position, records[i].position);
        // A record marked new has an extra blank in front of its position, as in " 1". The codec
        // remembers that blank so it can write the same bytes again, while the number itself is
        // unaffected.
        EXPECT_EQ(record.positionBlank, records[i].mark == kMarkNew);
        EXPECT_EQ(record.lineCount, records[i].lineCount);
        EXPECT_EQ(record.subject, Trimmed(records[i].subject));
        EXPECT_EQ(record.author, Trimmed(records[i].author));
        if (!headers) continue;
        const std::string_view headerBytes =
            std::string_view(packet.text).substr(static_cast<std::size_t>(record.position) - 1, kHeaderSize);
        const SnippetHeader header = SnippetHeader::Decode(headerBytes);
        EXPECT_EQ(header.Encode(), headerBytes);
        EXPECT_EQ(header.subject, record.subject);
        EXPECT_EQ(header.author, record.author);
        EXPECT_EQ(header.lineCount, record.lineCount);
        EXPECT_EQ(header.postitCode, record.postitCode);
        EXPECT_FALSE(header.extractName.empty());
      }
    }
  }
}

// What the tutorial viewer has to show on 25 rows (a window of 17 rows and 56 or 74 columns,
// a frame panel of 17 rows): headings, a frame longer than the window, more frames than the
// panel has rows, tabs and lines longer than the window.
TEST_F(SampleLibrary, TutorialsShowOffTheViewer) {
  // The limit serves twice: a frame is long from 18 lines on, and a panel is crowded from 18 table
  // lines on, with headings counted among them.
  constexpr long kWindowRows = 17;
  int articlesWithHeadings = 0;
  bool longFrame = false, crowdedPanel = false, tab = false, longLine = false;
  for (const auto& tutorial : PacketsIn(Output(), ".TUT", ".TDX")) {
    const auto records = ReadIndex(tutorial.index);
    for (std::size_t i = 0; i < records.size(); ++i) {
      const long end = i + 1 < records.size() ? records[i + 1].position : static_cast<long>(tutorial.text.size()) + 1;
      const auto lines = SplitLines(std::string_view(tutorial.text.data() + records[i].position - 1,
                                                     static_cast<std::size_t>(end - records[i].position)));
      std::size_t frames = 0;
      bool heading = false;
      while (frames < lines.size() && frames < 50 && !lines[frames].empty() &&
             static_cast<unsigned char>(lines[frames][0]) <= 2) {
        const std::string& frame = lines[frames];
        heading = heading || (frame[0] == 2 && Number(std::string_view(frame).substr(5, 4)) == 0);
        longFrame = longFrame || Number(std::string_view(frame).substr(5, 4)) > kWindowRows;
        ++frames;
      }
      if (heading) ++articlesWithHeadings;
      crowdedPanel = crowdedPanel || static_cast<long>(frames) > kWindowRows;
      for (std::size_t n = frames; n < lines.size(); ++n) {
        tab = tab || lines[n].find('\t') != std::string::npos;
        // The comparison is with 74, the wider of the two windows, so such a line runs over the
        // edge in both.
        longLine = longLine || lines[n].size() > 74;
      }
    }
  }
  EXPECT_GE(articlesWithHeadings, 2);
  EXPECT_TRUE(longFrame) << "no frame is longer than the window";
  EXPECT_TRUE(crowdedPanel) << "no article has more frames than the panel has rows";
  EXPECT_TRUE(tab) << "no article holds a tab";
  EXPECT_TRUE(longLine) << "no article line is wider than the window";
}

// Features of the reader the library is there to show: marks, every kind of code the viewer
// colours differently, and the lines its painter treats specially.
TEST_F(SampleLibrary, ShowsOffTheReadersFeatures) {
  std::set<char> marks;
  std::set<std::string> codes, authors;
  bool tab = false, include = false, quotedApostrophe = false, longLine = false;
  for (const auto& [text, index] : {std::pair{".YEW", ".IDX"}, std::pair{".CST", ".CDX"}}) {
    for (const auto& packet : PacketsIn(Output(), text, index)) {
      const auto records = ReadIndex(packet.index);
      for (const auto& record : records) {
        marks.insert(record.mark);
        authors.insert(Trimmed(record.author));
        // The code field starts 116 bytes into the header and is 23 wide; the -1 turns the
        // position, counted from 1, into an offset.
        codes.insert(Trimmed(std::string_view(packet.text).substr(static_cast<std::size_t>(record.position) - 1 + 116, 23)));
      }
      for (const auto& line : SplitLines(packet.text)) {
        tab = tab || line.find('\t') != std::string::npos;
        include = include || line.find("$INCLUDE:") != std::string::npos;
        quotedApostrophe = quotedApostrophe || line.find("'s") < line.rfind('"');
        longLine = longLine || line.size() > 100;
      }
    }
  }
  EXPECT_TRUE(marks.count(kMarkNew) && marks.count(kMarkSpecial) && marks.count(' '));
  for (const char* code : {"QBASIC", "QB 4.5", "PDS", "PB", "ASIC", "ASM", "TEXT"}) EXPECT_EQ(codes.count(code), 1u) << code;
  EXPECT_GE(authors.size(), 5u);
  EXPECT_TRUE(tab && include && quotedApostrophe && longLine);
}

// The big packet is there to page, scroll and sort: the list must show what each sort does.
TEST_F(SampleLibrary, AlgorPacketIsBigAndVariedEnoughToPageAndSort) {
  const auto packets = PacketsIn(Output(), ".YEW", ".IDX");
  const auto algor = std::find_if(packets.begin(), packets.end(), [](const auto& p) { return p.name == "ALGOR"; });
  ASSERT_NE(algor, packets.end());
  const auto records = ReadIndex(algor->index);
  EXPECT_GE(records.size(), 300u);
  EXPECT_LE(records.size(), 999u);

  // Collects how many digits the line counts have. The field is 4 characters wide, so the full set
  // of 1, 2, 3 and 4 is the whole range it can hold.
  std::set<std::size_t> countDigits;
  std::map<std::string, int> authors, lowerAuthors;
  std::map<std::string, int> subjectStarts;
  std::set<std::string> subjects;
  for (const auto& record : records) {
    countDigits.insert(std::to_string(record.lineCount).size());
    const std::string author = Trimmed(record.author);
    ++authors[author];
    // Each author is counted as written and again in small letters. If "Ann" and "ANN" both occur,
    // the first map has two entries and the second has one, so a smaller second map proves that
    // such a pair exists.
    std::string lower = author;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ++lowerAuthors[lower];
    subjects.insert(Trimmed(record.subject));
    // Groups records by the first six characters of the subject. A group of two or more means that
    // sorting has to look further than the start of the subject.
    ++subjectStarts[record.subject.substr(0, 6)];
  }
  EXPECT_EQ(countDigits, (std::set<std::size_t>{1, 2, 3, 4})) << "line counts of 1 to 4 digits";
  // These counts lie where the number of digits changes or next to it: 9 and 10, then 100. Sorting
  // them as text would put 10 before 2, sorting them as numbers would not.
  for (const long count : {1L, 2L, 9L, 10L, 99L + 1}) {
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const auto& r) { return r.lineCount == count; })) << count;
  }
  EXPECT_LT(lowerAuthors.size(), authors.size()) << "no two authors differ only in the case of a letter";
  EXPECT_TRUE(std::any_of(authors.begin(), authors.end(), [](const auto& a) { return a.first[0] >= 'a' && a.first[0] <= 'z'; }))
      << "no author starts with a small letter";
  EXPECT_TRUE(std::any_of(authors.begin(), authors.end(), [](const auto& a) { return a.second >= 10; }))
      << "no author with many snippets, so author sort shows no ties";
  EXPECT_GE(subjects.size(), 50u);
  EXPECT_TRUE(std::any_of(subjectStarts.begin(), subjectStarts.end(), [](const auto& s) { return s.second >= 2; }));
  std::set<char> marks;
  for (const auto& record : records) marks.insert(record.mark);
  EXPECT_EQ(marks.size(), 3u) << "blank, new and special marks";
}

// MIXBAG carries HELLO.COM as a PostIt snippet: the reader recognises it and decodes the
// bytes of samples/files/HELLO.COM.hex.
TEST_F(SampleLibrary, PostItSnippetDecodesToTheFileItCarries) {
  const auto packets = PacketsIn(Output(), ".YEW", ".IDX");
  int found = 0;
  for (const auto& packet : packets) {
    for (const auto& record : ReadIndex(packet.index)) {
      const Snippet snippet = SnippetAt(packet, record);
      if (!quill::library::IsPostItSnippet(snippet.lines)) {
        // The two ways of telling must agree: lines that are not recognised as a PostIt must
        // belong to a record whose code is a blank, and recognised ones to a record whose code is
        // a zero byte.
        EXPECT_EQ(record.postitCode, ' ') << packet.name << ": " << record.subject;
        continue;
      }
      ++found;
      SCOPED_TRACE(packet.name + ": " + record.subject);
      EXPECT_EQ(record.postitCode, '\0');
      EXPECT_EQ(snippet.header[143], '\0');
      const auto details = quill::library::FindPostItDetails(snippet.lines);
      ASSERT_TRUE(details.has_value());
      EXPECT_EQ(details->postitName, "HELLO.COM");
      const std::string bytes = quill::library::DecodePostIt(snippet.lines);
      // The size announced in the snippet's details must equal the number of bytes that decoding
      // gives, so a lost or doubled piece shows even where the contents are not compared.
      EXPECT_EQ(static_cast<int64_t>(bytes.size()), details->postitSize);
      EXPECT_EQ(bytes.substr(0, 8), "\xBA\x08\x01\xB4\x09\xCD\x21\xC3") << "mov dx, 108h; mov ah, 9; int 21h; ret";
      // A .COM file is loaded at offset 100h, so after eight bytes of code the text begins at
      // 108h, the address put in dx. DOS function 9 prints up to a dollar sign, which therefore
      // has to close the file.
      EXPECT_EQ(bytes.back(), '$');
      EXPECT_NE(bytes.find(" Greetings from the Lantern BBS! "), std::string::npos);
    }
  }
  EXPECT_EQ(found, 1);
}

// A small library built from sources written here, so the expected bytes can be spelled out.
TEST(SampleBuilder, WritesHeadersAndRecordsByteForByte) {
  TempDir dir;
  // A source is a list of keys, a line of four dashes and then the text. This one expects several
  // conversions: the folder name, subject and extraction name become upper case, the author keeps
  // its case, and the two UTF-8 bytes C3 A9 become the single byte 82 of code page 437.
  WriteText(dir.path() / "in/basics/ai/1.txt",
            "Subject: First one\nAuthor: A. Writer\nOrigin: here\nDate: 01-02-96\nCode: QB\n"
            "Extract: first.bas\nMark: new\n----\nPRINT 1\n\tPRINT \"\xC3\xA9\"\n");
  // The text is a single empty line, which is still a line: the body is one terminator, the line
  // count 1 and the byte count 2. Origin and date are left out and must come out as blanks.
  WriteText(dir.path() / "in/basics/ai/2.txt",
            "Subject: SECOND\nAuthor: B\nCode: TEXT\nExtract: B.TXT\nMark: special\n----\n\n");
  const auto result = RunBuilder(dir.path() / "in", dir.path() / "out", dir.path());
  ASSERT_EQ(result.status, 0) << result.errors;

  // Fills up with blanks on the right. The text must not be longer than the width, because the
  // difference is unsigned and would wrap round.
  auto pad = [](std::string text, std::size_t width) { return text.append(width - text.size(), ' '); };
  const std::string firstHeader = pad("A. Writer", 31) + pad("FIRST ONE", 31) + pad("here", 31) + pad("01-02-96", 23) +
                                  pad("QB", 23) + pad("2", 4) + " " + pad("21", 9) + pad("FIRST.BAS", 12);
  const std::string firstText = std::string("PRINT 1") + kLineEnd + "\tPRINT \"\x82\"" + kLineEnd;
  const std::string secondHeader = pad("B", 31) + pad("SECOND", 31) + pad("", 31) + pad("", 23) + pad("TEXT", 23) +
                                   pad("1", 4) + " " + pad("2", 9) + pad("B.TXT", 12);
  EXPECT_EQ(ReadBytes(dir.path() / "out/AI.YEW"), firstHeader + firstText + secondHeader + kLineEnd);

  // The header has 165 bytes and the first text 8 + 11 = 19, terminators included, so the second
  // snippet starts at 165 + 19 + 1 = 185.
  const std::string secondPosition = std::to_string(firstHeader.size() + firstText.size() + 1);
  const std::string index = kMarkNew + pad(" 1", 10) + pad("2", 4) + " " + pad("FIRST ONE", 31) + pad("A. Writer", 31) +
                            kMarkSpecial + pad(secondPosition, 10) + pad("1", 4) + " " + pad("SECOND", 31) +
                            pad("B", 31);
  EXPECT_EQ(ReadBytes(dir.path() / "out/AI.IDX"), index);
}

TEST(SampleBuilder, WritesArticlesWithTheirFrameTables) {
  TempDir dir;
  // The @heading and @frame lines move into the table and leave five body lines, numbered from 0:
  // title, intro, one, two, three. The heading and the first frame both start at 2, because a
  // heading takes up no line, and the second frame starts at 4.
  WriteText(dir.path() / "in/tutorials/T1/a.txt",
            "Subject: Mixed Case Title\nAuthor: Me\n----\nTitle line\nintro\n@heading Part one\n@frame First\n"
            "one\ntwo\n@frame Second\nthree\n");
  WriteText(dir.path() / "in/tutorials/T1/b.txt", "Subject: Next\nAuthor: Me\nMark: new\n----\n@frame All\nB title\n");
  const auto result = RunBuilder(dir.path() / "in", dir.path() / "out", dir.path());
  ASSERT_EQ(result.status, 0) << result.errors;

  const std::string e(1, kLineEnd);
  // The table stands in front of the body, with its numbers set to the right in 4 characters. The
  // blank after each code byte also ends the hex escape in the literal, which would otherwise take
  // in a following digit.
  const std::string first = "\x02   2   0Part one" + e + "\x01   2   2First" + e + "\x01   4   1Second" + e +
                            "Title line" + e + "intro" + e + "one" + e + "two" + e + "three" + e;
  const std::string second = "\x01   0   1All" + e + "B title" + e;
  EXPECT_EQ(ReadBytes(dir.path() / "out/T1.TUT"), first + second);

  const auto records = ReadIndex(ReadBytes(dir.path() / "out/T1.TDX"));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].position, 1);
  // The count covers the whole article, 3 table lines and 5 body lines, not just what is shown as
  // text.
  EXPECT_EQ(records[0].lineCount, 8);
  // Article subjects keep their small letters, unlike those of snippets.
  EXPECT_EQ(Trimmed(records[0].subject), "Mixed Case Title");
  EXPECT_EQ(records[1].mark, kMarkNew);
  EXPECT_EQ(records[1].position, static_cast<long>(first.size()) + 1);
  EXPECT_EQ(records[1].lineCount, 2);
}

TEST(SampleBuilder, ExpandsTemplatesAndEncodesPostItFiles) {
  TempDir dir;
  // Names joined by a slash take their values together, so Ann goes with here and bob with there.
  // Separate Vary lines are combined: two pairs times two values of N give four snippets, with N
  // changing fastest.
  WriteText(dir.path() / "in/basics/ALGOR/t.txt",
            "Subject: Sort {N} for {WHO}\nAuthor: {WHO}\nOrigin: {WHERE}\nCode: QBASIC\nExtract: S{#}.BAS\n"
            "Vary: WHO / WHERE = Ann / here | bob / there\nVary: N = 0 | 2\n----\nREM {WHO} {N}\n"
            "@repeat {N}\nDATA {i}, {r}\n@end\nEND\n");
  // In the hex file letters of either case count and a semicolon starts a comment, which leaves
  // five bytes. One of them, E3, is 227, the value that ends a line in a packet, so the encoding
  // has to carry it in another form.
  WriteText(dir.path() / "in/files/DATA.BIN.hex", "00 ff ; a comment\nE3 22 55\n");
  WriteText(dir.path() / "in/basics/ALGOR/u.txt",
            "Subject: Carried\nAuthor: C\nCode: QBASIC\nExtract: C.BAS\nPostIt: files/DATA.BIN.hex\n----\n' ahead\n");
  const auto result = RunBuilder(dir.path() / "in", dir.path() / "out", dir.path());
  ASSERT_EQ(result.status, 0) << result.errors;

  BuiltPacket packet{"ALGOR", ".YEW", ReadBytes(dir.path() / "out/ALGOR.YEW"), ReadBytes(dir.path() / "out/ALGOR.IDX")};
  const auto records = ReadIndex(packet.index);
  // Four records come from the template and one from the second source, which follows it.
  ASSERT_EQ(records.size(), 5u);
  const std::vector<std::string> subjects = {"SORT 0 FOR ANN", "SORT 2 FOR ANN", "SORT 0 FOR BOB", "SORT 2 FOR BOB", "CARRIED"};
  for (std::size_t i = 0; i < subjects.size(); ++i) EXPECT_EQ(Trimmed(records[i].subject), subjects[i]);
  EXPECT_EQ(Trimmed(records[2].author), "bob");

  const Snippet second = SnippetAt(packet, records[1]);
  EXPECT_EQ(Trimmed(std::string_view(second.header).substr(62, 31)), "here");
  EXPECT_EQ(Trimmed(std::string_view(second.header).substr(153, 12)), "S2.BAS");
  // With N at 2 the repeated line appears twice, with {i} counting from 1, between the REM and END
  // lines. The text after the comma comes from {r} and must differ between the two.
  ASSERT_EQ(second.lines.size(), 4u);
  EXPECT_EQ(second.lines[0], "REM Ann 2");
  EXPECT_EQ(second.lines[1].substr(0, 8), "DATA 1, ");
  EXPECT_EQ(second.lines[2].substr(0, 8), "DATA 2, ");
  EXPECT_NE(second.lines[1], second.lines[2]);
  EXPECT_EQ(second.lines[3], "END");
  // A repeat count of 0 is allowed and leaves nothing of the block behind.
  EXPECT_EQ(SnippetAt(packet, records[0]).lines, (std::vector<std::string>{"REM Ann 0", "END"}));

  const Snippet carried = SnippetAt(packet, records[4]);
  EXPECT_EQ(records[4].postitCode, '\0');
  EXPECT_EQ(carried.header[143], '\0');
  EXPECT_EQ(carried.lines.front(), "' ahead");
  // The length is given because the first byte is zero; without it the string would be built as
  // empty.
  EXPECT_EQ(quill::library::DecodePostIt(carried.lines), std::string("\x00\xFF\xE3\x22\x55", 5));
  EXPECT_EQ(quill::library::FindPostItDetails(carried.lines)->postitName, "DATA.BIN");
}

TEST(SampleBuilder, RefusesMalformedSourcesAndWritesNothing) {
  const std::string good = "Subject: S\nAuthor: A\nCode: QB\nExtract: X.BAS\n";
  // The path is relative to the source tree, and the message is only a part of the expected
  // output, so the wording around it may change.
  struct Case {
    const char* what;
    std::string path, source, message;
  };
  // Each source breaks one rule. Some depend on a conversion: CF 80 is the Greek letter pi, which
  // is 227 in code page 437 and would end the line early, while E2 82 AC, the euro sign, has no
  // place in that code page. Others break a limit only after filling in: "S{X}" with 31 characters
  // for X makes a subject of 32.
  const std::vector<Case> cases = {
      {"no separator", "basics/AI/1.txt", good + "PRINT 1\n", "separat"},
      {"subject too long", "basics/AI/1.txt", "Subject: " + std::string(32, 'S') + "\nAuthor: A\nCode: QB\nExtract: X\n----\nx\n",
       "at most 31"},
      {"extract too long", "basics/AI/1.txt", "Subject: S\nAuthor: A\nCode: QB\nExtract: LONGNAME1.BAS\n----\nx\n",
       "at most 12"},
      {"extract not 8.3", "basics/AI/1.txt", "Subject: S\nAuthor: A\nCode: QB\nExtract: A.B.C\n----\nx\n", "8.3"},
      {"terminator in a line", "basics/AI/1.txt", good + "----\nPRINT \"\xCF\x80\"\n", "227"},
      {"line over 250 bytes", "custom/MINE/1.txt", good + "----\n" + std::string(251, 'x') + "\n", "250"},
      {"character outside code page 437", "basics/AI/1.txt", good + "----\nPRINT \"\xE2\x82\xAC\"\n", "code page 437"},
      {"missing author", "basics/AI/1.txt", "Subject: S\nCode: QB\nExtract: X\n----\nx\n", "Author"},
      {"unknown mark", "basics/AI/1.txt", good + "Mark: old\n----\nx\n", "Mark"},
      {"unknown key", "basics/AI/1.txt", good + "Colour: red\n----\nx\n", "Colour"},
      {"no text", "basics/AI/1.txt", good + "----\n", "no text"},
      {"packet name too long", "basics/TOOLONGNAME/1.txt", good + "----\nx\n", "DOS base name"},
      {"empty article title", "tutorials/T/1.txt", "Subject: S\nAuthor: A\n----\n@frame F\n\nx\n", "title"},
      {"frame without lines", "tutorials/T/1.txt", "Subject: S\nAuthor: A\n----\nT\n@frame F\n@frame G\nx\n", "no lines"},
      {"Vary value short of a name", "basics/AI/1.txt", good + "Vary: A / B = 1 / 2 | 3\n----\nx\n", "all 2 parameters"},
      {"Vary without values", "basics/AI/1.txt", good + "Vary: A\n----\nx\n", "Vary"},
      {"@repeat without @end", "basics/AI/1.txt", good + "----\n@repeat 3\nx\n", "@end"},
      {"@repeat without a count", "basics/AI/1.txt", good + "----\n@repeat many\nx\n@end\n", "count"},
      {"a filled-in subject too long", "basics/AI/1.txt",
       "Subject: S{X}\nAuthor: A\nCode: QB\nExtract: X\nVary: X = " + std::string(31, 'x') + "\n----\nx\n", "at most 31"},
      {"more than 999 snippets", "basics/AI/1.txt", good + "Vary: A = " + [] {
         // Starting from "0" and adding 1 to 999 gives 1,000 values and so 1,000 snippets, one
         // more than a packet may hold.
         std::string values = "0";
         for (int k = 1; k < 1000; ++k) values += " | " + std::to_string(k);
         return values;
       }() + "\n----\nx\n", "999"},
      {"PostIt file missing", "basics/AI/1.txt", good + "PostIt: files/NONE.BIN.hex\n----\n", "does not exist"},
      {"PostIt name ending in U", "basics/AI/1.txt", good + "PostIt: files/A.MNU.hex\n----\n", "cannot be carried"},
      {"PostIt mark hidden by the text in front", "basics/AI/1.txt",
       good + "PostIt: files/OK.BIN.hex\n----\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n",
       "hides its mark"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // A well-formed packet is put beside the faulty source in a fresh tree for each case. It gives
    // the last check something that could have been written.
    WriteText(dir.path() / "in/basics/DOS/ok.txt", good + "----\nPRINT 1\n");
    WriteText(dir.path() / "in/files/OK.BIN.hex", "00\n");
    WriteText(dir.path() / "in/files/A.MNU.hex", "00\n");
    WriteText(dir.path() / "in" / c.path, c.source);
    const auto result = RunBuilder(dir.path() / "in", dir.path() / "out", dir.path());
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    // The folder that holds the source, such as AI or MINE, has to appear in the output too, so a
    // person can find the file to correct.
    EXPECT_NE(result.errors.find(fs::path(c.path).parent_path().filename().string()), std::string::npos)
        << "the message names the source: " << result.errors;
    // The DOS packet has no fault of its own, so its absence shows that an error in any source
    // holds back the packets that are in order as well.
    EXPECT_FALSE(fs::exists(dir.path() / "out/DOS.YEW")) << "a packet was written";
  }
}

}  // namespace

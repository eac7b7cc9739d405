// Packet, index and found-list files: the record layouts byte for byte, counting, reading,
// appending a snippet and the marks an installation leaves.
#include "library/packet_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/rig.h"
#include "text/glyphs.h"

namespace quill::library {
namespace {

using platform::DosFiles;
using test::Rig;
namespace dos_error = platform::dos_error;

// Ends each line of snippet text inside a packet file; source files end theirs with CR, LF or
// both.
constexpr char kPi = glyph::kTerminator;
// The marks stand in the first byte of an index record. Installing sets this one on the records it
// adds and clears it from older ones.
constexpr char kNew = glyph::kCheckMark;
constexpr char kSpecial = glyph::kSpecialMark;

// The errors the file layer reported while a test ran.
struct ErrorLog {
  // The sink keeps a pointer to this object, so the log must stay where it was built and be alive
  // whenever the file layer reports an error.
  explicit ErrorLog(DosFiles& files) {
    files.SetErrorSink([this](int error) { errors.push_back(error); });
  }
  std::vector<int> errors;
};

// Cuts a text that is too long and fills a short one with blanks, so the result has exactly the
// given width either way.
std::string Pad(std::string_view s, std::size_t width) {
  std::string padded(s.substr(0, width));
  padded.resize(width, ' ');
  return padded;
}

// An index record written out field by field, as the files hold it.
std::string IndexBytes(char mark, std::string_view position, std::string_view lineCount,
                       std::string_view subject, std::string_view author, char postit = ' ') {
  // The fields add up to 1 + 10 + 4 + 1 + 31 + 31 = 78 bytes. The mark is at offset 0, the
  // position at 1, the line count at 11, the postit byte at 15, the subject at 16 and the author
  // at 47.
  return std::string(1, mark) + Pad(position, 10) + Pad(lineCount, 4) + postit +
         Pad(subject, 31) + Pad(author, 31);
}

// Packet and index share a base name and differ in the extension. All six extensions are
// different, so packets of the three kinds can have the same name in one directory.
TEST(PacketFiles, FileNamesFollowTheFolderKind) {
  struct Case { PacketKind kind; const char* packet; const char* index; };
  const Case cases[] = {{PacketKind::Collection, "PROGS.YEW", "PROGS.IDX"},
                        {PacketKind::Custom, "PROGS.CST", "PROGS.CDX"},
                        {PacketKind::Tutorial, "PROGS.TUT", "PROGS.TDX"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(PacketKindName(c.kind)));
    EXPECT_EQ(PacketFileName("PROGS", c.kind), c.packet);
    EXPECT_EQ(IndexFileName("PROGS", c.kind), c.index);
  }
}

TEST(PacketFiles, DecimalFieldsReadTheSameInBothForms) {
  struct Case { const char* field; int64_t value; bool blank; };
  // Reading stops at the first character that is not a digit after the number has begun, so "12x4"
  // gives 12, and a field without digits gives 0. One blank before the digits counts as the blank
  // form; the eight blanks of a right-aligned 42 do not.
  const Case cases[] = {
      {"42        ", 42, false}, {" 42       ", 42, true}, {"42", 42, false},
      {"        42", 42, false}, {"0         ", 0, false}, {"          ", 0, false},
      {"", 0, false},            {"12x4", 12, false},       {" 1234", 1234, true},
      {"999999999", 999999999, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.field + "\"");
    EXPECT_EQ(DecodeDecimal(c.field), c.value);
    EXPECT_EQ(HasLeadingBlank(c.field), c.blank);
  }
  EXPECT_EQ(EncodeDecimal(42, 10, false), "42        ");
  EXPECT_EQ(EncodeDecimal(42, 10, true), " 42       ");
  // The blank takes one column of the field: 9999 fits four columns without it, while 999 does not
  // fit three columns with it.
  EXPECT_TRUE(FitsDecimal(9999, 4, false));
  EXPECT_FALSE(FitsDecimal(10000, 4, false));
  EXPECT_FALSE(FitsDecimal(999, 3, true));
}

TEST(PacketFiles, IndexRecordsDecodeAndEncodeByteForByte) {
  // The forms cover numbers written from the first column, numbers with a blank before them, and
  // fields filled to their last column with a zero byte at the postit place.
  const std::string forms[] = {
      IndexBytes(' ', "42", "17", "BOX DRAWING", "Anne Smith"),
      IndexBytes(kNew, " 42", " 17", "BOX DRAWING", "Anne Smith"),
      IndexBytes(kSpecial, "1", "9999", std::string(31, 'S'), std::string(31, 'A'), '\0'),
  };
  for (const std::string& bytes : forms) {
    SCOPED_TRACE(bytes);
    ASSERT_EQ(bytes.size(), SnippetIndexRecord::kSize);
    const SnippetIndexRecord record = SnippetIndexRecord::Decode(bytes);
    EXPECT_EQ(record.mark, bytes[0]);
    EXPECT_EQ(record.postitCode, bytes[15]);
    // Encoding must give back the exact bytes, so a record has to remember whether each number had
    // a blank before it. The value 42 alone would not tell "42" from " 42".
    EXPECT_EQ(record.Encode(), bytes);
  }
  const SnippetIndexRecord plain = SnippetIndexRecord::Decode(forms[0]);
  const SnippetIndexRecord blank = SnippetIndexRecord::Decode(forms[1]);
  EXPECT_EQ(plain.position, 42);
  EXPECT_EQ(blank.position, 42);
  EXPECT_EQ(plain.lineCount, 17);
  EXPECT_EQ(blank.lineCount, 17);
  EXPECT_EQ(plain.subject, "BOX DRAWING");
  EXPECT_EQ(plain.author, "Anne Smith");

  // Longer texts are cut to their fields; the record stays 78 bytes.
  SnippetIndexRecord longer;
  longer.position = 1;
  longer.subject = std::string(40, 'S');
  longer.author = "Bo";
  const std::string encoded = longer.Encode();
  // The fields left unset show the defaults of a new record: a blank mark, a blank postit byte,
  // and a line count of 0 written without a leading blank.
  EXPECT_EQ(encoded, IndexBytes(' ', "1", "0", std::string(31, 'S'), "Bo"));

  // A record cut short by the end of its file reads as padded with blanks.
  const SnippetIndexRecord shortRecord = SnippetIndexRecord::Decode(forms[0].substr(0, 20));
  // The 20 bytes hold the 16 before the subject and four of the subject itself, "BOX ", so the
  // trailing blank goes and the author is empty.
  EXPECT_EQ(shortRecord.position, 42);
  EXPECT_EQ(shortRecord.subject, "BOX");
  EXPECT_EQ(shortRecord.author, "");
}

TEST(PacketFiles, HeaderFieldsStandAtTheirOffsets) {
  SnippetHeader header;
  header.author = "Anne Smith";
  header.subject = std::string(35, 'T');  // cut to 31
  header.origin = "FidoNet QUIK_BAS";
  header.date = "03-14-94  10:20";
  header.codeOf = "QB";
  header.lineCount = 123;
  // A zero byte is a value of its own here. It has to survive encoding and decoding without being
  // taken for a blank or for the end of a string.
  header.postitCode = '\0';
  header.byteCount = 4567;
  header.extractName = "BOXES.BAS";
  const std::string bytes = header.Encode();
  ASSERT_EQ(bytes.size(), SnippetHeader::kSize);
  // Five text fields of 31, 31, 31, 23 and 23 bytes put the line count at offset 139. The postit
  // byte follows at 143, the byte count at 144 and the extract name at 153, which makes 165 bytes.
  const std::string expected = Pad("Anne Smith", 31) + std::string(31, 'T') +
                               Pad("FidoNet QUIK_BAS", 31) + Pad("03-14-94  10:20", 23) +
                               Pad("QB", 23) + "123 " + std::string(1, '\0') + "4567     " +
                               "BOXES.BAS   ";
  EXPECT_EQ(bytes, expected);

  const SnippetHeader back = SnippetHeader::Decode(bytes);
  EXPECT_EQ(back.author, "Anne Smith");
  EXPECT_EQ(back.subject, std::string(31, 'T'));
  EXPECT_EQ(back.origin, "FidoNet QUIK_BAS");
  EXPECT_EQ(back.date, "03-14-94  10:20");
  EXPECT_EQ(back.codeOf, "QB");
  EXPECT_EQ(back.lineCount, 123);
  EXPECT_EQ(back.postitCode, '\0');
  EXPECT_EQ(back.byteCount, 4567);
  EXPECT_EQ(back.extractName, "BOXES.BAS");

  // The numbers written with a blank before them read the same and are written back so.
  std::string blankForm = expected;
  // The replacements have the same lengths as the fields, 4 and 9 bytes, so nothing after them
  // moves.
  blankForm.replace(139, 4, " 123");
  blankForm.replace(144, 9, " 4567    ");
  const SnippetHeader blank = SnippetHeader::Decode(blankForm);
  EXPECT_EQ(blank.lineCount, 123);
  EXPECT_EQ(blank.byteCount, 4567);
  EXPECT_EQ(blank.Encode(), blankForm);
}

TEST(PacketFiles, FoundRecordIsThePacketNameAndTheIndexRecord) {
  const std::string record = IndexBytes(kSpecial, " 500", "12", "SORTS", "Bob");
  // The packet name fills eight columns, and the 78 bytes of the index record follow unchanged,
  // which makes 86 bytes.
  const std::string bytes = "PROGS   " + record;
  ASSERT_EQ(bytes.size(), FoundRecord::kSize);
  const FoundRecord found = FoundRecord::Decode(bytes);
  EXPECT_EQ(found.packet, "PROGS");
  EXPECT_EQ(found.record.position, 500);
  EXPECT_EQ(found.record.subject, "SORTS");
  EXPECT_EQ(found.Encode(), bytes);

  FoundRecord longName;
  longName.packet = "TOOLONGNAME";
  longName.record = found.record;
  // A name longer than eight characters is cut, so the index record still starts at offset 8.
  EXPECT_EQ(longName.Encode(), "TOOLONGN" + record);
}

TEST(PacketFiles, CountingRoundsTheSizeHalvesToEven) {
  Rig rig;
  ErrorLog log(rig.machine().files);
  struct Case { std::size_t bytes; int count; };
  // The count is the size divided by 78, with a half going to the even neighbour: 39 bytes are 0.5
  // and give 0, 117 are 1.5 and give 2, 195 are 2.5 and give 2, 273 are 3.5 and give 4. One byte
  // more than a half, 40, already counts as a record.
  const Case cases[] = {{0, 0},   {38, 0},  {39, 0},  {40, 1},  {78, 1},  {117, 2},
                        {156, 2}, {157, 2}, {195, 2}, {273, 4}, {7800, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    // The content is meaningless on purpose, as the count comes from the file size alone.
    rig.WriteFile("PROGS.IDX", std::string(c.bytes, 'x'));
    EXPECT_EQ(CountSnippets(rig.machine().files, "PROGS", PacketKind::Collection), c.count);
  }
  // Found records are 86 bytes long and follow the same rounding: 129 / 86 is 1.5 and gives 2, 43
  // / 86 is 0.5 and gives 0.
  rig.WriteFile("YEW.FND", std::string(129, 'x'));  // 1.5 records
  EXPECT_EQ(CountFoundRecords(rig.machine().files), 2);
  rig.WriteFile("YEW.FND", std::string(43, 'x'));  // 0.5
  EXPECT_EQ(CountFoundRecords(rig.machine().files), 0);
  // Letter case does not matter to the lookup.
  rig.WriteFile("mine.cdx", std::string(156, 'x'));
  EXPECT_EQ(CountSnippets(rig.machine().files, "MINE", PacketKind::Custom), 2);
  EXPECT_TRUE(log.errors.empty());
}

TEST(PacketFiles, MissingFilesReadAsEmptyAndAreNotCreated) {
  Rig rig;
  DosFiles& files = rig.machine().files;
  ErrorLog log(files);
  EXPECT_EQ(CountSnippets(files, "NOPE", PacketKind::Collection), 0);
  EXPECT_EQ(CountSnippets(files, "NOPE", PacketKind::Tutorial), 0);
  EXPECT_EQ(CountFoundRecords(files), 0);
  // The vectors start with elements in them, so finding them empty afterwards proves that the
  // readers clear old content when the file is missing.
  std::vector<SnippetIndexRecord> records(3);
  EXPECT_EQ(ReadIndexRecords(files, "NOPE.CDX", records), dos_error::kNone);
  EXPECT_TRUE(records.empty());
  std::vector<FoundRecord> found(2);
  EXPECT_EQ(ReadFoundRecords(files, found), dos_error::kNone);
  EXPECT_TRUE(found.empty());
  EXPECT_TRUE(log.errors.empty());

  // A header read from a packet that is not there is a missing file, and leaves none behind.
  SnippetHeader header;
  // A missing index is an ordinary empty folder, but a missing packet is an error: it is both
  // returned and reported to the sink.
  EXPECT_EQ(ReadHeader(files, "NOPE.YEW", 1, header), dos_error::kFileNotFound);
  EXPECT_EQ(log.errors, std::vector<int>{dos_error::kFileNotFound});

  // Asking about a file must not create it, neither when counting nor when reading records or a
  // header.
  for (const char* name : {"NOPE.IDX", "NOPE.TDX", "NOPE.CDX", "YEW.FND", "NOPE.YEW"})
    EXPECT_FALSE(rig.Exists(name)) << name;
}

TEST(PacketFiles, ReadsEveryIndexAndFoundRecord) {
  Rig rig;
  DosFiles& files = rig.machine().files;
  const std::string first = IndexBytes(' ', "1", "3", "ONE", "Ann");
  const std::string second = IndexBytes(kNew, " 250", " 12", "TWO", "Bob");
  const std::string third = IndexBytes(kSpecial, "900", "1", "THREE", "Cy");
  // A last record cut short still counts when more than half of it is there.
  rig.WriteFile("PROGS.IDX", first + second + third.substr(0, 45));
  std::vector<SnippetIndexRecord> records;
  ASSERT_EQ(ReadIndexRecords(files, "PROGS.IDX", records), dos_error::kNone);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].Encode(), first);
  EXPECT_EQ(records[1].Encode(), second);
  EXPECT_EQ(records[2].subject, "THREE");
  EXPECT_EQ(records[2].author, "");
  EXPECT_EQ(records[1].position, 250);

  std::vector<std::string> raw;
  ASSERT_EQ(ReadRecords(files, "PROGS.IDX", SnippetIndexRecord::kSize, raw), dos_error::kNone);
  ASSERT_EQ(raw.size(), 3u);
  // The raw reader fills the short record with 78 - 45 = 33 blanks, so callers can count on
  // full-size records.
  EXPECT_EQ(raw[2], third.substr(0, 45) + std::string(33, ' '));

  rig.WriteFile("YEW.FND", "PROGS   " + first + "MINE    " + third);
  std::vector<FoundRecord> found;
  ASSERT_EQ(ReadFoundRecords(files, found), dos_error::kNone);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].packet, "PROGS");
  EXPECT_EQ(found[1].packet, "MINE");
  EXPECT_EQ(found[1].record.Encode(), third);
}

TEST(PacketFiles, HeaderIsReadAtItsPosition) {
  Rig rig;
  DosFiles& files = rig.machine().files;
  SnippetHeader one;
  one.author = "Ann";
  one.subject = "ONE";
  one.lineCount = 1;
  SnippetHeader two = one;
  two.subject = "TWO";
  const std::string firstSnippet = one.Encode() + "PRINT" + kPi;
  rig.WriteFile("PROGS.YEW", firstSnippet + two.Encode() + "END" + kPi);

  SnippetHeader header;
  ASSERT_EQ(ReadHeader(files, "PROGS.YEW", 1, header), dos_error::kNone);
  EXPECT_EQ(header.subject, "ONE");
  // Positions count from 1, so the second snippet starts at the size of the first plus one: 165 +
  // 6 = 171 bytes, position 172. The lower-case name must find the same file.
  ASSERT_EQ(ReadHeader(files, "progs.yew", static_cast<int64_t>(firstSnippet.size()) + 1, header),
            dos_error::kNone);
  EXPECT_EQ(header.subject, "TWO");

  // Positions outside the packet, and a header the end of the file cuts short.
  const int64_t length = static_cast<int64_t>(rig.ReadFile("PROGS.YEW").size());
  // The packet is 340 bytes long. Position 330 lies inside it, but just 11 of the 165 header bytes
  // are left from there on.
  for (int64_t position : {int64_t{0}, int64_t{-5}, length + 1, length + 1000, length - 10}) {
    SCOPED_TRACE(position);
    // The header is filled again before each try, so the check below shows that a failed read does
    // not leave the previous snippet's subject standing.
    header = one;
    EXPECT_EQ(ReadHeader(files, "PROGS.YEW", position, header), dos_error::kInputPastEnd);
    EXPECT_NE(header.subject, "ONE");
  }
}

TEST(PacketFiles, SourceLinesSplitAsTheAddDialogReadsThem) {
  struct Case { std::string bytes; std::vector<std::string> lines; };
  // A line end at the very end of the text adds no further empty line, yet an empty text is still
  // one empty line. Tabs and trailing blanks are kept. A Ctrl+Z is dropped when it is all that
  // remains after the last line end; with text behind it, it stays as data.
  const std::vector<Case> cases = {
      {"", {""}},
      {"\r\n", {""}},
      {"A\r\nB\r\nC\r\n", {"A", "B", "C"}},
      {"A\r\nB", {"A", "B"}},
      {"A\r\n\r\nB\r\n", {"A", "", "B"}},
      {"A\nB\n", {"A", "B"}},
      {"A\rB\r", {"A", "B"}},
      {"A\tB \r\n", {"A\tB "}},
      {"A\r\nB\r\n\x1A", {"A", "B"}},
      {"A\r\n\x1A" "junk", {"A", "\x1A" "junk"}},
  };
  for (const Case& c : cases) {
    // The cases differ in control characters, which PrintToString writes as visible escapes.
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(SplitSourceLines(c.bytes), c.lines);
  }
}

TEST(PacketFiles, AppendedSnippetsReadBackByteForByte) {
  Rig rig;
  DosFiles& files = rig.machine().files;
  ErrorLog log(files);
  SnippetHeader header;
  header.author = "Anne Smith";
  header.subject = "BOXES";
  header.origin = "";
  header.date = "03-14-1994 10:20:00";
  header.codeOf = "QB";
  header.lineCount = 77;  // replaced by the count of lines written
  header.extractName = "BOXES.BAS";

  // Counted with their line ends the lines have 5 + 12 + 6 = 23 bytes, the value expected in the
  // byte count field below.
  const std::string source = "CLS\r\nPRINT \"Hi\"\r\n\tEND\r\n";
  rig.WriteFile("BOXES.BAS", source);
  int64_t position = 0;
  ASSERT_EQ(AppendSourceFile(files, "MINE", PacketKind::Custom, header, "BOXES.BAS", false, &position),
            dos_error::kNone);
  EXPECT_EQ(position, 1);

  SnippetHeader expected = header;
  expected.lineCount = 3;
  // The byte count describes the source file with its CR LF pairs, not the text in the packet,
  // where one terminator stands for each pair.
  expected.byteCount = static_cast<int64_t>(source.size());
  const std::string firstSnippet =
      expected.Encode() + "CLS" + kPi + "PRINT \"Hi\"" + kPi + "\tEND" + kPi;
  EXPECT_EQ(rig.ReadFile("MINE.CST"), firstSnippet);
  EXPECT_EQ(rig.ReadFile("MINE.CST").substr(139, 4), "3   ");
  EXPECT_EQ(rig.ReadFile("MINE.CST").substr(144, 9), "23       ");
  const std::string firstRecord = IndexBytes(' ', "1", "3", "BOXES", "Anne Smith");
  EXPECT_EQ(rig.ReadFile("MINE.CDX"), firstRecord);

  // The second goes at the packet's size + 1, marked special; a 227 inside a line ends a line.
  header.subject = "MORE";
  header.byteCount = 9;
  // Three strings become four lines: "A", "B", "C" and an empty one. The line count has to follow
  // the terminators written, or a reader that goes by the count would stop one line early.
  const std::vector<std::string> lines = {"A", std::string("B") + kPi + "C", ""};
  ASSERT_EQ(AppendSnippet(files, "MINE", PacketKind::Custom, header, lines, true, &position),
            dos_error::kNone);
  // The first snippet takes 165 header bytes and 20 of text, so the second starts at position 186.
  const auto second = static_cast<int64_t>(firstSnippet.size()) + 1;
  EXPECT_EQ(position, second);
  expected.subject = "MORE";
  expected.lineCount = 4;
  // AppendSnippet replaces the caller's line count but leaves the byte count of 9 as given;
  // AppendSourceFile filled in both.
  expected.byteCount = 9;
  EXPECT_EQ(rig.ReadFile("MINE.CST"),
            firstSnippet + expected.Encode() + "A" + kPi + "B" + kPi + "C" + kPi + kPi);
  EXPECT_EQ(rig.ReadFile("MINE.CDX"),
            firstRecord + IndexBytes(kSpecial, std::to_string(second), "4", "MORE", "Anne Smith"));

  // And back through the readers.
  std::vector<SnippetIndexRecord> records;
  ASSERT_EQ(ReadIndexRecords(files, IndexFileName("MINE", PacketKind::Custom), records),
            dos_error::kNone);
  ASSERT_EQ(records.size(), 2u);
  SnippetHeader read;
  // The position stored in the index must lead to the right header in the packet, as that number
  // is what links the two files.
  ASSERT_EQ(ReadHeader(files, PacketFileName("MINE", PacketKind::Custom), records[1].position, read),
            dos_error::kNone);
  EXPECT_EQ(read.subject, "MORE");
  EXPECT_EQ(read.lineCount, records[1].lineCount);
  EXPECT_TRUE(log.errors.empty());
}

TEST(PacketFiles, AnEmptySourceFileIsOneEmptyLine) {
  Rig rig;
  DosFiles& files = rig.machine().files;
  rig.WriteFile("EMPTY.BAS", "");
  SnippetHeader header;
  header.subject = "NOTHING";
  ASSERT_EQ(AppendSourceFile(files, "PROGS", PacketKind::Collection, header, "EMPTY.BAS", false),
            dos_error::kNone);
  const std::string packet = rig.ReadFile("PROGS.YEW");
  // The packet is the 165-byte header and a lone terminator. That is why the line count is 1
  // although the byte count is 0.
  ASSERT_EQ(packet.size(), SnippetHeader::kSize + 1);
  EXPECT_EQ(packet.back(), kPi);
  EXPECT_EQ(SnippetHeader::Decode(packet).lineCount, 1);
  EXPECT_EQ(SnippetHeader::Decode(packet).byteCount, 0);
}

TEST(PacketFiles, AFailedAppendWritesNoIndexRecord) {
  Rig rig;
  DosFiles& files = rig.machine().files;
  ErrorLog log(files);
  SnippetHeader header;
  header.subject = "LOST";

  // The source is gone: nothing is written, no packet is made.
  EXPECT_EQ(AppendSourceFile(files, "PROGS", PacketKind::Collection, header, "GONE.BAS", false),
            dos_error::kFileNotFound);
  EXPECT_FALSE(rig.Exists("PROGS.YEW"));
  EXPECT_FALSE(rig.Exists("PROGS.IDX"));

  // The disk fills while the text is written: the index keeps its records.
  const std::string existing = IndexBytes(' ', "1", "1", "OLD", "Ann");
  rig.WriteFile("PROGS.IDX", existing);
  // Just the writes to the packet fail, and 0 lets every other operation through. A write to the
  // index would succeed, so an unchanged index shows that the append stopped before reaching it.
  files.SetFaultInjector([](platform::FileOp op, std::string_view name) {
    return op == platform::FileOp::Write && name == "PROGS.YEW" ? dos_error::kDiskFull : 0;
  });
  EXPECT_EQ(AppendSnippet(files, "PROGS", PacketKind::Collection, header, {"X"}, false),
            dos_error::kDiskFull);
  EXPECT_EQ(rig.ReadFile("PROGS.IDX"), existing);
  EXPECT_EQ(log.errors.back(), dos_error::kDiskFull);
  files.SetFaultInjector(nullptr);

  // More lines than the line count field can hold.
  const std::vector<std::string> tooMany(10000, "X");
  // The packet is read here, after the failed write, so the comparison holds whatever that attempt
  // left behind.
  const std::string packetBefore = rig.ReadFile("PROGS.YEW");
  // The count field has four columns, so 9999 lines are the limit and 10000 are refused before
  // either file is touched.
  EXPECT_EQ(AppendSnippet(files, "PROGS", PacketKind::Collection, header, tooMany, false),
            kSnippetTooLong);
  EXPECT_EQ(rig.ReadFile("PROGS.YEW"), packetBefore);
  EXPECT_EQ(rig.ReadFile("PROGS.IDX"), existing);
}

TEST(PacketFiles, InstallationMarksTheNewRecordsAndShiftsTheirPositions) {
  Rig rig;
  DosFiles& files = rig.machine().files;
  ErrorLog log(files);
  const std::string plain = IndexBytes(' ', "1", "5", "PLAIN", "Ann");
  const std::string earlierNew = IndexBytes(kNew, " 300", "7", "EARLIER", "Bob");
  const std::string special = IndexBytes(kSpecial, "700", "2", "SPECIAL", "Cy");
  rig.WriteFile("PROGS.IDX", plain + earlierNew + special);
  // The packet's 1000 bytes are the amount by which the incoming positions are moved.
  rig.WriteFile("PROGS.YEW", std::string(1000, 'p'));

  const std::string added1 = IndexBytes(' ', "1", "3", "ADDED ONE", "Dee", '\0');
  const std::string added2 = IndexBytes(kSpecial, " 250", "12", "ADDED TWO", "Eve");
  ASSERT_EQ(InstallIndexRecords(files, "PROGS", PacketKind::Collection, added1 + added2),
            dos_error::kNone);

  // The older record loses its mark and nothing else; its position keeps the blank before the
  // number.
  std::string clearedNew = earlierNew;
  clearedNew[0] = ' ';
  // Positions 1 and 250 become 1001 and 1250, both written with a leading blank even where the
  // incoming one had none. The new mark replaces whatever mark a record brought along, the special
  // one included, while line count and postit byte pass through.
  const std::string expected = plain + clearedNew + special +
                               IndexBytes(kNew, " 1001", "3", "ADDED ONE", "Dee", '\0') +
                               IndexBytes(kNew, " 1250", "12", "ADDED TWO", "Eve");
  EXPECT_EQ(rig.ReadFile("PROGS.IDX"), expected);
  EXPECT_TRUE(log.errors.empty());
}

TEST(PacketFiles, InstallationIntoAnEmptyOrMissingIndexWritesTheRecordsUnchanged) {
  Rig rig;
  DosFiles& files = rig.machine().files;
  // The block carries all three marks and plain positions, so a changed mark, a shifted position
  // or a blank put before a number would show.
  const std::string block = IndexBytes(kNew, "1", "3", "ONE", "Ann") +
                            IndexBytes(kSpecial, "200", "9", "TWO", "Bob") +
                            IndexBytes(' ', "500", "1", "THREE", "Cy");
  // A text block already appended to the packet does not move these positions.
  rig.WriteFile("NEW.YEW", std::string(100, 'p'));
  ASSERT_EQ(InstallIndexRecords(files, "NEW", PacketKind::Collection, block), dos_error::kNone);
  EXPECT_EQ(rig.ReadFile("NEW.IDX"), block);

  // An index of zero bytes is treated like a missing one, and the records go in as they are.
  rig.WriteFile("EMPTY.TDX", "");
  ASSERT_EQ(InstallIndexRecords(files, "EMPTY", PacketKind::Tutorial, block), dos_error::kNone);
  EXPECT_EQ(rig.ReadFile("EMPTY.TDX"), block);
  // Installing index records does not create the packet file that belongs to them.
  EXPECT_FALSE(rig.Exists("EMPTY.TUT"));
}

}  // namespace
}  // namespace quill::library

// The record store's element addressing and its refusals, and GetLine over texts laid out so
// that lines start and end on each side of the 250-byte block boundaries.
#include "library/record_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xms.h"
#include "text/glyphs.h"

namespace quill::library {
namespace {

constexpr char kPi = glyph::kTerminator;

std::string Record(char fill, std::size_t size = 78) { return std::string(size, fill); }

TEST(RecordStore, ElementsOfOneSizeComeBackAndDoNotOverlap) {
  platform::Xms xms;
  const int handle = xms.Allocate(kIndexStoreKb);
  RecordStore store(xms);
  for (int i = 1; i <= 1129; ++i)
    store.StorePut(handle, Record(static_cast<char>('A' + i % 26)), 78, i);
  EXPECT_EQ(store.StoreLastError(), xms_error::kNone);
  for (int i : {1, 2, 3, 500, 1128, 1129}) {
    SCOPED_TRACE(i);
    std::string buffer;
    store.StoreGet(handle, buffer, 78, i);
    EXPECT_EQ(buffer, Record(static_cast<char>('A' + i % 26)));
  }
  // Element i of size s starts at byte (i - 1) * s of the block.
  std::string raw(86, '\0');
  ASSERT_TRUE(xms.Load(handle, 78, raw.data(), raw.size()));
  EXPECT_EQ(raw, Record('C') + Record('D', 8));

  // The found list's 86-byte records: 1,024 fit the index store.
  store.StorePut(handle, Record('z', 86), 86, 1024);
  EXPECT_EQ(store.StoreLastError(), xms_error::kNone);
}

// A list longer than the index store: the block grows, keeps what it held, and the free
// figure start-up measured stays as it was, also after the block is freed.
TEST(RecordStore, MakeRoomGrowsABlockAndKeepsItsElements) {
  platform::Xms xms;
  const int freeBefore = xms.LargestFreeKb();
  const int handle = xms.Allocate(kIndexStoreKb);
  RecordStore store(xms);
  store.StorePut(handle, Record('a'), 78, 1129);
  store.StorePut(handle, Record('b'), 78, 5000);
  EXPECT_EQ(store.StoreLastError(), xms_error::kInvalidDestinationOffset);

  store.MakeRoom(handle, 5000 * 78);
  EXPECT_EQ(xms.LargestFreeKb(), freeBefore - kIndexStoreKb);
  store.StorePut(handle, Record('b'), 78, 5000);
  EXPECT_EQ(store.StoreLastError(), xms_error::kNone);
  std::string buffer;
  store.StoreGet(handle, buffer, 78, 1129);
  EXPECT_EQ(buffer, Record('a'));
  store.StoreGet(handle, buffer, 78, 5000);
  EXPECT_EQ(buffer, Record('b'));
  store.MakeRoom(handle, 78);  // never shrinks
  EXPECT_EQ(xms.BlockBytes(handle), 5000u * 78);

  EXPECT_TRUE(xms.Free(handle));
  EXPECT_EQ(xms.LargestFreeKb(), freeBefore);
}

TEST(RecordStore, OddSizesActAsTheEvenSizeBelow) {
  platform::Xms xms;
  const int handle = xms.Allocate(4);
  RecordStore store(xms);
  store.StorePut(handle, Record('a', 79), 79, 1);
  store.StorePut(handle, Record('b', 79), 79, 2);
  std::string buffer = Record('-', 79);
  store.StoreGet(handle, buffer, 79, 1);
  EXPECT_EQ(buffer, Record('a') + "-");  // 78 bytes moved, the 79th left alone
  store.StoreGet(handle, buffer, 78, 2);
  EXPECT_EQ(buffer, Record('b') + "-");
}

TEST(RecordStore, RejectedCallsMoveNothing) {
  platform::Xms xms;
  const int handle = xms.Allocate(1);  // 1,024 bytes: 13 elements of 78
  RecordStore store(xms);
  store.StorePut(handle, Record('k'), 78, 13);
  ASSERT_EQ(store.StoreLastError(), xms_error::kNone);

  struct Case { int size; int element; int error; };
  const Case cases[] = {
      {78, 0, xms_error::kInvalidLength},
      {78, -1, xms_error::kInvalidLength},
      {1, 1, xms_error::kInvalidLength},
      {0, 1, xms_error::kInvalidLength},
      {78, 14, xms_error::kInvalidLength},          // starts inside, runs past the end
      {78, 15, xms_error::kInvalidDestinationOffset},  // starts past the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " element " << c.element);
    store.StorePut(handle, Record('x'), c.size, c.element);
    EXPECT_EQ(store.StoreLastError(), c.error);
    std::string buffer = "untouched";
    store.StoreGet(handle, buffer, c.size, c.element);
    EXPECT_NE(store.StoreLastError(), xms_error::kNone);
    EXPECT_EQ(buffer, "untouched");
  }
  std::string whole(1024, '\0');
  ASSERT_TRUE(xms.Load(handle, 0, whole.data(), whole.size()));
  EXPECT_EQ(whole, std::string(12 * 78, '\0') + Record('k') + std::string(10, '\0'));

  std::string buffer = "untouched";
  store.StoreGet(0, buffer, 78, 1);  // no such block
  EXPECT_EQ(store.StoreLastError(), xms_error::kInvalidSourceHandle);
  EXPECT_EQ(buffer, "untouched");
}

// A text in the text store with its table of line starts, loaded block by block.
struct LoadedText {
  explicit LoadedText(const std::vector<std::string>& lines, int kb = 64)
      : handle(xms.Allocate(kb)), store(xms), table(kLineStartTableEntries, 0) {
    std::string text;
    for (const std::string& line : lines) text += line + kPi;
    int found = 0;
    for (std::size_t b = 0; b * kTextBlockSize < text.size(); ++b)
      AddTextBlock(store, handle, std::string_view(text).substr(b * kTextBlockSize, kTextBlockSize),
                   static_cast<int>(b) + 1, table, found);
    EXPECT_EQ(static_cast<std::size_t>(found), lines.size());
    // Entry k + 1 is one past line k's terminator.
    std::size_t next = 1;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      EXPECT_EQ(static_cast<std::size_t>(table[k + 1]), next) << "entry " << k + 1;
      next += lines[k].size() + 1;
    }
  }
  std::string Line(int n) { return GetLine(store, handle, table, n, textBlock); }

  platform::Xms xms;
  int handle;
  RecordStore store;
  LineStartTable table;
  std::string textBlock;
};

// Bytes that tell every position apart, so a piece from the wrong place shows.
std::string Distinct(std::size_t length, int seed) {
  std::string s;
  for (std::size_t i = 0; i < length; ++i)
    s += static_cast<char>('!' + (static_cast<int>(i) * 7 + seed) % 90);
  return s;
}

TEST(GetLine, LinesComeBackWholeWhereverTheyStartAndEnd) {
  const std::size_t lengths[] = {0, 1, 2, 249, 250, 251, 499, 500, 501, 1200};
  // The first byte of the line tried: the text's first byte, the last byte of a block, the
  // first byte of the next block, and places in between.
  const std::size_t starts[] = {1, 2, 125, 249, 250, 251, 252, 500, 501, 751};
  for (std::size_t start : starts) {
    for (std::size_t length : lengths) {
      SCOPED_TRACE(testing::Message() << "line of " << length << " bytes from byte " << start);
      std::vector<std::string> lines;
      if (start > 1) lines.push_back(Distinct(start - 2, 1));  // ends the byte before `start`
      const std::size_t tried = lines.size() + 1;
      lines.push_back(Distinct(length, 2));
      lines.push_back(Distinct(3, 3));
      LoadedText loaded(lines);
      ASSERT_EQ(static_cast<std::size_t>(loaded.table[tried]), start);
      for (std::size_t n = 1; n <= lines.size(); ++n)
        EXPECT_EQ(loaded.Line(static_cast<int>(n)), lines[n - 1]) << "line " << n;
    }
  }
}

TEST(GetLine, EmptyLinesAndLinesEndingOnABlockBoundary) {
  // Line 2 ends with its terminator as byte 250; line 3 starts at byte 251; 4 and 5 are empty.
  const std::vector<std::string> lines = {Distinct(99, 1), Distinct(149, 2), Distinct(10, 3), "",
                                          "", "x"};
  LoadedText loaded(lines);
  ASSERT_EQ(loaded.table[3], 251);
  for (std::size_t n = 1; n <= lines.size(); ++n)
    EXPECT_EQ(loaded.Line(static_cast<int>(n)), lines[n - 1]) << "line " << n;
  // Outside the table there is no line.
  EXPECT_EQ(loaded.Line(0), "");
  EXPECT_EQ(loaded.Line(static_cast<int>(loaded.table.size())), "");
}

TEST(GetLine, TextsOfMoreThan4999LinesAreHeld) {
  std::vector<std::string> lines;
  for (int k = 1; k <= 6000; ++k) lines.push_back("LINE " + std::to_string(k));
  LoadedText loaded(lines);
  ASSERT_GT(loaded.table.size(), kLineStartTableEntries);
  for (int n : {1, 4999, 5000, 5001, 6000})
    EXPECT_EQ(loaded.Line(n), "LINE " + std::to_string(n)) << n;
}

TEST(GetLine, UsesTheProgramsTextStoreAndTransferBlock) {
  platform::Xms xms;
  RecordStore store(xms);
  ProgramState state;
  state.xmsTextHandle = xms.Allocate(1);
  const std::string text = std::string("FIRST") + kPi + "SECOND" + kPi;
  store.StorePut(state.xmsTextHandle, text, kTextBlockSize, 1);
  const LineStartTable table = {0, 1, 7, 14};
  EXPECT_EQ(GetLine(store, state, table, 2), "SECOND");
  EXPECT_EQ(state.textBlock.substr(0, text.size()), text);
}

}  // namespace
}  // namespace quill::library

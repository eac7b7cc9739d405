/*
 * Moves fixed-size elements between strings and extended memory, and finds the lines of a text
 * kept there. Puts and gets first pass one check that turns handle, size and element into a byte
 * range or an error code, which stays behind as the store's last error. Loading a text puts its
 * blocks one by one and notes line starts in a table; fetching a line reads that table and gathers
 * the bytes block by block. Blocks must therefore be loaded in order, from block 1, before a line
 * is asked for.
 */
#include "library/record_store.h"

#include <algorithm>
#include <cstring>

#include "text/glyphs.h"

namespace quill::library {

int RecordStore::Locate(int handle, int size, int element, bool put, std::size_t& offset,
                        std::size_t& length) {
  if (element < 1 || size < 2) return xms_error::kInvalidLength;
  const std::size_t blockBytes = xms_.BlockBytes(handle);
  if (blockBytes == 0)
    return put ? xms_error::kInvalidDestinationHandle : xms_error::kInvalidSourceHandle;
  length = static_cast<std::size_t>(size) & ~static_cast<std::size_t>(1);
  offset = (static_cast<std::size_t>(element) - 1) * length;
  // Testing the offset first keeps the unsigned subtraction below from wrapping. In a block of 600
  // bytes, element 3 of size 250 starts at 500 and passes here, but only 100 bytes are left, so
  // the length test rejects it.
  if (offset >= blockBytes)
    return put ? xms_error::kInvalidDestinationOffset : xms_error::kInvalidSourceOffset;
  if (length > blockBytes - offset) return xms_error::kInvalidLength;
  return xms_error::kNone;
}

void RecordStore::StorePut(int handle, std::string_view buffer, int size, int element) {
  std::size_t offset = 0;
  std::size_t length = 0;
  lastError_ = Locate(handle, size, element, true, offset, length);
  if (lastError_ != xms_error::kNone) return;
  std::string bytes(buffer.substr(0, length));
  bytes.resize(length, ' ');
  if (!xms_.Store(handle, offset, bytes.data(), length))
    lastError_ = xms_error::kInvalidDestinationHandle;
}

void RecordStore::MakeRoom(int handle, std::size_t bytes) {
  if (xms_.BlockBytes(handle) < bytes) xms_.Grow(handle, bytes);
}

void RecordStore::StoreGet(int handle, std::string& buffer, int size, int element) {
  std::size_t offset = 0;
  std::size_t length = 0;
  lastError_ = Locate(handle, size, element, false, offset, length);
  if (lastError_ != xms_error::kNone) return;
  // Loading into a separate string leaves the caller's buffer untouched when the load fails.
  std::string bytes(length, '\0');
  if (!xms_.Load(handle, offset, bytes.data(), length)) {
    lastError_ = xms_error::kInvalidSourceHandle;
    return;
  }
  if (buffer.size() < length) buffer.resize(length, ' ');
  std::memcpy(buffer.data(), bytes.data(), length);
}

void AddTextBlock(RecordStore& store, int textHandle, std::string_view block, int blockNumber,
                  LineStartTable& table, int& linesFound) {
  if (blockNumber < 1) return;
  block = block.substr(0, kTextBlockSize);
  // A text larger than the store start-up reserved: the store grows as far as the text goes.
  store.MakeRoom(textHandle, static_cast<std::size_t>(blockNumber) * kTextBlockSize);
  store.StorePut(textHandle, block, kTextBlockSize, blockNumber);
  if (blockNumber == 1) {
    linesFound = 0;
    if (table.size() < 2) table.resize(2);
    table[1] = 1;
  }
  // A terminator at index 9 of block 2 is byte 260 counted from 1, so the next line's entry is 250
  // + 9 + 2 = 261.
  const int64_t blockStart = int64_t{blockNumber - 1} * kTextBlockSize;  // from 0
  for (std::size_t at = block.find(glyph::kTerminator); at != std::string_view::npos;
       at = block.find(glyph::kTerminator, at + 1)) {
    ++linesFound;
    const auto entry = static_cast<std::size_t>(linesFound) + 1;
    // Entries added beyond the one needed are 0, which GetLine takes as no line.
    if (table.size() <= entry) table.resize(std::max(entry + 1, table.size() * 2));
    // One past the terminator, counted from 1.
    table[entry] = static_cast<int32_t>(blockStart + static_cast<int64_t>(at) + 2);
  }
}

std::string GetLine(RecordStore& store, int textHandle, const LineStartTable& table, int n,
                    std::string& textBlock) {
  if (n < 1 || static_cast<std::size_t>(n) + 1 >= table.size()) return {};
  const int64_t first = table[static_cast<std::size_t>(n)];     // first byte of line n
  const int64_t next = table[static_cast<std::size_t>(n) + 1];  // first byte of line n + 1
  // An empty line has the next start just 1 further on, and an unfilled entry is 0; both give an
  // empty string.
  if (first < 1 || next - first < 2) return {};

  // The line's bytes are `first` to `next` - 2; `next` - 1 is its terminator.
  std::string line;
  int64_t at = first - 1;  // from 0
  int64_t remaining = next - first - 1;
  line.reserve(static_cast<std::size_t>(remaining));
  // A line from byte 249 with the next one at 261 has 11 bytes: 2 from the end of block 1, then 9
  // from the start of block 2.
  while (remaining > 0) {
    const auto block = static_cast<int>(at / kTextBlockSize) + 1;
    const auto inBlock = static_cast<std::size_t>(at % kTextBlockSize);
    store.StoreGet(textHandle, textBlock, kTextBlockSize, block);
    if (store.StoreLastError() != xms_error::kNone) break;  // past the end of the store
    const auto take = std::min<int64_t>(remaining, kTextBlockSize - static_cast<int64_t>(inBlock));
    line.append(textBlock, inBlock, static_cast<std::size_t>(take));
    at += take;
    remaining -= take;
  }
  return line;
}

std::string GetLine(RecordStore& store, ProgramState& state, const LineStartTable& table, int n) {
  return GetLine(store, state.xmsTextHandle, table, n, state.textBlock);
}

}  // namespace quill::library

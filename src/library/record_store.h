// The record store: numbered fixed-size elements in the two blocks of extended memory that
// start-up reserves, the index store (the records of the open list) and the text store (the
// open snippet's or article's text in 250-byte blocks); and the access to line n of that text
// through the table of line starts.
//
// Element i (from 1) of size s occupies bytes (i - 1) * s to i * s - 1 of its block. Sizes are
// even: an odd size s behaves as s - 1. Nothing is cleared; an element holds what was last put.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xms.h"
#include "state/program_state.h"

namespace quill::library {

inline constexpr int kTextBlockSize = 250;
inline constexpr int kIndexStoreKb = 86;

// The driver's error codes the store leaves behind.
namespace xms_error {
inline constexpr int kNone = 0;
inline constexpr int kInvalidSourceHandle = 0xA3;
inline constexpr int kInvalidSourceOffset = 0xA4;
inline constexpr int kInvalidDestinationHandle = 0xA5;
inline constexpr int kInvalidDestinationOffset = 0xA6;
inline constexpr int kInvalidLength = 0xA7;
}  // namespace xms_error

class RecordStore {
 public:
  explicit RecordStore(platform::Xms& xms) : xms_(xms) {}

  // Copies `size` bytes (rounded down to even) of `buffer` into element `element`; a buffer
  // shorter than that is taken as padded with blanks. Element 0 (or below) and a size below 2
  // move nothing; so does a put beyond the end of the block.
  void StorePut(int handle, std::string_view buffer, int size, int element);
  // Copies element `element` into the first bytes of `buffer` (grown to the size if shorter).
  // A rejected or out-of-range get leaves the buffer as it was.
  void StoreGet(int handle, std::string& buffer, int size, int element);
  // Grows a block to at least `bytes` (a list longer than the index store holds, a text
  // larger than the text store); the free figure start-up showed is not touched.
  void MakeRoom(int handle, std::size_t bytes);
  // The driver's code of the last operation, 0 for success.
  int StoreLastError() const { return lastError_; }

 private:
  // The byte offset of the element, or the error that rejects the call.
  int Locate(int handle, int size, int element, bool put, std::size_t& offset, std::size_t& length);

  platform::Xms& xms_;
  int lastError_ = xms_error::kNone;
};

// Entry k is the offset, from 1 at the first text byte, of the first byte of line k: entry 1 is
// 1 and entry k + 1 is one past line k's terminator. With L lines loaded entries 1 to L + 1 are
// filled; entry 0 is unused. The loader grows it as far as the text goes.
using LineStartTable = std::vector<int32_t>;

// The entries the table has at the least (0 to 5,000).
inline constexpr std::size_t kLineStartTableEntries = 5001;

// One 250-byte block of a text being loaded (block 1 first): puts it as element `blockNumber`
// of the text store (grown when the text reaches past it) and enters into the table, grown as far
// as needed, the start of the line after every terminator in it. `linesFound` counts the
// terminators seen so far; block 1 sets entry 1 and starts the count at 0.
void AddTextBlock(RecordStore& store, int textHandle, std::string_view block, int blockNumber,
                  LineStartTable& table, int& linesFound);

// Line n (1 to the loaded line count) of the text in the text store, without its terminator,
// however many blocks it reaches across. Blocks are fetched through `textBlock`. An n outside
// the table gives "".
std::string GetLine(RecordStore& store, int textHandle, const LineStartTable& table, int n,
                    std::string& textBlock);
// The same on the program's text store and transfer block.
std::string GetLine(RecordStore& store, ProgramState& state, const LineStartTable& table, int n);

}  // namespace quill::library

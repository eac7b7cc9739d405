// Extended memory behind the XMS calls the program makes: presence, the largest free block in
// KB, allocate, free and move. Here it is ordinary memory; the figures can be set, so that a
// machine with too little extended memory can be tried.
//
// A block is reserved, not filled: memory is taken as bytes are stored into it, so a block of
// 16 MB that holds a short list costs what the list costs. Bytes never stored read as zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace quill::platform {

class Xms {
 public:
  static constexpr int kDefaultFreeKb = 16 * 1024;

  void SetInstalled(bool installed) { installed_ = installed; }
  void SetFreeKb(int kb) { freeKb_ = kb; }

  bool Installed() const { return installed_; }
  // Function 08h: the largest free block in KB (0 when no driver is installed).
  int LargestFreeKb() const { return installed_ ? freeKb_ : 0; }

  // Function 09h: a block of `kb` KB; its handle, or 0 when there is not enough free memory.
  int Allocate(int kb);
  // Function 0Ah.
  bool Free(int handle);
  // Function 0Bh, in both directions; false when the handle or the range is not valid.
  bool Store(int handle, std::size_t offset, const void* data, std::size_t size);
  bool Load(int handle, std::size_t offset, void* data, std::size_t size) const;
  std::size_t BlockBytes(int handle) const;

  // Makes a block at least `bytes` long, for a list or a text larger than the block start-up
  // reserved. The room comes from the machine's own memory: the free figure does not change.
  // False for an unknown handle.
  bool Grow(int handle, std::size_t bytes);
  // The bytes the blocks hold in memory now (for tests and benchmarks).
  std::size_t ResidentBytes() const;

 private:
  struct Block {
    int kb = 0;                 // what it took of the free memory
    std::size_t bytes = 0;      // the block's size as the program sees it
    std::vector<uint8_t> data;  // what has been stored: the first data.size() bytes
  };

  bool installed_ = true;
  int freeKb_ = kDefaultFreeKb;
  int nextHandle_ = 1;
  std::map<int, Block> blocks_;
};

}  // namespace quill::platform

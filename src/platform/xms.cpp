/*
 * Keeps each block in a map under its handle, with its nominal size held apart from the bytes
 * really stored. Store lengthens the stored part as needed, and Load supplies zeros past its end.
 * Handles count up from 1 and are not reused after Free, so 0 can mean failure.
 */
#include "platform/xms.h"

#include <algorithm>
#include <cstring>

namespace quill::platform {

int Xms::Allocate(int kb) {
  if (!installed_ || kb < 0 || kb > freeKb_) return 0;
  const int handle = nextHandle_++;
  blocks_[handle] = Block{kb, static_cast<std::size_t>(kb) * 1024, {}};
  freeKb_ -= kb;
  return handle;
}

bool Xms::Free(int handle) {
  auto it = blocks_.find(handle);
  if (it == blocks_.end()) return false;
  // Gives back what Allocate took, not the current size, so room added by Grow never inflates the
  // free figure.
  freeKb_ += it->second.kb;
  blocks_.erase(it);
  return true;
}

bool Xms::Store(int handle, std::size_t offset, const void* data, std::size_t size) {
  auto it = blocks_.find(handle);
  // Compared by subtraction, since offset + size could wrap round and pass.
  if (it == blocks_.end() || offset > it->second.bytes || size > it->second.bytes - offset)
    return false;
  if (size == 0) return true;
  std::vector<uint8_t>& stored = it->second.data;
  if (offset + size > stored.size()) {
    // Room in doubling steps, so that a text stored block by block is not copied each time.
    if (stored.capacity() < offset + size) {
      stored.reserve(std::min(it->second.bytes, std::max(offset + size, stored.capacity() * 2)));
    }
    // Fills any gap with zeros: 50 bytes stored at 300 after only 100 make 350, with 100 to 299
    // zero.
    stored.resize(offset + size);
  }
  std::memcpy(stored.data() + offset, data, size);
  return true;
}

bool Xms::Load(int handle, std::size_t offset, void* data, std::size_t size) const {
  auto it = blocks_.find(handle);
  if (it == blocks_.end() || offset > it->second.bytes || size > it->second.bytes - offset)
    return false;
  const std::vector<uint8_t>& stored = it->second.data;
  // With 100 bytes stored, loading 50 from offset 80 copies 20 and zeroes 30.
  const std::size_t present = offset < stored.size() ? std::min(size, stored.size() - offset) : 0;
  if (present > 0) std::memcpy(data, stored.data() + offset, present);
  if (present < size) std::memset(static_cast<uint8_t*>(data) + present, 0, size - present);
  return true;
}

std::size_t Xms::BlockBytes(int handle) const {
  auto it = blocks_.find(handle);
  return it == blocks_.end() ? 0 : it->second.bytes;
}

bool Xms::Grow(int handle, std::size_t bytes) {
  auto it = blocks_.find(handle);
  if (it == blocks_.end()) return false;
  it->second.bytes = std::max(it->second.bytes, bytes);
  return true;
}

std::size_t Xms::ResidentBytes() const {
  std::size_t total = 0;
  for (const auto& [handle, block] : blocks_) total += block.data.capacity();
  return total;
}

}  // namespace quill::platform

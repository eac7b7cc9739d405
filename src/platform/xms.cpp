#include "platform/xms.h"

#include <cstring>

namespace quill::platform {

int Xms::Allocate(int kb) {
  if (!installed_ || kb < 0 || kb > freeKb_) return 0;
  const int handle = nextHandle_++;
  blocks_[handle] = Block{kb, std::vector<uint8_t>(static_cast<std::size_t>(kb) * 1024, 0)};
  freeKb_ -= kb;
  return handle;
}

bool Xms::Free(int handle) {
  auto it = blocks_.find(handle);
  if (it == blocks_.end()) return false;
  freeKb_ += it->second.kb;
  blocks_.erase(it);
  return true;
}

bool Xms::Store(int handle, std::size_t offset, const void* data, std::size_t size) {
  auto it = blocks_.find(handle);
  if (it == blocks_.end()) return false;
  std::vector<uint8_t>& bytes = it->second.data;
  if (offset > bytes.size() || size > bytes.size() - offset) return false;
  if (size > 0) std::memcpy(bytes.data() + offset, data, size);
  return true;
}

bool Xms::Load(int handle, std::size_t offset, void* data, std::size_t size) const {
  auto it = blocks_.find(handle);
  if (it == blocks_.end()) return false;
  const std::vector<uint8_t>& bytes = it->second.data;
  if (offset > bytes.size() || size > bytes.size() - offset) return false;
  if (size > 0) std::memcpy(data, bytes.data() + offset, size);
  return true;
}

std::size_t Xms::BlockBytes(int handle) const {
  auto it = blocks_.find(handle);
  return it == blocks_.end() ? 0 : it->second.data.size();
}

bool Xms::Grow(int handle, std::size_t bytes) {
  auto it = blocks_.find(handle);
  if (it == blocks_.end()) return false;
  if (it->second.data.size() < bytes) it->second.data.resize(bytes, 0);
  return true;
}

}  // namespace quill::platform

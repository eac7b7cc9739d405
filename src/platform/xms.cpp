#include "platform/xms.h"

#include <cstring>

namespace quill::platform {

int Xms::Allocate(int kb) {
  if (!installed_ || kb < 0 || kb > freeKb_) return 0;
  const int handle = nextHandle_++;
  blocks_[handle].assign(static_cast<std::size_t>(kb) * 1024, 0);
  freeKb_ -= kb;
  return handle;
}

bool Xms::Free(int handle) {
  auto it = blocks_.find(handle);
  if (it == blocks_.end()) return false;
  freeKb_ += static_cast<int>(it->second.size() / 1024);
  blocks_.erase(it);
  return true;
}

bool Xms::Store(int handle, std::size_t offset, const void* data, std::size_t size) {
  auto it = blocks_.find(handle);
  if (it == blocks_.end() || offset > it->second.size() || size > it->second.size() - offset)
    return false;
  if (size > 0) std::memcpy(it->second.data() + offset, data, size);
  return true;
}

bool Xms::Load(int handle, std::size_t offset, void* data, std::size_t size) const {
  auto it = blocks_.find(handle);
  if (it == blocks_.end() || offset > it->second.size() || size > it->second.size() - offset)
    return false;
  if (size > 0) std::memcpy(data, it->second.data() + offset, size);
  return true;
}

std::size_t Xms::BlockBytes(int handle) const {
  auto it = blocks_.find(handle);
  return it == blocks_.end() ? 0 : it->second.size();
}

}  // namespace quill::platform

/*
 * Queues keys in arrival order; each program-side poll first pumps the host's input in, and one
 * that finds nothing reports it.
 */
#include "platform/keyboard.h"

namespace quill::platform {

bool Keyboard::Push(KeyStroke key) {
  if (queue_.size() >= kCapacity) return false;
  queue_.push_back(key);
  return true;
}

std::optional<KeyStroke> Keyboard::Read() {
  site_.Pump();
  if (queue_.empty()) {
    site_.NothingNew(PollKind::Keyboard);
    return std::nullopt;
  }
  KeyStroke key = queue_.front();
  queue_.pop_front();
  site_.SomethingNew();
  return key;
}

// A waiting key stays queued; only Read reports it as news.
bool Keyboard::KeyWaiting() {
  site_.Pump();
  if (queue_.empty()) {
    site_.NothingNew(PollKind::Keyboard);
    return false;
  }
  return true;
}

}  // namespace quill::platform

/*
 * Opens shared libraries on demand, looks up their functions and keeps one message for the whole
 * process about the latest library found missing or too old. Load must succeed before Function can
 * find anything.
 */
#include "platform/optional_library.h"

#include <dlfcn.h>

#include <utility>

namespace quill::platform {

namespace {

std::mutex missingMutex;
std::string missingMessage;

}  // namespace

bool OptionalLibrary::Load() {
  // A failure is final too: call_once does not run this again, so later calls give the same
  // answer.
  std::call_once(opened_, [this] {
    handle_ = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    if (handle_ != nullptr) return;
    // dlerror may return null, which a std::string must not be built from.
    const char *reason = ::dlerror();
    reason_ = reason != nullptr ? reason : "it could not be opened";
    NoteMissingLibrary(MissingText());
  });
  return handle_ != nullptr;
}

void *OptionalLibrary::Function(const char *name) const {
  return handle_ != nullptr ? ::dlsym(handle_, name) : nullptr;
}

bool OptionalLibrary::Complete(bool bound) const {
  if (!bound) {
    NoteMissingLibrary(std::string(feature_) + " needs a newer " + soname_ + " (Debian package " +
                       package_ + ")");
  }
  return bound;
}

std::string OptionalLibrary::MissingText() const {
  return std::string(feature_) + " needs " + soname_ + " (Debian package " + package_ +
         "), which is not installed: " + reason_;
}

std::string TakeMissingLibraryMessage() {
  std::lock_guard lock(missingMutex);
  return std::exchange(missingMessage, std::string());
}

void NoteMissingLibrary(const std::string &message) {
  std::lock_guard lock(missingMutex);
  // A newer message replaces one not yet taken.
  missingMessage = message;
}

}  // namespace quill::platform

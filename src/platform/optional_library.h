// A shared library the program does without until the user asks for what it
// gives (printing, music): opened the first time it is needed, never at start,
// so that a start that neither prints nor plays loads none of it nor what it
// brings along.
#pragma once

#include <mutex>
#include <string>

namespace quill::platform {

class OptionalLibrary {
 public:
  // `soname` is the library's file name as the loader finds it, `package` the
  // Debian package that installs it and `feature` what it is for ("printing"),
  // for the message when it is missing.
  OptionalLibrary(const char *soname, const char *package, const char *feature)
      : soname_(soname), package_(package), feature_(feature) {}
  OptionalLibrary(const OptionalLibrary &) = delete;
  OptionalLibrary &operator=(const OptionalLibrary &) = delete;

  // Opens the library the first time (from any thread); true when it is there.
  // The handle stays open to the end of the run.
  bool Load();

  // The address of the library's function `name` (Load must have succeeded), or
  // nullptr.
  void *Function(const char *name) const;

  // Points `slot` at the function `name`; false when the library has none of
  // that name.
  template <typename F>
  bool Bind(const char *name, F *&slot) const {
    slot = reinterpret_cast<F *>(Function(name));
    return slot != nullptr;
  }

  // `bound` as given, noting the library as too old when false (a function is
  // missing).
  bool Complete(bool bound) const;

  // "printing needs libcups.so.2 (Debian package libcups2): ..." for a library
  // that could not be opened, and the loader's reason.
  std::string MissingText() const;

 private:
  const char *soname_;
  const char *package_;
  const char *feature_;
  std::once_flag opened_;
  void *handle_ = nullptr;
  std::string reason_;
};

// The functions of `library` in a `Functions`, bound by `bind(library,
// functions)` (true when every one is there) the first time; nullptr, from then
// on, when the library is missing or lacks one of them. One `Functions` type
// per library.
template <typename Functions, typename Binder>
const Functions *LoadedFunctions(OptionalLibrary &library, Binder bind) {
  static Functions functions;
  static const bool loaded = library.Load() && library.Complete(bind(library, functions));
  return loaded ? &functions : nullptr;
}

// The message of the last optional library found missing, or "" (the message is
// taken: a second call gives "" until another library is found missing).
std::string TakeMissingLibraryMessage();
// Kept for TakeMissingLibraryMessage.
void NoteMissingLibrary(const std::string &message);

}  // namespace quill::platform

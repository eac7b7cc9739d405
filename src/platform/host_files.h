// Files named by their Unix paths, for what lives outside the library's DOS names: the
// per-user settings of an installed program, the files the shell commands export, and the
// private directory a shell search keeps its found list in. Errors are errno values (0 for
// success); DosErrorOfErrno gives the number the error trap knows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill::platform {

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config (the home directory from $HOME,
// else from the user database). "" when neither is known.
std::string UserConfigDirectory();

// Whether the program can put a changed copy of `path` in its place: the file is writable by
// this user (and its owner's write bit is set) and its directory lets this user create and
// rename files.
bool CanReplaceFile(const std::string& path);

bool IsDirectory(const std::string& path);
bool PathExists(const std::string& path);

// The whole file. ENOENT for a missing one.
[[nodiscard]] int ReadHostFile(const std::string& path, std::string& bytes);

// Writes `bytes` to a new file beside `path` and renames it over `path`, so a reader sees the
// old file or the new one, never a part; the directories above are made (mode 0700) when
// missing. The file gets `mode`.
[[nodiscard]] int WriteHostFileAtomically(const std::string& path, std::string_view bytes,
                                          unsigned mode = 0600);

// Creates `path` with `bytes`; EEXIST when a file of that name is there (nothing is changed).
// With `replace` an existing file is replaced atomically instead.
[[nodiscard]] int WriteNewHostFile(const std::string& path, std::string_view bytes, bool replace);

// A new empty directory of this user only, under $TMPDIR (or /tmp); "" on failure.
std::string MakePrivateDirectory();
// Removes a directory made by MakePrivateDirectory with the plain files in it.
void RemovePrivateDirectory(const std::string& path);

// The text of an errno value ("Permission denied").
std::string ErrnoText(int error);

// The names in a directory ("." and ".." left out), in no order: 0, or the errno.
[[nodiscard]] int ListHostDirectory(const std::string& path, std::vector<std::string>& names);
// The BASIC error number of an errno value: 70 no permission, 61 disk full, 76 no such
// directory, 53 no such file, else 75.
int DosErrorOfErrno(int error);

}  // namespace quill::platform

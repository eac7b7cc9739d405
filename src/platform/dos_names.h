// The rules of DOS file names, on the names alone: which names are valid 8.3 names, how
// letters compare, how a name splits into its drive and its components, and how a search
// pattern matches. Nothing here asks the disk; the file layer (dosfiles.h) applies these
// rules to the directories of the host, and the tools that build the sample library check
// their names with them.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quill::platform::dos_names {

// `\` and `/` both separate the components of a name.
inline constexpr std::string_view kSeparators = "\\/";
bool IsSeparator(char c);
bool IsWildcard(char c);  // `*` or `?`
bool HasWildcard(std::string_view name);
// Characters that no name on any drive may hold, existing Unix names included: the control
// characters and `"` `:` `<` `>` `|`.
bool IsForbidden(char c);

// Letter case as DOS folds it (text::UpperCase): only the ASCII letters change.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// A valid DOS 8.3 file name (without a path): a base name of 1 to 8 characters and, after one
// dot, an extension of 1 to 3; letters of either case, digits, the bytes of 128 and up and
// !#$%&'()-@^_`{}~ only.
bool IsValidShortName(std::string_view name);
// A valid 8.3 name without an extension (1 to 8 characters, no dot).
bool IsValidBaseName(std::string_view name);

// What is wrong with a name, in the order the file layer finds it.
enum class NameFault {
  None,
  Blank,         // nothing but blanks
  BadDrive,      // "X:" with X not a letter
  BadCharacter,  // a forbidden character, or a wildcard where no pattern may stand
};

// A name taken apart: "C:\BASICS\PROGS.YEW" is drive 'C', absolute, {"BASICS", "PROGS.YEW"}.
struct DosPath {
  char drive = 0;             // the drive letter given, in upper case; 0 when none is
  bool absolute = false;      // starts at the drive's root
  bool unixAbsolute = false;  // no drive and a leading '/': a Unix path from the host's root
  std::vector<std::string> components;
  NameFault fault = NameFault::None;
};
// Blanks around the name are ignored. `wildcardLeaf` lets the last component be a search
// pattern; wildcards anywhere else are a bad character. After a Blank or BadDrive fault the
// other fields are not filled in.
DosPath ParseDosPath(std::string_view name, bool wildcardLeaf);

// The 11 characters of a name or pattern as a directory entry holds them: the base name in
// upper case padded with blanks to 8, the extension to 3; a `*` fills the rest of its part
// with `?`. "progs.y*" gives "PROGS   Y??".
std::string EntryForm(std::string_view name);
using EntryFormBytes = std::array<char, 11>;
EntryFormBytes EntryFormOf(std::string_view name);  // the same, without an allocation
// Whether a search pattern ("*.YEW", "PROG?.*") matches a name, as find-first compares them:
// on the entry forms, `?` matching any character, blanks included.
bool MatchesPattern(std::string_view pattern, std::string_view name);
// The same with the pattern's entry form computed once, for a whole directory.
bool MatchesForm(const EntryFormBytes& pattern, std::string_view name);

}  // namespace quill::platform::dos_names

/*
 * Checks, splits and compares file names purely as text, keeping no state between calls. The
 * validity tests share one check of a name's part, applied on either side of the first dot.
 * ParseDosPath trims the name, takes off the drive, notes where the path starts, splits it and
 * then looks for bad characters. Matching turns both pattern and name into fixed 11-character
 * forms and compares them position by position; that conversion cuts long parts and does not
 * validate.
 */
#include "platform/dos_names.h"

#include <algorithm>

#include "text/text.h"

namespace quill::platform::dos_names {

namespace {

// Characters of a DOS 8.3 name besides letters, digits and the bytes of 128 and up.
bool IsShortNamePunctuation(char c) {
  static constexpr std::string_view kAllowed = "!#$%&'()-@^_`{}~";
  return kAllowed.find(c) != std::string_view::npos;
}

bool IsShortNameCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 128) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return IsShortNamePunctuation(c);
}

bool IsShortNamePart(std::string_view part, std::size_t maxLength) {
  return !part.empty() && part.size() <= maxLength &&
         std::all_of(part.begin(), part.end(), IsShortNameCharacter);
}

}  // namespace

bool IsSeparator(char c) { return kSeparators.find(c) != std::string_view::npos; }

bool IsWildcard(char c) { return c == '*' || c == '?'; }

bool HasWildcard(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return IsWildcard(c); });
}

bool IsForbidden(char c) {
  // Where char is signed, bytes of 128 and up would be negative and count as control characters
  // without this cast.
  const auto u = static_cast<unsigned char>(c);
  return u < 32 || c == '"' || c == ':' || c == '<' || c == '>' || c == '|';
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (text::UpperCase(a[i]) != text::UpperCase(b[i])) return false;
  }
  return true;
}

bool IsValidShortName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (!IsShortNamePart(name.substr(0, dot), 8)) return false;
  // A second dot falls into the extension, where it is not an allowed character, so "A.B.C" fails;
  // "PROGS." fails on its empty extension.
  return dot == std::string_view::npos || IsShortNamePart(name.substr(dot + 1), 3);
}

bool IsValidBaseName(std::string_view name) { return IsShortNamePart(name, 8); }

DosPath ParseDosPath(std::string_view name, bool wildcardLeaf) {
  DosPath path;
  const std::string trimmed = text::Trim(name);
  name = trimmed;
  if (name.empty()) {
    path.fault = NameFault::Blank;
    return path;
  }
  if (name.size() >= 2 && name[1] == ':') {
    const char letter = text::UpperCase(name[0]);
    if (letter < 'A' || letter > 'Z') {
      path.fault = NameFault::BadDrive;
      return path;
    }
    path.drive = letter;
    name.remove_prefix(2);
  }
  // Both flags are read after the drive is removed: "/X" sets both, "\X" and "C:/X" only
  // `absolute`, "C:X" neither.
  path.absolute = !name.empty() && IsSeparator(name.front());
  path.unixAbsolute = path.drive == 0 && !name.empty() && name.front() == '/';
  path.components = text::SplitComponents(name, kSeparators);
  for (std::size_t k = 0; k < path.components.size(); ++k) {
    const bool leaf = k + 1 == path.components.size();
    // A bad character does not end the parse, so LocateOnDrive can still report an unmapped drive
    // ahead of it. The colon in "AB:C" is caught here, as it is not in second place.
    for (char c : path.components[k]) {
      if (IsForbidden(c) || (IsWildcard(c) && !(leaf && wildcardLeaf))) {
        path.fault = NameFault::BadCharacter;
      }
    }
  }
  return path;
}

EntryFormBytes EntryFormOf(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  EntryFormBytes form;
  form.fill(' ');
  auto pad = [&form](std::string_view part, std::size_t from, std::size_t width) {
    std::size_t filled = 0;
    for (char c : part) {
      if (filled == width) break;
      if (c == '*') {
        // Whatever follows the star in its part is ignored: "A*B" gives the same form as "A*".
        for (; filled < width; ++filled) form[from + filled] = '?';
        break;
      }
      form[from + filled++] = text::UpperCase(c);
    }
  };
  pad(base, 0, 8);
  pad(extension, 8, 3);
  return form;
}

std::string EntryForm(std::string_view name) {
  const EntryFormBytes form = EntryFormOf(name);
  return std::string(form.begin(), form.end());
}

bool MatchesForm(const EntryFormBytes& pattern, std::string_view name) {
  const EntryFormBytes entry = EntryFormOf(name);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // Padding blanks in the pattern must match too, so "*" finds only names without an extension,
    // and "PROG" does not find "PROGS".
    if (pattern[i] != '?' && pattern[i] != entry[i]) return false;
  }
  return true;
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  return MatchesForm(EntryFormOf(pattern), name);
}

}  // namespace quill::platform::dos_names

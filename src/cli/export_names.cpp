/*
 * Finds file names for exported snippets: a carried name is reduced to a usable one, a subject can
 * be turned into a name, and Claim makes the result unique among those the same object gave
 * before.
 */
#include "cli/export_names.h"

#include "text/text.h"

namespace quill::cli {

namespace {

constexpr std::size_t kLongestStem = 40;

bool IsLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string UsableFileName(std::string_view name) {
  // "C:\SRC\A.BAS" becomes "A.BAS"; a name ending in a separator becomes empty.
  const std::size_t cut = name.find_last_of("\\/:");
  if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
  const std::string bare = text::Trim(name);
  if (bare.empty() || bare == "." || bare == "..") return "";
  for (const char c : bare) {
    const auto code = static_cast<unsigned char>(c);
    if (code <= 32 || code >= 127) return "";
  }
  return bare;
}

std::string NameFromSubject(std::string_view subject, std::string_view codeOf) {
  std::string stem;
  bool gap = false;
  for (const char c : subject) {
    if (IsLetterOrDigit(c)) {
      // The "_" waits for the next kept character, so none starts or ends the stem: " a - b!"
      // gives "A_B".
      if (gap && !stem.empty()) stem += '_';
      gap = false;
      stem += text::UpperCase(std::string_view(&c, 1));
      if (stem.size() >= kLongestStem) break;
    } else {
      gap = true;
    }
  }
  if (stem.empty()) stem = "SNIPPET";
  const std::string code = text::UpperCase(text::Trim(codeOf));
  const std::string_view extension = code == "TEXT" ? ".TXT" : code == "ASM" ? ".ASM" : ".BAS";
  return stem + std::string(extension);
}

std::string ExportNames::Claim(std::string_view wanted) {
  const std::size_t dot = wanted.rfind('.');
  // A dot in first place starts no extension, so ".BAS" is all stem.
  const bool hasExtension = dot != std::string_view::npos && dot > 0;
  const std::string_view stem = hasExtension ? wanted.substr(0, dot) : wanted;
  const std::string_view extension = hasExtension ? wanted.substr(dot) : std::string_view();
  std::string name(wanted);
  // The insert both tests and reserves the name. After "A.BAS", a wanted "a.bas" comes out as
  // "a-2.bas".
  for (int n = 2; !taken_.insert(text::UpperCase(name)).second; ++n) {
    name = std::string(stem) + "-" + std::to_string(n) + std::string(extension);
  }
  return name;
}

}  // namespace quill::cli

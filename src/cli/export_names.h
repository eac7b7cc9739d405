// The names the shell's export gives the files it writes: the snippet's extract name (or the
// name of the file a PostIt snippet carries), else a safe name made from its subject; a name
// that an earlier snippet of the same export took gets a numbered suffix. The names depend
// only on the packets, so exporting the same packets again gives the same names.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace quill::cli {

// The name as a file name of its own in the target directory, or "" when it cannot be one:
// its folder part cut off, blanks around it removed; empty, ".", "..", or holding a control
// character, a blank or a byte outside ASCII gives "".
std::string UsableFileName(std::string_view name);

// A name made from a subject: letters and digits kept (in upper case), every run of other
// characters one "_", at most 40 characters, and an extension for the kind of code (".TXT"
// for TEXT, ".ASM" for ASM, else ".BAS"). "SNIPPET" stands in for a subject with no letter
// or digit.
std::string NameFromSubject(std::string_view subject, std::string_view codeOf);

class ExportNames {
 public:
  // `wanted`, or "STEM-2.EXT", "STEM-3.EXT", ... when a name already given differs from it
  // only in letter case or not at all.
  std::string Claim(std::string_view wanted);

 private:
  std::set<std::string> taken_;  // upper case
};

}  // namespace quill::cli

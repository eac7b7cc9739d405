// Snippets of distinct subjects added to a packet of the rig's library, each by ANNE, of QB,
// with one line that prints its subject; "LONG" has twelve lines, longer than a removal's copy
// pieces.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "library/packet_files.h"
#include "support/rig.h"

namespace quill::test {

inline void AddSnippets(Rig& rig, std::string_view base, const std::vector<std::string>& subjects) {
  for (const std::string& subject : subjects) {
    library::SnippetHeader header;
    header.author = "ANNE";
    header.subject = subject;
    header.codeOf = "QB";
    std::vector<std::string> lines{"PRINT \"" + subject + "\""};
    if (subject == "LONG") lines.assign(12, "PRINT \"a line of the long snippet\"");
    EXPECT_EQ(library::AppendSnippet(rig.machine().files, base, PacketKind::Collection, header,
                                     lines, false),
              0);
  }
}

}  // namespace quill::test

// What an extracted snippet's file holds, free of any screen: the five comment lines written
// in front of it (and printed in front of a printed one), the bare file name a name from a
// packet is cut to, and a snippet's text lines read from its packet file as the source viewer
// loads them. The extraction dialog, printing and the shell's export all build on these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/packet_records.h"
#include "platform/dosfiles.h"

namespace quill::library {

// The five comment lines, without line ends. `packetFileName` as the viewer opened it
// ("PROGS.YEW").
std::vector<std::string> ExtractionHeaderLines(const SnippetHeader& header,
                                               std::string_view packetFileName);

// The bare file name of a name that came from a packet: what follows the last "\", "/" or ":",
// so that no folder or drive of a packet's choosing is ever offered as the target.
std::string BareFileName(std::string_view name);

// The file extraction writes for an ordinary snippet: the five header lines and every text
// line, each ended by CR LF.
std::string ExtractedText(const SnippetHeader& header, const std::vector<std::string>& lines,
                          std::string_view packetFileName);

// The text of the snippet whose header stands at `position` (from 1) of a packet file: up to
// `lineCount` lines from position + 165, each without its terminator byte 227. A text that has
// fewer terminators ends at the end of the file, a last line without a terminator kept as one.
// `textStart` set to 0 reads the lines from `position` itself (the articles of a tutorial).
// 0, or the file error; `complete` tells whether all `lineCount` lines were there.
int ReadSnippetLines(platform::DosFiles& files, std::string_view packetFileName, int64_t position,
                     int lineCount, std::vector<std::string>& lines, bool& complete,
                     int64_t textStart = SnippetHeader::kSize);

}  // namespace quill::library

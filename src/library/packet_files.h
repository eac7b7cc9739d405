// Packets, indexes and the found list: the file operations the screens perform on them (the
// records these files hold, byte for byte, are in packet_records.h).
//
// A packet is a packet file (every snippet's 165-byte header and its text lines, each line
// ended by byte 227, back to back) and an index file of 78-byte records, one per snippet, in
// the same order. Numbers inside records are decimal text; positions count from 1.
//
// Every operation opens the files it needs and closes them before it returns. Failures of the
// file layer reach the program's error trap through the file layer's error sink; the
// operations return the error number (0 for success) so that a caller can stop. A missing
// packet, index or found list reads as empty and is never created by a read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/packet_records.h"
#include "platform/dosfiles.h"
#include "state/packet_kind.h"

namespace quill::library {

inline constexpr char kFoundListName[] = "YEW.FND";
// A found list holds at most this many records: a search ends at the last one, and the list
// shows no more of a longer one. A packet's own list has no such limit.
inline constexpr int kMaxFoundRecords = 999;
// A packet holds at most this many snippets: an add or a move into a full one is refused.
inline constexpr int kMaxPacketSnippets = 999;

// "NAME.YEW" / "NAME.CST" / "NAME.TUT" for a base name.
std::string PacketFileName(std::string_view base, PacketKind kind);
// "NAME.IDX" / "NAME.CDX" / "NAME.TDX".
std::string IndexFileName(std::string_view base, PacketKind kind);

// The number of records of `recordSize` bytes in a file: its size divided by the record size,
// rounded to the nearest whole number with halves to the even neighbour. 0 for a missing
// file, which is not created.
// Whether a record at `position` (from 1) of a packet of `packetSize` bytes has its header,
// an article its first byte, inside the packet file.
bool PositionInsidePacket(int64_t position, uint64_t packetSize, PacketKind kind);

int CountRecords(platform::DosFiles& files, std::string_view fileName, std::size_t recordSize);
int CountSnippets(platform::DosFiles& files, std::string_view base, PacketKind kind);
int CountFoundRecords(platform::DosFiles& files);

// Every record of a file, as many as CountRecords gives, each exactly `recordSize` bytes (a
// last, short record is padded with blanks). A missing file gives none and no error.
[[nodiscard]] int ReadRecords(platform::DosFiles& files, std::string_view fileName,
                              std::size_t recordSize, std::vector<std::string>& records);
[[nodiscard]] int ReadIndexRecords(platform::DosFiles& files, std::string_view indexFileName,
                                   std::vector<SnippetIndexRecord>& records);
[[nodiscard]] int ReadFoundRecords(platform::DosFiles& files, std::vector<FoundRecord>& records);

// The header at `position` (from 1) of a packet file. A position outside the file, or a header
// cut short by the end of the file, gives dos_error::kInputPastEnd with the header read as far
// as it goes (the rest blank); a missing packet file gives its open error.
[[nodiscard]] int ReadHeader(platform::DosFiles& files, std::string_view packetFileName,
                             int64_t position, SnippetHeader& header);

// How far a snippet's own bytes go: its header, then its text up to the terminator of its
// `lineCount`-th line. The text is looked for only as far as the header's `byteCount` allows
// (a line of the packet never takes more bytes than it does as a line of a DOS text file, but
// the last one may lack its line end), so a damaged count never makes the search read the
// whole of a huge file.
struct SnippetExtent {
  int64_t end = 0;         // 0-based offset just after the snippet's last byte found
  bool complete = false;   // every line's terminator was found
  bool atFileEnd = false;  // the search reached the end of the packet file
};
// The largest number of text bytes a header lets the snippet have: its `byteCount` and one
// byte for each line, but never less than kLeastTextLimit, so that a snippet whose count was
// never filled in (0 or blank) still reads whole.
inline constexpr int64_t kLeastTextLimit = 64 * 1024;
int64_t TextLimitOf(const SnippetHeader& header);
int MeasureSnippet(platform::DosFiles& files, std::string_view packetFileName, int64_t position,
                   SnippetExtent& extent);

// A source file's lines as the add dialog copies them: a line ends at CR LF, at a lone CR or at
// a lone LF, which is not part of it; a Ctrl+Z as the file's last byte is dropped (one with
// text after it is kept as a byte of its line); an empty file is one empty line.
std::vector<std::string> SplitSourceLines(std::string_view bytes);

// The result of appending a snippet.
inline constexpr int kSnippetTooLong = -1;  // more lines than the 4-digit field can count

// Appends a snippet to a packet: the header at the end of the packet file (position = its size
// + 1) with `lineCount` set to the number of lines written, every line followed by byte 227,
// then the index record at the end of the index file (mark "»" when `markSpecial`). Both files
// are created when missing. A line holding byte 227 is stored as the lines it will read back
// as, and counted so. The header's other fields are written as given, numbers without a
// leading blank. Returns 0, the first file error (nothing more is written after it), or
// kSnippetTooLong (nothing written). `position` receives the new header's position.
[[nodiscard]] int AppendSnippet(platform::DosFiles& files, std::string_view base, PacketKind kind,
                                SnippetHeader header, const std::vector<std::string>& lines,
                                bool markSpecial, int64_t* position = nullptr);
// The same with the text of a source file: its lines (SplitSourceLines) and, as `byteCount`,
// its size. A source file that cannot be read writes nothing and gives its error.
[[nodiscard]] int AppendSourceFile(platform::DosFiles& files, std::string_view base,
                                   PacketKind kind, SnippetHeader header,
                                   std::string_view sourceFileName, bool markSpecial,
                                   int64_t* position = nullptr);

// Adds the index records of a monthly packet (or tutorial) from an archive to the packet's
// index, before its text is appended. When the index already has records: every existing mark
// other than "»" becomes a blank, and each added record gets "√" and its position (counted from
// the start of its own text block) moved on by the packet file's present size, written with a
// leading blank; the rest of each record stays as it came. When the index is empty or missing,
// the records are written unchanged. Only whole records of `block` are taken.
int InstallIndexRecords(platform::DosFiles& files, std::string_view base, PacketKind kind,
                        std::string_view block);

}  // namespace quill::library

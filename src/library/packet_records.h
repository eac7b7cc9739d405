// The records of packet, index and found-list files, byte for byte: the snippet index record
// (78 bytes), the snippet header (165 bytes) and the found-list record (86 bytes), with the
// text and decimal fields they are made of. Numbers inside records are decimal text;
// positions count from 1. These are the codecs the reader decodes with and the tools that
// write our files encode with; the file operations on them are in packet_files.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quill::library {

// Field encodings.
// text(n): cut or padded with blanks to exactly `width` bytes.
std::string EncodeText(std::string_view value, std::size_t width);
// decimal(n): the digits, left-aligned and blank-padded; `leadingBlank` writes one blank
// before them (the form a number printed by BASIC has). A number too wide for the field is
// cut like a text; FitsDecimal tells beforehand.
std::string EncodeDecimal(int64_t value, std::size_t width, bool leadingBlank);
bool FitsDecimal(int64_t value, std::size_t width, bool leadingBlank);
// The value of the digits after any leading blanks, up to the first other byte; 0 when there
// are none.
int64_t DecodeDecimal(std::string_view field);
// Whether a decimal field is written in the form with one leading blank.
bool HasLeadingBlank(std::string_view field);

// One record of an index file (".IDX", ".CDX", ".TDX").
struct SnippetIndexRecord {
  // The fields, by offset and width.
  static constexpr std::size_t kSize = 78;
  static constexpr std::size_t kMarkOffset = 0;
  static constexpr std::size_t kPositionOffset = 1;
  static constexpr std::size_t kPositionWidth = 10;
  static constexpr std::size_t kLineCountOffset = 11;
  static constexpr std::size_t kLineCountWidth = 4;
  static constexpr std::size_t kPostItOffset = 15;
  static constexpr std::size_t kSubjectOffset = 16;
  static constexpr std::size_t kAuthorOffset = 47;
  static constexpr std::size_t kTextWidth = 31;

  char mark = ' ';       // ' ', glyph::kCheckMark (new) or glyph::kSpecialMark
  int64_t position = 0;  // of the snippet's header in the packet file, from 1
  int lineCount = 0;
  char postitCode = ' ';  // 0 marks a PostIt snippet
  std::string subject;    // trailing blanks removed
  std::string author;     // trailing blanks removed
  // The form the decimal fields are written in (both forms read the same).
  bool positionBlank = false;
  bool lineCountBlank = false;

  std::string Encode() const;
  // A short record reads as if it were padded with blanks.
  static SnippetIndexRecord Decode(std::string_view bytes);
};

// The header in front of every snippet's text in a packet file.
struct SnippetHeader {
  static constexpr std::size_t kSize = 165;
  static constexpr std::size_t kLineCountOffset = 139;
  static constexpr std::size_t kTextWidth = 31;  // author, subject, origin
  static constexpr std::size_t kDateWidth = 23;  // date, codeOf
  static constexpr std::size_t kLineCountWidth = 4;
  static constexpr std::size_t kByteCountWidth = 9;
  static constexpr std::size_t kExtractNameWidth = 12;

  std::string author;
  std::string subject;
  std::string origin;
  std::string date;
  std::string codeOf;
  int lineCount = 0;
  char postitCode = ' ';
  int64_t byteCount = 0;  // the snippet as a DOS text file, CR LF after every line
  std::string extractName;
  bool lineCountBlank = false;
  bool byteCountBlank = false;

  std::string Encode() const;
  static SnippetHeader Decode(std::string_view bytes);
};

// One record of the found list: the packet's base name and the snippet's index record.
struct FoundRecord {
  static constexpr std::size_t kSize = 86;
  static constexpr std::size_t kPacketWidth = 8;

  std::string packet;  // trailing blanks removed
  SnippetIndexRecord record;

  std::string Encode() const;
  static FoundRecord Decode(std::string_view bytes);
};

}  // namespace quill::library

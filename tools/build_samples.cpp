// build_samples: turns the text sources of the bundled sample library into the packet,
// index and tutorial files the reader opens.
//
//   build_samples SOURCE_DIR OUTPUT_DIR
//
// SOURCE_DIR holds basics/NAME/, custom/NAME/ and tutorials/NAME/; each folder is one packet
// (or tutorial) and each *.txt file in it, taken in name order, one snippet (or article).
// The output directory receives NAME.YEW + NAME.IDX, NAME.CST + NAME.CDX and
// NAME.TUT + NAME.TDX. Everything is read and checked before the first file is written, so a
// malformed source leaves the output directory as it was.
//
// A source file is a header of "Key: value" lines, a line of exactly "----", and the text.
// Snippet keys: Subject, Author, Code, Extract (required); Origin, Date, Mark, PostIt, Vary
// (optional). Article keys: Subject, Author (required); Mark (optional). Mark is none, new or
// special. Sources are UTF-8; every character must exist in code page 437, which the files use.
//
// Templates: each "Vary: NAME = a | b | c" line gives a parameter and its values; the source
// stands for one snippet per combination (the first Vary line varies slowest), with {NAME}
// replaced in the header values and the text, and {#} by the combination's number. Several
// names can move together: "Vary: A / B = a1 / b1 | a2 / b2". In a snippet's text, the lines
// between "@repeat COUNT" and "@end" are written COUNT times, with {i} the repetition's number
// and {r} a number from 0 to 999 that changes from line to line.
//
// "PostIt: files/NAME.EXT.hex" makes the snippet a PostIt program that carries the file
// NAME.EXT: its bytes are the hexadecimal pairs of that file (from ";" to the end of a line is
// a comment), the path is relative to SOURCE_DIR, and the snippet's own text, if any, stands in
// front of the program.
//
// In an article's text, "@frame TITLE" starts a frame that runs up to the next directive and
// "@heading TITLE" puts a heading into the frame list; the directives become the article's
// frame table and the other lines its body, whose first line is the article's title.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "library/packet_records.h"
#include "library/postit.h"
#include "platform/dos_names.h"
#include "text/cp437.h"
#include "text/glyphs.h"
#include "text/text.h"

namespace fs = std::filesystem;

namespace {

namespace dos_names = quill::platform::dos_names;
namespace glyph = quill::glyph;
namespace text = quill::text;
using quill::library::SnippetHeader;
using quill::library::SnippetIndexRecord;

constexpr char kLineEnd = glyph::kTerminator;
constexpr char kMarkNone = ' ';
constexpr char kMarkNew = glyph::kCheckMark;
constexpr char kMarkSpecial = glyph::kSpecialMark;
constexpr char kFrameKind = 1;
constexpr char kHeadingKind = 2;

constexpr std::size_t kMaxLineBytes = 250;        // the record store's text blocks
constexpr std::size_t kMaxSnippetLines = 4999;    // the source viewer's line-start table
constexpr std::size_t kMaxArticleLines = 5999;    // the tutorial viewer's line-start table
constexpr std::size_t kMaxSnippets = 999;
constexpr std::size_t kMaxFrames = 50;
constexpr std::size_t kMaxFrameTitle = 50;

// The byte of code page 437's upper half (128 to 255) that shows `code`; none for the rest.
// Sources write the lower half as plain ASCII, so its glyphs (such as U+263A for byte 1)
// are not taken.
std::optional<char> UpperHalfByte(char32_t code) {
  for (int byte = 128; byte < 256; ++byte) {
    if (quill::text::Cp437ToUnicode(static_cast<std::uint8_t>(byte)) == code) {
      return static_cast<char>(byte);
    }
  }
  return std::nullopt;
}

// A fault in a source, reported as "file:line: what".
class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const fs::path& file, std::size_t line, const std::string& what) {
  std::ostringstream message;
  message << file.generic_string();
  if (line > 0) message << ':' << line;
  message << ": " << what;
  throw SourceError(message.str());
}

// One UTF-8 text line to code page 437 bytes.
std::string ToCodePage437(std::string_view utf8, const fs::path& file, std::size_t line) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    char32_t code = 0;
    std::size_t extra = 0;
    if (lead < 0x80) {
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      code = lead & 0x1Fu;
      extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      code = lead & 0x0Fu;
      extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      code = lead & 0x07u;
      extra = 3;
    } else {
      Fail(file, line, "not valid UTF-8");
    }
    if (extra > 0 && i + extra >= utf8.size()) Fail(file, line, "not valid UTF-8 (a character is cut off)");
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) Fail(file, line, "not valid UTF-8");
      code = (code << 6) | (next & 0x3Fu);
    }
    i += extra + 1;
    if (extra > 0 && code < 0x80) Fail(file, line, "not valid UTF-8 (an over-long form)");
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
      continue;
    }
    const std::optional<char> byte = UpperHalfByte(code);
    if (!byte) {
      std::ostringstream what;
      what << "character U+" << std::hex << std::uppercase << static_cast<std::uint32_t>(code)
           << " has no code page 437 form";
      Fail(file, line, what.str());
    }
    out.push_back(*byte);
  }
  return out;
}

std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// A decimal number right-aligned in width bytes (the frame table's start and length).
std::string RightAligned(std::size_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  return std::string(width - std::min(width, digits.size()), ' ') + digits;
}

// ---------------------------------------------------------------------------------------
// Reading a source file.

struct SourceLine {
  std::string text;  // code page 437
  std::size_t number = 0;
};

struct Source {
  fs::path file;
  std::map<std::string, std::string> fields;  // lower-case key -> code page 437 value
  std::map<std::string, std::size_t> fieldLines;
  std::vector<SourceLine> vary;                // the "Vary:" values, in order
  std::vector<SourceLine> body;
};

std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file, 0, "cannot be read");
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    auto end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a checkout with CR LF endings
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

Source ReadSource(const fs::path& file, const std::set<std::string>& keys) {
  Source source;
  source.file = file;
  const auto lines = ReadLines(file);
  std::size_t n = 0;
  bool separated = false;
  for (; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line == "----") {
      separated = true;
      ++n;
      break;
    }
    if (Trim(line).empty()) continue;
    const auto colon = line.find(':');
    if (colon == std::string::npos) {
      Fail(file, n + 1, "header line is not \"Key: value\" (is the \"----\" separator missing?)");
    }
    const std::string key = text::LowerCase(Trim(line.substr(0, colon)));
    if (keys.count(key) == 0) Fail(file, n + 1, "unknown header key \"" + Trim(line.substr(0, colon)) + "\"");
    if (key == "vary") {
      source.vary.push_back({ToCodePage437(Trim(line.substr(colon + 1)), file, n + 1), n + 1});
      continue;
    }
    if (source.fields.count(key) != 0) Fail(file, n + 1, "header key \"" + Trim(line.substr(0, colon)) + "\" given twice");
    source.fields[key] = ToCodePage437(Trim(line.substr(colon + 1)), file, n + 1);
    source.fieldLines[key] = n + 1;
  }
  if (!separated) Fail(file, 0, "no \"----\" line separates the header from the text");
  for (; n < lines.size(); ++n) {
    SourceLine line{ToCodePage437(lines[n], file, n + 1), n + 1};
    if (line.text.find(kLineEnd) != std::string::npos) {
      Fail(file, n + 1, "line contains byte 227 (\"pi\"), the line terminator of packet files");
    }
    if (line.text.find('\r') != std::string::npos || line.text.find('\0') != std::string::npos) {
      Fail(file, n + 1, "line contains a carriage return or a zero byte");
    }
    if (line.text.size() > kMaxLineBytes) {
      Fail(file, n + 1, "line is " + std::to_string(line.text.size()) + " bytes long, at most " +
                            std::to_string(kMaxLineBytes) + " fit");
    }
    source.body.push_back(std::move(line));
  }
  if (source.body.empty() && source.fields.count("postit") == 0) Fail(file, 0, "has no text after the \"----\" line");
  return source;
}

// ---------------------------------------------------------------------------------------
// Templates: Vary, {NAME}, @repeat.

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const auto end = text.find(separator, start);
    parts.push_back(Trim(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

using Parameters = std::vector<std::pair<std::string, std::string>>;  // "{NAME}" -> value

std::string Substitute(std::string text, const Parameters& parameters) {
  for (const auto& [placeholder, value] : parameters) {
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
      text.replace(at, placeholder.size(), value);
    }
  }
  return text;
}

// Every combination of the Vary values, first line slowest.
std::vector<Parameters> Combinations(const Source& source) {
  std::vector<Parameters> combinations = {{}};
  for (const SourceLine& line : source.vary) {
    const auto equals = line.text.find('=');
    if (equals == std::string::npos) Fail(source.file, line.number, "Vary is not \"NAME = value | value ...\"");
    const auto names = Split(std::string_view(line.text).substr(0, equals), '/');
    const auto values = Split(std::string_view(line.text).substr(equals + 1), '|');
    for (const auto& name : names) {
      if (name.empty() || name.find_first_of("{}#") != std::string::npos) {
        Fail(source.file, line.number, "Vary names a parameter \"" + name + "\"");
      }
    }
    std::vector<Parameters> next;
    for (const auto& combination : combinations) {
      for (const auto& value : values) {
        const auto parts = Split(value, '/');
        if (parts.size() != names.size()) {
          Fail(source.file, line.number, "the value \"" + value + "\" does not give all " + std::to_string(names.size()) + " parameters");
        }
        Parameters parameters = combination;
        for (std::size_t k = 0; k < names.size(); ++k) parameters.emplace_back("{" + names[k] + "}", parts[k]);
        next.push_back(std::move(parameters));
      }
    }
    combinations = std::move(next);
  }
  return combinations;
}

// One snippet of a template: header values and text with the parameters in place and the
// @repeat blocks written out.
Source Expand(const Source& source, Parameters parameters, std::size_t number, std::uint32_t& random) {
  parameters.emplace_back("{#}", std::to_string(number));
  Source out;
  out.file = source.file;
  out.fieldLines = source.fieldLines;
  for (const auto& [key, value] : source.fields) out.fields[key] = Substitute(value, parameters);

  for (std::size_t n = 0; n < source.body.size(); ++n) {
    const SourceLine& line = source.body[n];
    if (line.text.rfind("@repeat", 0) != 0 || (line.text.size() > 7 && line.text[7] != ' ')) {
      out.body.push_back({Substitute(line.text, parameters), line.number});
      continue;
    }
    const std::string count = Trim(Substitute(line.text.substr(7), parameters));
    if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos || count.size() > 4) {
      Fail(source.file, line.number, "@repeat needs a count of 0 to 9999, not \"" + count + "\"");
    }
    std::size_t end = n + 1;
    while (end < source.body.size() && source.body[end].text != "@end") ++end;
    if (end == source.body.size()) Fail(source.file, line.number, "@repeat without @end");
    const std::size_t times = std::stoul(count);
    for (std::size_t i = 1; i <= times; ++i) {
      for (std::size_t k = n + 1; k < end; ++k) {
        Parameters inner = parameters;
        inner.emplace_back("{i}", std::to_string(i));
        std::string text = source.body[k].text;
        for (auto at = text.find("{r}"); at != std::string::npos; at = text.find("{r}", at)) {
          random = random * 1103515245u + 12345u;
          text.replace(at, 3, std::to_string((random >> 16) % 1000));
        }
        out.body.push_back({Substitute(text, inner), source.body[k].number});
      }
    }
    n = end;
  }
  for (const auto& line : out.body) {
    if (line.text.size() > kMaxLineBytes) {
      Fail(source.file, line.number, "line is " + std::to_string(line.text.size()) + " bytes long once filled in, at most " +
                                         std::to_string(kMaxLineBytes) + " fit");
    }
  }
  return out;
}

std::vector<Source> ExpandTemplate(const Source& source) {
  std::vector<Source> snippets;
  std::uint32_t random = 1996;
  std::size_t number = 0;
  for (const auto& parameters : Combinations(source)) snippets.push_back(Expand(source, parameters, ++number, random));
  return snippets;
}

// The bytes a "PostIt:" source names: hexadecimal pairs, ";" comments.
std::string ReadHexFile(const fs::path& file) {
  std::string bytes;
  const auto lines = ReadLines(file);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = std::string_view(lines[n]).substr(0, lines[n].find(';'));
    std::string digits;
    for (const char c : line) {
      if (c == ' ' || c == '\t') continue;
      if (!std::isxdigit(static_cast<unsigned char>(c))) Fail(file, n + 1, std::string("'") + c + "' is not a hexadecimal digit");
      digits.push_back(c);
    }
    if (digits.size() % 2 != 0) Fail(file, n + 1, "an odd number of hexadecimal digits");
    for (std::size_t k = 0; k < digits.size(); k += 2) bytes.push_back(static_cast<char>(std::stoi(digits.substr(k, 2), nullptr, 16)));
  }
  return bytes;
}

// A header value, checked against the width of its field.
std::string Field(const Source& source, const std::string& key, std::size_t width, bool required) {
  std::string name = key;
  name.front() = static_cast<char>(name.front() - 'a' + 'A');
  const auto it = source.fields.find(key);
  if (it == source.fields.end()) {
    if (required) Fail(source.file, 0, "header key \"" + name + "\" is missing");
    return {};
  }
  if (required && it->second.empty()) Fail(source.file, source.fieldLines.at(key), name + " is empty");
  if (it->second.size() > width) {
    Fail(source.file, source.fieldLines.at(key),
         name + " is " + std::to_string(it->second.size()) + " characters long, at most " +
             std::to_string(width) + " fit");
  }
  return it->second;
}

char Mark(const Source& source) {
  const auto it = source.fields.find("mark");
  if (it == source.fields.end()) return kMarkNone;
  const std::string value = text::LowerCase(it->second);
  if (value == "none") return kMarkNone;
  if (value == "new") return kMarkNew;
  if (value == "special") return kMarkSpecial;
  Fail(source.file, source.fieldLines.at("mark"), "Mark is \"" + it->second + "\"; use none, new or special");
}

// ---------------------------------------------------------------------------------------
// Building packets and tutorials in memory.

struct PacketFiles {
  std::string name;  // upper-case base name
  std::string textFile, indexFile;  // the packet and index file names
  std::string text, index;
  std::size_t entries = 0;
};

// The index record of a snippet or article.
std::string IndexRecord(char mark, std::size_t position, std::size_t lineCount, char postitCode,
                        const std::string& subject, const std::string& author) {
  SnippetIndexRecord record;
  record.mark = mark;
  record.position = static_cast<std::int64_t>(position);
  // Records marked new look as the installer of monthly packets writes them: the position
  // with a leading blank.
  record.positionBlank = mark == kMarkNew;
  record.lineCount = static_cast<int>(lineCount);
  record.postitCode = postitCode;
  record.subject = subject;
  record.author = author;
  return record.Encode();
}

const std::set<std::string> kSnippetKeys = {"subject", "author", "origin", "date", "code", "extract", "mark", "postit", "vary"};
const std::set<std::string> kArticleKeys = {"subject", "author", "mark"};

void AddSnippet(PacketFiles& packet, Source source, const fs::path& sourceRoot) {
  // The searches compare subjects in upper case, as the add dialog stores them.
  SnippetHeader header;
  header.subject = text::UpperCase(Field(source, "subject", SnippetHeader::kTextWidth, true));
  header.author = Field(source, "author", SnippetHeader::kTextWidth, true);
  header.origin = Field(source, "origin", SnippetHeader::kTextWidth, false);
  header.date = Field(source, "date", SnippetHeader::kDateWidth, false);
  header.codeOf = Field(source, "code", SnippetHeader::kDateWidth, true);
  header.extractName = text::UpperCase(Field(source, "extract", SnippetHeader::kExtractNameWidth, true));
  const std::string& extract = header.extractName;
  if (!dos_names::IsValidShortName(extract)) {
    Fail(source.file, source.fieldLines.at("extract"), "Extract \"" + extract + "\" is not a DOS 8.3 file name");
  }
  if (const auto it = source.fields.find("postit"); it != source.fields.end()) {
    const fs::path carried = sourceRoot / it->second;
    if (text::UpperCase(carried.extension().string()) != ".HEX") Fail(source.file, source.fieldLines.at("postit"), "PostIt names a file that does not end in .hex");
    const std::string postitName = text::UpperCase(carried.stem().string());
    if (!quill::library::CanCarryPostItName(postitName)) {
      Fail(source.file, source.fieldLines.at("postit"), "\"" + postitName + "\" cannot be carried (an 8.3 name without quotes, not ending in U)");
    }
    if (!fs::is_regular_file(carried)) Fail(source.file, source.fieldLines.at("postit"), carried.generic_string() + " does not exist");
    for (auto& line : quill::library::EncodePostIt(ReadHexFile(carried), postitName)) source.body.push_back({std::move(line), 0});
    std::vector<std::string> lines;
    for (const auto& line : source.body) lines.push_back(line.text);
    if (!quill::library::IsPostItSnippet(lines)) {
      Fail(source.file, 0, "the text in front of the PostIt program hides its mark (use apostrophe comments)");
    }
    header.postitCode = 0;
  }
  if (source.body.size() > kMaxSnippetLines) {
    Fail(source.file, 0, "has " + std::to_string(source.body.size()) + " lines, at most " +
                             std::to_string(kMaxSnippetLines) + " fit");
  }
  std::size_t byteCount = 0;
  for (const auto& line : source.body) byteCount += line.text.size() + 2;

  header.lineCount = static_cast<int>(source.body.size());
  header.byteCount = static_cast<std::int64_t>(byteCount);

  const std::size_t position = packet.text.size() + 1;
  packet.text += header.Encode();
  for (const auto& line : source.body) {
    packet.text += line.text;
    packet.text += kLineEnd;
  }
  packet.index += IndexRecord(Mark(source), position, source.body.size(), header.postitCode, header.subject,
                              header.author);
  ++packet.entries;
}

void AddArticle(PacketFiles& tutorial, const Source& source) {
  const std::string subject = Field(source, "subject", SnippetIndexRecord::kTextWidth, true);
  const std::string author = Field(source, "author", SnippetIndexRecord::kTextWidth, true);

  std::vector<std::string> frameTable;
  std::vector<std::string> body;
  struct OpenFrame {
    std::size_t tableEntry, start, line;
    std::string title;
  };
  std::optional<OpenFrame> open;
  auto closeFrame = [&] {
    if (!open) return;
    const std::size_t length = body.size() - open->start;
    if (length == 0) Fail(source.file, open->line, "frame \"" + open->title + "\" has no lines");
    frameTable[open->tableEntry] = kFrameKind + RightAligned(open->start, 4) + RightAligned(length, 4) + open->title;
    open.reset();
  };
  for (const auto& line : source.body) {
    const std::string_view word = std::string_view(line.text).substr(0, line.text.find(' '));
    const bool frame = word == "@frame";
    const bool heading = word == "@heading";
    if (!frame && !heading) {
      body.push_back(line.text);
      continue;
    }
    closeFrame();
    const std::string title = Trim(std::string_view(line.text).substr(frame ? 6 : 8));
    if (title.empty()) Fail(source.file, line.number, "frame or heading without a title");
    if (title.size() > kMaxFrameTitle) {
      Fail(source.file, line.number, "frame title is " + std::to_string(title.size()) + " characters long, at most " +
                                         std::to_string(kMaxFrameTitle) + " fit");
    }
    if (frameTable.size() == kMaxFrames) Fail(source.file, line.number, "more than 50 frames and headings");
    if (frame) {
      open = OpenFrame{frameTable.size(), body.size(), line.number, title};
      frameTable.emplace_back();
    } else {
      frameTable.push_back(kHeadingKind + RightAligned(body.size(), 4) + RightAligned(0, 4) + title);
    }
  }
  closeFrame();

  // The body's first line is the article's title; it also ends the frame table, so it must
  // begin with a character above code 2.
  if (body.empty() || body.front().empty() || static_cast<unsigned char>(body.front().front()) <= 2) {
    Fail(source.file, 0, "the first text line (the article's title) is missing or empty");
  }
  const std::size_t lineCount = frameTable.size() + body.size();
  if (lineCount > kMaxArticleLines) {
    Fail(source.file, 0, "has " + std::to_string(lineCount) + " lines, at most " +
                             std::to_string(kMaxArticleLines) + " fit");
  }

  const std::size_t position = tutorial.text.size() + 1;
  for (const auto* part : {&frameTable, &body}) {
    for (const auto& line : *part) {
      tutorial.text += line;
      tutorial.text += kLineEnd;
    }
  }
  tutorial.index += IndexRecord(Mark(source), position, lineCount, ' ', subject, author);
  ++tutorial.entries;
}

struct Folder {
  const char* directory;
  const char* textExtension;
  const char* indexExtension;
  bool articles;
};

constexpr Folder kFolders[] = {
    {"basics", ".YEW", ".IDX", false},
    {"custom", ".CST", ".CDX", false},
    {"tutorials", ".TUT", ".TDX", true},
};

std::vector<PacketFiles> BuildLibrary(const fs::path& sourceRoot) {
  if (!fs::is_directory(sourceRoot)) Fail(sourceRoot, 0, "is not a directory");
  std::vector<PacketFiles> library;
  for (const Folder& folder : kFolders) {
    const fs::path folderPath = sourceRoot / folder.directory;
    if (!fs::is_directory(folderPath)) continue;
    std::vector<fs::path> packetDirs;
    for (const auto& entry : fs::directory_iterator(folderPath)) {
      if (entry.is_directory()) packetDirs.push_back(entry.path());
    }
    std::sort(packetDirs.begin(), packetDirs.end());
    std::set<std::string> names;
    for (const fs::path& dir : packetDirs) {
      PacketFiles packet;
      packet.name = text::UpperCase(dir.filename().string());
      packet.textFile = packet.name + folder.textExtension;
      packet.indexFile = packet.name + folder.indexExtension;
      if (!dos_names::IsValidBaseName(packet.name)) Fail(dir, 0, "folder name is not a DOS base name of 1 to 8 characters");
      if (!names.insert(packet.name).second) Fail(dir, 0, "a second folder for packet " + packet.name);

      std::vector<fs::path> files;
      for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
      }
      std::sort(files.begin(), files.end());
      if (files.empty()) Fail(dir, 0, "holds no *.txt sources");
      for (const fs::path& file : files) {
        if (folder.articles) {
          AddArticle(packet, ReadSource(file, kArticleKeys));
        } else {
          for (auto& snippet : ExpandTemplate(ReadSource(file, kSnippetKeys))) {
            if (packet.entries == kMaxSnippets) Fail(dir, 0, "holds more than 999 snippets");
            AddSnippet(packet, std::move(snippet), sourceRoot);
          }
        }
      }
      if (packet.entries > kMaxSnippets) Fail(dir, 0, "holds more than 999 articles");
      library.push_back(std::move(packet));
    }
  }
  if (library.empty()) Fail(sourceRoot, 0, "holds no packets (expected basics/, custom/ or tutorials/ folders)");
  return library;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error(path.generic_string() + ": cannot be written");
}

// Files of an earlier build (a packet folder may have been renamed) would show up as packets.
void RemoveOldPackets(const fs::path& outputDir) {
  std::set<std::string> extensions;
  for (const Folder& folder : kFolders) {
    extensions.insert(folder.textExtension);
    extensions.insert(folder.indexExtension);
  }
  std::vector<fs::path> old;
  for (const auto& entry : fs::directory_iterator(outputDir)) {
    if (entry.is_regular_file() && extensions.count(text::UpperCase(entry.path().extension().string())) != 0) {
      old.push_back(entry.path());
    }
  }
  for (const auto& path : old) fs::remove(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: build_samples SOURCE_DIR OUTPUT_DIR\n";
    return 2;
  }
  const fs::path sourceRoot = argv[1];
  const fs::path outputDir = argv[2];
  try {
    const auto library = BuildLibrary(sourceRoot);
    fs::create_directories(outputDir);
    RemoveOldPackets(outputDir);
    std::size_t entries = 0;
    for (const auto& packet : library) {
      WriteFile(outputDir / packet.textFile, packet.text);
      WriteFile(outputDir / packet.indexFile, packet.index);
      entries += packet.entries;
    }
    std::cout << "build_samples: " << library.size() << " packets and tutorials, " << entries
              << " entries, in " << outputDir.generic_string() << '\n';
  } catch (const SourceError& error) {
    std::cerr << "build_samples: " << error.what() << '\n';
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "build_samples: " << error.what() << '\n';
    return 1;
  }
  return 0;
}

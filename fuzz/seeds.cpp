// Writes the fuzz targets' starting inputs, one directory per target, made with the
// program's own encoders: quill_fuzz_seeds DIR.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "library/packet_records.h"
#include "library/postit.h"
#include "startup/appended_block.h"

namespace {

namespace fs = std::filesystem;
using namespace quill;
using namespace quill::library;
using namespace std::string_literals;

// Files are numbered from seed-1 in list order and replace those of the same name from an earlier
// run. The first stream that reports an error, such as a file that cannot be opened, ends the call
// with false.
bool Write(const fs::path& dir, const std::string& target,
           std::initializer_list<std::string> seeds) {
  fs::create_directories(dir / target);
  int n = 0;
  for (const std::string& seed : seeds) {
    // Binary mode keeps line feeds and control bytes as they are; text mode on Windows would turn
    // each "\n" into "\r\n" and change the seed.
    std::ofstream out(dir / target / ("seed-" + std::to_string(++n)), std::ios::binary);
    out << seed;
    if (!out) return false;
  }
  return true;
}

// The last line gets a line feed too, so the PostIt target, which splits at line feeds, sees one
// more empty line at the end: "a\nb\n" gives "a", "b" and "".
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A tutorial article: its lines, each ended by the terminator byte 227.
std::string Article(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\xE3";
  return text;
}

// Keys, mouse reports and characters as xterm sends them, after the flags byte.
const std::string kTerminalBytes =
    "hello\r\x1B[A\x1B[1;5C\x1BOP\x1B[15~\x1B[3~\x1B[<0;10;5M\x1B[<0;10;5m\x1B[M !!"
    "\xC3\xA9\xE2\x94\x80\x1B\x1B[A\x1Bx\x1B[[A\x1BOp\x1B[Z\x1B[?1;2c\x1A\x7F\x1B";

// The PostIt code and the blank flags keep the values the type starts with; main changes them in
// its special record.
SnippetIndexRecord SampleRecord() {
  SnippetIndexRecord record;
  record.mark = ' ';
  record.position = 1;
  record.lineCount = 42;
  record.subject = "Fast circle drawing";
  record.author = "A. Programmer";
  return record;
}

SnippetHeader SampleHeader() {
  SnippetHeader header;
  header.author = "A. Programmer";
  header.subject = "Fast circle drawing";
  header.origin = "Yewbough BBS";
  header.date = "01-04-96";
  header.codeOf = "QuickBASIC 4.5";
  header.lineCount = 42;
  header.byteCount = 1234;
  // Both counts are written with a leading blank, a form the sample index record does not ask for.
  header.lineCountBlank = true;
  header.byteCountBlank = true;
  header.extractName = "CIRCLE.BAS";
  return header;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quill_fuzz_seeds DIR\n");
    return 2;
  }
  const fs::path dir = argv[1];

  SnippetIndexRecord special = SampleRecord();
  // Unusual values side by side: a mark above 127, a NUL as the PostIt code and a long position
  // behind a leading blank.
  special.mark = '\xAF';
  special.postitCode = '\0';
  special.positionBlank = true;
  special.position = 987654321;
  FoundRecord found;
  found.packet = "BASICS01";
  found.record = SampleRecord();

  // The `s` suffix keeps all 20 bytes; as a plain literal the text would end at the NUL, after 16.
  const std::string file = "Hello, PostIt!\r\n\0\x01\xFE\xFF"s;
  SoundDriverDescriptor driver{"Sound Blaster 16", 44100, 16, 2};
  std::string descriptor = EncodeSoundDriver(driver, 200).value_or("");
  // Keeps the bytes up to and including the first NUL. Without a NUL, as when the encoder gave no
  // value, npos + 1 wraps to 0 and the seed is empty.
  descriptor.resize(descriptor.find('\0') + 1);

  // The seeds follow each target's input layout. "\x03\x04[1;5" sets flag bits 0 and 1 and teaches
  // a key string of 4 bytes; "\x46" asks for data lines of 70; "\x80" puts 128 × 512 = 65536
  // filler bytes before the text. Seeds with a NUL inside need the `s` suffix, and "\x05" stands
  // apart from "abc" because a hex escape would take those letters as digits. The && chain stops
  // at the first failed target.
  const bool ok =
      Write(dir, "input_parser_fuzzer",
            {std::string(1, '\0') + kTerminalBytes, "\x01" + kTerminalBytes,
             "\x03\x04[1;5" + kTerminalBytes, std::string("\x05" "abc\x1B"),
             "\x00\x1B[<0;300;200M\x1B[<2;1;1M\x1B[<3;1;1m"s}) &&
      Write(dir, "packet_records_fuzzer",
            {SampleRecord().Encode(), special.Encode(), SampleHeader().Encode(), found.Encode(),
             SampleRecord().Encode() + SampleHeader().Encode()}) &&
      Write(dir, "postit_fuzzer",
            {Joined(EncodePostIt(file, "HELLO.TXT")), "HELLO.TXT\n\x46" + file,
             "DATA.BIN\n\x05" + file}) &&
      Write(dir, "appended_block_fuzzer",
            {SettingsRecord::Distributed().Encode(), descriptor}) &&
      Write(dir, "tutorial_frames_fuzzer",
            {Article({"\x01   0   5Intro", "\x02   5   0Part two", "\x01   5  10Loops",
                      "Looping in QBasic   ", "FOR I = 1 TO 10", "NEXT I"}),
             Article({"\x02   0   0Heading", "\x01  -1   3Back", "\x01  x   2", "", "body"})}) &&
      Write(dir, "archive_list_fuzzer",
            {"\x00\x00\x10\x00\x00\x00\x00\x00"
             "BASICS01      12            123456\r\nCUSTOM        1                  78\r\n\x1A"s,
             "\xFF\xFF\x00\x00\x00\x00\x00\x00QBTUTOR        3                 900\nBAD.NAME"
             "      1                   1\r"s}) &&
      Write(dir, "body_query_fuzzer",
            {"WHOLE &GRAPH|MOUSE\n\x00A WHOLE GRAPHICS demo, no mouse"s,
             "STRADDLE&SVGA\n\x80....STRADDLE SVGA"s, "  |&X\n\x01text"s});
  if (!ok) {
    std::fprintf(stderr, "quill_fuzz_seeds: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}

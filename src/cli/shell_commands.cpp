/*
 * Runs the command-line side of the program: it parses the words, points the session at a library
 * directory, has any interrupted change settled, and hands over to one command whose result
 * becomes the exit status. Listing, showing and exporting are carried out here, while searches and
 * changes go to functions declared elsewhere. Listing streams the index records of a packet,
 * whereas showing and exporting load a checked index first and use a record's position only after
 * it is known to lie inside the packet. Messages go through the session's Complain and results
 * through its io, and helpers hand failures back in a problem string so that the caller decides
 * whether to stop or carry on.
 */
#include "cli/shell_commands.h"

#include <cerrno>
#include <charconv>
#include <optional>

#include "cli/export_names.h"
#include "cli/shell_library.h"
#include "cli/shell_session.h"
#include "cli/shell_text.h"
#include "library/extraction_text.h"
#include "library/packet_files.h"
#include "library/postit.h"
#include "library/tutorial_files.h"
#include "platform/dosfiles.h"
#include "platform/file_change.h"
#include "platform/host_files.h"
#include "text/text.h"

#ifndef QUILL_VERSION
// The fallback has to be a string literal like any value given by the build, because VersionText
// joins it to its neighbours by literal concatenation.
#define QUILL_VERSION "0"
#endif

namespace quill::cli {

namespace dos_error = platform::dos_error;
using library::SnippetHeader;
using library::SnippetIndexRecord;

namespace {

// ListFolders walks this array front to back, so its order is the order of the folders in the
// listing.
constexpr PacketKind kAllKinds[] = {PacketKind::Collection, PacketKind::Custom,
                                    PacketKind::Tutorial};

std::string JsonNumber(int64_t value) { return std::to_string(value); }

// A number wider than the column is kept whole, so a row may shift but no digit is lost: 42 in
// width 4 gives two blanks and 42, while 12345 in width 4 stays 12345.
std::string RightAligned(int64_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

// The header of a snippet, read and checked.
std::optional<SnippetHeader> ReadCheckedHeader(ShellSession& session, const ShellPacket& packet,
                                               const SnippetIndexRecord& record,
                                               std::string& problem) {
  SnippetHeader header;
  // The record's position locates the header, so callers test that it lies inside the packet
  // before coming here. On failure the problem names the packet file and the caller reports it,
  // which lets a listing or an export go on with the next snippet.
  const int error =
      library::ReadHeader(session.files, packet.PacketFile(), record.position, header);
  if (error != dos_error::kNone) {
    problem = packet.PacketFile() + ": " + FileErrorText(error);
    return std::nullopt;
  }
  return header;
}

std::string JoinPath(const std::string& directory, std::string_view name) {
  // The check for a trailing slash keeps the root directory from doubling it: "/" and "out" give
  // "/out", and "/home" and "out" give "/home/out".
  if (!directory.empty() && directory.back() == '/') return directory + std::string(name);
  return directory + "/" + std::string(name);
}

// The lines a snippet (or article) shows: a snippet's text after its header, an article's body
// after its frame table. `problem` when the packet file ends before the last line.
bool ReadShownLines(ShellSession& session, const ShellPacket& packet,
                    const SnippetIndexRecord& record, int number, const SnippetHeader* header,
                    std::vector<std::string>& lines, std::string& problem) {
  const bool article = packet.kind == PacketKind::Tutorial;
  // An article takes its line count from the index record, since it has no header; a snippet takes
  // it from its header, which therefore must not be null here.
  const int lineCount = article ? record.lineCount : header->lineCount;
  bool complete = false;
  // The last argument is how far the text lies past the record's position: a snippet's header has
  // to be skipped, an article's lines begin at once.
  const int error =
      library::ReadSnippetLines(session.files, packet.PacketFile(), record.position, lineCount,
                                lines, complete, article ? 0 : SnippetHeader::kSize);
  if (error != dos_error::kNone) {
    problem = packet.PacketFile() + ": " + FileErrorText(error);
    return false;
  }
  // Running short is a failure, but the lines that were read stay in `lines`. ExportSnippet
  // depends on that to write what is left of a damaged snippet. With 10 of 12 lines read, snippet
  // 3 is reported as "snippet 3 has 10 of its 12 lines".
  if (!complete) {
    problem = packet.PacketFile() +
              ": damaged packet: " + std::string(article ? "article " : "snippet ") +
              std::to_string(number) + " has " + std::to_string(lines.size()) + " of its " +
              std::to_string(lineCount) + " lines";
    return false;
  }
  if (article) {
    const auto shown = static_cast<int>(lines.size());
    // The table is read through a callback with line numbers from 1, and a number outside the
    // lines gives an empty string instead of an access past the vector.
    const library::FrameTable table = library::ReadFrameTable(
        [&lines, shown](int n) {
          return n >= 1 && n <= shown ? lines[static_cast<std::size_t>(n - 1)] : std::string();
        },
        shown);
    // The table occupies the first lines, so dropping its count leaves the body: a table of 2 in
    // an article of 10 lines leaves 8. The callback refers to `lines`, so this has to follow the
    // reading of the table.
    lines.erase(lines.begin(), lines.begin() + table.Count());
  }
  return true;
}

// --list: every packet of the three folders.
int ListFolders(ShellSession& session, const CommandLine& line) {
  int status = kExitSuccess;
  for (const PacketKind kind : kAllKinds) {
    for (const std::string& base : FolderPackets(session.files, kind)) {
      const ShellPacket packet{base, kind};
      bool sound = true;
      const std::optional<IndexCheck> index = CheckPacketIndex(session, packet, sound);
      // Two degrees of trouble are told apart: a packet whose index could not be read gives no
      // row, while one with a record outside its file is still listed. Both make the final status
      // trouble, and neither stops the remaining packets.
      if (!index || !sound) status = kExitTrouble;
      if (!index) continue;
      // Other kinds leave the topic empty. JSON output still carries the key with an empty string,
      // so the objects have the same keys for each packet; the text row leaves the column out.
      const std::string topic = kind == PacketKind::Collection ? TopicOf(base) : "";
      const int64_t count = index->count;
      if (line.json) {
        session.io.Out(JsonObject({{"folder", JsonString(FolderName(kind))},
                                   {"packet", JsonString(base)},
                                   {"file", JsonString(packet.PacketFile())},
                                   {"count", JsonNumber(count)},
                                   {"topic", JsonString(topic)}}));
      } else {
        std::string row =
            text::PadRight(FolderName(kind), 11) + text::PadRight(base, 9) + RightAligned(count, 4);
        if (!topic.empty()) row += "  " + session.Text(topic);
        session.io.Out(row + "\n");
      }
    }
  }
  return status;
}

// One row of --list NAME; `header` is null for an article, or a snippet whose header could
// not be read.
void ListRow(ShellSession& session, const CommandLine& line, const ShellPacket& packet,
             const SnippetIndexRecord& record, int64_t number, const SnippetHeader* header) {
  // With a null header both texts stay empty, so the row can still be given from what the index
  // record holds.
  const std::string codeOf = header == nullptr ? "" : text::TrimRight(header->codeOf);
  const std::string extractName = header == nullptr ? "" : text::Trim(header->extractName);
  if (line.json) {
    session.io.Out(JsonObject({{"folder", JsonString(FolderName(packet.kind))},
                               {"packet", JsonString(packet.base)},
                               {"number", JsonNumber(number)},
                               {"mark", JsonString(MarkWord(record.mark))},
                               {"subject", JsonString(record.subject)},
                               {"author", JsonString(record.author)},
                               {"lineCount", JsonNumber(record.lineCount)},
                               {"codeOf", JsonString(codeOf)},
                               {"extractName", JsonString(extractName)}}));
    return;
  }
  // Padding comes before session.Text because the stored text has one byte per character, while
  // the converted text may take several. Padding afterwards would count bytes and push the columns
  // out of line. The mark is a stored byte too and goes through the same conversion.
  std::string row = RightAligned(number, 3) + " " + session.Text(std::string(1, record.mark)) +
                    " " + session.Text(text::PadRight(record.subject, 31)) + " " +
                    session.Text(text::PadRight(record.author, 31)) + " " +
                    RightAligned(record.lineCount, 4);
  if (!codeOf.empty()) row += "  " + session.Text(codeOf);
  session.io.Out(row + "\n");
}

// --list NAME: the snippets (or articles) of one packet. A snippet whose header cannot be
// read is listed from its index record and named on standard error.
int ListPacket(ShellSession& session, const CommandLine& line, std::string_view name) {
  std::string problem;
  const std::optional<ShellPacket> packet = FindPacket(session.files, name, std::nullopt, problem);
  if (!packet) {
    session.Complain(problem);
    return kExitTrouble;
  }
  bool sound = true;
  const std::optional<IndexCheck> index = CheckPacketIndex(session, *packet, sound);
  if (!index) return kExitTrouble;
  // A packet with a record outside its file is still listed in full, so the trouble is noted now
  // and returned at the end.
  int status = sound ? kExitSuccess : kExitTrouble;
  IndexReader reader(session.files, packet->IndexFile());
  std::string_view bytes;
  // Records are decoded one at a time as the reader supplies them, and counting from 1 gives the
  // numbers that --show accepts.
  for (int number = 1; reader.Next(bytes); ++number) {
    const SnippetIndexRecord record = SnippetIndexRecord::Decode(bytes);
    std::optional<SnippetHeader> header;
    // Articles have no header to read. A record pointing outside the packet is listed without one;
    // CheckPacketIndex has already complained about the first such record and the status already
    // reflects it.
    if (packet->kind != PacketKind::Tutorial &&
        PositionInsidePacket(record.position, index->packetSize, packet->kind)) {
      header = ReadCheckedHeader(session, *packet, record, problem);
      // The complaint is made here and the loop goes on, so one unreadable header costs its own
      // row the header's columns and nothing more.
      if (!header) {
        session.Complain(problem);
        status = kExitTrouble;
      }
    }
    ListRow(session, line, *packet, record, number, header ? &*header : nullptr);
  }
  return status;
}

// A snippet number as typed: digits only, 1 and up.
std::optional<int> SnippetNumber(std::string_view typed) {
  int value = 0;
  const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
  // Comparing `end` with the end of the text refuses trailing characters, so "3x" fails although 3
  // was parsed. A plus sign or a leading blank fails in from_chars, "-1" parses but fails the
  // lower bound, and a number too large for int comes back as an error. Leading zeros pass: "007"
  // is 7.
  if (typed.empty() || error != std::errc() || end != typed.data() + typed.size() || value < 1) {
    return std::nullopt;
  }
  return value;
}

int Show(ShellSession& session, const CommandLine& line) {
  if (line.operands.size() != 2) {
    session.Complain("--show takes a packet and a snippet number: quill --show NAME N");
    return kExitTrouble;
  }
  const std::optional<int> number = SnippetNumber(line.operands[1]);
  if (!number) {
    session.Complain("'" + line.operands[1] + "' is not a snippet number (1, 2, 3, ...)");
    return kExitTrouble;
  }
  std::string problem;
  const std::optional<ShellPacket> packet =
      FindPacket(session.files, line.operands[0], std::nullopt, problem);
  if (!packet) {
    session.Complain(problem);
    return kExitTrouble;
  }
  const bool article = packet->kind == PacketKind::Tutorial;
  // Refusing --header for a tutorial here is what allows the header to be dereferenced further
  // down without another test.
  if (article && line.header) {
    session.Complain("--header: the articles of a tutorial have no header");
    return kExitTrouble;
  }
  const std::optional<CheckedIndex> index = LoadCheckedIndex(session.files, *packet, problem);
  if (!index) {
    session.Complain(problem);
    return kExitTrouble;
  }
  const auto count = static_cast<int>(index->records.size());
  // The number is known to be at least 1, so this upper bound makes the subtraction and the
  // indexing below valid. Asking for 5 in a packet of 3 gives "has 3 snippets; there is no 5".
  if (*number > count) {
    session.Complain(packet->PacketFile() + " has " + std::to_string(count) +
                     (article ? " article" : " snippet") + (count == 1 ? "" : "s") +
                     "; there is no " + std::to_string(*number));
    return kExitTrouble;
  }
  // A record can exist in the index and still point outside the packet file, so its position is
  // tested before anything is read from it.
  if (!index->InsidePacket(*number)) {
    session.Complain(OutsideMessage(*packet, *number));
    return kExitTrouble;
  }
  const SnippetIndexRecord& record = index->records[static_cast<std::size_t>(*number - 1)];
  std::optional<SnippetHeader> header;
  if (!article) {
    header = ReadCheckedHeader(session, *packet, record, problem);
    if (!header) {
      session.Complain(problem);
      return kExitTrouble;
    }
  }
  std::vector<std::string> lines;
  // All lines are read before the first one is printed, so a packet found damaged here gives a
  // message and no partial text. ExportSnippet treats the same failure differently and keeps the
  // lines it got.
  if (!ReadShownLines(session, *packet, record, *number, header ? &*header : nullptr, lines,
                      problem)) {
    session.Complain(problem);
    return kExitTrouble;
  }
  if (line.header) {
    for (const std::string& headerLine :
         library::ExtractionHeaderLines(*header, packet->PacketFile())) {
      session.io.Out(session.Text(headerLine) + "\n");
    }
  }
  for (const std::string& textLine : lines) session.io.Out(session.Text(textLine) + "\n");
  return kExitSuccess;
}

// One file of an export, before it is written.
struct ExportItem {
  ShellPacket packet;
  SnippetIndexRecord record;
  int number = 0;
};

// Only a count of exactly 1 takes the singular, so zero reads "0 files".
std::string Plural(long count, std::string_view word) {
  return std::to_string(count) + " " + std::string(word) + (count == 1 ? "" : "s");
}

// The target directory of --export as a host path; "" (its message given) for bad usage or a
// target that is not a directory.
std::string ExportTarget(ShellSession& session, const CommandLine& line,
                         const std::string& currentDirectory) {
  // With --all the single operand is the directory; otherwise the last operand is the directory
  // and at least one packet must stand before it. More than one operand with --all is refused,
  // since a packet name beside it would have no meaning.
  const std::size_t needed = line.all ? 1 : 2;
  if (line.operands.size() < needed || (line.all && line.operands.size() != 1)) {
    session.Complain(
        line.all ? "--export --all takes the target directory: quill --export --all DIR"
                 : "--export takes packets and a target directory: quill --export NAME... DIR");
    return "";
  }
  std::string problem;
  // The directory must exist already, as DirectoryOf refuses a missing one. A relative target is
  // resolved against the directory the program was started in, not against the one given with
  // --library.
  std::string target = DirectoryOf(line.operands.back(), currentDirectory, problem);
  if (target.empty()) session.Complain(problem);
  return target;
}

// The packets --export names (or every packet of BASICS and CUSTOM), each found before
// anything is written. False (its message given) for a name that is no packet of them.
bool ExportPackets(ShellSession& session, const CommandLine& line,
                   std::vector<ShellPacket>& packets) {
  if (line.all) {
    // Tutorials are left out here just as they are refused by name below, because articles have no
    // header to take a file name from.
    for (const PacketKind kind : {PacketKind::Collection, PacketKind::Custom}) {
      for (const std::string& base : FolderPackets(session.files, kind))
        packets.push_back({base, kind});
    }
    return true;
  }
  std::string problem;
  // The last operand is the target directory and is not looked up: for A B DIR the loop sees
  // indexes 0 and 1. Adding to i instead of subtracting from the unsigned size avoids wrapping
  // round when there are no operands.
  for (std::size_t i = 0; i + 1 < line.operands.size(); ++i) {
    std::optional<ShellPacket> packet =
        FindPacket(session.files, line.operands[i], std::nullopt, problem);
    if (packet && packet->kind == PacketKind::Tutorial) {
      problem = packet->PacketFile() + " is a tutorial; --export writes the snippets of packets";
      // Emptying the result sends a tutorial down the same path as a name that was not found, with
      // its own message already in place.
      packet.reset();
    }
    if (!packet) {
      session.Complain(problem);
      return false;
    }
    packets.push_back(*packet);
  }
  return true;
}

// What an export did so far.
struct ExportTally {
  long written = 0;
  long decoded = 0;
  long existing = 0;
  bool damaged = false;
};

// Writes one snippet's file into `target`: its extracted text, or a PostIt snippet's decoded
// file. False (its message given) when the file could not be written, which ends the export.
bool ExportSnippet(ShellSession& session, const CommandLine& line, const std::string& target,
                   const ExportItem& item, ExportNames& names, ExportTally& tally,
                   ProgressBar& progress) {
  std::string problem;
  std::optional<SnippetHeader> header =
      ReadCheckedHeader(session, item.packet, item.record, problem);
  std::vector<std::string> lines;
  if (!header ||
      !ReadShownLines(session, item.packet, item.record, item.number, &*header, lines, problem)) {
    // Written as the viewer would have loaded it, and told.
    progress.Finish();
    session.Complain(problem);
    tally.damaged = true;
    // Without a header there is neither a name nor a line count to work with, so the snippet is
    // skipped, and returning true lets the export continue. With a header the lines that could be
    // read are written below.
    if (!header) return true;
  }
  // A PostIt snippet that names its file is decoded into that file, as extraction does.
  std::optional<library::PostItDetails> postit;
  // The header's code can mark a snippet as PostIt even where its lines do not show it. If no
  // details are found, `postit` stays empty and the snippet is exported as ordinary text.
  if (library::IsPostItSnippet(lines) || header->postitCode == '\0') {
    postit = library::FindPostItDetails(lines);
  }
  std::string wanted = UsableFileName(postit ? postit->postitName : header->extractName);
  // When no usable file name comes out of the PostIt details or the header, one is built from the
  // subject and the kind of code.
  if (wanted.empty()) wanted = NameFromSubject(header->subject, header->codeOf);
  // The name is claimed before looking whether the file exists, so a snippet that is then skipped
  // has still taken its name from the later ones.
  const std::string name = names.Claim(wanted);
  const std::string path = JoinPath(target, name);
  // This early look saves decoding or composing a file that would not be written. A file that
  // appears between this test and the write is caught by the EEXIST case below and counted the
  // same way.
  if (!line.force && platform::PathExists(path)) {
    ++tally.existing;
    return true;
  }
  const std::string bytes = postit
                                ? library::DecodePostIt(lines)
                                : library::ExtractedText(*header, lines, item.packet.PacketFile());
  if (const int error = platform::WriteNewHostFile(path, bytes, line.force); error == EEXIST) {
    ++tally.existing;
    return true;
  } else if (error != 0) {
    progress.Finish();
    // The message joins the name to the target as it was typed, not to the absolute path used for
    // writing.
    session.Complain(JoinPath(line.operands.back(), name) + ": " + platform::ErrnoText(error));
    // Files written earlier stay in place when the export stops, so their number is reported.
    session.io.Out(Plural(tally.written, "file") + " written before the failure\n");
    return false;
  }
  ++tally.written;
  if (postit) ++tally.decoded;
  return true;
}

std::string ExportSummary(const ExportTally& tally, const std::string& shownTarget) {
  // This case needs at least one existing file, so an export with nothing to do falls through to
  // "0 files written". With 3 existing files it says "all 3 files are already in" the target.
  if (tally.written == 0 && tally.existing > 0) {
    return "Nothing written: " +
           std::string(tally.existing == 1
                           ? "the file is"
                           : "all " + std::to_string(tally.existing) + " files are") +
           " already in " + shownTarget + " (--force replaces them).";
  }
  // With 5 written, 1 of them decoded, and 2 existing, the parts join as "5 files written to DIR
  // (1 decoded from PostIt snippets). 2 files already there left as they are", followed by the
  // --force hint.
  std::string summary = Plural(tally.written, "file") + " written to " + shownTarget;
  if (tally.decoded > 0)
    summary += " (" + std::to_string(tally.decoded) + " decoded from PostIt snippets)";
  summary += ".";
  if (tally.existing > 0) {
    summary += " " + Plural(tally.existing, "file") + " already there left as " +
               std::string(tally.existing == 1 ? "it is" : "they are") +
               " (--force replaces them).";
  }
  return summary;
}

// --export: every snippet of the packets as a file, as Extract writes it. A damaged packet is
// named and its sound snippets written; the status then says so.
int Export(ShellSession& session, const CommandLine& line, const std::string& currentDirectory) {
  const std::string target = ExportTarget(session, line, currentDirectory);
  std::vector<ShellPacket> packets;
  // A bad target stops the evaluation before the packets are looked up, so a single complaint is
  // given. Every name has been resolved before the first file is written.
  if (target.empty() || !ExportPackets(session, line, packets)) return kExitTrouble;

  ExportTally tally;
  // The snippets are gathered across all packets before any is written, which gives the progress
  // bar its total and brings index complaints out ahead of the bar.
  std::vector<ExportItem> items;
  for (const ShellPacket& packet : packets) {
    bool sound = true;
    const std::optional<CheckedIndex> index = ReadPacketIndex(session, packet, sound);
    // Damage accumulates: a later sound packet does not clear what an earlier one set.
    tally.damaged = tally.damaged || !index || !sound;
    if (!index) continue;
    for (std::size_t i = 0; i < index->records.size(); ++i) {
      const auto number = static_cast<int>(i + 1);
      // Records outside the packet are dropped here, so ExportSnippet may use an item's position
      // without testing it. The item keeps the record's own number, so gaps do not renumber later
      // snippets.
      if (index->InsidePacket(number)) items.push_back({packet, index->records[i], number});
    }
  }
  ExportNames names;
  ProgressBar progress(session.io, "Exporting", static_cast<long>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) {
    progress.Step(static_cast<long>(i), items[i].packet.base);
    if (!ExportSnippet(session, line, target, items[i], names, tally, progress))
      return kExitTrouble;
  }
  progress.Finish();
  session.io.Out(ExportSummary(tally, line.operands.back()) + "\n");
  return tally.damaged ? kExitTrouble : kExitSuccess;
}

}  // namespace

// Loads the whole index and complains about what is wrong with it. An empty result means it could
// not be loaded, while a result with `sound` false is still usable as long as the caller tests
// each record with InsidePacket.
std::optional<CheckedIndex> ReadPacketIndex(ShellSession& session, const ShellPacket& packet,
                                            bool& sound) {
  std::string problem;
  std::optional<CheckedIndex> index = LoadCheckedIndex(session.files, packet, problem);
  if (!index) {
    session.Complain(problem);
    sound = false;
    return index;
  }
  sound = true;
  for (int number = 1; number <= static_cast<int>(index->records.size()); ++number) {
    if (!index->InsidePacket(number)) {
      session.Complain(OutsideMessage(packet, number));
      sound = false;
      // One message per packet is enough, so the search ends at the first record outside; callers
      // must not take the reported number for the only bad one.
      break;
    }
  }
  return index;
}

// The counterpart of ReadPacketIndex for callers that need the count and size but not the loaded
// records. It separates an empty result from an unsound one in the same way.
std::optional<IndexCheck> CheckPacketIndex(ShellSession& session, const ShellPacket& packet,
                                           bool& sound) {
  std::string problem;
  std::optional<IndexCheck> check = CheckIndex(session.files, packet, problem);
  // Snippet numbers start at 1, which leaves 0 free to mean that no record lies outside.
  sound = check && check->firstOutside == 0;
  if (!check) {
    session.Complain(problem);
  } else if (check->firstOutside != 0) {
    session.Complain(OutsideMessage(packet, check->firstOutside));
  }
  return check;
}

// Turns a path as typed into one that starts at the root and is known to be a directory, or
// returns an empty string with the reason in `problem`. From /home/u, "out" becomes "/home/u/out";
// the reason quotes the path as given.
std::string DirectoryOf(const std::string& given, const std::string& currentDirectory,
                        std::string& problem) {
  const std::string path = given.starts_with("/") ? given : JoinPath(currentDirectory, given);
  if (platform::IsDirectory(path)) return path;
  problem = given + (platform::PathExists(path) ? ": not a directory" : ": no such directory");
  return "";
}

// The text is fixed and not derived from the parser, so a change to a command or option has to be
// made here as well.
std::string HelpText() {
  return "Usage: quill [--library DIR | DIR] [/NS | SONG]\n"
         "       quill [--library DIR] --list [NAME] [--json] [--raw]\n"
         "       quill [--library DIR] --show NAME N [--header] [--raw]\n"
         "       quill [--library DIR] --search [--custom] CRITERIA... [NAME...]\n"
         "             [--json] [--raw]\n"
         "       quill [--library DIR] --export (NAME... | --all) DIR [--force]\n"
         "       quill [--library DIR] --add NAME FILE --subject TEXT --author TEXT\n"
         "             [--origin TEXT] [--code-of TEXT] [--custom] [--json]\n"
         "       quill [--library DIR] --import FOLDER NAME [--author TEXT] [--custom]\n"
         "             [--json]\n"
         "       quill [--library DIR] --delete NAME N [--json]\n"
         "       quill [--library DIR] --move NAME N TARGET [--json]\n"
         "       quill [--library DIR] --install [ARCHIVE...] [--json]\n"
         "       quill --reset-settings\n"
         "\n"
         "Without a command quill starts the Lantern Reader on the packets of the current\n"
         "directory (or of DIR); /NS starts it without music, SONG with that song (a song\n"
         "whose name starts with - is given as ./-NAME).\n"
         "\n"
         "Commands:\n"
         "  --list           the packets of BASICS, CUSTOM and TUTORIALS and their counts\n"
         "  --list NAME      the snippets of a packet (or the articles of a tutorial):\n"
         "                   number, mark, subject, author, lines, kind of code\n"
         "  --show NAME N    the text of snippet (or article) N\n"
         "  --search         the snippets of BASICS (or CUSTOM) matching every criterion\n"
         "  --export NAME... DIR\n"
         "                   every snippet of the packets as a file in DIR, as Extract in\n"
         "                   the viewer writes it; a PostIt snippet as its file\n"
         "  --add NAME FILE  FILE (- for standard input) as a new snippet at the end of\n"
         "                   packet NAME, made when missing; prints its number\n"
         "  --import FOLDER NAME\n"
         "                   every *.BAS of FOLDER, by name, as one snippet each, the\n"
         "                   subject from its first comment line; all of them or none\n"
         "  --delete NAME N  snippet N of packet NAME deleted\n"
         "  --move NAME N TARGET\n"
         "                   snippet N moved to the end of packet TARGET (made when\n"
         "                   missing)\n"
         "  --install [ARCHIVE...]\n"
         "                   the waiting archives (or those named) installed as the\n"
         "                   start installs them\n"
         "  --reset-settings the settings as distributed again (80 x 25 among them), in\n"
         "                   the program file or in the user's own settings\n"
         "  -h, --help, -V, --version\n"
         "\n"
         "Options:\n"
         "  --library DIR    the packets of DIR instead of the current directory\n"
         "  --header         --show: the five comment lines of an extracted file first\n"
         "  --json           --list, --search and the changes: one JSON object per line\n"
         "  --raw            the stored code page 437 bytes, not the locale's text\n"
         "  --all            --export: every packet of BASICS and CUSTOM\n"
         "  --force          --export: replace files that are already there\n"
         "  --custom         --search, --add, --import: CUSTOM instead of BASICS\n"
         "  --origin, --code-of TEXT\n"
         "                   --add: the snippet's origin and kind of code\n"
         "\n"
         "Search criteria (a snippet matches when every one given holds):\n"
         "  --subject TEXT   TEXT in the subject\n"
         "  --author TEXT    TEXT in the author's name\n"
         "  --code-of TEXT   TEXT in the kind of code\n"
         "  --body QUERY     the text: terms joined by & (all) and | (either); a term\n"
         "                   that ends in a blank must end a word\n"
         "  --case-sensitive FIELDS\n"
         "                   author, code-of and/or body (comma separated) compared in\n"
         "                   exact letter case\n"
         "\n"
         "Exit status: 0 success, 1 a search found nothing, 2 bad usage, a file that\n"
         "could not be read or written, a damaged packet (named, after what the sound\n"
         "ones gave), a change refused, no terminal, or an unset or unusable TERM.\n"
         "See quill(1) for the reader's keys and where the settings are kept.\n";
}

std::string VersionText() { return "quill (Lantern Reader) " QUILL_VERSION "\n"; }

// The order of the steps matters: commands that need no library are answered before any directory
// is touched, and an interrupted change is dealt with before a command reads or alters the
// packets.
int RunShellCommand(const std::vector<std::string>& words, platform::ShellIo& io,
                    const std::string& currentDirectory, const ShellServices& services) {
  platform::DosFiles files;
  ShellSession session{io, files, currentDirectory};
  std::string problem;
  const std::optional<CommandLine> line = ParseCommandLine(words, problem);
  if (!line) {
    session.Complain(problem);
    return kExitTrouble;
  }
  if (line->command == Command::Help || line->command == Command::Version ||
      line->command == Command::ResetSettings) {
    // These commands take no operands, and the check comes before the reset so that a mistyped
    // line changes no settings.
    if (!line->operands.empty()) {
      session.Complain("unexpected '" + line->operands.front() + "'");
      return kExitTrouble;
    }
    if (line->command == Command::ResetSettings) {
      // The reset is supplied by the caller and may be absent, so it is tested before the call;
      // its result is the exit status.
      return services.resetSettings ? services.resetSettings(io) : kExitTrouble;
    }
    io.Out(line->command == Command::Help ? HelpText() : VersionText());
    return kExitSuccess;
  }

  // --raw wins over the locale. Without it the locale chooses UTF-8 or plain ASCII, and
  // session.Text follows this form, so it has to be set before a command prints.
  session.form = line->raw ? TextForm::Raw : io.LocaleIsUtf8() ? TextForm::Utf8 : TextForm::Ascii;
  if (line->library) {
    session.libraryDirectory = DirectoryOf(*line->library, currentDirectory, problem);
  }
  // DirectoryOf reports failure as an empty string, which is tested first so that it is not passed
  // on as a directory. From here on the packet files are looked up relative to the library
  // directory.
  if (session.libraryDirectory.empty() ||
      !files.SetCurrentHostDirectory(session.libraryDirectory)) {
    session.Complain(line->library ? problem : currentDirectory + ": no such directory");
    return kExitTrouble;
  }
  // The command reads the library's directory once: the look for an interrupted change, the
  // folder's packets and any case-blind look-up share that listing (a change the command makes
  // drops it).
  const platform::DosFiles::ListingScope listings(files);
  // A change of the library that a kill interrupted is finished, or taken back, first.
  if (const platform::Recovery recovery = platform::FinishInterruptedChange(files);
      recovery.error != dos_error::kNone) {
    session.Complain(
        std::string(platform::kChangeRecordName) +
        ": an interrupted change could not be finished: " + FileErrorText(recovery.error));
  }

  int status = kExitSuccess;
  switch (line->command) {
    case Command::List:
      if (line->operands.size() > 1) {
        session.Complain("--list takes at most one packet name");
        return kExitTrouble;
      }
      status = line->operands.empty() ? ListFolders(session, *line)
                                      : ListPacket(session, *line, line->operands.front());
      break;
    case Command::Show: status = Show(session, *line); break;
    case Command::Search: status = RunSearch(session, *line); break;
    // Export, Add and Import also receive the starting directory, because their operands can name
    // host paths outside the library.
    case Command::Export: status = Export(session, *line, currentDirectory); break;
    case Command::Add: status = AddCommand(session, *line, currentDirectory); break;
    case Command::Import: status = ImportCommand(session, *line, currentDirectory); break;
    case Command::Delete: status = DeleteCommand(session, *line); break;
    case Command::Move: status = MoveCommand(session, *line); break;
    case Command::Install: status = InstallCommand(session, *line); break;
    // These were answered above and are listed so that the switch names them as well.
    case Command::Help:
    case Command::Version:
    case Command::ResetSettings: break;
  }
  // Output errors are looked at once, after the command is done. A failed write turns any result
  // into trouble, so a script reading a cut-off listing does not see success.
  if (!io.OutGood()) {
    session.Complain("standard output: write error");
    return kExitTrouble;
  }
  return status;
}

}  // namespace quill::cli

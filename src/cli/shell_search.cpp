// quill --search: the group search's own engine over a folder or the packets named, its found
// list kept in a private directory (never in the library, which may not be the user's to
// write, and where a running reader may have its own), and printed one match a line.
#include <optional>

#include "cli/shell_commands.h"
#include "cli/shell_session.h"
#include "library/packet_files.h"
#include "platform/host_files.h"
#include "search/packet_search.h"
#include "text/text.h"

namespace quill::cli {

namespace dos_error = platform::dos_error;
using library::FoundRecord;
using library::SnippetIndexRecord;

namespace {

// The progress bar follows the packets.
class ShellSearchProgress final : public search::SearchProgress {
 public:
  ShellSearchProgress(platform::ShellIo& io, long packets) : bar_(io, "Searching", packets) {}
  void PacketStarted(std::string_view baseName) override { bar_.Step(started_++, baseName); }
  void Finish() { bar_.Finish(); }

 private:
  ProgressBar bar_;
  long started_ = 0;
};

// A criterion typed in the shell, in the library's code page: from UTF-8 in a UTF-8 locale,
// as the bytes given otherwise. nullopt when a character has no code page 437 form.
std::optional<std::string> LibraryText(std::string_view typed, TextForm form) {
  if (form != TextForm::Utf8) return std::string(typed);
  return Cp437OfUtf8(typed);
}

}  // namespace

int RunSearch(ShellSession& session, const CommandLine& line) {
  const PacketKind kind = line.custom ? PacketKind::Custom : PacketKind::Collection;
  search::SearchCriteria criteria;
  struct Typed {
    std::string_view option;
    const std::string& value;
    std::string& criterion;
  };
  for (const Typed& typed : {Typed{"--subject", line.subject, criteria.subjectText},
                             Typed{"--author", line.author, criteria.authorText},
                             Typed{"--code-of", line.codeOf, criteria.codeOfText},
                             Typed{"--body", line.body, criteria.bodyText}}) {
    const std::optional<std::string> text = LibraryText(typed.value, session.form);
    if (!text) {
      session.Complain(std::string(typed.option) + ": '" + typed.value +
                       "' holds a character the library's code page 437 does not have");
      return kExitTrouble;
    }
    typed.criterion = *text;
  }
  // The dialog hands the subject over in upper case.
  criteria.subjectText = text::UpperCase(criteria.subjectText);
  criteria.authorCaseSensitive = line.authorCaseSensitive;
  criteria.codeOfCaseSensitive = line.codeOfCaseSensitive;
  criteria.bodyCaseSensitive = line.bodyCaseSensitive;
  if (criteria.Empty()) {
    session.Complain("--search needs at least one of --subject, --author, --code-of, --body");
    return kExitTrouble;
  }

  std::vector<std::string> packets;
  if (line.operands.empty()) {
    packets = FolderPackets(session.files, kind);
    if (packets.empty()) {
      session.Complain("no packets in " + std::string(FolderName(kind)) + " here");
      return kExitNothingFound;
    }
  } else {
    for (const std::string& name : line.operands) {
      std::string problem;
      const std::optional<ShellPacket> packet = FindPacket(session.files, name, kind, problem);
      if (!packet) {
        session.Complain(problem + (line.custom ? "" : " (--custom searches CUSTOM)"));
        return kExitTrouble;
      }
      packets.push_back(packet->base);
    }
  }

  // A damaged packet is named and searched as far as it reads; the status then says so.
  bool damaged = false;
  for (const std::string& base : packets) {
    bool sound = true;
    ReadPacketIndex(session, ShellPacket{base, kind}, sound);
    damaged = damaged || !sound;
  }

  const std::string directory = platform::MakePrivateDirectory();
  std::string foundList;
  if (directory.empty() || !session.files.DosPathOf(directory + "/" + library::kFoundListName, foundList)) {
    platform::RemovePrivateDirectory(directory);
    session.Complain("no temporary directory for the found list");
    return kExitTrouble;
  }
  ShellSearchProgress progress(session.io, static_cast<long>(packets.size()));
  const search::SearchResult result =
      search::SearchPacketFiles(session.files, kind, packets, criteria, progress, foundList);
  progress.Finish();
  std::vector<std::string> found;
  const int readError =
      result.matches > 0 ? library::ReadRecords(session.files, foundList, FoundRecord::kSize, found) : 0;
  session.files.Kill(foundList);
  platform::RemovePrivateDirectory(directory);
  if (result.error != dos_error::kNone || readError != dos_error::kNone) {
    session.Complain("the found list: " + FileErrorText(result.error != 0 ? result.error : readError));
    return kExitTrouble;
  }

  // Each match's number in its packet: the found records of a packet come in index order.
  std::string numberedPacket;
  std::vector<std::string> index;
  std::size_t next = 0;
  for (const std::string& bytes : found) {
    const FoundRecord match = FoundRecord::Decode(bytes);
    if (match.packet != numberedPacket) {
      numberedPacket = match.packet;
      index.clear();
      library::ReadRecords(session.files, library::IndexFileName(match.packet, kind),
                           SnippetIndexRecord::kSize, index);
      next = 0;
    }
    const std::string_view record = std::string_view(bytes).substr(FoundRecord::kPacketWidth);
    while (next < index.size() && index[next] != record) ++next;
    const auto number = static_cast<int64_t>(next < index.size() ? ++next : 0);
    const SnippetIndexRecord& r = match.record;
    if (line.json) {
      session.io.Out(JsonObject({{"folder", JsonString(FolderName(kind))},
                                 {"packet", JsonString(match.packet)},
                                 {"number", std::to_string(number)},
                                 {"mark", JsonString(MarkWord(r.mark))},
                                 {"subject", JsonString(r.subject)},
                                 {"author", JsonString(r.author)},
                                 {"lineCount", std::to_string(r.lineCount)}}));
    } else {
      std::string digits = std::to_string(number);
      digits.insert(0, digits.size() < 3 ? 3 - digits.size() : 0, ' ');
      session.io.Out(text::PadRight(match.packet, 9) + digits + "  " +
                     session.Text(text::PadRight(r.subject, 31)) + " " + session.Text(r.author) + "\n");
    }
  }
  if (result.matches >= library::kMaxFoundRecords) {
    session.Complain("the search stops at " + std::to_string(library::kMaxFoundRecords) +
                     " matches, as the group search does");
  }
  if (damaged) return kExitTrouble;
  return result.matches > 0 ? kExitSuccess : kExitNothingFound;
}

}  // namespace quill::cli

// quill --search: the group search's own engine over a folder or the packets named, its found
// list kept in a private directory (never in the library, which may not be the user's to
// write, and where a running reader may have its own), and printed one match a line.
#include <algorithm>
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

// The progress bar follows the packets, and a damaged packet is named as the search meets it:
// the search reads every packet's index and opens its file, so that they need no reading of
// their own; a packet the search could not read whole, or did not come to, is looked at again
// (Finish).
class ShellSearchProgress final : public search::SearchProgress {
 public:
  ShellSearchProgress(ShellSession& session, PacketKind kind,
                      const std::vector<std::string>& packets)
      : session_(session),
        kind_(kind),
        packets_(packets),
        bar_(session.io, "Searching", static_cast<long>(packets.size())) {}
  void PacketStarted(std::string_view baseName) override { bar_.Step(started_++, baseName); }
  bool ChecksPackets() const override { return true; }
  void PacketChecked(std::string_view baseName, const search::PacketCheck& check) override {
    const ShellPacket packet{std::string(baseName), kind_};
    ++checked_;
    if (!check.complete) {
      Check(packet);
    } else if (check.firstOutside != 0) {
      bar_.Finish();
      session_.Complain(OutsideMessage(packet, check.firstOutside));
      damaged_ = true;
    }
  }
  // After the search: the packets it did not come to are looked at.
  void Finish() {
    for (std::size_t k = checked_; k < packets_.size(); ++k) {
      Check(ShellPacket{text::TrimRight(packets_[k]), kind_});
    }
    checked_ = packets_.size();
    bar_.Finish();
  }
  // Whether a packet searched is damaged (and named as such).
  bool damaged() const { return damaged_; }

 private:
  void Check(const ShellPacket& packet) {
    bar_.Finish();
    bool sound = true;
    CheckPacketIndex(session_, packet, sound);
    damaged_ = damaged_ || !sound;
  }

  ShellSession& session_;
  const PacketKind kind_;
  const std::vector<std::string>& packets_;
  ProgressBar bar_;
  long started_ = 0;
  std::size_t checked_ = 0;
  bool damaged_ = false;
};

// A criterion typed in the shell, in the library's code page: from UTF-8 in a UTF-8 locale,
// as the bytes given otherwise. nullopt when a character has no code page 437 form.
std::optional<std::string> LibraryText(std::string_view typed, TextForm form) {
  if (form != TextForm::Utf8) return std::string(typed);
  return Cp437OfUtf8(typed);
}

// The criteria as typed, in the library's code page; nullopt (the trouble told) when one has
// a character the code page lacks or none is given.
std::optional<search::SearchCriteria> ReadCriteria(ShellSession& session, const CommandLine& line) {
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
      return std::nullopt;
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
    return std::nullopt;
  }

  return criteria;
}

// The packets to search: the folder's, or those named. False (with the exit status) when
// there are none or a name is no packet.
bool ChoosePackets(ShellSession& session, const CommandLine& line, PacketKind kind,
                   std::vector<std::string>& packets, int& status) {
  if (line.operands.empty()) {
    packets = FolderPackets(session.files, kind);
    if (packets.empty()) {
      session.Complain("no packets in " + std::string(FolderName(kind)) + " here");
      status = kExitNothingFound;
      return false;
    }
  } else {
    for (const std::string& name : line.operands) {
      std::string problem;
      const std::optional<ShellPacket> packet = FindPacket(session.files, name, kind, problem);
      if (!packet) {
        session.Complain(problem + (line.custom ? "" : " (--custom searches CUSTOM)"));
        status = kExitTrouble;
        return false;
      }
      packets.push_back(packet->base);
    }
  }

  return true;
}

// One match a line (or a JSON object), with its number in its packet.
void PrintMatch(ShellSession& session, const CommandLine& line, PacketKind kind,
                const FoundRecord& match, int64_t number) {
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
                   session.Text(text::PadRight(r.subject, 31)) + " " + session.Text(r.author) +
                   "\n");
  }
}

// The found list printed as it is read: each match's number in its packet found by reading
// the packet's index alongside (the found records of a packet come in index order).
[[nodiscard]] int PrintFoundList(ShellSession& session, const CommandLine& line, PacketKind kind,
                                 const std::string& foundList) {
  platform::FileHandle handle = 0;
  if (const int error = session.files.Open(foundList, platform::OpenMode::BinaryRead, handle);
      error != dos_error::kNone) {
    return error;
  }
  std::string bytes(FoundRecord::kSize, ' ');
  std::string numberedPacket;
  std::optional<IndexReader> index;
  int64_t number = 0;
  int error = dos_error::kNone;
  for (uint64_t offset = 0;; offset += FoundRecord::kSize) {
    std::size_t got = 0;
    error = session.files.Read(handle, offset, bytes.data(), bytes.size(), got);
    if (error != dos_error::kNone || got < bytes.size()) break;
    const FoundRecord match = FoundRecord::Decode(bytes);
    if (match.packet != numberedPacket) {
      numberedPacket = match.packet;
      index.emplace(session.files, library::IndexFileName(match.packet, kind));
      number = 0;
    }
    const std::string_view record = std::string_view(bytes).substr(FoundRecord::kPacketWidth);
    std::string_view indexRecord;
    bool found = false;
    while (!found && index->Next(indexRecord)) {
      ++number;
      found = indexRecord == record;
    }
    PrintMatch(session, line, kind, match, found ? number : 0);
  }
  session.files.CloseQuietly(handle);
  return error;
}

// Runs the search with its found list in a private directory, then prints what it found.
// The search's result; `trouble` is the message when the found list could not be made,
// written or read.
search::SearchResult SearchAndPrint(ShellSession& session, const CommandLine& line, PacketKind kind,
                                    const std::vector<std::string>& packets,
                                    const search::SearchCriteria& criteria, std::string& trouble,
                                    bool& damaged) {
  const std::string directory = platform::MakePrivateDirectory();
  std::string foundList;
  if (directory.empty() ||
      !session.files.DosPathOf(directory + "/" + library::kFoundListName, foundList)) {
    platform::RemovePrivateDirectory(directory);
    trouble = "no temporary directory for the found list";
    return {};
  }
  ShellSearchProgress progress(session, kind, packets);
  const search::SearchResult result =
      search::SearchPacketFiles(session.files, kind, packets, criteria, progress, foundList);
  progress.Finish();
  damaged = progress.damaged();
  int readError = dos_error::kNone;
  if (result.error == dos_error::kNone && result.matches > 0) {
    readError = PrintFoundList(session, line, kind, foundList);
  }
  static_cast<void>(session.files.Kill(foundList));  // in a private directory that goes next
  platform::RemovePrivateDirectory(directory);
  if (result.error != dos_error::kNone || readError != dos_error::kNone) {
    trouble = "the found list: " + FileErrorText(result.error != 0 ? result.error : readError);
  }
  return result;
}

}  // namespace

int RunSearch(ShellSession& session, const CommandLine& line) {
  const PacketKind kind = line.custom ? PacketKind::Custom : PacketKind::Collection;
  const std::optional<search::SearchCriteria> criteria = ReadCriteria(session, line);
  if (!criteria) return kExitTrouble;
  std::vector<std::string> packets;
  if (int status = kExitSuccess; !ChoosePackets(session, line, kind, packets, status)) {
    return status;
  }

  // A damaged packet is named and searched as far as it reads; the status then says so.
  bool damaged = false;
  std::string trouble;
  const search::SearchResult result =
      SearchAndPrint(session, line, kind, packets, *criteria, trouble, damaged);
  if (!trouble.empty()) {
    session.Complain(trouble);
    return kExitTrouble;
  }
  if (result.matches >= library::kMaxFoundRecords) {
    session.Complain("the search stops at " + std::to_string(library::kMaxFoundRecords) +
                     " matches, as the group search does");
  }
  if (damaged) return kExitTrouble;
  return result.matches > 0 ? kExitSuccess : kExitNothingFound;
}

}  // namespace quill::cli

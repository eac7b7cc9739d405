// The shell commands that change the library: --add, --import, --delete, --move and
// --install, each on the reader's own change code (maintenance/), refusing what the reader
// refuses with its message on standard error and status 2, and saying what it did on standard
// output (one JSON object a line with --json).
#include <algorithm>
#include <optional>

#include "cli/shell_commands.h"
#include "cli/shell_session.h"
#include "library/archive_format.h"
#include "library/packet_files.h"
#include "maintenance/add_snippet.h"
#include "maintenance/file_steps.h"
#include "maintenance/installer.h"
#include "maintenance/move_delete.h"
#include "maintenance/refusal.h"
#include "platform/change_lock.h"
#include "platform/dos_names.h"
#include "platform/host_files.h"
#include "text/text.h"

namespace quill::cli {

namespace dos_error = platform::dos_error;
using maintenance::AddOutcome;
using maintenance::AddResult;
using maintenance::SourceForm;

namespace {

std::string HostPath(const std::string& directory, std::string_view name) {
  return directory + (directory.ends_with('/') ? "" : "/") + std::string(name);
}

// A packet's file that the user may not change is refused before anything is written, as
// the add refuses it, naming the file.
bool Writable(ShellSession& session, const ShellPacket& packet) {
  // Both files are tested because a change writes the packet and its index together.
  for (const std::string& file : {packet.PacketFile(), packet.IndexFile()}) {
    const std::string path = HostPath(session.libraryDirectory, file);
    // A file that is not there yet passes, since the change will create it.
    if (platform::PathExists(path) && !platform::CanReplaceFile(path)) {
      session.Complain(maintenance::ReasonOfError(dos_error::kPermissionDenied, file) +
                       "; nothing changed");
      return false;
    }
  }
  return true;
}

// A packet a change adds to: one whose index points outside its packet file is refused, so
// that no new snippet lands where a damaged entry already points. A packet not there yet is
// made by the change.
bool SoundToAddTo(ShellSession& session, const ShellPacket& packet, std::string_view what) {
  if (!maintenance::FileIsThere(session.files, packet.PacketFile())) return true;
  std::string problem;
  const std::optional<CheckedIndex> index = LoadCheckedIndex(session.files, packet, problem);
  // Without an index the loop does not run, and the message LoadCheckedIndex left in `problem`
  // decides. The loop does not stop at a bad entry, so with several the message names the last
  // one. Entries count from 1.
  for (int number = 1; index && number <= static_cast<int>(index->records.size()); ++number) {
    if (!index->InsidePacket(number)) problem = OutsideMessage(packet, number);
  }
  if (problem.empty()) return true;
  session.Complain(problem + "; " + std::string(what));
  return false;
}

// A packet name typed for a change: a base name of the folder's kind, never a path.
std::optional<ShellPacket> ChangedPacket(ShellSession& session, std::string_view name,
                                         PacketKind kind) {
  // Upper case from here on, so that later comparisons of base names, such as the one in
  // MoveCommand, do not depend on how the name was typed.
  const std::string base = text::UpperCase(name);
  if (!platform::dos_names::IsValidBaseName(base)) {
    session.Complain(maintenance::BadPacketNameReason(name));
    return std::nullopt;
  }
  return ShellPacket{base, kind};
}

// A text typed in the shell in the library's code page (UTF-8 in a UTF-8 locale).
std::optional<std::string> TypedText(ShellSession& session, std::string_view option,
                                     const std::string& typed) {
  // Outside a UTF-8 session the typed bytes go into the library as they are.
  if (session.form != TextForm::Utf8) return typed;
  std::optional<std::string> text = Cp437OfUtf8(typed);
  if (!text) {
    session.Complain(std::string(option) + ": '" + typed +
                     "' holds a character the library's code page 437 does not have");
  }
  return text;
}

// Why an add did not happen, as the add dialog says it.
std::string AddRefusal(const AddOutcome& added, const ShellPacket& packet,
                       std::string_view source) {
  // An outcome that names no file is about the packet, so the packet's file stands in. Reasons
  // about reading use `source`, the name the user typed; reasons about the stored snippet or the
  // library use `file`.
  const std::string file = added.file.empty() ? packet.PacketFile() : added.file;
  switch (added.result) {
    case AddResult::Added: return "";
    case AddResult::NoPacketName: return "the packet has no name";
    case AddResult::BadPacketName: return maintenance::BadPacketNameReason(packet.base);
    case AddResult::SourceMissing: return std::string(source) + ": no such file";
    case AddResult::SourceUnreadable: return maintenance::ReasonOfError(added.error, source);
    case AddResult::TooManyLines: return file + ": a snippet holds at most 9,999 lines";
    case AddResult::TooLarge: return file + ": too large for a snippet, or the packet is full";
    case AddResult::PacketFull: return maintenance::FullPacketReason(file);
    case AddResult::LibraryBusy: return std::string(maintenance::kLibraryBusyReason);
    case AddResult::WriteFailed: return maintenance::ReasonOfError(added.error, file);
  }
  // Reached only by a value outside the enum, as each result has its case above.
  return "";
}

// These words are the values of "stored" in the JSON output, so changing one changes the format
// for whoever reads it.
std::string_view FormWord(SourceForm form) {
  switch (form) {
    case SourceForm::Bytes: return "bytes";
    case SourceForm::FromUtf8: return "utf8";
    case SourceForm::Utf8AsBytes: return "utf8-as-bytes";
  }
  return "bytes";
}

// A notice and not a refusal: it is given after the snippet is stored and leaves the exit status
// at success. It goes to standard error so that the number or JSON on standard output stays alone.
void TellUtf8AsBytes(ShellSession& session, std::string_view source) {
  session.Complain(std::string(source) +
                   ": UTF-8 with characters code page 437 does not have; stored as its bytes");
}

// What an added snippet is, for standard output.
void ReportAdded(ShellSession& session, const CommandLine& line, const ShellPacket& packet,
                 int number, const library::SnippetHeader& header, const AddOutcome& added,
                 std::string_view source) {
  // Without --json the output is the bare number, which a script can take as it is.
  if (!line.json) {
    session.io.Out(std::to_string(number) + "\n");
    return;
  }
  // Numbers and booleans are passed as finished JSON text; only strings go through a quoting
  // function. The source is a name from the host and takes the UTF-8 one, unlike the strings from
  // the library.
  session.io.Out(JsonObject({{"action", JsonString("add")},
                             {"packet", JsonString(packet.base)},
                             {"file", JsonString(packet.PacketFile())},
                             {"number", std::to_string(number)},
                             {"created", added.packetCreated ? "true" : "false"},
                             {"subject", JsonString(text::Left(header.subject, 31))},
                             {"lineCount", std::to_string(added.lineCount)},
                             {"stored", JsonString(FormWord(added.form))},
                             {"source", JsonStringOfUtf8(source)}}));
}

// The bytes of a source named on the command line ("-": standard input).
bool ReadSource(ShellSession& session, const std::string& given,
                const std::string& currentDirectory, std::string& bytes) {
  // Standard input is read through its device path, so one reading function serves all three
  // cases. A relative path is joined to the directory passed in, not to the library's.
  const std::string path = given == "-"             ? "/dev/stdin"
                           : given.starts_with("/") ? given
                                                    : HostPath(currentDirectory, given);
  // Tested before the read so that a directory gets a plain message. Standard input skips the
  // test.
  if (given != "-" && platform::IsDirectory(path)) {
    session.Complain(given + ": is a directory");
    return false;
  }
  if (const int error = platform::ReadHostFile(path, bytes); error != 0) {
    session.Complain((given == "-" ? "standard input" : given) + ": " + platform::ErrnoText(error));
    return false;
  }
  return true;
}

// A file's name as an extract name: its 8.3 form in upper case where it has one, else none.
std::string ExtractNameOf(std::string_view path) {
  // Without a slash the whole path is the name. "src/sort.bas" gives "SORT.BAS", while
  // "quicksort.bas" has nine letters before the dot and gives no extract name.
  const std::size_t slash = path.rfind('/');
  const std::string name =
      text::UpperCase(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
  return platform::dos_names::IsValidShortName(name) ? name : "";
}

// Counts the records in the index file as it is now. Called after a change that appends, it gives
// the number of the last snippet added, which is how the add, the import and the move learn their
// numbers.
int SnippetCount(platform::DosFiles& files, const ShellPacket& packet) {
  return library::CountRecords(files, packet.IndexFile(), library::SnippetIndexRecord::kSize);
}

}  // namespace

// Everything that can be refused from the words, the packet and the source is checked before
// AddSourcesToPacket, the one call here that writes.
int AddCommand(ShellSession& session, const CommandLine& line,
               const std::string& currentDirectory) {
  // An empty text counts as missing, so --subject "" is refused too. Origin and --code-of may be
  // left out.
  if (line.operands.size() != 2 || line.subject.empty() || line.author.empty()) {
    session.Complain(
        "--add takes a packet, a file, a subject and an author: "
        "quill --add NAME FILE --subject TEXT --author TEXT");
    return kExitTrouble;
  }
  const PacketKind kind = line.custom ? PacketKind::Custom : PacketKind::Collection;
  const std::optional<ShellPacket> packet = ChangedPacket(session, line.operands[0], kind);
  // The order matters: *packet may be read only once ChangedPacket has given one. Both functions
  // print their own complaint, so nothing is added here.
  if (!packet || !SoundToAddTo(session, *packet, "nothing added")) return kExitTrouble;
  library::SnippetHeader header;
  // Converted before the fields are cut. In code page 437 a character is one byte, so a cut at 31
  // cannot split one, as a cut in UTF-8 could.
  const std::optional<std::string> subject = TypedText(session, "--subject", line.subject);
  const std::optional<std::string> author = TypedText(session, "--author", line.author);
  const std::optional<std::string> origin = TypedText(session, "--origin", line.origin);
  const std::optional<std::string> codeOf = TypedText(session, "--code-of", line.codeOf);
  // All four are converted before this test, so each text that cannot be stored gets its own
  // message in one run.
  if (!subject || !author || !origin || !codeOf) return kExitTrouble;
  // As the dialog stores them: the subject in upper case, each field cut to its width.
  header.subject = text::UpperCase(text::Left(*subject, 31));
  header.author = text::Left(*author, 31);
  header.origin = text::Left(*origin, 31);
  header.codeOf = text::Left(*codeOf, 23);
  const std::string& file = line.operands[1];
  // Standard input has no file name to extract to.
  header.extractName = file == "-" ? "" : ExtractNameOf(file);

  std::string source;
  if (!ReadSource(session, file, currentDirectory, source)) return kExitTrouble;
  const std::string shown = file == "-" ? "standard input" : file;
  maintenance::SnippetToAdd request{
      .packet = packet->base, .kind = kind, .sourceFile = file, .header = header};
  std::vector<SourceForm> forms;
  // The add works on a list of sources, each with its own header; this command passes a list of
  // one, and ImportCommand a whole folder.
  AddOutcome added =
      maintenance::AddSourcesToPacket(session.files, request, {{shown, source, header}}, &forms);
  if (added.result != AddResult::Added) {
    session.Complain(AddRefusal(added, *packet, shown) + "; nothing added");
    return kExitTrouble;
  }
  // One form comes back for each source, so after a successful add of one source the first is the
  // one wanted.
  added.form = forms.front();
  if (added.form == SourceForm::Utf8AsBytes) TellUtf8AsBytes(session, shown);
  // The new snippet is the last in the index, so the count after the add is its number.
  ReportAdded(session, line, *packet, SnippetCount(session.files, *packet), header, added, file);
  return kExitSuccess;
}

namespace {

// One file of an import, read and ready before anything is written.
using ImportFile = maintenance::SourceToAdd;  // its name as it stands in the folder

// A file's first comment line ("' TEXT" or "REM TEXT"), the text after the mark; "" when the
// file has none before its first line of code.
std::string FirstComment(std::string_view stored) {
  for (const std::string& raw : library::SplitSourceLines(stored)) {
    const std::string lineText = text::Trim(raw);
    // Blank lines do not end the search; the first line of code does.
    if (lineText.empty()) continue;
    std::string comment;
    if (lineText.starts_with('\'')) {
      comment = lineText.substr(1);
    } else if (text::UpperCase(text::Left(lineText, 4)) == "REM " ||
               text::UpperCase(lineText) == "REM") {
      // Three characters are dropped in both forms: "REM Sorts" leaves " Sorts", trimmed below,
      // and a bare "REM" leaves an empty text, which sends the loop on to the next line.
      comment = lineText.substr(3);
    } else {
      return "";
    }
    comment = text::Trim(comment);
    // A line of rule characters (' ====, '-----) says nothing; the next comment may.
    if (comment.find_first_not_of("=-*#'_~ ") != std::string::npos) return comment;
  }
  return "";
}

// The *.BAS files of a folder, any letter case, sorted by name; false (its message given) when
// the folder cannot be read or a file cannot.
bool ReadImportFiles(ShellSession& session, const std::string& folder, const std::string& shown,
                     const std::string& author, std::vector<ImportFile>& files) {
  std::vector<std::string> names;
  if (const int error = platform::ListHostDirectory(folder, names); error != 0) {
    session.Complain(shown + ": " + platform::ErrnoText(error));
    return false;
  }
  // Five characters are the least that leave a letter before ".BAS". Folders with such a name are
  // dropped too, since reading one as a file would end the whole import.
  std::erase_if(names, [&](const std::string& name) {
    return name.size() < 5 || text::UpperCase(name.substr(name.size() - 4)) != ".BAS" ||
           platform::IsDirectory(HostPath(folder, name));
  });
  // By name as DOS shows it, in upper case; names of one spelling in different case keep
  // their byte order.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string upperA = text::UpperCase(a);
    const std::string upperB = text::UpperCase(b);
    return upperA != upperB ? upperA < upperB : a < b;
  });
  for (const std::string& name : names) {
    ImportFile file{name, {}, {}};
    // One unreadable file ends the import. Nothing is written at this point, as the caller starts
    // the change only when all files are in memory.
    if (const int error = platform::ReadHostFile(HostPath(folder, name), file.bytes); error != 0) {
      session.Complain(HostPath(shown, name) + ": " + platform::ErrnoText(error) +
                       "; nothing imported");
      return false;
    }
    // The comment is looked for in the form the library will store, so that the subject made from
    // it is in the library's characters and not in the file's UTF-8.
    const std::string comment = FirstComment(maintenance::StoredSourceOf(file.bytes).bytes);
    // A file "sort.bas" without a usable comment gets the subject "SORT".
    const std::string subject = comment.empty() ? name.substr(0, name.size() - 4) : comment;
    file.header.subject = text::UpperCase(text::Left(subject, 31));
    // The author was already converted by ImportCommand and is only cut here; every file of the
    // folder gets the same one.
    file.header.author = text::Left(author, 31);
    file.header.extractName = ExtractNameOf(name);
    files.push_back(std::move(file));
  }
  // A folder without matching files is refused, so the caller always has at least one source to
  // add.
  if (files.empty()) {
    session.Complain(shown + ": no *.BAS files; nothing imported");
    return false;
  }
  return true;
}

}  // namespace

int ImportCommand(ShellSession& session, const CommandLine& line,
                  const std::string& currentDirectory) {
  if (line.operands.size() != 2) {
    session.Complain("--import takes a folder and a packet: quill --import DIR NAME");
    return kExitTrouble;
  }
  std::string problem;
  // An empty result stands for failure, with the reason in `problem`.
  const std::string folder = DirectoryOf(line.operands[0], currentDirectory, problem);
  if (folder.empty()) {
    session.Complain(problem);
    return kExitTrouble;
  }
  const PacketKind kind = line.custom ? PacketKind::Custom : PacketKind::Collection;
  const std::optional<ShellPacket> packet = ChangedPacket(session, line.operands[1], kind);
  const std::optional<std::string> author = TypedText(session, "--author", line.author);
  // The packet name and the author are both tried first, so a mistake in each is reported in one
  // run. The index is looked at only when both are good.
  if (!packet || !author || !SoundToAddTo(session, *packet, "nothing imported"))
    return kExitTrouble;
  std::vector<ImportFile> files;
  if (!ReadImportFiles(session, folder, line.operands[0], *author, files)) return kExitTrouble;

  // One change of the library: every file goes in, or none.
  const bool packetExisted = maintenance::FileIsThere(session.files, packet->PacketFile());
  maintenance::SnippetToAdd request;
  request.packet = packet->base;
  request.kind = kind;
  std::vector<SourceForm> forms;
  // The request names only the packet; subject, author and extract name come from each file's own
  // header.
  const AddOutcome added = maintenance::AddSourcesToPacket(session.files, request, files, &forms);
  if (added.result != AddResult::Added) {
    // The file in a failed outcome may be one of the sources or a file of the library. Only a
    // source is found here, and its path then opens the message.
    const auto named = std::find_if(files.begin(), files.end(),
                                    [&](const ImportFile& f) { return f.name == added.file; });
    const std::string about =
        named != files.end() ? HostPath(line.operands[0], named->name) + ": " : "";
    AddOutcome reason = added;
    // The source already stands at the front, so the reason names the packet instead: "DIR/A.BAS:
    // ", then the packet's file and what was wrong.
    if (named != files.end()) reason.file = packet->PacketFile();
    session.Complain(about + AddRefusal(reason, *packet, added.file) + "; nothing imported");
    return kExitTrouble;
  }
  platform::DosFiles& dos = session.files;
  std::vector<AddOutcome> outcomes(files.size(), added);
  // The new snippets are the last ones in the index. With 12 after an import of 3, the first is 12
  // - 3 + 1 = 10.
  const int first = SnippetCount(dos, *packet) - static_cast<int>(files.size()) + 1;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string shownName = HostPath(line.operands[0], files[i].name);
    // The forms come in the order of the files, so one index serves both.
    outcomes[i].form = forms[i];
    if (outcomes[i].form == SourceForm::Utf8AsBytes) TellUtf8AsBytes(session, shownName);
    // Only the first snippet of a new packet is reported as having created it.
    outcomes[i].packetCreated = !packetExisted && i == 0;
    if (line.json) {
      ReportAdded(session, line, *packet, first + static_cast<int>(i), files[i].header, outcomes[i],
                  shownName);
    } else {
      std::string number = std::to_string(first + static_cast<int>(i));
      // Right-aligned to three places: "7" gets two blanks. The test keeps the unsigned
      // subtraction from wrapping for numbers of four digits or more.
      number.insert(0, number.size() < 3 ? 3 - number.size() : 0, ' ');
      // Padded before session.Text changes the form, while each character is still one byte;
      // padding afterwards would count bytes and bend the column.
      session.io.Out(number + "  " + session.Text(text::PadRight(files[i].header.subject, 31)) +
                     "  " + files[i].name + "\n");
    }
  }
  // With --json there is no closing line, so that every line of standard output is an object.
  if (!line.json) {
    session.io.Out(std::to_string(files.size()) + (files.size() == 1 ? " snippet" : " snippets") +
                   " added to " + packet->PacketFile() + (packetExisted ? "" : " (a new packet)") +
                   ".\n");
  }
  return kExitSuccess;
}

namespace {

// The packet and snippet number of --delete and --move, checked: a packet (not a tutorial)
// that the user may change, and a number its index holds.
struct ChosenSnippet {
  ShellPacket packet;
  // Counts from 1, and lies between 1 and `count` once ChooseSnippet has returned it.
  int number = 0;
  // The size of the index when the number was checked; it goes with the number to RemoveSnippet.
  int count = 0;
  // A copy taken before the change, so the subject can still be reported when the entry is gone.
  library::SnippetIndexRecord record;
};

// Reads the first two operands without a test: both callers check the number of operands first.
// Every failure is reported here, so they only have to return.
std::optional<ChosenSnippet> ChooseSnippet(ShellSession& session, const CommandLine& line) {
  std::string problem;
  std::optional<ShellPacket> packet =
      FindPacket(session.files, line.operands[0], std::nullopt, problem);
  // Dropping the packet sends a tutorial down the same path as a packet that was not found, with
  // its own message.
  if (packet && packet->kind == PacketKind::Tutorial) {
    problem = packet->PacketFile() + " is a tutorial; its articles are not moved or deleted";
    packet.reset();
  }
  if (!packet) {
    session.Complain(problem);
    return std::nullopt;
  }
  const std::optional<int> number = [&]() -> std::optional<int> {
    const std::string& typed = line.operands[1];
    // At most nine digits, so the largest value, 999999999, fits an int and stoi cannot throw.
    // Signs and blanks are refused; "007" is read as 7, and "0" is turned away below.
    if (typed.empty() || typed.size() > 9 ||
        typed.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    const int value = std::stoi(typed);
    return value >= 1 ? std::optional<int>(value) : std::nullopt;
  }();
  if (!number) {
    session.Complain("'" + line.operands[1] + "' is not a snippet number (1, 2, 3, ...)");
    return std::nullopt;
  }
  const std::optional<CheckedIndex> index = LoadCheckedIndex(session.files, *packet, problem);
  if (!index) {
    session.Complain(problem);
    return std::nullopt;
  }
  const auto count = static_cast<int>(index->records.size());
  // The message gives the real count, as in "has 1 snippet; there is no 2".
  if (*number > count) {
    session.Complain(packet->PacketFile() + " has " + std::to_string(count) + " snippet" +
                     (count == 1 ? "" : "s") + "; there is no " + std::to_string(*number));
    return std::nullopt;
  }
  // Snippet numbers start at 1 and the records at 0.
  return ChosenSnippet{*packet, *number, count,
                       index->records[static_cast<std::size_t>(*number - 1)]};
}

// A removal the reader's code refused, with its reason.
int Refused(ShellSession& session, const maintenance::RemovalOutcome& outcome,
            std::string_view what) {
  // A refusal may come without a text, and the user still has to be told something.
  std::string reason = outcome.refusal;
  if (reason.empty()) reason = "the change could not be made";
  session.Complain(reason + "; " + std::string(what));
  return kExitTrouble;
}

}  // namespace

int DeleteCommand(ShellSession& session, const CommandLine& line) {
  if (line.operands.size() != 2) {
    session.Complain("--delete takes a packet and a snippet number: quill --delete NAME N");
    return kExitTrouble;
  }
  const std::optional<ChosenSnippet> chosen = ChooseSnippet(session, line);
  if (!chosen) return kExitTrouble;
  // Delete and move share this call. No target means the snippet is only removed; MoveCommand
  // passes one.
  const maintenance::RemovalOutcome outcome =
      maintenance::RemoveSnippet(session.files, {.packet = chosen->packet.base,
                                                 .kind = chosen->packet.kind,
                                                 .entry = chosen->number,
                                                 .entryCount = chosen->count,
                                                 .target = std::nullopt});
  if (!outcome.removed) return Refused(session, outcome, "nothing deleted");
  // The report uses what was chosen before the removal, since the number and record no longer
  // describe the index.
  if (line.json) {
    session.io.Out(JsonObject({{"action", JsonString("delete")},
                               {"packet", JsonString(chosen->packet.base)},
                               {"file", JsonString(chosen->packet.PacketFile())},
                               {"number", std::to_string(chosen->number)},
                               {"subject", JsonString(chosen->record.subject)},
                               {"packetRemoved", outcome.packetGone ? "true" : "false"}}));
  } else {
    // The stored subject is cut of its trailing blanks, which would otherwise stand inside the
    // brackets.
    session.io.Out("Snippet " + std::to_string(chosen->number) + " (" +
                   session.Text(text::TrimRight(chosen->record.subject)) + ") deleted from " +
                   chosen->packet.PacketFile() +
                   (outcome.packetGone ? "; it was the last, so the packet is gone" : "") + ".\n");
  }
  return kExitSuccess;
}

int MoveCommand(ShellSession& session, const CommandLine& line) {
  if (line.operands.size() != 3) {
    session.Complain(
        "--move takes a packet, a snippet number and the target packet: quill --move NAME N "
        "TARGET");
    return kExitTrouble;
  }
  const std::optional<ChosenSnippet> chosen = ChooseSnippet(session, line);
  if (!chosen) return kExitTrouble;
  // The target is read as the same kind as the source packet, so a move cannot carry a snippet
  // from a custom packet to a collection or back.
  const std::optional<ShellPacket> target =
      ChangedPacket(session, line.operands[2], chosen->packet.kind);
  if (!target) return kExitTrouble;
  // The base name alone decides, because both packets are of one kind.
  if (target->base == chosen->packet.base) {
    session.Complain("the snippet is in " + target->PacketFile() + " already; nothing moved");
    return kExitTrouble;
  }
  const maintenance::RemovalOutcome outcome =
      maintenance::RemoveSnippet(session.files, {.packet = chosen->packet.base,
                                                 .kind = chosen->packet.kind,
                                                 .entry = chosen->number,
                                                 .entryCount = chosen->count,
                                                 .target = target->base});
  if (!outcome.removed) return Refused(session, outcome, "nothing moved");
  // Counted after the move, when the snippet is the last one in the target. Its old number is
  // reported beside it, as "number" in the JSON and first in the sentence.
  const int number = SnippetCount(session.files, *target);
  if (line.json) {
    session.io.Out(JsonObject({{"action", JsonString("move")},
                               {"packet", JsonString(chosen->packet.base)},
                               {"number", std::to_string(chosen->number)},
                               {"target", JsonString(target->base)},
                               {"targetFile", JsonString(target->PacketFile())},
                               {"targetNumber", std::to_string(number)},
                               {"created", outcome.targetCreated ? "true" : "false"},
                               {"packetRemoved", outcome.packetGone ? "true" : "false"}}));
  } else {
    session.io.Out("Snippet " + std::to_string(chosen->number) + " of " +
                   chosen->packet.PacketFile() + " moved to " + target->PacketFile() +
                   (outcome.targetCreated ? " (a new packet)" : "") + " as snippet " +
                   std::to_string(number) + ".\n");
  }
  return kExitSuccess;
}

namespace {

// One archive installed as the start does after its question: its list read and checked
// against it, then every packet in, then the archive and its list deleted.
bool InstallOne(ShellSession& session, const CommandLine& line, library::ArchiveKind kind,
                const std::string& archive) {
  // The checks run from cheap to thorough, and all of them come before InstallArchive, so a
  // refusal by any of them leaves the library as it was.
  platform::DosFiles& files = session.files;
  const std::string base = archive.substr(0, archive.find('.'));
  // The list has the archive's base name and an extension that depends on the kind.
  const std::string listName = base + std::string(library::ListExtension(kind));
  std::string listBytes;
  platform::FindEntry entry;
  if (!maintenance::FileIsThere(files, listName)) {
    session.Complain(archive + ": its list " + listName + " is missing; not installed");
    return false;
  }
  if (const int error = maintenance::ReadWholeFile(files, listName, listBytes); error != 0) {
    session.Complain(maintenance::ReasonOfError(error, listName) + "; " + archive +
                     " not installed");
    return false;
  }
  // The archive is looked up for its size, which the plan below compares with what the list asks
  // for.
  if (const int error = files.FindAny(archive, 0, entry); error != 0) {
    session.Complain(maintenance::ReasonOfError(error, archive) + "; not installed");
    return false;
  }
  std::vector<library::ArchivePacket> packets;
  // An empty answer means the list and the archive agree; `packets` then holds what to install.
  const std::string problem =
      library::PlanArchive(library::ReadArchiveList(listBytes), entry.size, packets);
  if (!problem.empty()) {
    session.Complain(archive + ": " + problem + "; not installed");
    return false;
  }
  const PacketKind packetKind =
      kind == library::ArchiveKind::Tutorials ? PacketKind::Tutorial : PacketKind::Collection;
  // All packets are tested before the first is written, so a protected file late in the list does
  // not leave half an archive installed.
  for (const library::ArchivePacket& packet : packets) {
    if (!Writable(session, ShellPacket{packet.name, packetKind})) return false;
  }
  // Noted before the installation, which creates the packets. The entries keep the order of
  // `packets`, and the report below relies on that.
  std::vector<bool> existed;
  for (const library::ArchivePacket& packet : packets) {
    existed.push_back(
        maintenance::FileIsThere(files, library::PacketFileName(packet.name, packetKind)));
  }
  const int error = maintenance::InstallArchive(files, kind, archive, listName, packets, {});
  if (error != 0) {
    // Two of the codes have a message of their own; the others are put into words by
    // ReasonOfError.
    const std::string why =
        error == maintenance::kPacketTooLarge   ? "a packet file would grow too large"
        : error == platform::kHeldByAnotherCopy ? std::string(maintenance::kLibraryBusyReason)
                                                : maintenance::ReasonOfError(error, "");
    session.Complain(archive + ": " + why + "; not installed");
    return false;
  }
  // Reported only once the whole archive is in, with the counts from the plan.
  for (std::size_t i = 0; i < packets.size(); ++i) {
    const ShellPacket packet{packets[i].name, packetKind};
    if (line.json) {
      session.io.Out(JsonObject({{"action", JsonString("install")},
                                 {"archive", JsonString(archive)},
                                 {"packet", JsonString(packet.base)},
                                 {"file", JsonString(packet.PacketFile())},
                                 {"added", std::to_string(packets[i].recordCount)},
                                 {"created", existed[i] ? "false" : "true"}}));
    } else {
      session.io.Out(archive + ": " + std::to_string(packets[i].recordCount) +
                     (packetKind == PacketKind::Tutorial ? " article" : " snippet") +
                     (packets[i].recordCount == 1 ? "" : "s") + " into " + packet.PacketFile() +
                     (existed[i] ? "" : " (a new packet)") + "\n");
    }
  }
  return true;
}

}  // namespace

// Works in two rounds: first the list of archives is made and checked, then they are installed one
// by one.
int InstallCommand(ShellSession& session, const CommandLine& line) {
  std::vector<std::pair<library::ArchiveKind, std::string>> archives;
  for (const std::string& named : line.operands) {
    const std::string upper = text::UpperCase(named);
    std::optional<library::ArchiveKind> kind;
    for (const library::ArchiveKind k :
         {library::ArchiveKind::MonthlyPackets, library::ArchiveKind::Tutorials}) {
      // The extension alone tells the kind, in any letter case as typed.
      if (upper.ends_with(library::ArchiveExtension(k))) kind = k;
    }
    // The test for a short name also turns away a path, so an archive is always looked for in the
    // library itself.
    if (!kind || !platform::dos_names::IsValidShortName(upper)) {
      session.Complain("'" + named +
                       "' is not an archive of the library (NAME.CDE or NAME.TCD, without a path)");
      return kExitTrouble;
    }
    // All names are checked before the first installation, so a mistyped last name stops the
    // command with nothing changed.
    if (!maintenance::FileIsThere(session.files, upper)) {
      session.Complain(named + ": no such archive here");
      return kExitTrouble;
    }
    archives.emplace_back(*kind, upper);
  }
  // Without names every waiting archive is taken, the monthly packets ahead of the tutorials.
  if (line.operands.empty()) {
    for (const library::ArchiveKind k :
         {library::ArchiveKind::MonthlyPackets, library::ArchiveKind::Tutorials}) {
      for (const std::string& name : maintenance::WaitingArchives(session.files, k)) {
        archives.emplace_back(k, name);
      }
    }
    // Nothing to do is a success. With --json the output is then empty, which is no objects at
    // all.
    if (archives.empty()) {
      if (!line.json) session.io.Out("No archives are waiting.\n");
      return kExitSuccess;
    }
  }
  // As at the start: the first archive that cannot go in ends the installation.
  for (const auto& [kind, archive] : archives) {
    // Archives installed before the failing one stay in, and their lines are already on standard
    // output; those after it are not tried.
    if (!InstallOne(session, line, kind, archive)) return kExitTrouble;
  }
  return kExitSuccess;
}

}  // namespace quill::cli

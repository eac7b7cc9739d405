// Adding a source file to a packet as a new snippet: the header and the text at the end of the
// packet file, then the index record at the end of the index. Nothing is written for a
// request that cannot be carried out whole, and if a write fails (or the program is killed),
// both files are cut back to the lengths they had (a packet that the add created is removed
// again).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/packet_files.h"
#include "platform/dosfiles.h"
#include "state/packet_kind.h"

namespace quill::maintenance {

// What the files can hold: the most lines a snippet holds (the four-digit line counts) and the
// largest snippet (the header's nine-digit byte count). A packet takes any number of snippets
// while its file stays within the index record's ten-digit position.
inline constexpr int64_t kMaxSnippetLines = 9999;
inline constexpr int64_t kMaxSnippetBytes = 999'999'999;

// A source file's text as a packet stores it: each line followed by byte 227, with the counts
// the header carries. Lines end at CR LF, a lone CR or a lone LF, as the user sees them; a
// line that holds byte 227 reads back as two, and is counted so. `byteCount` is the size of
// the snippet extracted as a DOS text file, CR LF after every line.
struct SnippetText {
  std::string bytes;
  int64_t lineCount = 0;
  int64_t byteCount = 0;
};
SnippetText SnippetTextOf(std::string_view source);

// How a source file's text is stored. ASCII and code page 437 files are stored byte for byte.
// A UTF-8 file (valid UTF-8 with characters beyond ASCII) is stored in code page 437 when every
// character has a place there, so the reader shows it as written; one with a character that
// has none is stored as its bytes, and the user is told.
enum class SourceForm { Bytes, FromUtf8, Utf8AsBytes };
struct StoredSource {
  std::string bytes;
  SourceForm form = SourceForm::Bytes;
};
StoredSource StoredSourceOf(std::string_view source);

struct SnippetToAdd {
  std::string packet;                        // the base name as typed
  PacketKind kind = PacketKind::Collection;  // or PacketKind::Custom
  std::string sourceFile;
  // author, subject, origin, date, codeOf and extractName as they are stored.
  library::SnippetHeader header;
  bool markSpecial = false;
};

enum class AddResult {
  Added,
  NoPacketName,
  BadPacketName,  // a path, an extension or a character DOS does not allow
  SourceMissing,
  SourceUnreadable,  // `error` tells why
  TooManyLines,
  TooLarge,     // the snippet, or the packet file, past what its fields can give
  PacketFull,   // the packet holds library::kMaxPacketSnippets snippets already
  LibraryBusy,  // another copy of the reader is changing the library
  WriteFailed,  // `error` tells why, `file` names the file; both files are as they were
};

struct AddOutcome {
  AddResult result = AddResult::Added;
  int error = 0;
  bool packetCreated = false;
  int64_t position = 0;  // of the new header, from 1
  int64_t lineCount = 0;
  std::string file;                     // the file a refusal or failure is about
  SourceForm form = SourceForm::Bytes;  // of the last source added
};

// One change of the library (platform/file_change.h) under its lock: a read-only packet file
// or index is refused naming it, and a kill at any instant leaves the packet as it was or with
// the snippet whole.
AddOutcome AddSnippetToPacket(platform::DosFiles& files, const SnippetToAdd& request);

// Sources given by their bytes added to one packet as one change, every one or none, in
// order: `request` gives the packet, its kind and the mark; each source its header fields.
// A source that cannot be stored is refused naming it (`file`), before anything is written.
// `forms` receives how each was stored.
struct SourceToAdd {
  std::string name;  // for messages
  std::string bytes;
  library::SnippetHeader header;
};
AddOutcome AddSourcesToPacket(platform::DosFiles& files, const SnippetToAdd& request,
                              const std::vector<SourceToAdd>& sources,
                              std::vector<SourceForm>* forms = nullptr);

}  // namespace quill::maintenance

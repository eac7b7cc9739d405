// The packet search behind the group search: every snippet of one packet, or of every packet
// of a folder, compared with up to four criteria (subject, author, kind of code, body text),
// each match written to the found list "YEW.FND" as it is found.
//
// Only the index records are read for the subject and author; the packet file is read only for
// snippets whose earlier criteria held, through buffers of fixed size that the whole search
// reuses, so the memory it takes does not grow with the library. A search of many packets, or
// of large ones, reads and compares packets ahead on a few threads of its own; the found list,
// the progress and the questions between packets still come in packet order, on the caller's
// thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "library/packet_files.h"
#include "platform/dosfiles.h"
#include "state/packet_kind.h"
#include "ui/console.h"

namespace quill::search {

// What the group search dialog hands over. Empty texts are not used; with all four empty
// nothing matches.
struct SearchCriteria {
  bool scopeAll = true;  // every packet of the folder, else only the highlighted one
  std::string subjectText{};
  std::string authorText{};
  std::string codeOfText{};
  std::string bodyText{};
  bool authorCaseSensitive = false;
  bool codeOfCaseSensitive = false;
  bool bodyCaseSensitive = false;

  bool Empty() const {
    return subjectText.empty() && authorText.empty() && codeOfText.empty() && bodyText.empty();
  }
};

// A found list holds at most this many records; the search ends at the last one.
using library::kMaxFoundRecords;

// What a packet's two files were like when the search read them, for a search that names the
// damaged packets it meets (the shell's). `complete` when both files opened and the whole
// index was read; otherwise nothing else is known and the packet is best looked at again.
struct PacketCheck {
  bool complete = false;
  int firstOutside = 0;  // the first record (from 1) whose position lies outside the packet, or 0
};

// What the search tells whoever shows it while it runs.
class SearchProgress {
 public:
  virtual ~SearchProgress() = default;
  virtual void PacketStarted(std::string_view /*baseName*/) {}
  virtual void MatchFound(int /*count*/) {}
  // Asked after each packet of an all-packets search: true ends the search there, keeping
  // what was found.
  virtual bool StopRequested() { return false; }
  // True asks the search to open each packet file and look at every record's position, and
  // to tell PacketChecked of each packet it went through (in order, after its matches), so
  // that the packets need no reading of their own beforehand.
  virtual bool ChecksPackets() const { return false; }
  virtual void PacketChecked(std::string_view /*baseName*/, const PacketCheck& /*check*/) {}
};

struct SearchResult {
  int matches = 0;  // records in the found list; when 0 the found list does not exist
  // The first file error that ended the search (the found list could not be made or written);
  // the error trap has its message. Read errors of a packet only end that packet.
  int error = 0;
  bool stopped = false;  // ended by StopRequested
};

// How many threads search packets ahead of the caller's: as many as the work is worth (none for
// one packet or a few small ones), or, for tests, the number given, so that a small library is
// searched on threads too.
inline constexpr int kWorkersAsWorthIt = -1;

// Searches the packets `packets` (base names, in list order) of `kind` (collection or custom
// packets), making "YEW.FND" afresh. Damaged records (a position outside the packet,
// a byte count smaller than the line count, a text running past the packet's end) are searched
// only within the packet's bytes.
// `foundListName` is where the found list goes (the shell's search keeps it out of the
// library's directory).
SearchResult SearchPacketFiles(platform::DosFiles& files, PacketKind kind,
                               const std::vector<std::string>& packets,
                               const SearchCriteria& criteria, SearchProgress& progress,
                               std::string_view foundListName = library::kFoundListName,
                               int workers = kWorkersAsWorthIt);

// The search as the main loop runs it: the progress box with the packet names and the match
// counter, Esc between the packets of an all-packets search, and "No Matches Found." (or the
// error trap's message when the found list could not be made) for 2 seconds or until a key.
// True when the found list holds matches.
bool SearchPackets(ui::Console& console, PacketKind kind, const std::vector<std::string>& packets,
                   const SearchCriteria& criteria);

}  // namespace quill::search

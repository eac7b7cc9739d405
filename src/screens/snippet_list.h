// The snippet list: the records of one index file (a packet's, a tutorial's, or the found list
// of a search) as a scrolling list, one row per snippet. The user picks a snippet to read,
// sorts and filters the list, finds text in subjects and authors, enlarges the window, and
// deletes or moves snippets.
//
// The list never opens a viewer itself. When the user chooses an entry it returns to the main
// loop, which opens the viewer and afterwards calls the list again to resume; the resume call
// also carries out the viewer's Next and Previous and hands the new entry straight back.
#pragma once

#include <string>
#include <string_view>

#include "screens/source_viewer.h"
#include "state/packet_kind.h"
#include "ui/console.h"

namespace quill {

// The collection's address for new code, named on row 2 while a list is open.
inline constexpr std::string_view kSubmissionAddress = "yew@yewbough.example";
// The invitation line of row 2 (from column 2, at most 78 characters), lit by the title bar's
// sweep: "Send in your code! Snippets for the YEW packets go to " and the address.
std::string InvitationLine();


// Show modes: every snippet, the new ones (marked with a check mark), the special ones; S
// steps through them in this order.
enum class ShowMode { All, New, Special };

// Sort keys, by the digit that picks them.
enum class SortKey { Subject = 1, Author = 2, LineCount = 3 };

// How the list was left: closed, or with an entry chosen for the viewer.
enum class ListExit { Closed, EntryChosen };

// The values the main loop and the list hand each other. The main loop keeps one alive while a
// packet is open, sets exit to Closed before the first call, and calls the list again while
// exit is EntryChosen (after the viewer, with navigate telling what the viewer asked for).
struct ListHandOver {
  // The packet's base name, or "YEW.FND" for the found list.
  std::string packetName;
  // Out, once the list is closed: the directory's list changed under it while the list was
  // open (a move or delete made or removed a packet), so the directory puts its selection back
  // on its first entry.
  bool resetDirectorySelection = false;
  PacketKind kind = PacketKind::Collection;
  // Tutorials: the chosen article's line count.
  int articleLines = 0;
  // The opened packet's number in its folder's name list.
  int folderIndex = 1;

  // The chosen entry: the packet file to open ("NAME.YEW", "NAME.CST"; in a found list the
  // 8-character packet name, without extension) and its position field (10 characters).
  std::string fileName;
  std::string positionText;

  int entryCount = 0;
  int currentEntry = 1;
  // In: EntryChosen resumes after the viewer, Closed opens afresh. Out: EntryChosen when an
  // entry was chosen (call again after the viewer), Closed when the list was closed.
  ListExit exit = ListExit::Closed;
  // Resume only: wait for the user, or go to the next or the previous entry.
  Navigate navigate = Navigate::Stay;
  int currentRow = 0;
  // The scroll bar's thumb: its lowest row and its height.
  int thumbRow = 0;
  int thumbSize = 0;

  // What lasts from opening to closing, across the viewer visits.
  ShowMode showMode = ShowMode::All;
  bool sorted = false;
  SortKey sortKey = SortKey::Subject;
  std::string moveTarget;  // the target last given to a move
};

// Opens the list afresh or resumes it (by continueFlag) and returns when the user chose an
// entry or closed the list. Uses the program's index store; tutorials set
// openArticleRequested when an article was chosen.
void SnippetListScreen(ui::Console& console, ListHandOver& handOver);

// Sorting's order test for two index records' fields: true when `a` sorts after `b` (letters
// A to Z compared as lower case, byte by byte, trailing blanks ignored, a prefix first).
bool TextAfter(std::string_view a, std::string_view b);

}  // namespace quill

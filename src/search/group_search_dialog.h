// The group search dialog: which packets to search (every packet of the folder, or the one
// highlighted on the directory screen) and up to four texts to look for, three of them with a
// case switch. Each opening starts from nothing typed. The caller saves the screen before and
// puts it back afterwards.
#pragma once

#include <string_view>

#include "search/packet_search.h"
#include "state/packet_kind.h"
#include "ui/console.h"

namespace quill::search {

// `kind` is the folder's kind of packet (collection or custom), `highlightedName` the packet
// highlighted on the directory screen ("No Files" in a folder without packets: then nothing is
// drawn and no search starts). True when the user started a search with something to look
// for; `criteria` then holds it, the subject in upper case.
bool GroupSearchDialog(ui::Console& console, PacketKind kind, std::string_view highlightedName,
                       SearchCriteria& criteria);

}  // namespace quill::search

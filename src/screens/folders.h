// The four folders of the home screen and where each one sits. Rows that depend on the screen
// height are given as distances from the last row.
#pragma once

#include <array>
#include <string_view>

#include "state/packet_kind.h"
#include "ui/palette.h"

namespace quill {

struct FolderGeometry {
  int number;  // 1 BASICS, 2 CUSTOM, 3 TUTORIALS, 4 SPECIAL
  int tabColumn;
  std::string_view openLabel;    // the tab of an open folder (flat)
  std::string_view closedLabel;  // the tab of a closed folder (raised)
  int tabTextColour;
  int boxLeft;
  int boxRight;
  int nameColumn;  // where the highlight bar of a packet row starts; 0 for none
  int scrollBarColumn;
  int nameSpanLeft;  // where a click on a name counts
  int nameSpanRight;
};

// The tab labels: code 30 is the up triangle, 31 the down triangle; a tilde marks a hot key.
inline constexpr FolderArray<FolderGeometry> kFolders = {{{
    {0, 0, "", "", 0, 0, 0, 0, 0, 0, 0},
    {1, 7, "~\x1E ~BASICS ~\x1E", "~\x1F ~BASICS ~\x1F", 0, 8, 19, 9, 19, 9, 18},
    {2, 23, "~\x1E ~CUSTOM ~\x1E", "~\x1F ~CUSTOM ~\x1F", 10, 24, 35, 25, 35, 25, 34},
    {3, 40, "~\x1E ~TUTORIALS ~\x1E", "~\x1F ~TUTORIALS ~\x1F", 0, 41, 55, 43, 55, 42, 54},
    {4, 59, "~\x1E ~SPECIAL ~\x1E", "~\x1F ~SPECIAL ~\x1F", 11, 60, 72, 0, 72, 0, 0},
}}};

// Tabs sit on row 6 on green, with yellow hot keys and a black-on-grey shadow.
inline constexpr int kTabRow = 6;
inline constexpr int kTabBackground = ui::kGreen;
inline constexpr int kTabHotColour = ui::kYellow;
inline constexpr int kTabShadowForeground = ui::kBlack;
inline constexpr int kTabShadowBackground = ui::kLightGrey;
inline constexpr int kFolderBoxTop = 7;
inline constexpr int kListTop = 8;

}  // namespace quill

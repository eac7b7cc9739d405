/*
 * Holds the fixed topic lines and copies them into the program state, where they are numbered from
 * 1 instead of 0. The state shows these lines only after the copy has run.
 */
#include "library/topics.h"

namespace quill {

// A line's position is its topic number less one, so inserting or moving a line renumbers those
// after it. Each name is padded to nine characters before the comma, which puts every description
// at character 13. Too many lines would not compile, while too few would leave empty ones at the
// end.
const std::array<std::string_view, kTopicCount> kTopicLines = {
    "YEW      ,  Yewbough Reader/Packet manipulation routines",
    "AI       ,  Artificial Intelligence Routines",
    "ALGOR    ,  Algorithms (Compression/Mathematical/Sorts)",
    "ANSI     ,  ANSI Specific routines",
    "ASIC     ,  ASIC Specific instruction code",
    "ASMCODE  ,  Assembly low level routines callable within QB",
    "BINARY   ,  Binary routines (includes encryption/coding routines)",
    "DATETIME ,  Date & Time manipulation routines",
    "DEMOS    ,  Demonstration programs (Mostly uncompleted programs)",
    "DISK     ,  Disk routines (HDD, Floppy, CD-ROM, etc.)",
    "DOS      ,  DOS Related Routines (File/Directory)",
    "EGAVGA   ,  EGA or VGA Specific routines (Screen 9/12)",
    "FAQS     ,  Frequently Asked Questions and Answers",
    "GAMES    ,  Fun & Games (Educational/Action/RPG/etc.)",
    "GRAPHICS ,  Graphic Routines (General all purpose)",
    "HTML     ,  HyperText Markup Language",
    "INTERRPT ,  BIOS/DOS and Miscellaneous Interrupt routines",
    "KEYBOARD ,  Keyboard related source codes",
    "LIBERTY  ,  Liberty BASIC for Windows Specific instruction code",
    "LIBRARY  ,  BASIC Source requiring external .LIB routines",
    "MEMORY   ,  Memory management routines",
    "MENU     ,  Menu management routines",
    "MISC     ,  Miscellaneous material, unclassified",
    "MODEM    ,  Communication routines",
    "MOUSE    ,  Mouse/Lightpen manipulation routines",
    "NETWORK  ,  Network related routines (Novell, LAN, IPX, etc.)",
    "PB       ,  PowerBASIC Specific Instruction code",
    "SOUND    ,  Sound & Music examples/routines",
    "TEXT     ,  Text/String manipulation routines",
    "VB       ,  VisualBASIC for DOS Specific Instruction code",
    "VBWIN    ,  VisualBASIC for Windows Instruction code",
    "Zfl-2f5g ,  Packet has not been classified",
};

void FillTopicNames(ProgramState& state) {
  for (int i = 1; i <= kTopicCount; ++i) state.topicNames[i] = std::string(kTopicLines[i - 1]);
}

}  // namespace quill

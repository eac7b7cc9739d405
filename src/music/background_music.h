// The program's side of the sound kit: the chosen card's driver out of the program's own
// file, the song (the command line's, the default song of the settings, or the built-in one),
// playback from start-up to exit, and every failure in the kit's own words, printed on the
// plain start-up screen before the reader's screen is set up.
#pragma once

#include <string>
#include <vector>

#include "platform/dosfiles.h"
#include "platform/soundkit.h"
#include "ui/console.h"

namespace quill {

// How the start of the music ended.
enum class MusicStart {
  Playing,     // the song plays; musicPlaying is set
  Silent,      // the reader starts without music (a message may have been shown)
  EndProgram,  // the song cannot be played: the program ends
};

// What the music keeps from start-up to exit.
struct BackgroundMusic {
  platform::FileHandle songFile = 0;  // the song file stays open while the song plays
  bool songFileOpen = false;
  platform::SongHeaderRecord songHeader;
  // The lines printed on the start-up screen, so that a program that ends on them can show
  // them again once the terminal is back as it was.
  std::vector<std::string> messages;
};

// Called once music is wanted (a sound card, no "/NS", music on). Sets musicPlaying on success.
MusicStart BeginBackgroundMusic(ui::Console& console, BackgroundMusic& music);
// At exit, when musicPlaying: stops the song and the output and releases the kit.
void EndBackgroundMusic(ui::Console& console, BackgroundMusic& music);

// The song's file name as the kit is given it: the command line's word, else the default song
// without trailing blanks; ".GDM" added to a name without a dot. Empty for the built-in song.
std::string SongFileName(std::string_view commandLine, std::string_view defaultSong);

// The kit's words for a driver failure, and whether a second's pause follows them.
struct DriverMessage {
  std::string text;
  bool pause;
};
DriverMessage DriverFailureMessage(int code);
// The kit's words for a song failure (four lines for code 4, else one).
std::vector<std::string> SongFailureMessage(int code);

}  // namespace quill

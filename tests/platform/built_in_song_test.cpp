// The built-in song as the built program carries it in its data block: a module libopenmpt
// reads, of four channels, a few minutes long, and starting again where it ends; and the song
// tool, which refuses a damaged score with the line of each problem.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "startup/appended_block.h"

namespace quill {
namespace {

// Returns an empty string when the program is missing or shorter than the block, since a file that
// cannot be opened reads as no bytes. Without that check the unsigned subtraction could wrap and
// substr would throw. The signature check in the test then fails with a plain message.
std::string BuiltInSong() {
  const std::filesystem::path program = std::filesystem::path(QUILL_BINARY_DIR) / "quill";
  std::ifstream in(program, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < block::kSize) return "";
  return bytes.substr(bytes.size() - block::kSongFromEnd, block::kSongSize);
}

// Works in int because the magnitude of -32768 is 32768, which int16_t cannot hold. No samples
// give 0.
int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (const int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

TEST(BuiltInSong, FourChannelsMinutesLongAndLooping) {
  const std::string song = BuiltInSong();
  // Fatal, so that libopenmpt is not handed bytes from the wrong place.
  ASSERT_EQ(song.substr(0, 4), "GDM\xFE");
  openmpt_module* module = openmpt_module_create_from_memory2(
      song.data(), song.size(), openmpt_log_func_silent, nullptr, nullptr, nullptr, nullptr,
      nullptr, nullptr);
  ASSERT_NE(module, nullptr);
  for (const auto& [key, value] : {std::pair{"type", "gdm"}, {"title", "Lantern Light"}}) {
    // The library allocates this string and the caller must release it, which is done after the
    // comparison has used it.
    const char* got = openmpt_module_get_metadata(module, key);
    EXPECT_STREQ(got, value) << key;
    openmpt_free_string(got);
  }
  EXPECT_EQ(openmpt_module_get_num_channels(module), 4);
  const double duration = openmpt_module_get_duration_seconds(module);
  EXPECT_GE(duration, 120.0);
  EXPECT_LE(duration, 300.0);

  // Sound from the first second on, and on past the end when the song repeats.
  std::vector<int16_t> second(2 * 44100);
  EXPECT_EQ(openmpt_module_read_interleaved_stereo(module, 44100, 44100, second.data()), 44100u);
  EXPECT_GT(Peak(second), 2000);
  // -1 repeats without end. Without it the read across the end would come back short, with about
  // 22050 frames.
  openmpt_module_set_repeat_count(module, -1);
  // From half a second before the end, the first read crosses the end and the second lies wholly
  // behind it. Both fill the same buffer, so the peak below measures sound from the repeat alone.
  openmpt_module_set_position_seconds(module, duration - 0.5);
  EXPECT_EQ(openmpt_module_read_interleaved_stereo(module, 44100, 44100, second.data()), 44100u);
  EXPECT_EQ(openmpt_module_read_interleaved_stereo(module, 44100, 44100, second.data()), 44100u);
  EXPECT_GT(Peak(second), 2000);
  openmpt_module_destroy(module);
}

TEST(SongTool, ScoreProblemsAreReportedWithTheirLines) {
  // The process number keeps test runs at the same time out of each other's directory.
  const std::filesystem::path directory = std::filesystem::temp_directory_path() /
                                          ("quill-score-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  const std::filesystem::path score = directory / "score.txt";
  const std::filesystem::path song = directory / "song.gdm";
  // The temporary stream closes at the end of this statement, so the score is complete on disk
  // before the tool reads it.
  std::ofstream(score) << "# a score with faults\n"
                          "chord Am A2 A4 C5 E5 H5\n"
                          "line short E5/4 A5/2\n"
                          "pattern 0 home short long off full\n"
                          "tempo 120\n";
  // popen passes on standard output only, so the error output is joined to it.
  const std::string command = (std::filesystem::path(QUILL_BINARY_DIR) / "make_song").string() +
                              " " + score.string() + " " + song.string() + " 2>&1";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[1024];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
    // A damaged score must give a failing exit status as well as messages.
    EXPECT_NE(::pclose(pipe), 0);
  }
  for (const char* problem : {"score.txt:2: \"H5\" is not a note",
                              "score.txt:4: no progression is named \"home\"",
                              "score.txt:5: \"tempo\" is not a kind of score line"}) {
    EXPECT_NE(output.find(problem), std::string::npos) << problem << " in:\n" << output;
  }
  // A refused score must leave no song file behind.
  EXPECT_FALSE(std::filesystem::exists(song));
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace quill

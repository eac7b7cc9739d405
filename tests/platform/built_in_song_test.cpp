// The built-in song as the built program carries it in its data block: a module libopenmpt
// reads, of four channels, a few minutes long, and starting again where it ends.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "startup/appended_block.h"

namespace quill {
namespace {

std::string BuiltInSong() {
  const std::filesystem::path program = std::filesystem::path(QUILL_BINARY_DIR) / "quill";
  std::ifstream in(program, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < block::kSize) return "";
  return bytes.substr(bytes.size() - block::kSongFromEnd, block::kSongSize);
}

int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (const int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

TEST(BuiltInSong, FourChannelsMinutesLongAndLooping) {
  const std::string song = BuiltInSong();
  ASSERT_EQ(song.substr(0, 4), "GDM\xFE");
  openmpt_module* module = openmpt_module_create_from_memory2(
      song.data(), song.size(), openmpt_log_func_silent, nullptr, nullptr, nullptr, nullptr,
      nullptr, nullptr);
  ASSERT_NE(module, nullptr);
  const char* type = openmpt_module_get_metadata(module, "type");
  EXPECT_STREQ(type, "gdm");
  openmpt_free_string(type);
  EXPECT_EQ(openmpt_module_get_num_channels(module), 4);
  const double duration = openmpt_module_get_duration_seconds(module);
  EXPECT_GE(duration, 120.0);
  EXPECT_LE(duration, 300.0);

  // Sound from the first second on, and on past the end when the song repeats.
  std::vector<int16_t> second(2 * 44100);
  EXPECT_EQ(openmpt_module_read_interleaved_stereo(module, 44100, 44100, second.data()), 44100u);
  EXPECT_GT(Peak(second), 2000);
  openmpt_module_set_repeat_count(module, -1);
  openmpt_module_set_position_seconds(module, duration - 0.5);
  EXPECT_EQ(openmpt_module_read_interleaved_stereo(module, 44100, 44100, second.data()), 44100u);
  EXPECT_EQ(openmpt_module_read_interleaved_stereo(module, 44100, 44100, second.data()), 44100u);
  EXPECT_GT(Peak(second), 2000);
  openmpt_module_destroy(module);
}

}  // namespace
}  // namespace quill

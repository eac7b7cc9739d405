/*
 * Runs the list of noted temporary files against real files in a fresh directory: a noted file is
 * deleted by RemoveAll, while one dropped from the list or never noted stays on disk.
 */
#include "platform/temporary_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace quill::platform {
namespace {

namespace fs = std::filesystem;

// What an ending signal removes: the noted files that are still the program's, nothing else.
TEST(TemporaryFiles, NotedFilesAreRemovedAndDroppedOnesKept) {
  const fs::path dir = fs::temp_directory_path() / ("quill-temporaries-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const std::string copy = (dir / "QUILL$$$.TMP").string();
  const std::string placed = (dir / "IDX.TMP").string();
  const std::string users = (dir / "NOTES.TXT").string();
  for (const std::string& name : {copy, placed, users}) std::ofstream(name) << "bytes";

  EXPECT_TRUE(temporary_files::Add(copy));
  EXPECT_TRUE(temporary_files::Add(placed));
  EXPECT_TRUE(temporary_files::Add(copy)) << "noting a file twice is harmless";
  // Three Add calls but two entries: copy was noted twice and is held once.
  EXPECT_EQ(temporary_files::Count(), 2);
  temporary_files::Drop(placed);
  temporary_files::RemoveAll();

  EXPECT_FALSE(fs::exists(copy));
  EXPECT_TRUE(fs::exists(placed));
  EXPECT_TRUE(fs::exists(users));
  // RemoveAll empties the list too, so a second call would find nothing noted.
  EXPECT_EQ(temporary_files::Count(), 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace quill::platform

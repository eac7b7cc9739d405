// A shell command on a library where a kill interrupted a change: the change is finished
// before anything is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/shell_commands.h"
#include "maintenance/move_delete.h"
#include "platform/file_change.h"
#include "platform/shell_io.h"
#include "platform/temporary_names.h"
#include "support/recording_shell.h"

namespace quill::cli {
namespace {

namespace fs = std::filesystem;

// A delete of AI's first snippet killed between its renames (the index is in place, the packet
// file not yet): --list then reads the packet whole and as after the delete.
TEST(InterruptedChange, AShellCommandFinishesItBeforeReading) {
  const fs::path library = fs::temp_directory_path() / "quill-interrupted-change";
  fs::remove_all(library);
  fs::copy(fs::path(QUILL_BINARY_DIR) / "samples", library, fs::copy_options::recursive);
  {
    platform::DosFiles files;
    files.SetCurrentHostDirectory(library.string());
    bool dead = false;
    files.SetFaultInjector([&dead](platform::FileOp op, std::string_view name) {
      if (op == platform::FileOp::Replace && name == "AI.YEW") dead = true;
      return dead ? platform::dos_error::kDeviceIoError : 0;
    });
    maintenance::RemoveSnippet(files, {"AI", PacketKind::Collection, 1, 3, std::nullopt});
    ASSERT_TRUE(dead);
  }
  ASSERT_TRUE(fs::exists(library / platform::kChangeRecordName));

  RecordingShell io;
  ASSERT_EQ(RunShellCommand({"--list", "ai"}, io, library.string()), kExitSuccess) << io.err;
  EXPECT_EQ(std::count(io.out.begin(), io.out.end(), '\n'), 2) << io.out;
  EXPECT_EQ(RunShellCommand({"--show", "ai", "2"}, io, library.string()), kExitSuccess) << io.err;
  EXPECT_FALSE(fs::exists(library / platform::kChangeRecordName));
  for (const auto& entry : fs::directory_iterator(library)) {
    EXPECT_FALSE(platform::IsTemporaryName(entry.path().filename().string())) << entry.path();
  }
  fs::remove_all(library);
}

}  // namespace
}  // namespace quill::cli

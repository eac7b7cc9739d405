#include "cli/shell_session.h"
#include "cli/shell_commands.h"

namespace quill::cli {

int RunSearch(ShellSession& session, const CommandLine&) {
  session.Complain("--search is not available in this build");
  return kExitTrouble;
}

}  // namespace quill::cli

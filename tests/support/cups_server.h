// A print server of the test's own: cupsd with its configuration, socket, spool and logs in a
// temporary directory, and CUPS_SERVER naming its socket while it runs. Each queue is a raw
// queue on a small device of ours that appends every job it receives to a file.
//
// cupsd is started in the constructor and ended by its pid in the destructor (or by Stop),
// which waits until the process is gone.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quill::test {

class CupsServer {
 public:
  // `queues` in the order they are made; the first is the server's default queue.
  explicit CupsServer(std::vector<std::string> queues);
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  // False when cupsd could not be started on this machine; whyNot() says why.
  bool Running() const { return pid_ > 0; }
  const std::string& whyNot() const { return whyNot_; }
  const std::filesystem::path& directory() const { return directory_; }
  std::string socket() const { return (directory_ / "cups.sock").string(); }

  // Runs one of the system's administration commands against this server
  // ("cupsdisable", "lpt1"); true when it succeeded.
  bool Admin(const std::vector<std::string>& command) const;
  // What the queue's device has received so far.
  std::string Output(const std::string& queue) const;
  // Stops cupsd where it is (SIGSTOP), as a server that no longer answers, and lets it go on.
  void Freeze() const;
  void Thaw() const;
  // Ends cupsd now, as a server that goes away; true once the process is gone.
  bool Stop();
  bool Gone() const { return pid_ <= 0; }

 private:
  bool Start();
  bool WaitUntilAnswering();

  std::filesystem::path directory_;
  std::vector<std::string> queues_;
  pid_t pid_ = -1;
  std::string whyNot_;
  std::string savedServer_;
  bool hadServer_ = false;
};

// Polls `done` until it holds or `timeout` has passed (for what another process does).
bool WaitFor(const std::function<bool()>& done,
             std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace quill::test

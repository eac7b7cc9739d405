// A sound server of the test's own: PulseAudio in a temporary directory, with a null sink as
// its only device, a socket of its own and no system or user configuration. The server is
// ended by its process id when the object goes, and is checked to be gone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quill::test {

class SoundServer {
 public:
  SoundServer();
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  // False, with the reason, where the server cannot run on this machine.
  bool started() const { return started_; }
  const std::string& problem() const { return problem_; }

  // The server's address, as PULSE_SERVER takes it.
  std::string address() const { return "unix:" + (directory_ / "native").string(); }
  // Points this process's sound clients at the server (and at no user's configuration).
  void UseInThisProcess() const;
  // Points this process's sound clients at a server that does not exist.
  static void UseNoServer(const std::filesystem::path& directory);

  // The output of `pactl ARGUMENTS` against this server.
  std::string Pactl(const std::string& arguments) const;
  // What the null sink plays during `seconds`: 16-bit mono samples at 22,050 Hz.
  std::vector<int16_t> Record(double seconds) const;

  void Freeze();   // the server stops answering (SIGSTOP)
  void Thaw();     // and goes on (SIGCONT)
  // Ends the server now (by its pid); true when it is gone.
  bool Stop();

 private:
  std::filesystem::path directory_;
  std::string problem_;
  int pid_ = -1;
  bool started_ = false;
};

// The largest absolute sample value.
int Peak(const std::vector<int16_t>& samples);

}  // namespace quill::test

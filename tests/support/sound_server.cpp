/*
 * Builds a private directory holding configuration, socket and log, starts the server on it as a
 * child process and waits until the server itself answers with the expected sink. Playing,
 * recording and control then reach it through that socket, while signals go to the stored process
 * id. A start that fails leaves a reason instead of a running child; only a missing temporary
 * directory is thrown as an error here. The process id is the shared state: once it is -1,
 * freezing, thawing and stopping have nothing to act on.
 */
#include "support/sound_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace quill::test {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Both the rate asked of parec and the size of the sample buffer come from this: half a second is
// 11,025 samples.
constexpr int kRecordRate = 22050;

// A file that cannot be opened gives an empty string, not an error.
std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a program with arguments and an environment, its output into `output` (a descriptor,
// or -1 for /dev/null); returns its process id.
int Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
          int output) {
  // The pointers borrow the strings' storage, and execve needs each array to end in a null
  // pointer. Both are built before the fork, so the child makes nothing but system calls.
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(nothing, 0);
    ::dup2(output >= 0 ? output : nothing, 1);
    ::dup2(output >= 0 ? output : nothing, 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(nothing);
  return pid;
}

// Looks in three fixed directories and ignores PATH; an empty result means not found.
std::string Which(const std::string& program) {
  for (const char* directory : {"/usr/bin", "/bin", "/usr/local/bin"}) {
    const fs::path path = fs::path(directory) / program;
    if (::access(path.c_str(), X_OK) == 0) return path.string();
  }
  return "";
}

// Ends a child by its pid: TERM, then KILL after two seconds; reaps it.
void EndChild(int pid) {
  ::kill(pid, SIGCONT);
  ::kill(pid, SIGTERM);
  // 200 waits of 10 ms make the two seconds.
  for (int i = 0; i < 200; ++i) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return;
    std::this_thread::sleep_for(10ms);
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

}  // namespace

SoundServer::SoundServer() {
  std::string pattern = (fs::temp_directory_path() / "quill-sound-XXXXXX").string();
  // mkdtemp writes the real name over the X's, so the pattern is the directory's path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
  directory_ = pattern;
  const std::string server = Which("pulseaudio");
  if (server.empty() || Which("pactl").empty() || Which("parec").empty()) {
    problem_ = "the PulseAudio server and its utilities (pulseaudio, pactl, parec) are not installed";
    return;
  }
  for (const char* sub : {"home", "runtime", "state"}) fs::create_directories(directory_ / sub);
  fs::permissions(directory_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  {
    // The inner block closes, and so flushes, both files before the server reads them.
    std::ofstream config(directory_ / "server.pa");
    config << "load-module module-null-sink sink_name=quill_null\n"
           << "load-module module-native-protocol-unix auth-anonymous=1 socket="
           << (directory_ / "native").string() << "\n"
           << "set-default-sink quill_null\n";
    // Without this a client that cannot reach the server could start another one by itself.
    std::ofstream client(directory_ / "client.conf");
    client << "autospawn = no\n";
  }
  const int log = ::open((directory_ / "server.log").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  started_ = true;
  pid_ = Spawn({server, "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                "--realtime=no", "--high-priority=no", "--log-target=stderr", "-F",
                (directory_ / "server.pa").string()},
               {"HOME=" + (directory_ / "home").string(),
                "XDG_RUNTIME_DIR=" + (directory_ / "runtime").string(),
                "PULSE_RUNTIME_PATH=" + (directory_ / "runtime" / "pulse").string(),
                "PULSE_STATE_PATH=" + (directory_ / "state").string(), "PATH=/usr/bin:/bin"},
               log);
  ::close(log);
  for (int i = 0; i < 200; ++i) {  // up to ten seconds on a busy machine
    // The sink becomes the default in the last line of server.pa, so this answer shows that the
    // whole script has run, not merely that the socket exists.
    if (Pactl("info").find("Default Sink: quill_null") != std::string::npos) return;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {  // it ended by itself
      // waitpid has already reaped it, so the id is forgotten before Stop could signal a process
      // that has since been given the same number.
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(50ms);
  }
  started_ = false;
  problem_ = "the PulseAudio server did not start: " + ReadWhole(directory_ / "server.log");
  Stop();
}

// The server ends before its directory is removed, as it would otherwise still be writing there.
// The error code form keeps a failed removal from throwing out of the destructor.
SoundServer::~SoundServer() {
  Stop();
  std::error_code ignored;
  fs::remove_all(directory_, ignored);
}

void SoundServer::UseInThisProcess() const {
  ::setenv("PULSE_SERVER", address().c_str(), 1);
  ::setenv("PULSE_CLIENTCONFIG", (directory_ / "client.conf").c_str(), 1);
}

void SoundServer::UseNoServer(const fs::path& directory) {
  ::setenv("PULSE_SERVER", ("unix:" + (directory / "no-server").string()).c_str(), 1);
  ::setenv("PULSE_CLIENTCONFIG", (directory / "no-client.conf").c_str(), 1);
}

// The arguments pass through the shell unquoted, so they may hold several words. Error output is
// mixed into the result and the exit status is dropped; a failure shows only in the text.
std::string SoundServer::Pactl(const std::string& arguments) const {
  const std::string command = "PULSE_SERVER='" + address() + "' PULSE_CLIENTCONFIG='" +
                              (directory_ / "client.conf").string() + "' pactl " + arguments +
                              " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string output;
  char buffer[4096];
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
  ::pclose(pipe);
  return output;
}

std::vector<int16_t> SoundServer::Record(double seconds) const {
  int pipeEnds[2];
  // Close-on-exec drops the child's spare ends, while the copies made by dup2 stay open. With the
  // write end closed here too, the read below sees the end of the data if parec quits early.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
  const int pid = Spawn({Which("parec"), "--server=" + address(), "--device=quill_null.monitor",
                         "--raw", "--format=s16le", "--rate=" + std::to_string(kRecordRate),
                         "--channels=1", "--latency-msec=50"},
                        {"HOME=" + (directory_ / "home").string(),
                         "PULSE_CLIENTCONFIG=" + (directory_ / "client.conf").string()},
                        pipeEnds[1]);
  ::close(pipeEnds[1]);
  std::vector<int16_t> samples(static_cast<std::size_t>(seconds * kRecordRate));
  auto* bytes = reinterpret_cast<char*>(samples.data());
  const std::size_t wanted = samples.size() * sizeof(int16_t);
  std::size_t got = 0;
  while (got < wanted) {
    // A pipe may deliver any number of bytes, even half a sample, so progress is counted in bytes.
    const ssize_t count = ::read(pipeEnds[0], bytes + got, wanted - got);
    if (count <= 0) break;
    got += static_cast<std::size_t>(count);
  }
  ::close(pipeEnds[0]);
  EndChild(pid);
  // After an early end the result is shorter than asked, and an odd last byte is dropped.
  samples.resize(got / sizeof(int16_t));
  return samples;
}

// The process keeps its socket while stopped, so clients meet silence, not a refusal. EndChild
// sends SIGCONT first, which lets a frozen server still act on TERM.
void SoundServer::Freeze() {
  if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void SoundServer::Thaw() {
  if (pid_ > 0) ::kill(pid_, SIGCONT);
}

bool SoundServer::Stop() {
  if (pid_ <= 0) return true;
  EndChild(pid_);
  // Reaped: a process of that id no longer exists (unless the id was given out again).
  const bool gone = ::kill(pid_, 0) != 0 && errno == ESRCH;
  pid_ = -1;
  return gone;
}

// Widening to int lets -32768 count as 32768; no samples give 0.
int Peak(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (const int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

}  // namespace quill::test

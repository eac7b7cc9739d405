/*
 * Runs a private cupsd for the length of a test. The constructor makes a temporary directory, and
 * Start fills it with configuration, points CUPS_SERVER at the socket, spawns the daemon and polls
 * until lpstat gets an answer. A step that reports failure leaves its reason in whyNot_ and no
 * server running. pid_ is the state the methods share: it is positive from a successful spawn
 * until the child has been reaped, and signals are sent only while it is. CUPS_SERVER belongs to
 * the whole process, so the destructor puts back the value found at construction.
 */
#include "support/cups_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

// POSIX leaves this declaration to the program. Spawn passes it on, which is how children see the
// CUPS_SERVER set in Start.
extern char** environ;

namespace quill::test {

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
// Where the system keeps cups-exec, through which cupsd starts its devices.
constexpr const char* kCupsDaemonDirectory = "/usr/lib/cups/daemon";

// The device of every queue: appends the job to the file its URI names.
constexpr const char* kCaptureDevice = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Captured output"'; exit 0; fi
out=${DEVICE_URI#capture:}
if [ $# -ge 6 ] && [ -n "$6" ]; then cat "$6" >> "$out"; else cat >> "$out"; fi
)";

// The temporary stream closes at the end of the statement, so the text is flushed before cupsd is
// started to read it.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A command of the CUPS client or daemon packages, wherever the search path looks.
std::string Command(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  // The sbin directories are often not on an ordinary user's PATH, so they are tried by name. A
  // command found in none of the four keeps its bare name and is left to the PATH search of
  // posix_spawnp.
  for (const char* dir : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"})
    if (std::filesystem::exists(dir + name)) return dir + name;
  return name;
}

// Starts `argv` with its output going to `log`; its pid, or -1.
pid_t Spawn(const std::vector<std::string>& argv, const std::filesystem::path& log) {
  // The copy owns the characters that args points into, so it has to outlive the spawn call.
  std::vector<std::string> words = argv;
  if (!words.empty()) words[0] = Command(words[0]);
  std::vector<char*> args;
  for (const std::string& a : words) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // File actions run in the order they were added: descriptor 1 must already be the log when 2 is
  // made a duplicate of it.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  // The result is an error number, with 0 for success; errno is not used.
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

bool Succeeds(const std::vector<std::string>& argv, const std::filesystem::path& log) {
  const pid_t pid = Spawn(argv, log);
  // This also keeps -1 away from waitpid, where it would mean any child and could reap cupsd.
  if (pid <= 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// The condition is tested before the deadline, so it runs at least once even with a zero timeout.
// The timeout does not interrupt a slow call of done.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

CupsServer::CupsServer(std::vector<std::string> queues) : queues_(std::move(queues)) {
  if (const char* server = std::getenv("CUPS_SERVER")) {
    hadServer_ = true;
    // Copied at once, because a later setenv may invalidate the pointer from getenv.
    savedServer_ = server;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "quill-cups-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real name afterwards. On failure
  // directory_ stays empty, which the destructor checks before removing anything.
  if (mkdtemp(pattern.data()) == nullptr) {
    whyNot_ = "no temporary directory for the print server";
    return;
  }
  directory_ = pattern;
  // Start can fail with cupsd already spawned but not answering; Stop ends that process too.
  if (!Start()) Stop();
}

CupsServer::~CupsServer() {
  // The daemon must be gone before its directory is removed, or it could still be writing there.
  Stop();
  if (hadServer_) {
    setenv("CUPS_SERVER", savedServer_.c_str(), 1);
  } else {
    unsetenv("CUPS_SERVER");
  }
  std::error_code ignored;
  if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
}

bool CupsServer::Start() {
  namespace fs = std::filesystem;
  if (!fs::exists(kCupsd)) {
    whyNot_ = std::string(kCupsd) + " is not installed (tools/install-deps.sh installs it)";
    return false;
  }
  if (!fs::exists(fs::path(kCupsDaemonDirectory) / "cups-exec")) {
    whyNot_ = std::string(kCupsDaemonDirectory) + "/cups-exec is missing";
    return false;
  }
  const fs::path& d = directory_;
  for (const char* sub : {"spool", "tmp", "cache", "state", "log", "bin/backend", "out"})
    fs::create_directories(d / sub);
  // ServerBin is our own bin, so cupsd finds the capture device there, while its helper programs
  // still come from the system through this link.
  fs::create_directory_symlink(kCupsDaemonDirectory, d / "bin" / "daemon");
  WriteText(d / "bin" / "backend" / "capture", kCaptureDevice);
  // Owner only: cupsd then runs the device as the user it runs as itself.
  fs::permissions(d / "bin" / "backend" / "capture", fs::perms::owner_all);

  WriteText(d / "cupsd.conf",
            "Listen " + socket() + "\n"
            "LogLevel debug\n"
            "WebInterface No\n"
            "Browsing No\n"
            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
  std::string files;
  for (const auto& [key, path] : {std::pair{"ServerRoot", d}, {"ServerBin", d / "bin"},
                                  {"RequestRoot", d / "spool"}, {"TempDir", d / "tmp"},
                                  {"CacheDir", d / "cache"}, {"StateDir", d / "state"},
                                  {"ErrorLog", d / "log" / "error_log"},
                                  {"AccessLog", d / "log" / "access_log"},
                                  {"PageLog", d / "log" / "page_log"}})
    files += std::string(key) + " " + path.string() + "\n";
  files += "FileDevice Yes\n";
  // cupsd will not run its filters and devices as root; as another user it runs them as itself.
  if (geteuid() == 0) files += "User lp\nGroup lp\n";
  WriteText(d / "cups-files.conf", files);

  std::string printers;
  for (std::size_t i = 0; i < queues_.size(); ++i) {
    // For queues lpt1 and lpt2 this writes a DefaultPrinter section for lpt1 and a Printer section
    // for lpt2. Each URI names a file under out called after its queue, the one Output reads.
    const std::string tag = i == 0 ? "DefaultPrinter" : "Printer";
    printers += "<" + tag + " " + queues_[i] + ">\n" +
                "DeviceURI capture:" + (d / "out" / queues_[i]).string() + "\n" +
                "State Idle\nAccepting Yes\nShared No\n</" + tag + ">\n";
  }
  WriteText(d / "printers.conf", printers);

  // Set before the spawn and before the first lpstat, since children take the environment as it is
  // when they start.
  setenv("CUPS_SERVER", socket().c_str(), 1);
  // With -f cupsd stays in the foreground, so this pid is the daemon itself and not a parent that
  // exits after forking. Waiting and signalling depend on that.
  pid_ = Spawn({kCupsd, "-f", "-c", (d / "cupsd.conf").string(), "-s",
                (d / "cups-files.conf").string()},
               d / "log" / "cupsd.out");
  if (pid_ <= 0) {
    whyNot_ = "cupsd could not be started";
    return false;
  }
  if (!WaitUntilAnswering()) {
    std::ifstream log(d / "log" / "cupsd.out");
    whyNot_ = "cupsd did not answer: " +
              std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
    return false;
  }
  return true;
}

bool CupsServer::WaitUntilAnswering() {
  return WaitFor([this] {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // The child has been reaped and its pid may be reused, so it is forgotten here. Returning
      // true merely ends the polling; the pid_ test after WaitFor turns this case into false.
      pid_ = -1;
      return true;  // ended: it will not answer
    }
    // The socket file is looked for first, so lpstat is not launched before there is something to
    // connect to.
    return std::filesystem::exists(socket()) &&
           Succeeds({"lpstat", "-p"}, directory_ / "log" / "admin.log");
  }) && pid_ > 0;
}

bool CupsServer::Admin(const std::vector<std::string>& command) const {
  return Running() && Succeeds(command, directory_ / "log" / "admin.log");
}

// A queue that has received nothing has no file yet and reads as an empty string.
std::string CupsServer::Output(const std::string& queue) const {
  std::ifstream in(directory_ / "out" / queue, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CupsServer::Freeze() const {
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void CupsServer::Thaw() const {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

bool CupsServer::Stop() {
  if (pid_ <= 0) return true;
  // A process stopped by Freeze would not act on SIGTERM until continued, and the wait below would
  // run to its timeout.
  Thaw();
  kill(pid_, SIGTERM);
  const bool ended = WaitFor([this] { return waitpid(pid_, nullptr, WNOHANG) == pid_; });
  if (!ended) {
    // SIGKILL cannot be caught or ignored, so the blocking wait that follows can do without a
    // timeout.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // Gone: signal 0 finds no such process.
  const bool gone = kill(pid_, 0) != 0;
  // Makes a second Stop, such as the destructor's after an explicit one, return at once.
  pid_ = -1;
  return gone;
}

}  // namespace quill::test

#include "platform/cups_printer.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/optional_library.h"
#include "text/cp437.h"

namespace quill::platform {

namespace {

using std::chrono::steady_clock;

// How long a status answer is good for while the program keeps asking.
constexpr auto kStatusRefresh = std::chrono::milliseconds(250);
// How long the very first status call waits for the server's first answer: under a tick.
constexpr auto kFirstAnswerWait = std::chrono::milliseconds(40);
// Connecting, and waiting on the server once connected, for the status and for a job.
constexpr int kConnectMilliseconds = 1000;
constexpr double kStatusIoSeconds = 2.0;
constexpr double kJobIoSeconds = 5.0;

// The addresses the BIOS finds LPT1 to LPT3 at.
constexpr int kBaseAddresses[kPrinterPortCount + 1] = {0, 0x378, 0x278, 0x3BC};

// A queue's state and reasons as the port's status byte. The first row that matches
// decides. A reason row matches the keyword alone or with its "-report" or "-error"
// severity; a "-warning" leaves the printer working and matches nothing.
struct StatusRule {
  enum Test { Reason, AnyErrorReason, NotAccepting, State, Always } test;
  std::string_view keyword;  // Reason
  int state;                 // State
  uint8_t status;
};
constexpr StatusRule kStatusRules[] = {
    {StatusRule::Reason, "shutdown", 0, printer_status::kSwitchedOff},
    {StatusRule::Reason, "offline", 0, printer_status::kSwitchedOff},
    {StatusRule::Reason, "media-empty", 0, printer_status::kPaperOut},
    {StatusRule::Reason, "media-needed", 0, printer_status::kPaperOut},
    {StatusRule::AnyErrorReason, "", 0, printer_status::kFault},
    {StatusRule::State, "", QueueState::Stopped, printer_status::kOffLine},
    {StatusRule::NotAccepting, "", 0, printer_status::kOffLine},
    {StatusRule::State, "", QueueState::Processing, printer_status::kBusy},
    {StatusRule::State, "", QueueState::Idle, printer_status::kReady},
    {StatusRule::Always, "", 0, printer_status::kFault},
};

bool ReasonIs(std::string_view reason, std::string_view keyword) {
  if (!reason.starts_with(keyword)) return false;
  const std::string_view severity = reason.substr(keyword.size());
  return severity.empty() || severity == "-report" || severity == "-error";
}

bool Matches(const StatusRule& rule, const QueueState& queue) {
  switch (rule.test) {
    case StatusRule::Reason:
      return std::any_of(queue.reasons.begin(), queue.reasons.end(),
                         [&](const std::string& r) { return ReasonIs(r, rule.keyword); });
    case StatusRule::AnyErrorReason:
      return std::any_of(queue.reasons.begin(), queue.reasons.end(),
                         [](const std::string& r) { return r.ends_with("-error"); });
    case StatusRule::NotAccepting: return !queue.accepting;
    case StatusRule::State: return queue.state == rule.state;
    case StatusRule::Always: return true;
  }
  return false;
}

bool NameBefore(const std::string& a, const std::string& b) {
  const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
    return lower(static_cast<unsigned char>(x)) < lower(static_cast<unsigned char>(y));
  });
}

// The print server's client library, opened the first time a port is asked for: a start
// that never prints loads none of it (nor the libraries it brings along).
struct CupsFunctions {
  decltype(&::cupsSetPasswordCB2) cupsSetPasswordCB2 = nullptr;
  decltype(&::cupsSetServer) cupsSetServer = nullptr;
  decltype(&::httpConnect2) httpConnect2 = nullptr;
  decltype(&::cupsServer) cupsServer = nullptr;
  decltype(&::ippPort) ippPort = nullptr;
  decltype(&::cupsEncryption) cupsEncryption = nullptr;
  decltype(&::httpSetTimeout) httpSetTimeout = nullptr;
  decltype(&::cupsGetDefault2) cupsGetDefault2 = nullptr;
  decltype(&::ippNewRequest) ippNewRequest = nullptr;
  decltype(&::ippAddStrings) ippAddStrings = nullptr;
  decltype(&::cupsDoRequest) cupsDoRequest = nullptr;
  decltype(&::httpClose) httpClose = nullptr;
  decltype(&::ippFirstAttribute) ippFirstAttribute = nullptr;
  decltype(&::ippNextAttribute) ippNextAttribute = nullptr;
  decltype(&::ippGetGroupTag) ippGetGroupTag = nullptr;
  decltype(&::ippGetName) ippGetName = nullptr;
  decltype(&::ippGetString) ippGetString = nullptr;
  decltype(&::ippGetInteger) ippGetInteger = nullptr;
  decltype(&::ippGetBoolean) ippGetBoolean = nullptr;
  decltype(&::ippGetCount) ippGetCount = nullptr;
  decltype(&::ippDelete) ippDelete = nullptr;
  decltype(&::cupsCreateJob) cupsCreateJob = nullptr;
  decltype(&::cupsStartDocument) cupsStartDocument = nullptr;
  decltype(&::cupsWriteRequestData) cupsWriteRequestData = nullptr;
  decltype(&::cupsFinishDocument) cupsFinishDocument = nullptr;
};

OptionalLibrary cupsLibrary("libcups.so.2", "libcups2", "printing");

// The functions, looked up once; nullptr when the library is missing.
const CupsFunctions* LoadCups() {
  return LoadedFunctions<CupsFunctions>(
      cupsLibrary, [](const OptionalLibrary& library, CupsFunctions& functions) {
        return library.Bind("cupsSetPasswordCB2", functions.cupsSetPasswordCB2) &&
               library.Bind("cupsSetServer", functions.cupsSetServer) &&
               library.Bind("httpConnect2", functions.httpConnect2) &&
               library.Bind("cupsServer", functions.cupsServer) &&
               library.Bind("ippPort", functions.ippPort) &&
               library.Bind("cupsEncryption", functions.cupsEncryption) &&
               library.Bind("httpSetTimeout", functions.httpSetTimeout) &&
               library.Bind("cupsGetDefault2", functions.cupsGetDefault2) &&
               library.Bind("ippNewRequest", functions.ippNewRequest) &&
               library.Bind("ippAddStrings", functions.ippAddStrings) &&
               library.Bind("cupsDoRequest", functions.cupsDoRequest) &&
               library.Bind("httpClose", functions.httpClose) &&
               library.Bind("ippFirstAttribute", functions.ippFirstAttribute) &&
               library.Bind("ippNextAttribute", functions.ippNextAttribute) &&
               library.Bind("ippGetGroupTag", functions.ippGetGroupTag) &&
               library.Bind("ippGetName", functions.ippGetName) &&
               library.Bind("ippGetString", functions.ippGetString) &&
               library.Bind("ippGetInteger", functions.ippGetInteger) &&
               library.Bind("ippGetBoolean", functions.ippGetBoolean) &&
               library.Bind("ippGetCount", functions.ippGetCount) &&
               library.Bind("ippDelete", functions.ippDelete) &&
               library.Bind("cupsCreateJob", functions.cupsCreateJob) &&
               library.Bind("cupsStartDocument", functions.cupsStartDocument) &&
               library.Bind("cupsWriteRequestData", functions.cupsWriteRequestData) &&
               library.Bind("cupsFinishDocument", functions.cupsFinishDocument);
      });
}

// Only called once LoadCups has succeeded.
const CupsFunctions& Cups() { return *LoadCups(); }

// The library would otherwise ask for a password on the terminal, under the screen.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

http_t* ConnectToServer(double ioSeconds) {
  if (LoadCups() == nullptr) return nullptr;
  Cups().cupsSetPasswordCB2(NoPassword, nullptr);
  // Found afresh each time (the library keeps the first answer per thread otherwise).
  Cups().cupsSetServer(nullptr);
  http_t* http = Cups().httpConnect2(Cups().cupsServer(), Cups().ippPort(), nullptr, AF_UNSPEC,
                                     Cups().cupsEncryption(), 1, kConnectMilliseconds, nullptr);
  // Without a callback a read or write that waits longer than this fails.
  if (http != nullptr) Cups().httpSetTimeout(http, ioSeconds, nullptr, nullptr);
  return http;
}

// What the ports are behind, as the server last told it.
struct Snapshot {
  bool answered = false;
  std::array<std::string, kPrinterPortCount + 1> queue{};
  std::array<uint8_t, kPrinterPortCount + 1> status{};
};

Snapshot AskServer() {
  Snapshot snapshot;
  snapshot.answered = true;
  http_t* http = ConnectToServer(kStatusIoSeconds);
  if (http == nullptr) return snapshot;

  // The user's own default (lpoptions, LPDEST, PRINTER) or else the server's; an instance
  // ("office/draft") prints on its queue.
  const char* defaultName = Cups().cupsGetDefault2(http);
  std::string defaultQueue = defaultName != nullptr ? defaultName : "";
  defaultQueue = defaultQueue.substr(0, defaultQueue.find('/'));

  ipp_t* request = Cups().ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
  static const char* const kAttributes[] = {"printer-name", "printer-state",
                                            "printer-state-reasons", "printer-is-accepting-jobs"};
  Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                       static_cast<int>(std::size(kAttributes)), nullptr, kAttributes);
  ipp_t* response = Cups().cupsDoRequest(http, request, "/");
  Cups().httpClose(http);
  if (response == nullptr) return snapshot;

  std::vector<QueueEntry> entries;
  std::vector<std::pair<std::string, QueueState>> states;
  std::string name;
  QueueState state;
  const auto finish = [&] {
    if (!name.empty()) {
      entries.push_back({name, name == defaultQueue});
      states.emplace_back(name, state);
    }
    name.clear();
    state = QueueState{};
  };
  for (ipp_attribute_t* a = Cups().ippFirstAttribute(response); a != nullptr;
       a = Cups().ippNextAttribute(response)) {
    if (Cups().ippGetGroupTag(a) != IPP_TAG_PRINTER || Cups().ippGetName(a) == nullptr) {
      finish();
      continue;
    }
    const std::string_view attribute = Cups().ippGetName(a);
    if (attribute == "printer-name") {
      if (const char* text = Cups().ippGetString(a, 0, nullptr)) name = text;
    } else if (attribute == "printer-state") {
      state.state = Cups().ippGetInteger(a, 0);
    } else if (attribute == "printer-is-accepting-jobs") {
      state.accepting = Cups().ippGetBoolean(a, 0) != 0;
    } else if (attribute == "printer-state-reasons") {
      for (int i = 0; i < Cups().ippGetCount(a); ++i)
        if (const char* text = Cups().ippGetString(a, i, nullptr);
            text && std::string_view(text) != "none")
          state.reasons.emplace_back(text);
    }
  }
  finish();
  Cups().ippDelete(response);

  snapshot.queue = AssignPorts(entries);
  for (int port = 1; port <= kPrinterPortCount; ++port) {
    for (const auto& [queueName, queueState] : states)
      if (!snapshot.queue[port].empty() && queueName == snapshot.queue[port])
        snapshot.status[port] = BiosStatusOf(queueState);
  }
  return snapshot;
}

}  // namespace

uint8_t BiosStatusOf(const QueueState& queue) {
  for (const StatusRule& rule : kStatusRules)
    if (Matches(rule, queue)) return rule.status;
  return printer_status::kFault;
}

std::array<std::string, kPrinterPortCount + 1> AssignPorts(std::vector<QueueEntry> queues) {
  std::array<std::string, kPrinterPortCount + 1> ports{};
  std::sort(queues.begin(), queues.end(),
            [](const QueueEntry& a, const QueueEntry& b) { return NameBefore(a.name, b.name); });
  for (const QueueEntry& q : queues)
    if (q.isDefault && ports[1].empty()) ports[1] = q.name;
  int next = 2;
  for (const QueueEntry& q : queues)
    if (q.name != ports[1] && next <= kPrinterPortCount) ports[next++] = q.name;
  return ports;
}

std::string PrintableUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (const char c : text) {
    const auto code = static_cast<uint8_t>(c);
    if (code == '\t' || code == '\n' || code == '\f' || code == '\r') {
      out.push_back(c);
    } else {
      text::AppendUtf8(out, text::Cp437ToUnicode(code));
    }
  }
  return out;
}

struct CupsPrinterPorts::Impl {
  Impl() : worker([this] { Run(); }) {}
  ~Impl() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    changed.notify_all();
    worker.join();
    if (job != nullptr) Cups().httpClose(job);
  }

  // The last answer, and a fresh question to the worker when it is old.
  Snapshot Current() {
    std::unique_lock lock(mutex);
    if (!snapshot.answered || steady_clock::now() - answeredAt > kStatusRefresh) {
      wanted = true;
      changed.notify_all();
    }
    if (!snapshot.answered && !waitedForFirst) {
      waitedForFirst = true;
      changed.wait_for(lock, kFirstAnswerWait, [this] { return snapshot.answered; });
    }
    return snapshot;
  }

  void Run() {
    std::unique_lock lock(mutex);
    while (true) {
      changed.wait(lock, [this] { return stopping || wanted; });
      if (stopping) return;
      wanted = false;
      lock.unlock();
      Snapshot fresh = AskServer();
      lock.lock();
      snapshot = std::move(fresh);
      answeredAt = steady_clock::now();
      changed.notify_all();
    }
  }

  [[nodiscard]] int FailJob() {
    if (job != nullptr) Cups().httpClose(job);
    job = nullptr;
    return printer_error::kDeviceFault;
  }

  std::mutex mutex;
  std::condition_variable changed;
  bool stopping = false;
  bool wanted = false;
  bool waitedForFirst = false;
  Snapshot snapshot;
  steady_clock::time_point answeredAt;

  // The job being written (program thread only).
  http_t* job = nullptr;
  std::string jobQueue;

  std::thread worker;  // last: starts once the rest is in place
};

CupsPrinterPorts::CupsPrinterPorts() : impl_(std::make_unique<Impl>()) {}
CupsPrinterPorts::~CupsPrinterPorts() = default;

int CupsPrinterPorts::BaseAddress(int port) {
  if (port < 1 || port > kPrinterPortCount) return 0;
  return impl_->Current().queue[port].empty() ? 0 : kBaseAddresses[port];
}

uint8_t CupsPrinterPorts::Status(int port) {
  if (port < 1 || port > kPrinterPortCount) return 0;
  return impl_->Current().status[port];
}

int CupsPrinterPorts::Open(int port) {
  // A job left open is ended first; what became of it is no part of this one.
  if (impl_->job != nullptr) static_cast<void>(Close());
  if (port < 1 || port > kPrinterPortCount) return printer_error::kDeviceUnavailable;
  const std::string queue = impl_->Current().queue[port];
  // The queue went while the dialog was open: as a printer that stopped answering (the trap's
  // message for an unavailable device speaks of file names).
  if (queue.empty()) return printer_error::kDeviceTimeout;
  http_t* http = ConnectToServer(kJobIoSeconds);
  if (http == nullptr) return printer_error::kDeviceTimeout;
  impl_->job = http;
  impl_->jobQueue = queue;
  const int id = Cups().cupsCreateJob(http, queue.c_str(), "Lantern Reader", 0, nullptr);
  if (id == 0) return impl_->FailJob();
  if (Cups().cupsStartDocument(http, queue.c_str(), id, "Lantern Reader", CUPS_FORMAT_TEXT, 1) !=
      HTTP_STATUS_CONTINUE)
    return impl_->FailJob();
  return printer_error::kNone;
}

int CupsPrinterPorts::Write(std::string_view text) {
  if (impl_->job == nullptr) return printer_error::kDeviceFault;
  const std::string utf8 = PrintableUtf8(text);
  if (Cups().cupsWriteRequestData(impl_->job, utf8.data(), utf8.size()) != HTTP_STATUS_CONTINUE)
    return impl_->FailJob();
  return printer_error::kNone;
}

int CupsPrinterPorts::Close() {
  if (impl_->job == nullptr) return printer_error::kDeviceFault;
  const ipp_status_t status = Cups().cupsFinishDocument(impl_->job, impl_->jobQueue.c_str());
  Cups().httpClose(impl_->job);
  impl_->job = nullptr;
  return status > IPP_STATUS_OK_CONFLICTING ? printer_error::kDeviceFault : printer_error::kNone;
}

}  // namespace quill::platform

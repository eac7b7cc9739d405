// The printer ports on a print server: the status byte a queue's state gives, which queue
// stands behind which port, the text of a job, and the ports against a real cupsd that the
// test starts itself (its queues, stopped and refusing queues, a job and its bytes, a server
// that goes away in the middle of a job, and no server at all).
#include "platform/cups_printer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/cups_server.h"

namespace quill::platform {
namespace {

using test::CupsServer;
using test::WaitFor;

TEST(CupsPrinterStatus, QueueStateGivesTheStatusByte) {
  struct Case {
    QueueState queue;
    uint8_t status;
  };
  // The cases fix an order of precedence. Switched off beats paper out, as in the row with both
  // reasons; paper out and faults beat a stopped queue's off line; and a refusing queue is off
  // line even while it is processing. A reason ending in "-warning" changes nothing, but
  // "offline-report" counts. State 7 is none that CUPS has, and gives a fault.
  const Case cases[] = {
      {{QueueState::Idle, true, {}}, printer_status::kReady},
      {{QueueState::Idle, true, {"toner-low-warning"}}, printer_status::kReady},
      {{QueueState::Processing, true, {}}, printer_status::kBusy},
      {{QueueState::Stopped, true, {"paused"}}, printer_status::kOffLine},
      {{QueueState::Idle, false, {}}, printer_status::kOffLine},
      {{QueueState::Processing, false, {}}, printer_status::kOffLine},
      {{QueueState::Stopped, true, {"media-empty-error"}}, printer_status::kPaperOut},
      {{QueueState::Idle, true, {"media-needed"}}, printer_status::kPaperOut},
      {{QueueState::Idle, true, {"media-empty-warning"}}, printer_status::kReady},
      {{QueueState::Processing, true, {"offline-report"}}, printer_status::kSwitchedOff},
      {{QueueState::Stopped, true, {"paused", "shutdown"}}, printer_status::kSwitchedOff},
      {{QueueState::Idle, true, {"media-empty-error", "offline-report"}},
       printer_status::kSwitchedOff},
      {{QueueState::Processing, true, {"media-jam-error"}}, printer_status::kFault},
      {{QueueState::Stopped, true, {"door-open-error"}}, printer_status::kFault},
      {{7, true, {}}, printer_status::kFault},
  };
  for (const Case& c : cases) {
    std::string reasons;
    for (const std::string& r : c.queue.reasons) reasons += r + " ";
    EXPECT_EQ(BiosStatusOf(c.queue), c.status)
        << "state " << c.queue.state << (c.queue.accepting ? " accepting " : " refusing ")
        << reasons;
  }
}

TEST(CupsPrinterPorts, TheDefaultQueueIsLpt1AndTheOthersFollowByName) {
  struct Case {
    std::vector<QueueEntry> queues;
    std::array<std::string, 4> ports;
  };
  // The array is indexed by port number, so element 0 stays empty. Without a default queue LPT1 is
  // empty too and the others still begin at LPT2. Names sort without regard to case, or "Basement"
  // would come before "attic". With three ports, "zeta" in the fourth case gets none.
  const Case cases[] = {
      {{}, {"", "", "", ""}},
      {{{"office", true}}, {"", "office", "", ""}},
      {{{"office", false}}, {"", "", "office", ""}},
      {{{"zeta", false}, {"Office", true}, {"attic", false}, {"Basement", false}},
       {"", "Office", "attic", "Basement"}},
      {{{"b", false}, {"a", false}, {"c", true}}, {"", "c", "a", "b"}},
      {{{"b", false}, {"a", false}, {"c", false}}, {"", "", "a", "b"}},
  };
  for (const Case& c : cases) {
    std::string names;
    for (const QueueEntry& q : c.queues) names += q.name + (q.isDefault ? "* " : " ");
    EXPECT_EQ(AssignPorts(c.queues), c.ports) << names;
  }
}

// Bytes are read as code page 437, so 82h becomes é. Tab, line ends and form feed pass unchanged;
// other control codes become the glyphs the code page shows for them. The literal with the escape
// is split because E is a hex digit and would be taken into \x1B.
TEST(CupsPrinterPorts, JobTextIsUtf8WithItsControlCharactersDefused) {
  EXPECT_EQ(PrintableUtf8("PRINT \"caf\x82\"\r\n"), "PRINT \"caf\xC3\xA9\"\r\n");
  EXPECT_EQ(PrintableUtf8("\xC9\xCD\xBB \xB0\xDB"), "\u2554\u2550\u2557 \u2591\u2588");
  EXPECT_EQ(PrintableUtf8("\tA\fB"), "\tA\fB");
  // An escape sequence does not reach the printer as one.
  EXPECT_EQ(PrintableUtf8("\x1B"
                          "E\x01"),
            "\u2190E\u263A");
}

// Ports on a cupsd of the test's own, with a default queue and two more.
class CupsServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.Running()) GTEST_SKIP() << "no print server on this machine: " << server_.whyNot();
  }
  // Also runs after a skipped set-up and after a test that stopped the server itself, so Stop()
  // must return true with nothing left to stop.
  void TearDown() override { EXPECT_TRUE(server_.Stop()) << "cupsd is still running"; }

  // Asks the port until `done` holds for it.
  bool PortBecomes(CupsPrinterPorts& ports, int port,
                   const std::function<bool(int, uint8_t)>& done) {
    // The ports answer from the last reply of the server, so a change shows only after a while and
    // has to be polled for.
    return WaitFor([&] { return done(ports.BaseAddress(port), ports.Status(port)); });
  }

  // With "office" as default the ports are office, attic and basement; "zeta" comes last by name
  // and has no port.
  CupsServer server_{{"office", "attic", "basement", "zeta"}};
};

TEST_F(CupsServerTest, PortsShowTheQueuesAndTheirState) {
  CupsPrinterPorts ports;
  for (int port = 1; port <= 3; ++port) {
    EXPECT_TRUE(PortBecomes(
        ports, port,
        [](int base, uint8_t status) { return base != 0 && status == printer_status::kReady; }))
        << "LPT" << port;
  }

  // Disabling stops the queue, while rejecting leaves it idle but refusing jobs. Both must read as
  // off line.
  ASSERT_TRUE(server_.Admin({"cupsdisable", "office"}));
  EXPECT_TRUE(PortBecomes(ports, 1, [](int, uint8_t s) { return s == printer_status::kOffLine; }));
  ASSERT_TRUE(server_.Admin({"cupsreject", "attic"}));
  EXPECT_TRUE(PortBecomes(ports, 2, [](int, uint8_t s) { return s == printer_status::kOffLine; }));
  // Asked without waiting, since nothing was done to "basement" and its status must not have
  // moved.
  EXPECT_EQ(ports.Status(3), printer_status::kReady);

  ASSERT_TRUE(server_.Admin({"cupsenable", "office"}));
  EXPECT_TRUE(PortBecomes(ports, 1, [](int, uint8_t s) { return s == printer_status::kReady; }));

  // A default queue chosen later moves LPT1 to it.
  ASSERT_TRUE(server_.Admin({"lpadmin", "-d", "zeta"}));
  EXPECT_TRUE(WaitFor([&] {
    return ports.Status(2) == printer_status::kOffLine && ports.BaseAddress(3) != 0 &&
           ports.Status(1) == printer_status::kReady;
  }));
}

TEST_F(CupsServerTest, AJobHoldsTheLinesAsUtf8) {
  CupsPrinterPorts ports;
  // A port has no address until the server has first answered, so opening it straight away could
  // fail.
  ASSERT_TRUE(PortBecomes(ports, 1, [](int base, uint8_t) { return base != 0; }));
  ASSERT_EQ(ports.Open(1), printer_error::kNone);
  ASSERT_EQ(ports.Write("' Caf\x82 \xC4\xC4\r\n"), printer_error::kNone);
  ASSERT_EQ(ports.Write("\tPRINT 1\r\n"), printer_error::kNone);
  ASSERT_EQ(ports.Close(), printer_error::kNone);
  const std::string expected = "' Caf\xC3\xA9 \u2500\u2500\r\n\tPRINT 1\r\n";
  // Close hands the job over, but the server prints it in its own time, so the output is polled.
  // Both writes must arrive as one text, in order.
  EXPECT_TRUE(WaitFor([&] { return server_.Output("office") == expected; }))
      << "[" << server_.Output("office") << "]";
  EXPECT_EQ(server_.Output("attic"), "");
}

TEST_F(CupsServerTest, AServerThatGoesAwayMidJobFailsTheJob) {
  CupsPrinterPorts ports;
  ASSERT_TRUE(PortBecomes(ports, 1, [](int base, uint8_t) { return base != 0; }));
  ASSERT_EQ(ports.Open(1), printer_error::kNone);
  ASSERT_EQ(ports.Write("first line\r\n"), printer_error::kNone);
  ASSERT_TRUE(server_.Stop());

  int error = printer_error::kNone;
  // A write can still succeed after the server is gone, because the data may only reach a buffer.
  // Up to 1000 lines of 202 bytes, about 200 KB, are sent until the break shows.
  for (int i = 0; i < 1000 && error == printer_error::kNone; ++i)
    error = ports.Write(std::string(200, 'x') + "\r\n");
  EXPECT_EQ(error, printer_error::kDeviceFault);
  // Closing must report the failure too, or a caller that checks only Close would take the job as
  // printed.
  EXPECT_NE(ports.Close(), printer_error::kNone);
  EXPECT_TRUE(PortBecomes(ports, 1, [](int base, uint8_t) { return base == 0; }));
}

TEST_F(CupsServerTest, AServerThatStopsAnsweringDoesNotHoldUpTheStatus) {
  CupsPrinterPorts ports;
  // The status must have been ready once before the freeze, since that is the answer the calls
  // below are to repeat.
  ASSERT_TRUE(PortBecomes(ports, 1, [](int, uint8_t s) { return s == printer_status::kReady; }));
  server_.Freeze();
  // Each question to the frozen server waits seconds for its answer; the status calls keep
  // answering from the last one meanwhile.
  const auto start = std::chrono::steady_clock::now();
  // The sleeps alone take 500 ms, which leaves about a second under the limit for all 50 calls. A
  // single call that waited seconds for the server would exceed it.
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(ports.Status(1), printer_status::kReady);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  // The server must run again before the command, which needs its answer. The change then shows
  // that the questions resumed after the freeze.
  server_.Thaw();
  ASSERT_TRUE(server_.Admin({"cupsdisable", "office"}));
  EXPECT_TRUE(PortBecomes(ports, 1, [](int, uint8_t s) { return s == printer_status::kOffLine; }));
}

TEST(CupsPrinterPortsWithoutServer, NoPortExists) {
  const char* saved = std::getenv("CUPS_SERVER");
  // Copied, because setenv may invalidate the text that getenv points to.
  const std::string restore = saved != nullptr ? saved : "";
  setenv("CUPS_SERVER", "/nonexistent/quill/cups.sock", 1);
  {
    // The inner block destroys the ports before the variable is restored, so they cannot turn to
    // the machine's real server.
    CupsPrinterPorts ports;
    for (int port = 1; port <= 3; ++port) EXPECT_EQ(ports.BaseAddress(port), 0) << port;
    EXPECT_NE(ports.Open(1), printer_error::kNone);
  }
  // A variable that was not set is removed again, which is not the same as leaving it empty.
  if (saved != nullptr) {
    setenv("CUPS_SERVER", restore.c_str(), 1);
  } else {
    unsetenv("CUPS_SERVER");
  }
}

}  // namespace
}  // namespace quill::platform

// The end signals as the program takes them: noted for the message loop, one request however often they
// come back to back, held once the end has begun, and a repeated one ends a loop that has left the first
// waiting while it ran; time stopped (SIGSTOP, Ctrl+Z) is not counted.
// Each case runs in a child process of its own: it changes how the process handles signals.
#include "os/Process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

void SleepMs(long ms) {
  timespec span = {ms / 1000, (ms % 1000) * 1000000};
  while (nanosleep(&span, &span) != 0) {}
}

// What the child ends with: 0 when every take gave what was expected.
void SignalAndTake(int signal, bool takeBetween, unsigned stuckMs, long idleMs, long waitMs) {
  Os::CatchEndSignals(stuckMs);
  SleepMs(idleMs);
  std::raise(signal);
  if (takeBetween && Os::TakeEndSignal() != signal) std::exit(3);
  SleepMs(waitMs);
  // The same again and the others: while the end runs, after a first not yet taken, or in a stuck loop.
  for (int again : {signal, SIGTERM, SIGINT, SIGHUP}) std::raise(again);
  if (!takeBetween && Os::TakeEndSignal() != signal) std::exit(4);
  std::exit(Os::TakeEndSignal() == 0 ? 0 : 5);
}

// Whether the process lives and holds a SIGCONT it has not handled yet (the shared pending set of its
// status; a process killed keeps its set).
bool ContinuePending(pid_t process) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", int(process));
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return false;
  char text[4096];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  text[n > 0 ? n : 0] = 0;
  const char* state = std::strstr(text, "State:");
  if (!state) return false;
  state += 6 + std::strspn(state + 6, " \t");
  if (*state == 'Z' || *state == 'X') return false;
  const char* shared = std::strstr(text, "ShdPnd:");
  return shared && (std::strtoull(shared + 7, nullptr, 16) >> (SIGCONT - 1) & 1) != 0;
}

// The child, its loop never looking, is stopped by another process for stoppedMs, which then sends `after`
// (the continue among them); a first SIGTERM may be waiting before the stop. 0 when a signal waits at the
// end and nothing killed the child.
void StopAndSignal(unsigned stuckMs, bool noteFirst, long stoppedMs, const std::vector<int>& after) {
  Os::CatchEndSignals(stuckMs);
  if (noteFirst) std::raise(SIGTERM);
  const pid_t child = ::getpid();
  const pid_t sender = ::fork();
  if (sender < 0) std::exit(6);
  if (sender == 0) {
    ::kill(child, SIGSTOP);
    SleepMs(stoppedMs);
    for (int signal : after) {
      ::kill(child, signal);
      // What comes next comes once the continue has been handled, as it does from a session that takes
      // its time; together, the end signals would be handled first.
      while (signal == SIGCONT && ContinuePending(child)) SleepMs(1);
    }
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(sender, &status, 0) < 0) {}
  std::exit(Os::TakeEndSignal() != 0 ? 0 : 7);
}

}  // namespace

TEST(OsEndSignals, RepeatedSignalsEndTheProgramOnceUnlessItsLoopIsStuck) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* name;
    bool takeBetween;
    unsigned stuckMs;
    long idleMs, waitMs;
    bool killed;
  } cases[] = {
      // kill p; kill p: both before the loop looks, one request; the first is the one taken.
      {"back to back", false, Os::kStuckLoopMs, 0, 0, false},
      // A loop that had nothing to do for long is not stuck: the first signal has not waited.
      {"back to back after an idle while", false, 20, 60, 0, false},
      // The loop has taken the first and the game is ending: nothing cuts that short.
      {"while ending", true, Os::kStuckLoopMs, 0, 0, false},
      {"while ending, the loop long gone", true, 20, 0, 60, false},
      // The first has waited longer than a loop ever takes to look: the second signal ends the process.
      {"stuck loop", false, 20, 0, 60, true},
  };
  for (const auto& c : cases) {
    for (int signal : kEndSignals) {
      SCOPED_TRACE(std::string(c.name) + ", signal " + std::to_string(signal));
      if (c.killed) {
        EXPECT_EXIT(SignalAndTake(signal, c.takeBetween, c.stuckMs, c.idleMs, c.waitMs),
                    testing::KilledBySignal(signal), "");
      } else {
        EXPECT_EXIT(SignalAndTake(signal, c.takeBetween, c.stuckMs, c.idleMs, c.waitMs), testing::ExitedWithCode(0),
                    "");
      }
    }
  }
}

// A stopped process that gets end signals and the continue (a session ending with a suspended job sends
// SIGTERM, SIGCONT, SIGHUP) has not been stuck: the signals are one request for its loop.
TEST(OsEndSignals, TimeStoppedIsNotStuck) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr unsigned kStuckMs = 400;
  constexpr long kStoppedMs = 2 * kStuckMs;
  const struct {
    const char* name;
    bool noteFirst;
    std::vector<int> after;
  } cases[] = {
      {"the session's end", false, {SIGTERM, SIGCONT, SIGHUP}},
      // A signal waited before the stop; the next comes after the continue.
      {"waiting, then continued and signalled", true, {SIGCONT, SIGHUP}},
      // The next came while stopped: on the continue it is handled before the continue.
      {"waiting, then signalled and continued", true, {SIGHUP, SIGCONT}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(StopAndSignal(kStuckMs, c.noteFirst, kStoppedMs, c.after), testing::ExitedWithCode(0), "");
  }
}

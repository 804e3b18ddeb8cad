// The end signals as the program takes them: noted for the message loop, one request however often they
// come back to back, held once the end has begun, and a repeated one ends a loop that no longer looks.
// Each case runs in a child process of its own: it changes how the process handles signals.
#include "os/Process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <time.h>

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

void SleepMs(long ms) {
  timespec span = {ms / 1000, (ms % 1000) * 1000000};
  while (nanosleep(&span, &span) != 0) {}
}

// What the child ends with: 0 when every take gave what was expected.
void SignalAndTake(int signal, bool takeBetween, unsigned stuckMs, long idleMs) {
  Os::CatchEndSignals(stuckMs);
  SleepMs(idleMs);
  std::raise(signal);
  if (takeBetween && Os::TakeEndSignal() != signal) std::exit(3);
  // The same again and the others: while the end runs, after a first not yet taken, or in a stuck loop.
  for (int again : {signal, SIGTERM, SIGINT, SIGHUP}) std::raise(again);
  if (!takeBetween && Os::TakeEndSignal() != signal) std::exit(4);
  std::exit(Os::TakeEndSignal() == 0 ? 0 : 5);
}

}  // namespace

TEST(OsEndSignals, RepeatedSignalsEndTheProgramOnceUnlessItsLoopIsStuck) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* name;
    bool takeBetween;
    unsigned stuckMs;
    long idleMs;
    bool killed;
  } cases[] = {
      // kill p; kill p: both before the loop looks, one request; the first is the one taken.
      {"back to back", false, Os::kStuckLoopMs, 0, false},
      // The loop has taken the first and the game is ending: nothing cuts that short.
      {"while ending", true, Os::kStuckLoopMs, 0, false},
      {"while ending, the loop long gone", true, 20, 60, false},
      // The loop has not looked for longer than it ever takes: the second signal ends the process.
      {"stuck loop", false, 20, 60, true},
  };
  for (const auto& c : cases) {
    for (int signal : kEndSignals) {
      SCOPED_TRACE(std::string(c.name) + ", signal " + std::to_string(signal));
      if (c.killed) {
        EXPECT_EXIT(SignalAndTake(signal, c.takeBetween, c.stuckMs, c.idleMs), testing::KilledBySignal(signal), "");
      } else {
        EXPECT_EXIT(SignalAndTake(signal, c.takeBetween, c.stuckMs, c.idleMs), testing::ExitedWithCode(0), "");
      }
    }
  }
}

// The program folder (the executable's folder unless the program sets another), stderr lines, and the
// signals that ask the program to end.
#include "os/Process.h"

#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <mutex>

namespace Os {
namespace {

std::string ExecutableFolder() {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "./";
  std::string path(buffer, size_t(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// Lock-free, so the handlers may use them.
// The end signal noted and not taken yet, with when it was noted: (ms << 8) | signal, 0 when none. One
// word, so that a handler on another thread never sees the signal without its time.
std::atomic<long long> waiting{0};
std::atomic<bool> endTaken{false};       // the end is under way: further end signals are held
std::atomic<long long> continuedMs{0};   // when the process last went on after a stop
std::atomic<long long> stuckAfterMs{0};  // a signal left waiting this long while the process ran: stuck
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<long long>::is_always_lock_free);

// clock_gettime may be called from a signal handler.
long long MonotonicMs() {
  timespec now = {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A continue not handled yet: the end signals that were held while the process was stopped come first
// (lower numbers), and a session's end sends them with the continue (SIGTERM, SIGCONT, SIGHUP).
bool ContinuePending() {
  sigset_t pending;
  return ::sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 1;
}

void NoteContinue(int) {
  const int savedErrno = errno;
  // The clock runs on while the process is stopped: that time is not the loop's.
  continuedMs = MonotonicMs();
  errno = savedErrno;
}

void NoteEndSignal(int signal) {
  // The code interrupted may be about to read errno.
  const int savedErrno = errno;
  const long long now = MonotonicMs();
  // Once the game has begun its end (the save, the status, the line on stderr), nothing cuts it short.
  long long first = 0;
  if (endTaken || waiting.compare_exchange_strong(first, now << 8 | signal)) {
    errno = savedErrno;
    return;
  }
  // A signal is already waiting. Sent back to back, they both wait for the loop, which looks every frame.
  // One that has waited the stuck time while the process ran was never looked for: the loop is stuck, and
  // the repeated signal ends the process as it would have without us (the default action, once this
  // handler returns). Time stopped (Ctrl+Z, SIGSTOP) is not the loop's: count from the continue.
  const long long since = std::max(first >> 8, continuedMs.load());
  if (now - since >= stuckAfterMs && !ContinuePending()) {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
  }
  errno = savedErrno;
}

std::string& Folder() {
  static std::string folder = ExecutableFolder();
  return folder;
}

}  // namespace

const std::string& ProgramFolder() { return Folder(); }

void SetProgramFolder(const std::string& folder) {
  if (folder.empty()) {
    Folder() = ExecutableFolder();
    return;
  }
  Folder() = folder;
  if (Folder().back() != '/') Folder() += '/';
}

void Say(const std::string& text) {
  // One call writes the whole line, so lines of several threads never mix.
  const std::string line = text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void Warn(const std::string& text) { Say("duskmire: " + text); }

void CatchEndSignals(unsigned stuckMs) {
  stuckAfterMs = stuckMs;
  sigset_t held;
  sigemptyset(&held);
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGCONT}) sigaddset(&held, signal);
  struct sigaction action = {};
  // A save or a read in progress goes on rather than fail with an interruption.
  action.sa_flags = SA_RESTART;
  // No handler interrupts another: an end signal sees a continue either handled or still pending.
  action.sa_mask = held;
  action.sa_handler = NoteContinue;
  sigaction(SIGCONT, &action, nullptr);
  action.sa_handler = NoteEndSignal;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int TakeEndSignal() {
  const int signal = int(waiting.exchange(0) & 0xFF);
  if (signal) endTaken = true;
  return signal;
}

}  // namespace Os

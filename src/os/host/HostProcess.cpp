// The program folder (the executable's folder unless the program sets another), stderr lines, and the
// signals that ask the program to end.
#include "os/Process.h"

#include <time.h>
#include <unistd.h>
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

// Lock-free, so the handler may use them.
std::atomic<int> endSignal{0};           // noted and not taken yet
std::atomic<bool> endTaken{false};       // the end is under way: further end signals are held
std::atomic<long long> lastLookMs{0};    // when the message loop last looked for a signal
std::atomic<long long> stuckAfterMs{0};  // a loop that has not looked this long is stuck
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free &&
              std::atomic<long long>::is_always_lock_free);

// clock_gettime may be called from a signal handler.
long long MonotonicMs() {
  timespec now = {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void NoteEndSignal(int signal) {
  // The code interrupted may be about to read errno.
  const int savedErrno = errno;
  // Once the game has begun its end (the save, the status, the line on stderr), nothing cuts it short.
  int none = 0;
  if (endTaken || endSignal.compare_exchange_strong(none, signal)) {
    errno = savedErrno;
    return;
  }
  // A signal is already waiting. Sent back to back, they both wait for the loop, which looks every frame;
  // a loop that has not looked for long is stuck, and the repeated signal ends the process as it would
  // have without us (the default action, once this handler returns).
  if (MonotonicMs() - lastLookMs >= stuckAfterMs) {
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
  lastLookMs = MonotonicMs();
  struct sigaction action = {};
  action.sa_handler = NoteEndSignal;
  // A save or a read in progress goes on rather than fail with an interruption.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  // An end signal does not interrupt the handler of another.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&action.sa_mask, signal);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int TakeEndSignal() {
  lastLookMs = MonotonicMs();
  const int signal = endSignal.exchange(0);
  if (signal) endTaken = true;
  return signal;
}

}  // namespace Os

// The program folder (the executable's folder unless the program sets another), stderr lines, and the
// signals that ask the program to end.
#include "os/Process.h"

#include <unistd.h>
#include <atomic>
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

// Lock-free, so the handler may set it.
std::atomic<int> endSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void NoteEndSignal(int signal) { endSignal = signal; }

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

void CatchEndSignals() {
  struct sigaction action = {};
  action.sa_handler = NoteEndSignal;
  // A save or a read in progress goes on rather than fail with an interruption; the handler is then the
  // default again, so that a program that cannot end by itself still ends at the second signal.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int TakeEndSignal() {
  return endSignal.exchange(0);
}

}  // namespace Os

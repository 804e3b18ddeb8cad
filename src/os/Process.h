// The program folder: where the game finds its data archives and keeps its saved games; what the program
// says on standard error; the signals that ask it to end.
#pragma once
#include <string>

namespace Os {

// The folder, always ending with '/': the executable's folder unless set.
const std::string& ProgramFolder();
// Sets the folder (a trailing '/' is added when missing); an empty path restores the executable's folder.
void SetProgramFolder(const std::string& folder);

// One line on standard error as it stands: what the program tells whoever started it.
void Say(const std::string& line);

// One line "duskmire: <text>" on standard error: a problem the program passes over but should not keep
// silent about.
void Warn(const std::string& text);

// An end signal left waiting this long, untaken while the process ran, tells of a stuck message loop.
inline constexpr unsigned kStuckLoopMs = 3000;

// The signals that ask the program to end (SIGTERM, SIGINT, SIGHUP). From CatchEndSignals on, a signal is
// only noted, for the message loop to take (there is nobody to answer a question then). Once it is taken
// the program is ending: further end signals are held, so that its save and its status are whole. Before
// that, a repeated signal ends the process at once when the one noted first has waited stuckMs while the
// process ran (time stopped, SIGSTOP or Ctrl+Z, does not count); signals back to back to a loop that looks
// are one request.
void CatchEndSignals(unsigned stuckMs = kStuckLoopMs);
// The signal noted and not taken yet, 0 when none; taking it clears it, and a nonzero one begins the end.
int TakeEndSignal();

}  // namespace Os

// The Linux entry of Duskmire: reads the options, installs the SDL or the headless backend, and runs the
// game as the handheld's entry point does.
#include "app/DuskmireApp.h"
#include "os/Backend.h"
#include "os/Files.h"
#include "os/Process.h"
#include "os/Window.h"
#include "os/host/HostRegistry.h"
#include "os/sdl/SdlBackend.h"
#include "platform/hal/DisplayModes.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The options; the list of screens comes from the display-mode table.
std::string UsageText() {
  // A default-constructed BackendOptions carries the default screen size, so the table row with
  // that size is listed with " (default)" after it.
  const Os::BackendOptions defaults;
  std::vector<std::string> screens;
  for (const Hal::DisplayModeRow& row : Hal::DisplayModeRows()) {
    // Rows with no screen width are skipped. A size found in several rows is listed once, because
    // the find below compares the finished text, including any " (default)" suffix.
    if (!row.screenWidth) continue;
    std::string size = std::to_string(row.screenWidth) + "x" + std::to_string(row.screenHeight);
    if (row.screenWidth == defaults.screenWidth && row.screenHeight == defaults.screenHeight) size += " (default)";
    if (std::find(screens.begin(), screens.end(), size) == screens.end()) screens.push_back(size);
  }
  const std::string indent(26, ' ');
  std::string text =
      "Usage: duskmire [options]\n"
      "  --backend sdl|headless  where the game runs: an SDL window (default) or headless\n";
  // The two-space indent and "--screen WxH" make 14 columns, and 12 spaces bring the text to
  // column 26. Wrapped lines start with 25 spaces plus the joining space, so every size lines up
  // at column 26.
  std::string line = "  --screen WxH            the handheld's screen:";
  for (size_t i = 0; i < screens.size(); ++i) {
    std::string word = screens[i];
    // Only words before the last two get a comma, and the last gets "or". For sizes A, B and C: A
    // has 0+2<3 and gets a comma, B has 3<3 false and gets none, and C becomes "or C". The result
    // is "A, B or C".
    if (i + 2 < screens.size()) word += ",";
    if (i > 0 && i + 1 == screens.size()) word = "or " + word;
    // A word that would take the line past 100 characters starts a new line instead. A single word
    // longer than a whole line is still written, on its own line.
    if (line.size() + 1 + word.size() > 100) {
      text += line + "\n";
      line = indent.substr(1);
    }
    line += " " + word;
  }
  text += line + "\n";
  text +=
      "  --scale N               SDL: each screen pixel as N x N window pixels (default 1, up to 8)\n"
      "  --data DIR              the folder of the game data and saved games (default: next to the program)\n"
      "  --registry FILE         the settings file (default: $XDG_CONFIG_HOME/duskmire/registry;\n"
      "                          headless runs keep settings in memory unless this is given)\n"
      "  --input FILE            headless: scripted input\n"
      "  --capture DIR           headless: write captured screens there (final.png at the end)\n"
      "  --frames N              headless: end after N presented frames\n"
      "  --ms N                  headless: end after N milliseconds of virtual time\n"
      "  --new-game              start a new game with the default character at once\n"
      "  --help                  this text\n"
      "\n"
      "Keys in the window (the handheld's buttons as Settings name them; what they do by default):\n"
      "  arrows                  Up, Down, Left, Right arrow: step forward, step back, turn left and right;\n"
      "                          in Left or Right Landscape they are turned back and keep these meanings;\n"
      "                          on 800x480, 800x600 and 640x240 they do nothing until Settings binds them\n"
      "  Enter                   Select: use\n"
      "  F1, F2, F3, F4          Calendar, Contacts, Messaging, Home: spell book, sidestep left, sidestep\n"
      "                          right, attack (in Right Landscape the other way round)\n"
      "  mouse                   the stylus\n"
      "  letters                 on 800x480, 800x600 and 640x240, which have a keyboard: w forward, s back,\n"
      "                          q and e turn, a and d sidestep, Space use, c spell book, Enter attack;\n"
      "                          there only these act at first\n"
      "Settings change what each key does. 320x240 and 640x480 start held upright, in a portrait window,\n"
      "until Settings turns them. 240x320, 320x240, 480x640 and 640x480 share one orientation: a turn\n"
      "chosen on any of them is the turn of all four from their next start (Right Landscape chosen on\n"
      "240x320 opens 320x240 turned). The other sizes offer none and always run upright.\n"
      "Closing the window during a game saves it to the automatic slot and ends; when that save fails the\n"
      "game asks whether to end without it. SIGTERM, SIGINT or SIGHUP try the same save and end either\n"
      "way, with status 1 when it failed.\n";
  return text;
}

// Digits only (no sign, no blanks) and within lo..hi: anything else is refused rather than wrapped.
bool ParseCount(const std::string& text, u32 lo, u32 hi, u32* out) {
  // At most ten digits fit in u64 without overflow. For example, "4294967296" is read in full and
  // then refused by the range check, instead of wrapping to 0 in a u32.
  if (text.empty() || text.size() > 10) return false;
  u64 v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + u64(c - '0');
  }
  if (v < lo || v > hi) return false;
  *out = u32(v);
  return true;
}

// "WxH", both strict counts.
bool ParseScreen(const std::string& text, u32* width, u32* height) {
  // The split is at the first lowercase 'x'. "240x320x1" fails because "320x1" holds a non-digit,
  // "x320" fails on the empty width, and "240X320" has no split at all.
  const size_t x = text.find('x');
  return x != std::string::npos && ParseCount(text.substr(0, x), 1, 65535, width) &&
         ParseCount(text.substr(x + 1), 1, 65535, height);
}

// Status 2 marks a bad command line, kept apart from status 1 for a backend or game failure.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "duskmire: %s\n%s", problem.c_str(), UsageText().c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader of stdout or stderr that has gone (a launcher's closed log, `duskmire 2>&1 | head -0`) costs
  // only the lines written to it: the write fails, and the game goes on to its end and its save.
  std::signal(SIGPIPE, SIG_IGN);
  Os::BackendOptions options;
  std::string backend = "sdl", data, registry;
  bool headlessOnly = false, newGame = false;
  // Options are taken in order, and a repeated option keeps its last value. --help returns 0 only
  // if no earlier argument has already been refused.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    }
    if (arg == "--new-game") {
      newGame = true;
      continue;
    }
    const bool takesValue = arg == "--backend" || arg == "--screen" || arg == "--scale" || arg == "--data" ||
                            arg == "--registry" || arg == "--input" || arg == "--capture" || arg == "--frames" ||
                            arg == "--ms";
    if (!takesValue) return Usage("unknown option " + arg);
    // The next argument is taken as the value even when it looks like an option: "--data
    // --new-game" makes "--new-game" the data folder.
    if (i + 1 >= argc) return Usage(arg + " needs a value");
    const char* value = argv[++i];
    if (arg == "--backend") {
      backend = value;
      if (backend != "sdl" && backend != "headless") return Usage("unknown backend " + backend);
    } else if (arg == "--screen") {
      u32 w = 0, h = 0;
      if (!ParseScreen(value, &w, &h)) return Usage("--screen wants WxH, such as 240x320");
      // A size that parses must also be one of the handheld's sizes, or the program stops here
      // before any backend exists.
      if (!Hal::IsKnownScreen(w, h))
        return Usage("the screen size " + std::string(value) + " is not one of the handheld's sizes");
      // Both parts are at most 65535, so they fit the signed fields.
      options.screenWidth = i32(w);
      options.screenHeight = i32(h);
    } else if (arg == "--scale") {
      if (!ParseCount(value, 1, 8, &options.scale)) return Usage("--scale wants a whole number from 1 to 8");
    } else if (arg == "--data") {
      data = value;
    } else if (arg == "--registry") {
      registry = value;
    } else if (arg == "--input") {
      options.inputFile = value;
      headlessOnly = true;
    } else if (arg == "--capture") {
      options.captureDir = value;
      headlessOnly = true;
    } else if (arg == "--frames") {
      if (!ParseCount(value, 1, 100000000, &options.frameLimit)) return Usage("--frames wants a positive number");
      headlessOnly = true;
    } else if (arg == "--ms") {
      if (!ParseCount(value, 1, 2000000000, &options.timeLimit)) return Usage("--ms wants a positive number");
      headlessOnly = true;
    }
  }
  // The check comes after the loop, so "--frames 10 --backend headless" is accepted whatever the
  // order of the two.
  if (headlessOnly && backend != "headless")
    return Usage("--input, --capture, --frames and --ms belong to the headless backend (--backend headless)");

  // An empty value, such as --data "", is treated as if the option were absent, and the defaults
  // stay.
  if (!data.empty()) Os::SetProgramFolder(data);
  if (!registry.empty()) Os::SetRegistryFile(registry);
  // The in-memory flag is set exactly when no settings file was named; the backend decides what it
  // does with that.
  options.memoryRegistry = registry.empty();

  std::string error;
  // Only one backend is installed. If it fails, the game never starts and the process ends with
  // status 1 and the backend's reason.
  const bool ok = backend == "headless" ? Os::UseHeadless(options, &error) : Os::UseSdl(options, &error);
  if (!ok) {
    std::fprintf(stderr, "duskmire: %s\n", error.c_str());
    return 1;
  }
  // A save that was killed while it wrote left its temporary beside the slot: nothing will finish it.
  Os::RemoveStaleTemporaries(Os::ProgramFolder(), ".pdb");
  // A signal to end saves the game in progress where it can, rather than lose it.
  Os::CatchEndSignals();
  // WinMain itself always returns 0. Failure shows up only through the refusal text, a refused
  // instance, or a failed backend finish, and any of these turns the status into 1.
  std::string refusal;
  int code = WinMain(&refusal, newGame);
  if (Os::Instances().Refused()) code = 1;
  // The backend is finished even when the game already failed, so its error is still reported.
  if (!Os::FinishBackend(&error)) {
    std::fprintf(stderr, "duskmire: %s\n", error.c_str());
    code = 1;
  }
  if (!refusal.empty()) code = 1;
  return code;
}

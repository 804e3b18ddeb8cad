/*
 * Reads the headless run's input script: one event per line, '#' starting a comment and blank
 * lines skipped. Each line is a time, <N>ms or f<N> for a frame count, then an event word and its
 * arguments. Parse turns the lines into events in file order; a bad line clears every event and
 * reports its line number. Load reads the file through the file service under a size limit and
 * hands the bytes to Parse.
 */
#include "os/headless/InputScript.h"

#include "os/Files.h"
#include "os/Window.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <sstream>

namespace Os {
namespace {

// Plain decimal with an optional leading '-', no '+' or spaces; at most 10 characters, so the
// value cannot overflow i64 before the inclusive range check. "4294967296" parses and then fails a
// 0x7FFFFFFF limit; "-" alone fails.
bool ParseNumber(const std::string& s, i64 lo, i64 hi, i64* out) {
  if (s.empty() || s.size() > 10) return false;
  size_t i = 0;
  bool negative = false;
  if (s[0] == '-') {
    negative = true;
    i = 1;
  }
  if (i == s.size()) return false;
  i64 v = 0;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    v = v * 10 + (s[i] - '0');
  }
  if (negative) v = -v;
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

}  // namespace

// Names win first, then one letter or digit as its uppercase character code, then a number 1..255;
// -1 otherwise. So "a" and "A" give 65, and "5" gives the code of '5', 53, not 5.
i32 KeyCodeFromName(const std::string& name) {
  static const struct {
    const char* name;
    i32 code;
  } kNames[] = {{"up", kKeyUp},         {"down", kKeyDown},    {"left", kKeyLeft}, {"right", kKeyRight},
                {"enter", kKeyEnter},   {"space", kKeySpace},  {"app1", kKeyApp1}, {"app2", kKeyApp1 + 1},
                {"app3", kKeyApp1 + 2}, {"app4", kKeyApp1 + 3}};
  for (const auto& k : kNames)
    if (name == k.name) return k.code;
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    return std::toupper(static_cast<unsigned char>(name[0]));
  i64 v;
  if (ParseNumber(name, 1, 255, &v)) return i32(v);
  return -1;
}

bool InputScript::Parse(const char* text, size_t size, std::string* error) {
  events_.clear();
  std::string all(text, size);
  std::istringstream in(all);
  std::string line;
  u32 number = 0;
  // Clearing here means a failed parse never leaves part of a script behind.
  auto fail = [&](const char* why) {
    if (error) *error = "input script line " + std::to_string(number) + ": " + why;
    events_.clear();
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    const size_t hash = line.find('#');
    // A '#' anywhere cuts the rest of the line, even inside a word.
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    if (w.size() < 2) return fail("expected a time or frame and an event");
    ScriptEvent e;
    e.line = number;
    const std::string& when = w[0];
    i64 v;
    // "250ms" gives 250 by time and "f30" gives frame 30; a bare "ms" or "f" fails the length
    // checks.
    if (when.size() > 2 && when.compare(when.size() - 2, 2, "ms") == 0 &&
        ParseNumber(when.substr(0, when.size() - 2), 0, 0x7FFFFFFF, &v)) {
      e.when = u32(v);
    } else if (when.size() > 1 && when[0] == 'f' && ParseNumber(when.substr(1), 0, 0x7FFFFFFF, &v)) {
      e.byFrame = true;
      e.when = u32(v);
    } else {
      return fail("the first word must be <N>ms or f<N>");
    }
    const std::string& ev = w[1];
    const size_t args = w.size() - 2;
    if (ev == "keydown" || ev == "keyup") {
      if (args < 1 || args > 2) return fail("expected a key");
      e.kind = ev == "keydown" ? ScriptEvent::KeyDown : ScriptEvent::KeyUp;
      e.key = KeyCodeFromName(w[2]);
      if (e.key < 0) return fail("unknown key");
      if (args == 2) {
        // A repeat is allowed only on a key-down.
        if (w[3] != "repeat" || e.kind != ScriptEvent::KeyDown) return fail("unexpected word after the key");
        e.repeat = true;
      }
    } else if (ev == "pendown" || ev == "penmove" || ev == "penup") {
      i64 x, y;
      // The range lets each coordinate fit the 16 bits PackPoint keeps.
      if (args != 2 || !ParseNumber(w[2], -32768, 65535, &x) || !ParseNumber(w[3], -32768, 65535, &y))
        return fail("expected x and y");
      e.kind = ev == "pendown" ? ScriptEvent::PenDown : ev == "penmove" ? ScriptEvent::PenMove : ScriptEvent::PenUp;
      e.x = i32(x);
      e.y = i32(y);
    } else if (ev == "activate" || ev == "deactivate" || ev == "paint" || ev == "close") {
      if (args != 0) return fail("unexpected words after the event");
      e.kind = ev == "activate"     ? ScriptEvent::Activate
               : ev == "deactivate" ? ScriptEvent::Deactivate
               : ev == "paint"      ? ScriptEvent::Paint
                                    : ScriptEvent::Close;
    } else if (ev == "signal") {
      // The process signals itself, as a shell's kill would.
      const struct {
        const char* name;
        i32 number;
      } kSignals[] = {{"term", SIGTERM}, {"int", SIGINT}, {"hup", SIGHUP}};
      e.kind = ScriptEvent::Signal;
      // A match needs exactly one argument naming one of the three signals.
      for (const auto& signal : kSignals)
        if (args == 1 && w[2] == signal.name) e.key = signal.number;
      if (!e.key) return fail("expected term, int or hup");
    } else if (ev == "capture") {
      if (args != 1) return fail("expected a capture name");
      // The name becomes a file name in the capture folder, so folder separators and dots are
      // refused.
      for (char c : w[2])
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
          return fail("capture names use letters, digits, - and _");
      e.kind = ScriptEvent::Capture;
      e.name = w[2];
    } else {
      return fail("unknown event");
    }
    events_.push_back(e);
  }
  return true;
}

bool InputScript::Load(const std::string& path, std::string* error) {
  std::vector<u8> bytes;
  // An oversized, missing or unreadable file fails here with the reason in words.
  const FileFault fault = ReadWholeFile(path.c_str(), kMaxInputScriptBytes, &bytes);
  if (fault != FileFault::None) {
    if (error) *error = "cannot read input script " + path + ": " + DescribeFileFault(fault, kMaxInputScriptBytes);
    return false;
  }
  // An empty file parses to no events and succeeds.
  return Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), error);
}

}  // namespace Os

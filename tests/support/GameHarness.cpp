/*
 * Runs the game application inside the test process on the headless backend and drives it like a
 * player. The constructor configures the backend, registry values, an observer and a panel watcher
 * before it creates the application, and boot() must succeed before frame() and the input helpers
 * can work. Input is posted as window messages, and settle() then pumps the loop until the queue
 * is empty and any state switch has had a frame to pass. The observing helpers read the core's
 * state table, the dialog chain and the player, and turn them into text for failure messages.
 * runProgram and makeDataFolder handle the built program as a separate process and copies of its
 * data archives.
 */
#include "support/GameHarness.h"

#include "app/DuskmireApp.h"
#include "core/SGameCore.h"
#include "core/SGameObserver.h"
#include "core/ui/SButtonCtrl.h"
#include "core/ui/SDialogListCtrl.h"
#include "core/ui/SDialogMessage.h"
#include "core/ui/SDialogTextCtrl.h"
#include "core/ui/SDialogTextEdit.h"
#include "core/ui/SGameCtrls.h"
#include "core/ui/SSceneTextCtrl.h"
#include "core/ui/SState.h"
#include "core/ui/STextCtrl.h"
#include "foundation/SDatabase.h"
#include "game/SStateGame.h"
#include "os/Backend.h"
#include "os/Process.h"
#include "os/headless/HeadlessWindows.h"
#include "os/headless/SimWaveOut.h"
#include "platform/hal/DisplayModes.h"
#include "platform/hal/Game.h"
#include "platform/video/VideoDetect.h"
#include "screens/SStateInventory.h"
#include "script/SScriptInterpreter.h"
#include "world/SItemTable.h"
#include "world/SSoundTable.h"

#include <cxxabi.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <typeinfo>

namespace fs = std::filesystem;

namespace {

// Distinct pictures kept; the oldest go first.
constexpr size_t kMaxFrames = 256;

// The archives makeDataFolder copies; only the first is rebuilt record by record, and only when an
// edit function is given.
const char* const kArchives[] = {"DuskmireData", "DuskmireMusic", "DuskmireSound", "DuskmireRes", "DuskmireBase"};

std::string ClassName(const std::type_info& type) { return GameHarness::className(type); }

// A string with no buffer reads as "", so callers can concatenate without checking for null.
std::string Text(const SString& s) { return s.CStr() ? s.CStr() : ""; }

// The caption or text a control shows, when it is one that shows text.
std::string ControlText(const SCtrl& c) {
  // The casts are tried in this order and the first match returns, so a class derived from two of
  // these types reports through the earlier branch.
  if (auto* b = dynamic_cast<const SButtonCtrl*>(&c)) return Text(b->label);
  if (auto* b = dynamic_cast<const SCtrlMessageButton*>(&c)) return Text(b->label);
  if (auto* t = dynamic_cast<const STextCtrl*>(&c)) return Text(t->text);
  // Label and value are joined by one space: label "Hp" and value "12" give "Hp 12".
  if (auto* t = dynamic_cast<const SNameTextCtrl*>(&c)) return Text(t->label) + " " + Text(t->value);
  if (auto* t = dynamic_cast<const STitleTextCtrl*>(&c)) return Text(t->title);
  if (auto* t = dynamic_cast<const SSceneTextCtrl*>(&c)) {
    std::string out;
    // Lines are joined by carriage returns with none before the first: lines a, b and c give
    // "a\rb\rc".
    for (u32 i = 0; i < t->lines.Count(); ++i) out += (i ? "\r" : "") + Text(t->lines[i]);
    return out;
  }
  if (auto* t = dynamic_cast<const STopicButtonCtrl*>(&c)) return Text(t->caption);
  if (auto* t = dynamic_cast<const SDialogTextCtrl*>(&c)) {
    // The lines on the page, then those still waiting for it.
    std::string out;
    auto line = [&](const STextLine& l) {
      // An empty line is skipped entirely, so it adds neither text nor a separator.
      if (!Text(l.text).empty()) out += (out.empty() ? "" : "\r") + Text(l.text);
    };
    for (u32 i = 0; i < t->page.Count(); ++i) line(t->page[i]);
    // Waiting lines before firstWaiting are left out.
    for (u32 i = t->firstWaiting; i < t->waiting.Count(); ++i) line(t->waiting[i]);
    return out;
  }
  // Any other control gives "", which tapLabel never matches for a non-empty label.
  return "";
}

// The dialogs on the screen, the one input reaches last: the current state, then each open child in turn,
// then a question open over them all and its box.
std::vector<SDialog*> DialogChain(const SGameCore& core) {
  // The last element is the deepest dialog, the one findControl, tapLabel and typeText act on. The
  // caps of 16 and 32 entries stop the walk even if child links form a cycle.
  std::vector<SDialog*> chain;
  for (SDialog* d = core.currentState; d && chain.size() < 16; d = d->child) chain.push_back(d);
  for (SDialog* d = core.Overlay(); d && chain.size() < 32; d = d->child) chain.push_back(d);
  return chain;
}

}  // namespace

// Stderr is merged into stdout, and all output is read until the pipe closes. If popen fails, the
// result comes back default-constructed with no output.
GameHarness::ProgramResult GameHarness::shell(const std::string& command) {
  ProgramResult r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
  const int raw = pclose(p);
  // A child that ended on a signal reports -1 instead of a raw wait status.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// Forwards the game's message and sound callbacks into the harness's lists through a raw pointer,
// which is why the destructor detaches it before anything else.
class GameHarness::Observer : public SGameObserver {
 public:
  explicit Observer(GameHarness* harness) : harness_(harness) {}

  void OnMessage(const char* source, const char* destination, const char* text, u32 detail) override {
    // A null text is stored as an empty string.
    harness_->messages_.push_back(Message{source, destination, text ? text : "", detail});
  }

  void OnSoundRequest(const SSoundRequest& request) override {
    // Indexed directly by request.kind, so the kind must be below 8.
    static const char* const kWhat[] = {"sound",       "loop",  "music",  "stop music",
                                        "stop sounds", "pause", "resume", "stop"};
    Sound sound;
    sound.what = kWhat[request.kind];
    // A resource sound replaces a music name. A resource without a name text is recorded as "#"
    // and its record id, e.g. "#42".
    if (request.music) sound.name = request.music;
    if (auto* resource = dynamic_cast<const SResource*>(request.sound))
      sound.name = resource->name.Text() ? resource->name.Text() : "#" + std::to_string(resource->recordId);
    sound.step = request.step;
    sound.handle = request.handle;
    harness_->sounds_.push_back(sound);
  }

 private:
  GameHarness* harness_;
};

GameHarness::GameHarness(const Options& options) : options_(options) {
  // With copyData, the harness works on a private copy named from the process id and a per-process
  // counter, so parallel suites and several harnesses in one process never share a folder. The
  // copy is removed again by the destructor.
  std::string folder = options.dataFolder.empty() ? std::string(DUSKMIRE_DATA_DIR) : options.dataFolder;
  if (options.copyData) {
    static int copies = 0;
    tempData_ = makeDataFolder("copy-" + std::to_string(::getpid()) + "-" + std::to_string(++copies), nullptr);
    folder = tempData_;
  }
  dataFolder_ = folder;
  // The program folder is set before the backend starts and before the application is created.
  Os::SetProgramFolder(folder);
  Os::BackendOptions b;
  b.screenWidth = options.width;
  b.screenHeight = options.height;
  b.availableMemory = options.memory;
  b.frameLimit = options.frameLimit;
  b.timeLimit = options.timeLimit;
  if (!options.inputScript.empty()) {
    // One file per harness: suites run side by side.
    static int scripts = 0;
    b.inputFile = std::string(DUSKMIRE_BIN_DIR) + "/harness_input_" + std::to_string(::getpid()) + "_" +
                  std::to_string(++scripts) + ".txt";
    // The backend receives only the file's path. The file is removed again once UseHeadless and
    // the sound setup have run.
    std::ofstream(b.inputFile) << options.inputScript;
  }
  std::string error;
  EXPECT_TRUE(Os::UseHeadless(b, &error)) << error;
  if (options.soundDevice) {
    soundDevice_ = std::make_unique<Os::SimWaveOut>(1);
    Os::InstallWaveOut(soundDevice_.get());
  }
  if (!b.inputFile.empty()) std::remove(b.inputFile.c_str());
  // Timer and video detection are reset so that nothing carries over from an earlier harness in
  // the same process.
  Hal::ResetTimer();
  Hal::VideoDetect::ResetInstance();
  RegSetDword("StartMode", options.startMode);
  // Settings are written after StartMode, so a setting named "StartMode" overrides
  // options.startMode.
  for (const auto& [name, value] : options.settings) RegSetDword(name.c_str(), value);
  // Every presented panel passes through record while this watcher is set. The lambda captures
  // this, so the destructor clears it first.
  if (Os::PanelGdi* gdi = Os::HeadlessGraphics()) gdi->SetPanelWatcher([this](const Os::Panel& p) { record(p); });
  observer_ = std::make_unique<Observer>(this);
  // The observer is installed before the application is constructed, so callbacks made during
  // construction also reach the harness.
  DuskmireApp::SetObserver(observer_.get());
  app_ = std::make_unique<DuskmireApp>();
  app_->applicationId = DuskmireApp::kApplicationId;
  app_->newGame = options.newGame ? 1 : 0;
}

// Callbacks are detached first so none reaches a half-destroyed harness. The application is then
// destroyed while the simulated sound device is still installed, and only after that are the
// device, the backend, the timer and the folder torn down. The temporary copy is removed last,
// with errors ignored.
GameHarness::~GameHarness() {
  DuskmireApp::SetObserver(nullptr);
  if (Os::PanelGdi* gdi = Os::HeadlessGraphics()) gdi->SetPanelWatcher(nullptr);
  app_.reset();
  if (soundDevice_) Os::InstallWaveOut(nullptr);
  soundDevice_.reset();
  Hal::VideoDetect::ResetInstance();
  std::string error;
  Os::FinishBackend(&error);
  Hal::ResetTimer();
  Os::SetProgramFolder("");
  if (!tempData_.empty()) {
    std::error_code ignored;
    fs::remove_all(tempData_, ignored);
  }
}

// Create must succeed before OnInitialize runs. booted_ records the result and gates frame().
bool GameHarness::boot() {
  if (!app_->Create(kDuskmireTitle)) return false;
  app_->lastIdleReset = Hal::GetTime();
  booted_ = app_->OnInitialize();
  return booted_;
}

const std::string& GameHarness::startError() const { return app_->startError; }

SGameCore& GameHarness::core() const { return *app_->core; }

// ---- driving

void GameHarness::pumpUntil(const std::function<bool()>& done) {
  // done() is checked before every pass, so a condition that already holds costs no pass. A false
  // Pump marks the program ended, and the loop stops at the next check.
  for (u32 passes = 0; !ended_ && !done(); ++passes) {
    // A frame comes every 30 or 40 virtual milliseconds, one idle pass each: far fewer passes than this.
    if (passes > 1000000) {
      // Returns without setting ended_, so the caller goes on and reports its own failure as well.
      ADD_FAILURE() << "the game loop makes no progress";
      return;
    }
    if (!app_->Pump()) {
      ended_ = true;
      continue;
    }
    // Busy watching runs once per new frame, not once per idle pass.
    if (app_->lastFrame != watchedFrame_) {
      watchedFrame_ = app_->lastFrame;
      watchBusy();
    }
    if (onPass) onPass();
  }
}

void GameHarness::watchBusy() {
  // Busy time is measured on the game's clock from the first busy frame, and it is reported once
  // per busy stretch. Example: busy from 1000 ms, the failure fires on the first frame with now -
  // 1000 above kBusyLimitMs. Any frame that is not busy resets both flags.
  const SStateGame* g = app_->core ? app_->core->stateGame : nullptr;
  // A box, list or screen open over the game waits for the player, who may take his time.
  const bool busy = g && state() == kStateGame && g->IsBusy() && !openChild();
  const u32 now = Hal::GetTime();
  if (!busy) {
    busy_ = busyReported_ = false;
    return;
  }
  if (!busy_) {
    busy_ = true;
    busySince_ = now;
  }
  if (!busyReported_ && now - busySince_ > kBusyLimitMs) {
    busyReported_ = true;
    ADD_FAILURE() << "the game state has stayed busy for " << (now - busySince_)
                  << " ms of the game's clock without a break, refusing every key:\n"
                  << summary();
  }
}

void GameHarness::frame(u32 count) {
  if (!booted_) {
    ADD_FAILURE() << "frame() before a successful boot()";
    return;
  }
  // Each step waits for lastFrame to change rather than for a fixed number of passes. It stops
  // early once the program ends.
  for (u32 i = 0; i < count && !ended_; ++i) {
    const u32 before = app_->lastFrame;
    pumpUntil([&] { return app_->lastFrame != before; });
  }
}

void GameHarness::post(u32 message, u64 wParam, u64 lParam) {
  Os::Windows().PostMessage(app_->window, message, Os::WParam(wParam), Os::LParam(lParam));
}

// Any change in the state number, in the identity of any dialog in the chain or, when asked, in
// the game's sub-dialog or sub-mode gives a different string.
std::string GameHarness::switchMark(bool withSubMode) const {
  std::ostringstream mark;
  mark << state();
  for (const SDialog* d : DialogChain(core())) mark << " " << d;
  if (const SStateGame* game = core().stateGame; game && withSubMode)
    mark << " " << game->subDialog << " " << game->subMode;
  return mark.str();
}

void GameHarness::settle() {
  Os::HeadlessWindows* windows = Os::HeadlessWindowSystem();
  // Drains the posted messages first, so the input has been delivered before the switch check
  // begins.
  pumpUntil([&] { return windows->QueuedMessages() == 0; });
  // Input in the frame of a switch is ignored by design: let a frame pass, and one more when that frame
  // itself switched.
  const std::string before = switchMark();
  frame();
  if (!ended_ && switchMark() != before) frame();
}

void GameHarness::press(u16 action) {
  // Keys 1 to 255 are searched in order, so the lowest key bound to the action is the one pressed.
  u32 key = 0;
  for (u32 k = 1; k < 256 && !key; ++k)
    if (app_->MapKey(k) == action) key = k;
  if (!key) {
    ADD_FAILURE() << "no key is bound to action " << action;
    return;
  }
  post(Os::kMsgKeyDown, key, 1);
  post(Os::kMsgKeyUp, key, 0xC0000001u);
  settle();
}

// Brute force over every second panel point. Each point is passed through TurnStylus, and the one
// with the smallest sum of x and y distance is kept. An exact hit ends the search; ties keep the
// first point in row order. Example: with no turning, target (101, 50) gives (100, 50) at distance
// 1.
void GameHarness::pen(u32 message, i32 x, i32 y) {
  // The panel point that the application (rounding to even) and the core (turning) bring to (x, y).
  const Os::HeadlessWindows* windows = Os::HeadlessWindowSystem();
  i32 bestX = 0, bestY = 0;
  i64 best = -1;
  for (i32 py = 0; py < windows->ScreenHeight() && best != 0; py += 2)
    for (i32 px = 0; px < windows->ScreenWidth() && best != 0; px += 2) {
      i32 tx = px, ty = py;
      core().TurnStylus(&tx, &ty);
      const i64 distance = std::abs(tx - x) + std::abs(ty - y);
      if (best < 0 || distance < best) {
        best = distance;
        bestX = px;
        bestY = py;
      }
    }
  // Down and move carry 1 as their button word, and up carries 0.
  post(message, message == Os::kMsgLButtonUp ? 0 : 1, Os::PackPoint(bestX, bestY));
  settle();
}

void GameHarness::penDown(i32 x, i32 y) { pen(Os::kMsgLButtonDown, x, y); }
void GameHarness::penMove(i32 x, i32 y) { pen(Os::kMsgMouseMove, x, y); }
void GameHarness::penUp(i32 x, i32 y) { pen(Os::kMsgLButtonUp, x, y); }

// Taps the centre of a layout item. Item positions are relative to the dialog built from that
// layout.
void GameHarness::tap(u32 layout, u32 control) {
  const SLayoutItem* item = core().GetLayoutItem(layout, control);
  if (!item) {
    ADD_FAILURE() << "layout " << layout << " has no control " << control << " on display mode " << core().displayMode;
    return;
  }
  // Controls are placed relative to the dialog laid out from the layout (the innermost, when several are).
  i32 x = 0, y = 0;
  // Later matches overwrite earlier ones, so the innermost dialog with this layout wins. With no
  // match the offset stays 0,0.
  for (const SDialog* d : DialogChain(core()))
    if (d->layoutId == layout) {
      x = d->left;
      y = d->top;
    }
  // Integer centre: an item at x 10 with w 21 is tapped at 20, plus the dialog offset.
  x += item->x + item->w / 2;
  y += item->y + item->h / 2;
  penDown(x, y);
  penUp(x, y);
}

// Looks only at the deepest dialog and only at visible controls, and the first control with the id
// wins.
SCtrl* GameHarness::findControl(u32 id) const {
  const std::vector<SDialog*> chain = DialogChain(core());
  if (chain.empty()) return nullptr;
  const SDialog* deepest = chain.back();
  for (u32 i = 0; i < deepest->controls.Count(); ++i)
    if (SCtrl* c = deepest->controls.At(i); c && c->id == id && c->IsVisible()) return c;
  return nullptr;
}

void GameHarness::tapControl(u32 id) {
  const SCtrl* c = findControl(id);
  if (!c) {
    const SDialog* deepest = DialogChain(core()).empty() ? nullptr : DialogChain(core()).back();
    ADD_FAILURE() << (deepest ? ClassName(typeid(*deepest)) : std::string("no dialog")) << " shows no control " << id
                  << " on display mode " << core().displayMode;
    return;
  }
  const i32 x = c->left + c->width / 2, y = c->top + c->height / 2;
  penDown(x, y);
  penUp(x, y);
}

// The text must equal ControlText exactly, carriage-return separators included, and only the
// deepest dialog's visible controls are searched.
void GameHarness::tapLabel(const std::string& text) {
  const std::vector<SDialog*> chain = DialogChain(core());
  if (!chain.empty())
    for (u32 i = 0; i < chain.back()->controls.Count(); ++i) {
      const SCtrl* c = chain.back()->controls.At(i);
      if (!c || !c->IsVisible() || ControlText(*c) != text) continue;
      const i32 x = c->left + c->width / 2, y = c->top + c->height / 2;
      penDown(x, y);
      penUp(x, y);
      return;
    }
  ADD_FAILURE() << "the deepest dialog shows no control \"" << text << "\"";
}

void GameHarness::tapRow(u32 list, u32 row) {
  const std::vector<SDialog*> chain = DialogChain(core());
  // Dialogs are searched from the deepest outward. The first visible list with the id decides, so
  // a row it does not show fails without looking at outer dialogs.
  for (auto d = chain.rbegin(); d != chain.rend(); ++d)
    for (u32 i = 0; i < (*d)->controls.Count(); ++i) {
      auto* l = dynamic_cast<const SDialogListCtrl*>((*d)->controls.At(i));
      if (!l || l->id != list || !l->IsVisible()) continue;
      const i32 onPage = i32(row) - l->firstRow;
      // A row counts as shown only if it lies wholly inside the list. Example: rowHeight 20,
      // height 90, firstRow 3: rows 3 to 6 pass (4 * 20 = 80), and row 7 fails (5 * 20 = 100 >
      // 90).
      if (row >= l->RowCount() || onPage < 0 || (onPage + 1) * l->rowHeight > l->height) {
        ADD_FAILURE() << "list " << list << " does not show row " << row << " (rows " << l->RowCount() << ", first "
                      << l->firstRow << ")";
        return;
      }
      const i32 x = l->left + l->width / 2, y = l->top + onPage * l->rowHeight + l->rowHeight / 2;
      penDown(x, y);
      penUp(x, y);
      return;
    }
  ADD_FAILURE() << "no open dialog shows a list " << list;
}

void GameHarness::typeText(const std::string& text) {
  for (char c : text) {
    // The chain is read again for every character, because each tap can change the open dialogs.
    const std::vector<SDialog*> chain = DialogChain(core());
    auto* keyboard = chain.empty() ? nullptr : dynamic_cast<const SDialogTextEdit*>(chain.back());
    if (!keyboard) {
      ADD_FAILURE() << "no keyboard is open to type '" << c << "' on";
      return;
    }
    if (c == ' ') {
      tapControl(SDialogTextEdit::kSpace);
      continue;
    }
    if (c == '\b') {
      tapControl(SDialogTextEdit::kBackspace);
      continue;
    }
    // The position in this string is the key's offset from kFirstKey: 0 to 25 are letters, 26 to
    // 35 are digits.
    static const std::string kKeys = "qwertyuiopasdfghjklzxcvbnm1234567890";
    const char lower = char(std::tolower(static_cast<unsigned char>(c)));
    const size_t key = kKeys.find(lower);
    if (key == std::string::npos) {
      ADD_FAILURE() << "the keyboard has no key for '" << c << "'";
      return;
    }
    // Letters come out as the shift state says: tap shift until it gives the case wanted.
    const bool capital = c != lower;
    // Only letters (key below 26) adjust shift, with at most three taps. Example: 'Q' lowers to
    // 'q' at key 0 and is a capital, so shift is tapped while the state is kLower.
    for (u32 taps = 0; key < 26 && (keyboard->shiftState != SDialogTextEdit::kLower) != capital && taps < 3; ++taps)
      tapControl(SDialogTextEdit::kShift);
    tapControl(SDialogTextEdit::kFirstKey + u32(key));
  }
}

// The four words are written into the current state before the switch, so the state being left
// hands them on.
void GameHarness::setState(i32 next, u32 w0, u32 w1, u32 w2, u32 w3) {
  SGameCore& c = core();
  // A screen switching hands its own words on, and does so inside a frame.
  if (SState* current = c.currentState) {
    current->params[0] = w0;
    current->params[1] = w1;
    current->params[2] = w2;
    current->params[3] = w3;
  }
  // The switch runs between BeginFrame and Present. If BeginFrame fails, nothing switches and only
  // settle runs.
  if (c.BeginFrame()) {
    c.SetState(next);
    c.Present();
  }
  settle();
}

testing::AssertionResult GameHarness::waitUntil(const Condition& condition, u32 maxFrames) {
  bool switched = false;
  // The condition is checked before each frame, so maxFrames 0 checks once without pumping.
  for (u32 waited = 0;; ++waited) {
    if (condition.holds(*this)) {
      // One more frame after a state or dialog switch, since input in a switch's frame is ignored.
      if (switched && !ended_) frame();
      return testing::AssertionSuccess();
    }
    if (waited == maxFrames || ended_) break;
    // Only a state or dialog switch: the game's own sub-modes take input in their first frame.
    const std::string before = switchMark(false);
    frame();
    switched = switchMark(false) != before;
  }
  return testing::AssertionFailure() << condition.what << ": not within " << maxFrames << " frames (state " << state()
                                     << ", sub-mode " << subMode() << (ended_ ? ", the program ended" : "") << ")";
}

GameHarness::Condition GameHarness::stateIs(i32 number) {
  return {"state " + std::to_string(number) + " is current",
          [number](const GameHarness& h) { return h.state() == number; }};
}

GameHarness::Condition GameHarness::gameIdle() {
  return {"the game state is idle", [](const GameHarness& h) {
            const SStateGame* g = h.core().stateGame;
            // Idle means the game state is current, in sub-mode 1, not busy and holding no events.
            return g && h.state() == kStateGame && g->subMode == 1 && !g->IsBusy() && g->events.Count() == 0;
          }};
}

GameHarness::Condition GameHarness::subModeIs(i32 mode) {
  return {"the game state's sub-mode is " + std::to_string(mode), [mode](const GameHarness& h) {
            return h.core().stateGame && h.state() == kStateGame && h.subMode() == mode;
          }};
}

// ---- observing

i32 GameHarness::state() const {
  const SGameCore& c = core();
  if (!c.currentState) return 0;
  for (i32 n = 1; n < i32(kStateCount); ++n)
    if (c.states[n] == c.currentState) return n;
  return -1;
}

std::vector<i32> GameHarness::stateStack() const {
  const SGameCore& c = core();
  std::vector<i32> out;
  // Entries follow the stack's index order. A dialog missing from the table gives -1, and if it
  // appears in the table twice, the higher number wins.
  for (u32 i = 0; i < c.stackCount; ++i) {
    i32 number = -1;
    for (i32 n = 1; n < i32(kStateCount); ++n)
      if (c.states[n] && c.states[n] == c.stateStack[i]) number = n;
    out.push_back(number);
  }
  return out;
}

// Returns the demangled name, or the raw type name when demangling fails.
std::string GameHarness::className(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : type.name();
  std::free(name);
  return out;
}

SDialog* GameHarness::openChild() const {
  const std::vector<SDialog*> chain = DialogChain(core());
  // Any dialog beyond the current state counts, an overlay question included.
  return chain.size() > 1 ? chain.back() : nullptr;
}

i32 GameHarness::subMode() const { return core().stateGame ? core().stateGame->subMode : 0; }

std::vector<GameHarness::Control> GameHarness::controls() const {
  std::vector<Control> out;
  auto add = [&](const SDialog& d, const SCtrl& c) {
    out.push_back(Control{ClassName(typeid(d)), ClassName(typeid(c)), c.id, c.left, c.top, c.width, c.height, c.flags,
                          ControlText(c)});
  };
  for (const SDialog* d : DialogChain(core())) {
    // The message box draws its body text itself, outside its list.
    if (auto* box = dynamic_cast<const SDialogMessage*>(d); box && box->text) add(*d, *box->text);
    for (u32 i = 0; i < d->controls.Count(); ++i) {
      const SCtrl* c = d->controls.At(i);
      if (c && c->IsVisible()) add(*d, *c);
    }
  }
  return out;
}

std::string GameHarness::describeUi() const {
  std::ostringstream out;
  for (const SDialog* d : DialogChain(core())) {
    out << ClassName(typeid(*d)) << " layout " << d->layoutId << " at " << d->left << "," << d->top << " " << d->width
        << "x" << d->height << "\n";
    auto line = [&](const SCtrl& c) {
      out << "  " << ClassName(typeid(c)) << " " << c.id << " at " << c.left << "," << c.top << " " << c.width << "x"
          << c.height << " flags " << c.flags;
      const std::string text = ControlText(c);
      if (!text.empty()) out << " \"" << text << "\"";
      if (auto* l = dynamic_cast<const SDialogListCtrl*>(&c)) {
        out << " rows";
        // A list also shows each row's text, its selected index and its first shown row.
        for (u32 r = 0; r < l->RowCount(); ++r) out << " [" << Text(l->Row(i32(r))->text) << "]";
        out << " selected " << l->selected << " first " << l->firstRow;
      }
      out << "\n";
    };
    if (auto* box = dynamic_cast<const SDialogMessage*>(d); box && box->text) line(*box->text);
    for (u32 i = 0; i < d->controls.Count(); ++i)
      if (const SCtrl* c = d->controls.At(i); c && c->IsVisible()) line(*c);
  }
  return out.str();
}

// 0 when there is no interpreter.
u32 GameHarness::scriptError() const { return core().scriptInterpreter ? core().scriptInterpreter->LastError() : 0; }

GameHarness::Options GameHarness::forMode(i32 mode) {
  Options options;
  // A row is wide by its width and height, or, without a width, by screenWidth against usedHeight.
  // The mode's first row is kept as a fallback. A row whose screen has the same orientation
  // replaces it and ends the search.
  const Hal::DisplayModeRow* natural = nullptr;
  for (const Hal::DisplayModeRow& row : Hal::DisplayModeRows()) {
    if (row.mode != mode || !row.screenWidth) continue;
    const bool wide = row.width ? row.width > row.height : row.screenWidth > row.usedHeight;
    if (!natural || (row.screenWidth > row.screenHeight) == wide) natural = &row;
    if ((row.screenWidth > row.screenHeight) == wide) break;
  }
  if (!natural) {
    ADD_FAILURE() << "no device runs display mode " << mode;
    return options;
  }
  options.width = natural->screenWidth;
  options.height = natural->screenHeight;
  // StartMode 0 is tried before 1, and the first one whose screen lookup gives the mode is kept.
  for (u32 startMode = 0; startMode < 2; ++startMode) {
    const Hal::DisplayModeRow* found = Hal::FindScreenMode(options.width, options.height, startMode);
    if (found && found->mode == mode) {
      options.startMode = startMode;
      return options;
    }
  }
  ADD_FAILURE() << "no StartMode gives display mode " << mode << " on " << options.width << "x" << options.height;
  return options;
}

std::vector<i32> GameHarness::deviceModes() {
  std::vector<i32> modes;
  // Rows without a screen width are skipped; the result holds each mode once, in ascending order.
  for (const Hal::DisplayModeRow& row : Hal::DisplayModeRows())
    if (row.screenWidth && std::find(modes.begin(), modes.end(), row.mode) == modes.end()) modes.push_back(row.mode);
  std::sort(modes.begin(), modes.end());
  return modes;
}

GameHarness::Player GameHarness::player() const {
  SPlayer& p = core().player;
  Player out;
  out.name = Text(p.name);
  out.race = p.race;
  out.raceName = p.GetRaceName();
  out.level = p.level;
  out.xp = p.xp;
  out.hp = p.hp;
  out.maxHp = p.GetMaxHp();
  out.mana = p.mana;
  out.maxMana = p.GetMaxMana();
  out.money = p.money;
  out.fame = p.fame;
  out.crime = p.crime;
  // Attributes 1 to 5 in order, skills only at a nonzero level, and equipped items as slot and
  // type name, "?" when the name is missing.
  for (u32 a = 1; a <= 5; ++a) out.attributes.push_back(p.GetAttribute(a));
  for (u32 s = 1; s <= kPlayerSkills; ++s)
    if (p.skills[s]) out.skills.emplace_back(s, p.skills[s]);
  for (u32 slot = 1; slot <= kEquipmentSlots; ++slot)
    if (const SItem* item = p.Equipped(slot))
      out.equipped.emplace_back(slot, item->type && item->type->name.Text() ? item->type->name.Text() : "?");
  for (u32 category = 0; category < kEffectCategories; ++category)
    for (const SPlayerEffect* e : p.effects[category]) {
      if (!e) continue;
      std::ostringstream line;
      // Each effect reads "category/sub strength duration sourceType", followed by its text when
      // it has one.
      line << u32(e->category) << "/" << u32(e->sub) << " " << e->strength << " " << u32(e->duration) << " "
           << u32(e->sourceType) << (e->text ? std::string(" ") + e->text : "");
      out.effects.push_back(line.str());
    }
  return out;
}

std::vector<u32> GameHarness::eventKinds() const {
  std::vector<u32> out;
  if (const SStateGame* g = core().stateGame)
    for (const SGameEvent* e : g->events)
      if (e) out.push_back(e->kind);
  return out;
}

const Os::Panel& GameHarness::panel() const { return Os::HeadlessGraphics()->GetPanel(); }

u32 GameHarness::presents() const { return Os::HeadlessGraphics()->PanelUpdates(); }

void GameHarness::record(const Os::Panel& panel) {
  // onPresent sees every panel, even with keepFrames off.
  if (onPresent) onPresent(panel);
  if (!keepFrames) return;
  const u32 n = presents();
  // A panel with the same pixels as the previous one only extends that frame's last present.
  // Example: identical presents 5, 6 and 7 are kept as one frame from 5 to 7.
  if (!frames_.empty() && frames_.back().pixels == panel.pixels) {
    frames_.back().last = n;
    return;
  }
  frames_.push_back(Frame{n, n, panel.pixels});
  while (frames_.size() > kMaxFrames) frames_.pop_front();
}

// Each empty list is written as "-", so every section keeps its heading.
std::string GameHarness::summaryOf(const Player& p) {
  std::ostringstream out;
  out << "player \"" << p.name << "\" race " << p.race << " " << p.raceName << " level " << p.level << " xp " << p.xp
      << " hp " << p.hp << "/" << p.maxHp << " mana " << p.mana << "/" << p.maxMana << " money " << p.money << " fame "
      << p.fame << " crime " << p.crime << "\n";
  out << "attributes";
  for (i32 a : p.attributes) out << " " << a;
  out << "\nskills";
  for (const auto& [id, level] : p.skills) out << " " << id << ":" << level;
  if (p.skills.empty()) out << " -";
  out << "\nequipped";
  for (const auto& [slot, name] : p.equipped) out << " " << slot << ":" << name;
  if (p.equipped.empty()) out << " -";
  out << "\neffects";
  for (const std::string& e : p.effects) out << " [" << e << "]";
  if (p.effects.empty()) out << " -";
  out << "\n";
  return out.str();
}

std::string GameHarness::summary() const {
  std::ostringstream out;
  out << "state " << state() << " stack";
  for (i32 n : stateStack()) out << " " << n;
  if (stateStack().empty()) out << " -";
  const SDialog* child = openChild();
  out << " child " << (child ? ClassName(typeid(*child)) : "-") << "\n";
  out << summaryOf(player());
  if (const SStateGame* g = core().stateGame) {
    const SMapArea* map = g->window.CurrentArea();
    const u32 minutes = g->window.minutes;
    char clock[32];
    // A day is 1440 minutes: 1500 minutes gives "day 2 01:00".
    std::snprintf(clock, sizeof clock, "day %u %02u:%02u", minutes / 1440 + 1, minutes / 60 % 24, minutes % 60);
    out << "game map " << (map && map->name.Text() ? map->name.Text() : "-") << " cell " << g->window.playerX << ","
        << g->window.playerY << " in cell " << g->offsetX << "," << g->offsetY << " facing " << g->facing << " clock "
        << clock << "\n";
    out << "weather " << g->weather << " rain " << g->rainIntensity << " target " << g->rainTarget << " step "
        << g->rainStep << " sub-mode " << g->subMode << (g->IsBusy() ? " busy" : " idle") << " events";
    for (u32 kind : eventKinds()) out << " " << kind;
    if (eventKinds().empty()) out << " -";
    out << "\n";
    out << "monsters fighting " << g->fightList.Count() << " danger " << g->dangerCountdown << " walkers "
        << g->activeMonsters.Count() << "\n";
  } else {
    out << "game -\n";
  }
  if (state() == kStateInventory) {
    // The cast relies on state() having matched currentState to the inventory entry of the states
    // table.
    const auto* inv = static_cast<const SStateInventory*>(core().currentState);
    const SItemSlot* slot = inv->grid.selectedSlot;
    out << "inventory page " << inv->page << " sub-page " << inv->sheetSubPage << " category " << inv->category
        << " description " << inv->descriptionView << " view " << (inv->containerView ? "container" : "pack")
        << " slots " << inv->grid.SlotCount() << " selected "
        << (slot && slot->type && slot->type->name.Text() ? slot->type->name.Text() : "-") << "\n";
  }
  return out.str();
}

// ---- the program as a process

GameHarness::ProgramResult GameHarness::runProgram(const ProgramRun& run) {
  // Each run name gets a fresh folder, which also serves as XDG_RUNTIME_DIR and holds the captured
  // shots. timeout stops the program after 300 seconds.
  const std::string folder = std::string(DUSKMIRE_BIN_DIR) + "/harness_runs/" + run.name;
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder);
  std::string command = "XDG_RUNTIME_DIR='" + folder + "' timeout 300 '" + std::string(DUSKMIRE_BIN_DIR) +
                        "/duskmire' --backend headless --capture '" + folder + "/shots' " + run.args;
  // The built world, never the program's own folder, where a game played from the build saves.
  if (run.args.find("--data") == std::string::npos) command += " --data '" + std::string(DUSKMIRE_DATA_DIR) + "'";
  if (!run.input.empty()) {
    std::ofstream(folder + "/input.txt") << run.input;
    command += " --input '" + folder + "/input.txt'";
  }
  ProgramResult result = shell(command);
  result.folder = folder;
  return result;
}

// ---- game data

std::string GameHarness::makeDataFolder(const std::string& name,
                                        const std::function<bool(u16 id, std::vector<u8>& bytes)>& edit) {
  // The folder is emptied first. Every archive is copied byte for byte, except the first when an
  // edit is given. That one is rebuilt: a record is kept only when edit returns true, with the
  // bytes as edit left them, and unreadable records are dropped.
  const std::string folder = std::string(DUSKMIRE_BIN_DIR) + "/harness_data/" + name;
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directories(folder);
  const std::string from = DUSKMIRE_DATA_DIR;
  for (const char* archive : kArchives) {
    const std::string file = std::string(archive) + ".pdb";
    if (archive != kArchives[0] || !edit) {
      fs::copy_file(from + "/" + file, folder + "/" + file, fs::copy_options::overwrite_existing, ignored);
      EXPECT_FALSE(ignored) << "cannot copy " << file << ": " << ignored.message();
      continue;
    }
    SFileStore source(from), target(folder);
    SDatabase in(&source);
    if (!in.Open(archive)) {
      ADD_FAILURE() << "cannot open the built " << file;
      continue;
    }
    SDatabaseWriter out(&target);
    out.Header() = in.Header();
    // The header is copied, and its record count is cleared before the records are added back.
    out.Header().numRecords = 0;
    for (u16 i = 0; i < in.RecordCount(); ++i) {
      const u16 id = in.Entries()[i].id;
      std::unique_ptr<SRecordData> record = in.ReadRecord(id);
      if (!record) continue;
      std::vector<u8> bytes(record->data, record->data + record->size);
      if (edit(id, bytes)) out.AddRecord(id, bytes.data(), u32(bytes.size()));
    }
    EXPECT_TRUE(out.Write(archive)) << "cannot write " << folder << "/" << file;
  }
  return folder;
}

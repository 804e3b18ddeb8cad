/*
 * Runs the game on top of Hal::Game. Start-up checks memory, chooses a display mode from the
 * screen size and the stored start mode, and starts a game core, beginning a new game at once if
 * asked. Each frame ticks the core every 30 or 40 ms and repeats a held stylus or movement key at
 * most every 30 ms. Key and pen events are mapped through the settings' binding tables, passed to
 * the core, then ticked and presented. The quit paths share the module's flags and the save and
 * exit functions, which tests can replace, and WinMain hands back why a start was refused.
 */
#include "app/DuskmireApp.h"

#include "core/SGameCore.h"
#include "core/SGameObserver.h"
#include "core/ui/SDialogLoading.h"
#include "foundation/SSettings.h"
#include "game/SStateGame.h"
#include "graphics/SDisplay.h"
#include "os/Clock.h"
#include "os/Process.h"
#include "platform/hal/Blit.h"
#include "platform/hal/DisplayModes.h"
#include "platform/sound/SSoundManager.h"
#include "platform/video/VideoDetect.h"

#include <cstdlib>
#include <new>
#include <string>

namespace {

// Set only once OnInitialize has passed the memory check. Until then, QuitGame finds no
// application and exits directly.
DuskmireApp* application = nullptr;
// Recorded by the constructor and shared by all instances; OnInitialize compares it with
// kMinimumMemory.
u32 freeMemory = 0;
bool quitFlag = false;

// Only a result of exactly 1 counts as saved; any other value sends Quit to its question.
bool SaveSlot(SGameCore* core, u32 slot) { return core->saveGame.Write(slot) == 1; }
void ExitProcess(int code) { std::exit(code); }
// Passing null to SetSaveGame or SetExit puts these defaults back.
DuskmireApp::SaveGameFn saveGame = SaveSlot;
DuskmireApp::ExitFn exitProcess = ExitProcess;
SGameObserver* coreObserver = nullptr;

// The nine hardware keys, in the order of the binding entries.
constexpr u32 kHardwareKeys[9] = {38, 40, 37, 39, 13, 193, 194, 195, 196};
// Actions of the binding entries on keyboard devices, where the entries hold characters.
constexpr u16 kKeyboardActions[9] = {kActionForward,   kActionBack,   kActionTurnLeft, kActionTurnRight, kActionUse,
                                     kActionMagicBook, kActionAttack, kActionSideLeft, kActionSideRight};

// Only these actions are kept as held for repeat, so use, attack and the spell book act once per
// press.
bool IsMovement(u16 action) {
  return action == kActionForward || action == kActionBack || action == kActionTurnLeft || action == kActionTurnRight ||
         action == kActionSideLeft || action == kActionSideRight;
}

}  // namespace

DuskmireApp::DuskmireApp() {
  title = kDuskmireTitle;
  freeMemory = Hal::GetFreeMemory();
}

DuskmireApp::~DuskmireApp() {
  delete core;
  if (application == this) application = nullptr;
}

DuskmireApp* DuskmireApp::Application() { return application; }
u32 DuskmireApp::FreeMemory() { return freeMemory; }
void DuskmireApp::SetSaveGame(SaveGameFn save) { saveGame = save ? save : SaveSlot; }
void DuskmireApp::SetExit(ExitFn exit) { exitProcess = exit ? exit : ExitProcess; }
void DuskmireApp::SetObserver(SGameObserver* observer) { coreObserver = observer; }

bool DuskmireApp::PickDisplayMode(u32 w, u32 h, u32 startMode, DisplayModeChoice* out) {
  const Hal::DisplayModeRow* row = Hal::FindScreenMode(w, h, startMode);
  if (!row) return false;
  out->mode = row->mode;
  out->landscape = row->landscape;
  out->keyboard = row->keyboard;
  out->fastFrames = row->fastFrames;
  out->height = row->usedHeight;
  return true;
}

// Returns false so that OnInitialize can end with "return Refuse(...)".
bool DuskmireApp::Refuse(const char* text) {
  Os::Windows().MessageBox(window, text, "Error", 0);
  return false;
}

// The text is copied first and the box shows that copy; null gives an empty message. Setting quit
// makes the next OnFrame return false.
void DuskmireApp::EndWith(const char* text) {
  startError = text ? text : "";
  Refuse(startError.c_str());
  quit = 1;
}

bool DuskmireApp::OnInitialize() {
  startTime = Hal::GetTime();
  windowCopy = window;
  screenWidth = u32(Os::Windows().GetSystemMetrics(0));
  screenHeight = u32(Os::Windows().GetSystemMetrics(1));
  // Refused before application is set.
  if (freeMemory < kMinimumMemory) {
    startError = "You have less than 12 MB free program memory available. Check Settings->Memory Settings.";
    return Refuse(startError.c_str());
  }
  application = this;
  // Read as the settings read it, so that the picture and the settings page agree.
  const u32 startMode = SSettings::StoredStartMode();
  DisplayModeChoice choice;
  if (!PickDisplayMode(screenWidth, screenHeight, startMode, &choice)) {
    startError = "The screen resolution isn't supported.";
    return Refuse(startError.c_str());
  }
  landscape = choice.landscape;
  keyboard = choice.keyboard;
  fastFrames = choice.fastFrames;
  // From here on, the height is the one the game uses rather than the panel's.
  screenHeight = choice.height;
  // nothrow turns an allocation failure into a refusal instead of an exception.
  core = new (std::nothrow) SGameCore;
  if (!core) {
    startError = "Out of memory.";
    return Refuse(startError.c_str());
  }
  // Set before Startup so that start-up already sees them.
  core->landscapeScreen = landscape;
  core->observer = coreObserver;
  if (!core->Startup(choice.mode, window, screenWidth, screenHeight, &startError)) return Refuse(startError.c_str());
  if (newGame && !StartNewGame()) {
    startError = "The new game could not be started: the world's archives or its start position are missing.";
    return Refuse(startError.c_str());
  }
  // KeyOrientation reads the core's display, so the orientation can only be shared after Startup.
  ShareKeyOrientation();
  return true;
}

bool DuskmireApp::StartNewGame() {
  if (!core || !core->stateGame) return false;
  SDialogLoading loading;
  loading.Attach(core);
  loading.Layout();
  // Loading runs inside a frame, as the screens that start a game do.
  if (!core->BeginFrame()) return false;
  const bool started = core->saveGame.StartNewGame(&loading) == 1;
  if (started) {
    // The game state is entered with word 0 set: it puts the player on the start position.
    if (SState* current = core->currentState) {
      // These are the params of the state being left. SetState copies them and enters the game
      // state with them, so a 1 in word 0 reaches its Enter.
      current->params[0] = 1;
      current->params[1] = current->params[2] = current->params[3] = 0;
    }
    core->SetState(kStateGame);
  }
  core->Present();
  return started;
}

bool DuskmireApp::StateGameHasSubDialog() const { return core->stateGame && core->stateGame->subDialog != nullptr; }

bool DuskmireApp::InputRepeatAllowed() const {
  const SStateGame* game = core->stateGame;
  // A question over the game holds it still: nothing repeats under it.
  return game && static_cast<const SState*>(game) == core->currentState && !core->Overlay() && !game->turning &&
         !game->stepping && !game->IsBusy();
}

void DuskmireApp::TickUnlessSubDialog() {
  if (!StateGameHasSubDialog()) core->Tick();
}

u32 DuskmireApp::KeyOrientation() const {
  if (keyboard || !core || !core->display) return 0;
  const u32 orientation = core->display->Orientation();
  // Any turn above 1 counts as right landscape: 3 gives 2.
  return orientation <= 1 ? orientation : 2;
}

const u32* DuskmireApp::OrientationTable() const {
  const u32 orientation = KeyOrientation();
  if (orientation == 0) return core->settings.keys;
  return orientation == 1 ? core->settings.lKeys : core->settings.rKeys;
}

void DuskmireApp::ShareKeyOrientation() const {
  if (core) Os::Windows().SetKeyOrientation(KeyOrientation());
}

u16 DuskmireApp::PolledAction() const {
  if (!keyboard || !core) return 0;
  for (int i = 0; i < 9; ++i) {
    // The character is taken from the low byte and upper-cased, because key state is asked by that
    // code. The first bound key found down wins, so with w and s both held, forward is returned.
    u32 c = core->settings.keys[i] & 0xFF;
    if (!core->settings.keys[i]) continue;
    if (c >= 'a' && c <= 'z') c -= 32;
    if (Os::Windows().GetKeyState(i32(c)) < 0) return kKeyboardActions[i];
  }
  return 0;
}

bool DuskmireApp::OnFrame() {
  // The settings may have turned the screen since the last pass.
  ShareKeyOrientation();
  const u32 now = Hal::GetTime();
  // The difference is unsigned, so it stays correct when the millisecond clock wraps.
  if (now - lastFrame >= (fastFrames ? 30u : 40u)) {
    lastFrame = now;
    if (core && core->BeginFrame()) {
      if (core->stateGame) core->stateGame->frameBase = core->display->GetFrameBase();
      bool finished = false;
      if (InputRepeatAllowed()) {
        // A held stylus takes precedence over keys. Both repeat only inside a paced frame and only
        // 30 ms after the last input.
        if (stylusHeld && now - lastStylusRepeat >= 30) {
          lastStylusRepeat = now;
          core->OnStylus(i32(heldX), i32(heldY), 1, 0);
          TickUnlessSubDialog();
          core->Present();
          finished = true;
        } else {
          // Keyboard devices poll the live key state; the others repeat the action recorded at
          // key-down.
          const u16 action = keyboard ? PolledAction() : heldAction;
          if (action && now - lastKeyRepeat >= 30) {
            lastKeyRepeat = now;
            core->OnKey(action);
            TickUnlessSubDialog();
            core->Present();
            finished = true;
          }
        }
      }
      // A repeat frame ticks only without a sub-dialog and skips the sleep. A plain frame always
      // ticks and sleeps 1 ms.
      if (!finished) {
        core->Tick();
        core->Present();
        Os::Clocks().Sleep(1);
      }
    }
  }
  // Read again after the frame's work. The device is kept awake every 5000 ms even while frames
  // are being skipped.
  const u32 fresh = Hal::GetTime();
  if (fresh - lastIdleReset >= 5000) {
    lastIdleReset = fresh;
    KeepAwake();
  }
  return !quit;
}

u16 DuskmireApp::MapKey(u32 key) const {
  if (!core) return 0;
  if (keyboard) {
    u32 folded = key;
    // Upper-case letters are folded to lower case before masking: 'W' (87) becomes 119 and matches
    // an entry of 'w'. Entries are also compared with the raw key.
    if (folded >= 'A' && folded <= 'Z') folded += 32;
    folded &= 0xFF;
    for (int i = 0; i < 9; ++i) {
      const u32 entry = core->settings.keys[i];
      // An unbound entry (0) matches nothing, not even a key whose low byte is 0.
      if (entry && (entry == key || entry == folded)) return kKeyboardActions[i];
    }
    return 0;
  }
  for (int i = 0; i < 9; ++i)
    if (kHardwareKeys[i] == key) return u16(OrientationTable()[i] & 0xFFFF);
  return 0;
}

void DuskmireApp::OnKeyDown(u32 key) {
  if (!core) return;
  const u16 action = MapKey(key);
  if (!action) return;
  // A non-movement action clears the held one, which stops the repeat.
  if (!keyboard) heldAction = IsMovement(action) ? action : 0;
  // Setting the time now makes the first repeat wait the full 30 ms.
  lastKeyRepeat = Hal::GetTime();
  if (!core->BeginFrame()) return;
  core->OnKey(action);
  if (core->stateGame && static_cast<SState*>(core->stateGame) == core->currentState && !StateGameHasSubDialog())
    core->Tick();
  core->Present();
}

void DuskmireApp::OnKeyUp(u32 key) {
  if (keyboard || !core) return;
  for (int i = 0; i < 9; ++i) {
    if (kHardwareKeys[i] != key) continue;
    // Releasing any hardware key that is bound in the current table clears the held action, even
    // if it is not the key that set it.
    if (OrientationTable()[i] != 0) {
      heldAction = 0;
      lastKeyRepeat = 0;
    }
    return;
  }
}

void DuskmireApp::Pen(i32 x, i32 y, u32 touching, u32 moving) {
  // Stored before the core check, so the repeat in OnFrame always uses the latest position.
  heldX = u32(x);
  heldY = u32(y);
  lastStylusRepeat = Hal::GetTime();
  if (!core || !core->BeginFrame()) return;
  // Toward zero, to even.
  core->OnStylus(x / 2 * 2, y / 2 * 2, touching, moving);
  if (core->stateGame && static_cast<SState*>(core->stateGame) == core->currentState && !StateGameHasSubDialog())
    core->Tick();
  core->Present();
}

void DuskmireApp::OnPenDown(i32 x, i32 y) {
  stylusHeld = 1;
  Pen(x, y, 1, 0);
}

void DuskmireApp::OnPenMove(i32 x, i32 y) { Pen(x, y, 1, 1); }

void DuskmireApp::OnPenUp(i32 x, i32 y) {
  stylusHeld = 0;
  Pen(x, y, 0, 0);
}

// The pause is reached only when a speaker is open and has a driver; OnResume checks the same
// chain after the base class resumes.
void DuskmireApp::OnSuspend() {
  if (core && core->soundManager && core->soundManager->Speaker() && core->soundManager->Speaker()->IsOpen() &&
      core->soundManager->Speaker()->Driver())
    core->soundManager->Speaker()->Driver()->Pause();
}

void DuskmireApp::OnResume() {
  Hal::Game::OnResume();
  if (core && core->soundManager && core->soundManager->Speaker() && core->soundManager->Speaker()->IsOpen() &&
      core->soundManager->Speaker()->Driver())
    core->soundManager->Speaker()->Driver()->Resume();
}

void DuskmireApp::Quit() {
  // One question at a time: it is still waiting for its answer.
  if (quitQuestion.IsOpen()) return;
  quitFlag = true;
  quit = 1;
  // Quitting with no game in progress, or after a successful save, goes straight to exit.
  if (core && core->stateGame && core->stateGame->gameInProgress && !saveGame(core, 0)) {
    // The previous automatic save is still whole; the player decides whether this game may be lost.
    quitFlag = false;
    quit = 0;
    const u32 buttons = SDialogMessage::kYes | SDialogMessage::kNo;
    if (core->observer) core->observer->OnMessage("quit", "message box", kQuitQuestion, buttons);
    // If the question cannot be opened, control falls through to exit with 0.
    if (quitQuestion.Ask(core, kQuitQuestion, buttons, AnswerQuit, this)) return;
    // Without a screen to ask on there is no game to go back to.
  }
  // A quit the player chose is a success to the shell and to scripts, whatever the handheld made of it.
  exitProcess(0);
}

void DuskmireApp::AnswerQuit(void* app, u32 code) {
  // Any answer other than Yes leaves quit at 0, as Quit left it.
  if (code != SDialogMessage::kYes) return;
  quitFlag = true;
  static_cast<DuskmireApp*>(app)->quit = 1;
  exitProcess(0);
}

void DuskmireApp::OnEndSession(i32 signal) {
  quitFlag = true;
  quit = 1;
  bool saved = true;
  if (core && core->stateGame && core->stateGame->gameInProgress) saved = saveGame(core, 0);
  if (!saved)
    Os::Warn("ending at signal " + std::to_string(signal) +
             ": the game could not be saved; the last automatic save is kept as it was");
  // Status 1 reports only a failed save.
  exitProcess(saved ? 0 : 1);
  // Where ending the process was replaced, the loop ends.
  Os::Windows().DestroyWindow(window);
}

bool DuskmireApp::OnClose() {
  if (quitQuestion.IsOpen()) return false;
  // With no game in progress the window closes without the quit sequence.
  if (!core || !core->stateGame || !core->stateGame->gameInProgress) return true;
  Quit();
  // The window closes only if quit is still set. It stays open while the question waits, because
  // Quit then cleared quit.
  return quit != 0;
}

void QuitGame() {
  quitFlag = true;
  if (DuskmireApp* app = DuskmireApp::Application())
    app->Quit();
  else
    exitProcess(0);
}

// Always returns 0. A refusal is passed out through the refusal text, which main turns into status
// 1. If Create fails, the refusal is left untouched.
int WinMain(std::string* refusal, bool newGame) {
  // Before anything is drawn, as the handheld's start-up code did: the block copies for this processor.
  Hal::SelectBlockRoutines(Hal::GetProcessorType());
  DuskmireApp app;
  app.applicationId = DuskmireApp::kApplicationId;
  app.quit = 0;
  app.newGame = newGame ? 1 : 0;
  if (app.Create(app.title)) {
    // The first KeepAwake comes 5000 ms after this point.
    app.lastIdleReset = Hal::GetTime();
    if (app.OnInitialize()) app.Run();
    // A start refused, or a game ended because its screen could no longer be made: both are failures.
    if (refusal) *refusal = app.startError;
  }
  // Runs before app is destroyed at the end of this scope.
  Hal::Game::ClearInstance();
  return 0;
}

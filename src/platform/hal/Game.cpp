/*
 * Provides the framework's millisecond clock and the Game message loop. GetTime reads the
 * performance frequency once into a file-level record and turns the counter into milliseconds.
 * Constructing a GameBase or Game stores it as the single instance that StaticWindowProc routes
 * messages to. Start runs Create, which takes the named instance lock and makes the window;
 * StartAndRun then calls OnInitialize and loops on Pump. Pump dispatches messages or runs OnFrame
 * while active and blocks while paused; activation messages toggle paused, and destroy posts the
 * quit message that ends the loop.
 */
#include "platform/hal/Game.h"

#include "os/Clock.h"
#include "os/Memory.h"

#include <cstdio>

namespace Hal {

// ---- clock ----

namespace {
// Filled on the first GetTime; initialised stays false until then, so ResetTimer forces a fresh
// read of the frequency.
struct TimerRecord {
  bool valid = false;
  u64 ticksPerMs = 0;
  bool initialised = false;
};
TimerRecord timer;

GameBase* instance = nullptr;

// The six screens whose idle timer the game resets, and whose window is not kept on top.
bool IsResettingScreen(i32 w, i32 h) {
  return (w == 240 && h == 320) || (w == 320 && h == 240) || (w == 480 && h == 640) || (w == 640 && h == 480) ||
         (w == 240 && h == 240) || (w == 480 && h == 480);
}
}  // namespace

void InitTimer() {
  const u64 frequency = Os::Clocks().PerformanceFrequency();
  // A frequency of 10,000,000 gives 10,000 ticks per millisecond; anything below 1000 gives 0,
  // which marks the counter unusable.
  timer.ticksPerMs = frequency / 1000;
  timer.valid = timer.ticksPerMs != 0;
  timer.initialised = true;
}

void ResetTimer() { timer = TimerRecord{}; }

u32 GetTime() {
  if (!timer.initialised) InitTimer();
  // With 10,000 ticks per millisecond, a counter of 25,000,000 reads as 2500; the u32 cast wraps
  // the result.
  if (timer.valid) return u32(i64(Os::Clocks().PerformanceCounter()) / i64(timer.ticksPerMs));
  return Os::Clocks().TickCount();
}

u32 GetFreeMemory() { return Os::Memory().AvailablePhysical(); }

// ---- framework ----

GameBase::GameBase() { instance = this; }
// Clears the pointer only if it still names this object, so destroying an older object leaves a
// newer instance registered.
GameBase::~GameBase() {
  if (instance == this) instance = nullptr;
}

Game::Game() { instance = this; }
Game::~Game() {
  if (instance == this) instance = nullptr;
}

Game* Game::Instance() { return static_cast<Game*>(instance); }
void Game::ClearInstance() { instance = nullptr; }

bool Game::OnInitialize() {
  startTime = GetTime();
  return true;
}

void Game::OnResume() { lastIdleReset = GetTime(); }

bool Game::OnFrame() {
  const u32 now = GetTime();
  // Unsigned subtraction survives the clock's wrap: a last reset at 4294963200 and a now of 1000
  // differ by 5096, so the timer is still reset.
  if (now - lastIdleReset >= 5000) {
    lastIdleReset = now;
    KeepAwake();
  }
  return !quit;
}

void Game::KeepAwake() {
  Os::WindowSystem& ws = Os::Windows();
  if (IsResettingScreen(ws.GetSystemMetrics(0), ws.GetSystemMetrics(1))) ws.ResetIdleTimer();
}

void Game::FormatName(u32 applicationId, char out[32]) {
  std::snprintf(out, 32, "HAL_FRAMEWORK_%08X", unsigned(applicationId));
}

bool Game::Create(const char* windowTitle) {
  title = windowTitle;
  char name[32];
  FormatName(applicationId, name);
  Os::WindowSystem& ws = Os::Windows();
  // The name doubles as the instance lock, the window class and the name FindWindow searches for,
  // so a second start finds the first one's window by it.
  if (!Os::Instances().TryAcquire(name)) {
    // Another instance runs: bring its window to the front and end; the raised window is the answer.
    if (Os::WindowId other = ws.FindWindow(name)) {
      ws.SetForegroundWindow(other);
      if (ws.IsWindowEnabled(other)) ws.ShowWindow(other, Os::kShowRestoreCommand);
    } else {
      Os::Instances().RaiseHolder(name);
    }
    return false;
  }
  if (!ws.RegisterClass(name, StaticWindowProc)) return false;
  const i32 w = ws.GetSystemMetrics(0);
  i32 h = ws.GetSystemMetrics(1);
  u32 exStyle = 0;
  // Any other screen size gets a topmost window.
  if (!IsResettingScreen(w, h)) {
    exStyle = Os::kExStyleTopmost;
    if (w == 800 && h == 600) h = 584;
  }
  window = ws.CreateWindow(name, windowTitle, 0, 0, w, h, exStyle);
  return window != 0;
}

bool Game::Start() {
  // Cleared before the window exists, so a quit flag left over from an earlier run does not end
  // the loop's first frame.
  quit = 0;
  if (!Create(title)) return false;
  lastIdleReset = GetTime();
  return true;
}

bool Game::StartAndRun() {
  if (!Start()) return false;
  if (!OnInitialize()) return false;
  return Run();
}

bool Game::Run() {
  while (Pump()) {}
  return true;
}

bool Game::Pump() {
  Os::WindowSystem& ws = Os::Windows();
  Os::Message m;
  // While active a pass never blocks: an empty queue runs one frame instead.
  if (!paused) {
    if (ws.PeekMessage(&m)) {
      if (m.code == Os::kMsgQuit) return false;
      ws.TranslateMessage(m);
      ws.DispatchMessage(m);
    } else if (!OnFrame()) {
      ws.DestroyWindow(window);
      return false;
    }
    return true;
  }
  // While paused no frames run; GetMessage returning false ends the loop as the quit message does.
  if (!ws.GetMessage(&m)) return false;
  ws.TranslateMessage(m);
  ws.DispatchMessage(m);
  return true;
}

Os::LResult Game::StaticWindowProc(Os::WindowId w, u32 message, Os::WParam wParam, Os::LParam lParam) {
  Game* game = Instance();
  // Messages for any other window, or those arriving with no live game, get only the default
  // handling.
  if (!game || game->window != w) return Os::Windows().DefWindowProc(w, message, wParam, lParam);
  return game->WindowProc(message, wParam, lParam);
}

Os::LResult Game::WindowProc(u32 message, Os::WParam wParam, Os::LParam lParam) {
  Os::WindowSystem& ws = Os::Windows();
  const Os::WindowId w = window;
  switch (message) {
    case Os::kMsgDestroy:
      OnShutdown();
      ws.PostQuitMessage(0);
      break;
    case Os::kMsgActivate:
      // Only the low 16 bits carry the activation state; zero means the window lost focus.
      if ((wParam & 0xFFFF) != 0) {
        paused = 0;
        OnResume();
      } else {
        paused = 1;
        OnSuspend();
      }
      break;
    case Os::kMsgClose:
      // A window that stays open must not reach the default handling, which destroys it.
      if (!OnClose()) return 0;
      ws.DestroyWindow(w);
      break;
    case Os::kMsgEndSession: OnEndSession(i32(wParam)); return 0;
    case Os::kMsgKeyDown:
      // Auto-repeats are dropped, so OnKeyDown sees one call per press.
      if (!(lParam & Os::kKeyRepeatBit)) OnKeyDown(wParam);
      break;
    case Os::kMsgKeyUp: OnKeyUp(wParam); break;
    case Os::kMsgMouseMove: OnPenMove(i32(Os::PointX(lParam)), i32(Os::PointY(lParam))); break;
    case Os::kMsgLButtonDown: OnPenDown(i32(Os::PointX(lParam)), i32(Os::PointY(lParam))); break;
    case Os::kMsgLButtonUp: OnPenUp(i32(Os::PointX(lParam)), i32(Os::PointY(lParam))); break;
    default: break;
  }
  return ws.DefWindowProc(w, message, wParam, lParam);
}

}  // namespace Hal

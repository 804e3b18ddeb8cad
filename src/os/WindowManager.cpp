/*
 * Keeps the whole window system in memory: a class table of procedures by name, a map of windows
 * by id, one message queue and a 256-entry key table. A message reaches a window's procedure
 * directly through SendMessage, or is queued by PostMessage, taken by PeekMessage or GetMessage
 * and handed to DispatchMessage. Each take first honours a raise request from another start, pumps
 * host events only when the queue is empty, and puts a waiting end signal at the front. The
 * protected hooks (PumpHost, OnEmptyPeek, CanWait, OnRaise) are where a backend plugs in its host.
 */
#include "os/WindowManager.h"

#include "os/Process.h"

#include <cstdio>

namespace Os {

WindowManager::WindowManager(i32 screenWidth, i32 screenHeight)
    : screenWidth_(screenWidth), screenHeight_(screenHeight) {}

WindowManager::Win* WindowManager::Find(WindowId window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : &it->second;
}

bool WindowManager::RegisterClass(const char* className, WindowProc proc) {
  // A name is registered once: a second registration fails and keeps the first procedure, so every
  // class has a non-null procedure.
  if (!className || !*className || !proc || classes_.count(className)) return false;
  classes_[className] = proc;
  return true;
}

WindowId WindowManager::CreateWindow(const char* className, const char* title, i32 x, i32 y, i32 width, i32 height,
                                     u32 exStyle) {
  if (!className) return 0;
  auto cls = classes_.find(className);
  if (cls == classes_.end() || width <= 0 || height <= 0) return 0;
  // Ids count up from 0x100 and are not handed out again, so 0 keeps meaning no window and a
  // destroyed window's id stays invalid.
  const WindowId id = nextId_++;
  Win& w = windows_[id];
  w.className = className;
  w.title = title ? title : "";
  w.proc = cls->second;
  w.x = x;
  w.y = y;
  w.width = width;
  w.height = height;
  w.exStyle = exStyle;
  OnRaise(id);
  return id;
}

bool WindowManager::DestroyWindow(WindowId window) {
  Win* w = Find(window);
  // The destroying flag turns a nested destroy (say a close reaching DefWindowProc from the
  // destroy handler) into a false return instead of recursion; while it is set, IsWindow,
  // FindWindow and MainWindow already treat the window as gone.
  if (!w || w->destroying) return false;
  w->destroying = true;
  // The destroy message goes through whatever procedure chain the window has now.
  w->proc(window, kMsgDestroy, 0, 0);
  // Erased only after the procedure returns, so the handler can still reach its own window.
  windows_.erase(window);
  // Messages still queued for it can no longer be delivered.
  for (auto it = queue_.begin(); it != queue_.end();)
    it = (it->window == window && it->code != kMsgQuit) ? queue_.erase(it) : it + 1;
  return true;
}

bool WindowManager::IsWindow(WindowId window) {
  Win* w = Find(window);
  return w && !w->destroying;
}

bool WindowManager::IsWindowEnabled(WindowId window) {
  Win* w = Find(window);
  return w && w->enabled;
}

// The show command is ignored; showing only counts as a raise for the backend.
bool WindowManager::ShowWindow(WindowId window, i32) {
  if (!Find(window)) return false;
  OnRaise(window);
  return true;
}

bool WindowManager::SetForegroundWindow(WindowId window) {
  if (!Find(window)) return false;
  // Counted so tests can see how often the window was brought forward.
  ++foregroundRequests_;
  OnRaise(window);
  return true;
}

WindowId WindowManager::FindWindow(const char* className) {
  if (!className) return 0;
  for (auto& [id, w] : windows_)
    if (!w.destroying && w.className == className) return id;
  return 0;
}

WindowProc WindowManager::SetWindowProc(WindowId window, WindowProc proc) {
  Win* w = Find(window);
  // Refusing null keeps every window's procedure callable without a check, as DestroyWindow and
  // SendMessage do.
  if (!w || !proc) return nullptr;
  WindowProc previous = w->proc;
  w->proc = proc;
  return previous;
}

LResult WindowManager::CallWindowProc(WindowProc previous, WindowId window, u32 message, WParam wParam, LParam lParam) {
  return previous ? previous(window, message, wParam, lParam) : 0;
}

LResult WindowManager::DefWindowProc(WindowId window, u32 message, WParam, LParam) {
  if (message == kMsgClose) DestroyWindow(window);
  return 0;
}

LResult WindowManager::SendMessage(WindowId window, u32 message, WParam wParam, LParam lParam) {
  Win* w = Find(window);
  // An unknown id, or 0, reaches no procedure and answers 0.
  return w ? w->proc(window, message, wParam, lParam) : 0;
}

void WindowManager::SetKeyDown(i32 key, bool down) {
  // Codes outside 0..255 are dropped rather than indexing past the table.
  if (key >= 0 && key < 256) keys_[key] = down ? 1 : 0;
}

void WindowManager::Enqueue(const Message& message) {
  // Key state follows the keys as they arrive from the host.
  if (message.code == kMsgKeyDown) SetKeyDown(i32(message.wParam), true);
  if (message.code == kMsgKeyUp) SetKeyDown(i32(message.wParam), false);
  queue_.push_back(message);
}

bool WindowManager::PostMessage(WindowId window, u32 message, WParam wParam, LParam lParam) {
  // Window 0 is accepted; such a message is queued but dispatching it calls no procedure.
  if (window && !Find(window)) return false;
  Enqueue(Message{window, message, wParam, lParam});
  return true;
}

void WindowManager::CheckEndSignal() {
  const WindowId main = MainWindow();
  // With no main window TakeEndSignal is not called, so the signal stays noted until a window
  // exists.
  if (!main) return;
  // Ahead of whatever waits: the program is to end now.
  if (const int signal = TakeEndSignal()) queue_.push_front(Message{main, kMsgEndSession, WParam(signal), 0});
}

void WindowManager::CheckRaiseRequest() {
  // The request is taken even when there is no main window, and is then dropped.
  if (!Instances().TakeRaiseRequest()) return;
  if (WindowId main = MainWindow()) {
    SetForegroundWindow(main);
    if (IsWindowEnabled(main)) ShowWindow(main, kShowRestoreCommand);
  }
}

bool WindowManager::PeekMessage(Message* message) {
  CheckRaiseRequest();
  // Host events are pumped only when nothing is queued, so already queued messages drain first.
  if (queue_.empty()) PumpHost(false);
  CheckEndSignal();
  if (queue_.empty()) {
    OnEmptyPeek();
    return false;
  }
  *message = queue_.front();
  queue_.pop_front();
  return true;
}

bool WindowManager::GetMessage(Message* message) {
  for (;;) {
    CheckRaiseRequest();
    if (queue_.empty()) PumpHost(false);
    CheckEndSignal();
    if (!queue_.empty()) break;
    // Nothing can arrive any more: a made-up quit with exit code 0 ends the loop instead of
    // blocking forever.
    if (!CanWait()) {
      *message = Message{0, kMsgQuit, 0, 0};
      return false;
    }
    // After the blocking pump the loop repeats all checks, so a raise or end signal that came
    // while waiting is seen.
    PumpHost(true);
  }
  *message = queue_.front();
  queue_.pop_front();
  // The message is filled in even for a quit, so the caller can read the exit code from wParam.
  return message->code != kMsgQuit;
}

LResult WindowManager::DispatchMessage(const Message& message) {
  if (message.code == kMsgQuit) return 0;
  return SendMessage(message.window, message.code, message.wParam, message.lParam);
}

// Appended at the back, so messages posted earlier are still delivered before the loop ends.
void WindowManager::PostQuitMessage(i32 exitCode) { queue_.push_back(Message{0, kMsgQuit, WParam(exitCode), 0}); }

// Any negative value means down; for example key 38 after its key-down message was queued gives
// -128.
i16 WindowManager::GetKeyState(i32 key) { return (key >= 0 && key < 256 && keys_[key]) ? i16(-128) : i16(0); }

i32 WindowManager::GetSystemMetrics(i32 index) {
  if (index == 0) return screenWidth_;
  if (index == 1) return screenHeight_;
  return 0;
}

i32 WindowManager::MessageBox(WindowId, const char* text, const char* caption, u32 type) {
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  boxes_.push_back(Box{text ? text : "", caption ? caption : "", type});
  // Every box gets the answer set by SetMessageBoxAnswer (1 until set), whatever its type.
  return boxAnswer_;
}

WindowId WindowManager::MainWindow() const {
  // The map is ordered by id, so this is the earliest created window still alive.
  for (auto& [id, w] : windows_)
    if (!w.destroying) return id;
  return 0;
}

namespace {
WindowManager& HostWindows() {
  // The host default has the 240 by 320 screen and no host events; its CanWait is false, so
  // GetMessage on an empty queue reports a quit.
  static WindowManager instance;
  return instance;
}
WindowSystem* installedWindows = nullptr;
}  // namespace

WindowSystem& Windows() { return installedWindows ? *installedWindows : HostWindows(); }
void InstallWindows(WindowSystem* w) { installedWindows = w; }

}  // namespace Os

/*
 * Runs the in-memory window system from an input script on a virtual clock, with no host screen.
 * Each pump fires, in script order, every event whose frame count or millisecond time has been
 * reached, then checks the frame and time limits. When the loop blocks, the clock jumps to the
 * next timed event or to the time limit; an empty peek advances it by an idle step. Capture events
 * write the panel drawn through the GDI as PNG files.
 */
#include "os/headless/HeadlessWindows.h"

#include "os/headless/PngCapture.h"

#include <csignal>

namespace Os {

HeadlessWindows::HeadlessWindows(i32 screenWidth, i32 screenHeight, VirtualClock* clock, PanelGdi* gdi)
    : WindowManager(screenWidth, screenHeight), clock_(clock), gdi_(gdi) {}

bool HeadlessWindows::Capture(const std::string& name, std::string* error) {
  // Without a capture folder a capture succeeds and writes nothing.
  if (captureDir_.empty()) return true;
  return WritePanelPng(gdi_->GetPanel(), captureDir_ + "/" + name + ".png", error);
}

void HeadlessWindows::Fire(const ScriptEvent& e) {
  const WindowId w = MainWindow();
  switch (e.kind) {
    // Repeat count 1 in the low bits; the repeat bit is set only for a scripted repeat.
    case ScriptEvent::KeyDown: PostMessage(w, kMsgKeyDown, WParam(e.key), 1 | (e.repeat ? kKeyRepeatBit : 0)); break;
    case ScriptEvent::KeyUp: PostMessage(w, kMsgKeyUp, WParam(e.key), LParam(0xC0000001u)); break;
    case ScriptEvent::PenDown: PostMessage(w, kMsgLButtonDown, 1, PackPoint(e.x, e.y)); break;
    case ScriptEvent::PenMove: PostMessage(w, kMsgMouseMove, 1, PackPoint(e.x, e.y)); break;
    case ScriptEvent::PenUp: PostMessage(w, kMsgLButtonUp, 0, PackPoint(e.x, e.y)); break;
    case ScriptEvent::Activate: PostMessage(w, kMsgActivate, 1, 0); break;
    case ScriptEvent::Deactivate: PostMessage(w, kMsgActivate, 0, 0); break;
    case ScriptEvent::Paint: PostMessage(w, kMsgPaint, 0, 0); break;
    case ScriptEvent::Close: PostMessage(w, kMsgClose, 0, 0); break;
    // The signal number was stored in key by the script parser.
    case ScriptEvent::Signal: std::raise(e.key); break;
    case ScriptEvent::Capture: {
      std::string error;
      // A failed capture is recorded and the run goes on.
      if (!Capture(e.name, &error)) errors_.push_back(error);
      break;
    }
  }
}

void HeadlessWindows::CheckLimits() {
  if (closePosted_) return;
  // A limit of 0 means none.
  const bool framesDone = frameLimit_ && Frames() >= frameLimit_;
  const bool timeDone = timeLimit_ && clock_->ElapsedMilliseconds() >= timeLimit_;
  if ((framesDone || timeDone) && MainWindow()) {
    closePosted_ = true;
    // The run is over: the window goes without being asked to close, as a player's close would ask the
    // game (which may save and end the process).
    DestroyWindow(MainWindow());
  }
}

void HeadlessWindows::PumpHost(bool wait) {
  // Only a timed next event lets time jump ahead; a frame-counted one can only be reached by
  // running frames.
  if (wait && next_ < events_.size() && !events_[next_].byFrame) {
    // Nothing else can happen while blocked: let virtual time run to the next timed event.
    const u64 now = clock_->ElapsedMilliseconds();
    // For example at 1200 ms with the next event at 1500, the clock advances 300; an event already
    // due advances nothing.
    if (events_[next_].when > now) clock_->Advance(u32(events_[next_].when - now));
  } else if (wait && timeLimit_ && !closePosted_) {
    const u64 now = clock_->ElapsedMilliseconds();
    if (timeLimit_ > now) clock_->Advance(u32(timeLimit_ - now));
  }
  while (next_ < events_.size()) {
    const ScriptEvent& e = events_[next_];
    const u64 reached = e.byFrame ? Frames() : clock_->ElapsedMilliseconds();
    // Events fire strictly in order: a due event waits behind an earlier line that is not reached
    // yet.
    if (reached < e.when) break;
    ++next_;
    Fire(e);
  }
  CheckLimits();
}

void HeadlessWindows::OnEmptyPeek() { clock_->Advance(idleStep_); }

bool HeadlessWindows::CanWait() {
  // A frame-counted next event with no time limit gives false, so GetMessage reports a quit.
  if (next_ < events_.size() && !events_[next_].byFrame) return true;
  return timeLimit_ && !closePosted_;
}

}  // namespace Os

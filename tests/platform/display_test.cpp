/*
 * Tests the display layer: creating a display on a rig window, the swap effect and back buffer it
 * settles on, how it clamps and rounds the update rectangle, and which pixels a swap presents. It
 * also covers how hooking a window suspends, unhooks and refreshes the display, and the turn
 * chosen to fit the picture to the panel. FakeDriver and FakeDisplay run DisplayBase over a driver
 * of a chosen description that counts its calls and keeps the last viewport. GDIDriver and
 * RotationDriver are also driven directly, with back buffers filled by position-derived values and
 * read back from the frame or panel.
 */
#include "Rig.h"

#include "platform/hal/Blit.h"
#include "platform/hal/Display.h"
#include "platform/hal/RotationDriver.h"
#include "platform/video/GDIDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A driver with a chosen description that records what the display asks of it.
class FakeDriver : public Hal::VideoDriver {
 public:
  // The frame is made at the description's size and deleted with the driver; the description's
  // pitch is taken from it so the two agree.
  explicit FakeDriver(const Hal::DeviceDescription& d) : frame(Hal::Surface::Create(d.width, d.height)) {
    description = d;
    description.pitch = frame->pitch;
  }
  ~FakeDriver() override { delete frame; }
  // Initialize returns true whatever it is given.
  bool Initialize(Os::WindowId, const Hal::DisplayParameters&, const Hal::DeviceDescription&) override { return true; }
  Hal::Surface* BeginDraw() override {
    ++begins;
    // With refuse set, the call is still counted but no surface is given.
    return refuse ? nullptr : frame;
  }
  void EndDraw(u32 flags) override {
    ++ends;
    lastFlags = flags;
  }
  void SetViewport(const Hal::Rect& r) override { viewport = r; }
  void Refresh() override { ++refreshes; }
  Hal::Surface* frame;
  Hal::Rect viewport;
  // Counts of BeginDraw, EndDraw and Refresh calls.
  int begins = 0, ends = 0, refreshes = 0;
  u32 lastFlags = 0;
  bool refuse = false;  // BeginDraw gives no surface
};

class FakeDisplay : public Hal::DisplayBase {
 public:
  FakeDisplay(Os::WindowId w, const Hal::DeviceDescription& d) : DisplayBase(w), desc(d) {}
  // Keeps the driver it makes in fake so tests can read its counters, frame and viewport.
  Hal::VideoDriver* CreateDriver(const Hal::DisplayParameters&) override {
    fake = new FakeDriver(desc);
    return fake;
  }
  Hal::DeviceDescription desc;
  FakeDriver* fake = nullptr;
};

// A 16-bit panel description; fields not set keep their defaults.
Hal::DeviceDescription Native(u32 w, u32 h, u32 swap, u32 orientation = 0) {
  Hal::DeviceDescription d;
  d.width = w;
  d.height = h;
  d.depth = 16;
  d.orientation = orientation;
  d.swapEffect = swap;
  return d;
}

}  // namespace

TEST(Display, SwapEffectZeroIsNeverReturned) {
  ScreenRig rig;
  const Os::WindowId w = rig.NewWindow();
  for (u32 asked : {0u, 1u, 2u}) {
    // Fields are width, height, orientation and swap effect; Create writes what it settled on back
    // into p.
    Hal::DisplayParameters p{240, 320, 0, asked};
    Hal::Display* d = Hal::Display::Create(w, &p);
    ASSERT_NE(d, nullptr);
    EXPECT_NE(p.swapEffect, 0u) << "asked " << asked;
    EXPECT_EQ(p.width, 240u);
    EXPECT_EQ(p.height, 320u);
    delete d;
  }
}

TEST(Display, AnyOrientationTakesThePanelsOwn) {
  // Orientation 4 asks for whatever the panel has: no turn, and the panel's orientation is reported.
  ScreenRig rig;
  const Os::WindowId w = rig.NewWindow();
  Hal::DisplayParameters p{240, 320, Hal::ORIENTATION_UNKNOWN, 2};
  Hal::Display* d = Hal::Display::Create(w, &p);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(p.orientation, 0u);
  EXPECT_EQ(d->Impl()->ContentTurn(), 0u);
  delete d;
}

TEST(Display, BackBufferFollowsTheDriversSwapEffect) {
  ScreenRig rig;
  const Os::WindowId w = rig.NewWindow();
  struct Case {
    u32 driverSwap, askedSwap;
    bool backBuffer;
    u32 actualSwap;
  } cases[] = {{0, 2, true, 2}, {0, 1, true, 2}, {1, 2, true, 2}, {1, 1, false, 1}, {2, 2, false, 2}};
  for (const Case& c : cases) {
    FakeDisplay display(w, Native(240, 320, c.driverSwap));
    ASSERT_TRUE(display.Initialize(Hal::DisplayParameters{240, 320, 0, c.askedSwap}));
    EXPECT_EQ(display.HasBackBuffer(), c.backBuffer) << c.driverSwap << "/" << c.askedSwap;
    EXPECT_EQ(display.Actual().swapEffect, c.actualSwap) << c.driverSwap << "/" << c.askedSwap;
  }
}

TEST(Display, UpdateRectangleIsClampedAndRounded) {
  ScreenRig rig;
  const Os::WindowId w = rig.NewWindow();
  FakeDisplay display(w, Native(240, 320, 0));
  ASSERT_TRUE(display.Initialize(Hal::DisplayParameters{240, 320, 0, 2}));
  // Out-of-range sides clamp to the 240 x 320 screen; a rectangle with no width leaves viewport
  // and update all zero; the viewport keeps the sides as given while the update is rounded out to
  // even ones, 3, 5, 7, 9 becoming 2, 4, 8, 10; 0, 7, 239, 100 rounds to 0, 6, 240, 100, spanning
  // the screen's width like the first case, and both count as full rows.
  struct Case {
    Hal::Rect in, viewport, update;
    bool fullRows;
  } cases[] = {
      {{-5, -5, 1000, 1000}, {0, 0, 240, 320}, {0, 0, 240, 320}, true},
      {{10, 10, 10, 20}, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
      {{3, 5, 7, 9}, {3, 5, 7, 9}, {2, 4, 8, 10}, false},
      {{0, 7, 239, 100}, {0, 7, 239, 100}, {0, 6, 240, 100}, true},
  };
  for (const Case& c : cases) {
    display.SetUpdateRect(&c.in);
    const Hal::Rect& v = display.fake->viewport;
    const Hal::Rect& u = display.UpdateRect();
    // The sides are compared as one string so a mismatch prints all four.
    EXPECT_EQ(std::to_string(v.left) + "," + std::to_string(v.top) + "," + std::to_string(v.right) + "," +
                  std::to_string(v.bottom),
              std::to_string(c.viewport.left) + "," + std::to_string(c.viewport.top) + "," +
                  std::to_string(c.viewport.right) + "," + std::to_string(c.viewport.bottom));
    EXPECT_EQ(std::to_string(u.left) + "," + std::to_string(u.top) + "," + std::to_string(u.right) + "," +
                  std::to_string(u.bottom),
              std::to_string(c.update.left) + "," + std::to_string(c.update.top) + "," +
                  std::to_string(c.update.right) + "," + std::to_string(c.update.bottom));
    EXPECT_EQ(display.FullRows(), c.fullRows);
  }
}

TEST(Display, SwapCopiesOnlyTheUpdateRectangle) {
  ScreenRig rig;
  const Os::WindowId w = rig.NewWindow();
  FakeDisplay display(w, Native(240, 320, 0));
  ASSERT_TRUE(display.Initialize(Hal::DisplayParameters{240, 320, 0, 2}));
  // Before BeginScene no frame buffer is held, so Swap fails without calling EndDraw.
  EXPECT_FALSE(display.Swap(0)) << "no frame buffer held yet";
  EXPECT_EQ(display.fake->ends, 0);
  const Hal::Rect r{10, 20, 30, 40};
  display.SetUpdateRect(&r);
  ASSERT_TRUE(display.BeginScene());
  Hal::Surface* back = display.GetBackBuffer();
  // A driver with swap effect 0 gets a back buffer separate from its frame.
  ASSERT_NE(back, display.fake->frame);
  for (u32 y = 0; y < back->height; ++y)
    for (u32 x = 0; x < back->width; ++x) back->Row(y)[x] = 0x1234;
  // Only rows 20 to 39 and columns 10 to 29 reach the frame; row 40 and column 30 stay 0.
  ASSERT_TRUE(display.Swap(0));
  EXPECT_EQ(display.fake->ends, 1);
  EXPECT_EQ(display.fake->frame->Row(20)[10], 0x1234);
  EXPECT_EQ(display.fake->frame->Row(39)[29], 0x1234);
  EXPECT_EQ(display.fake->frame->Row(40)[10], 0);
  EXPECT_EQ(display.fake->frame->Row(20)[30], 0);
  EXPECT_FALSE(display.Swap(0)) << "a swap releases the frame buffer";
}

TEST(Display, WholeScreenSwapPresentsEveryPixel) {
  // Up to the screen's edges, through the block copy of whole rows and through the copy row by row, also
  // at an odd width whose even rounding reaches past the surfaces: every pixel up to the last row and
  // column arrives.
  ScreenRig rig;
  const Os::WindowId w = rig.NewWindow();
  // Height 321 is odd, and width 239 rounds its update out to 240, one past the surfaces; left 2
  // leaves columns 0 and 1 out of the update.
  for (u32 width : {240u, 239u})
    for (i32 left : {0, 2}) {
      FakeDisplay display(w, Native(width, 321, 0));
      ASSERT_TRUE(display.Initialize(Hal::DisplayParameters{width, 321, 0, 2}));
      const Hal::Rect toTheEdges{left, 0, 1000, 1000};
      display.SetUpdateRect(&toTheEdges);
      ASSERT_TRUE(display.BeginScene());
      Hal::Surface* back = display.GetBackBuffer();
      ASSERT_NE(back, display.fake->frame);
      for (u32 y = 0; y < back->height; ++y)
        for (u32 x = 0; x < back->width; ++x) back->Row(y)[x] = u16(x * 3 + y * 5 + 1);
      ASSERT_TRUE(display.Swap(0));
      for (u32 y = 0; y < 321; ++y)
        for (u32 x = 0; x < width; ++x)
          ASSERT_EQ(display.fake->frame->Row(y)[x], i32(x) < left ? 0 : u16(x * 3 + y * 5 + 1))
              << width << " from " << left << " at " << x << "," << y;
    }
}

TEST(Display, DeactivationSuspendsUntilActivated) {
  ScreenRig rig;
  const Os::WindowId w = rig.NewWindow();
  Hal::DisplayParameters p{240, 320, 0, 2};
  Hal::Display* d = Hal::Display::Create(w, &p);
  ASSERT_NE(d, nullptr);
  // The rig logs each message reaching the window's own procedure; what creation sent is dropped.
  ScreenRig::log().clear();
  // Low word 0 suspends: BeginScene fails until a later activation.
  rig.windows->SendMessage(w, Os::kMsgActivate, 0, 0);
  EXPECT_FALSE(d->BeginScene());
  rig.windows->SendMessage(w, Os::kMsgActivate, 1, 0);
  EXPECT_TRUE(d->BeginScene());
  EXPECT_TRUE(d->Swap(0));
  // Only the low word says active or not: deactivated while minimised (a flag in the high word) suspends.
  rig.windows->SendMessage(w, Os::kMsgActivate, 0x10000, 0);
  EXPECT_FALSE(d->BeginScene());
  // Low word 2 is non-zero and so counts as active, whatever the high word holds.
  rig.windows->SendMessage(w, Os::kMsgActivate, 0x10002, 0);
  EXPECT_TRUE(d->BeginScene());
  EXPECT_TRUE(d->Swap(0));
  // The window's own procedure still sees every message.
  EXPECT_EQ(ScreenRig::log(),
            (std::vector<u32>{Os::kMsgActivate, Os::kMsgActivate, Os::kMsgActivate, Os::kMsgActivate}));
  delete d;
  // Deleting the display unhooks its window.
  EXPECT_EQ(Hal::HookedWindowCount(), 0u);
}

TEST(Display, DestroyUnhooksAndReachesTheWindowProcedure) {
  ScreenRig rig;
  const Os::WindowId w = rig.NewWindow();
  Hal::DisplayParameters p{240, 320, 0, 2};
  Hal::Display* d = Hal::Display::Create(w, &p);
  ASSERT_NE(d, nullptr);
  ScreenRig::log().clear();
  // Destroying the window passes kMsgDestroy through the hook to the window's procedure and leaves
  // no window hooked.
  EXPECT_TRUE(rig.windows->DestroyWindow(w));
  EXPECT_FALSE(rig.windows->DestroyWindow(w)) << "destroying twice is harmless";
  EXPECT_EQ(ScreenRig::log(), (std::vector<u32>{Os::kMsgDestroy}));
  EXPECT_EQ(Hal::HookedWindowCount(), 0u);
  delete d;  // the window is gone: nothing to unhook
}

TEST(Display, SeventeenthHookedWindowIsRefused) {
  ScreenRig rig;
  // The display is never initialized; it only serves as what each window is hooked to.
  FakeDisplay display(0, Native(240, 320, 2));
  std::vector<Os::WindowId> windows;
  for (int i = 0; i < 17; ++i) windows.push_back(rig.NewWindow());
  // Sixteen windows can be hooked at once; the seventeenth is refused while they stay hooked.
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(Hal::SubclassWindow(windows[i], &display));
  EXPECT_FALSE(Hal::SubclassWindow(windows[16], &display));
  // Unhooking all sixteen brings the count back to 0.
  for (int i = 0; i < 16; ++i) Hal::UnsubclassWindow(windows[i]);
  EXPECT_EQ(Hal::HookedWindowCount(), 0u);
}

TEST(Display, LandscapeOnPortraitPanelTurnsThePictureOntoThePanel) {
  ScreenRig rig;
  const Os::WindowId w = rig.NewWindow();
  // A 320 x 240 picture asked turned clockwise: the size stays as asked, orientation 3 is
  // reported, and the content is turned once both in the display and in the rig's window.
  Hal::DisplayParameters p{320, 240, Hal::ORIENTATION_ROTATE90CW, 2};
  Hal::Display* d = Hal::Display::Create(w, &p);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(p.width, 320u);
  EXPECT_EQ(p.height, 240u);
  EXPECT_EQ(p.orientation, 3u);
  EXPECT_EQ(d->Impl()->ContentTurn(), 1u);
  EXPECT_EQ(rig.windows->ContentTurn(), 1u);
  ASSERT_TRUE(d->BeginScene());
  Hal::Surface* back = d->GetBackBuffer();
  ASSERT_EQ(back->width, 320u);
  ASSERT_EQ(back->height, 240u);
  for (u32 y = 0; y < 240; ++y)
    for (u32 x = 0; x < 320; ++x) back->Row(y)[x] = u16(x * 7 + y * 13);
  ASSERT_TRUE(d->Swap(0));
  const Os::Panel& panel = rig.gdi->GetPanel();
  // Source (sx, sy) lands at panel column 239 - sy, row sx, so (0, 0) goes to (239, 0).
  for (u32 sy = 0; sy < 240; ++sy)
    for (u32 sx = 0; sx < 320; ++sx)
      ASSERT_EQ(panel.At(i32(240 - 1 - sy), i32(sx)), u16(sx * 7 + sy * 13)) << sx << "," << sy;
  delete d;
}

// A picture that only fits the panel turned is turned, when the device offers the asked orientation.
TEST(Display, PictureThatFitsOnlyTurnedIsTurned) {
  // Columns are panel width and height, asked width, height and orientation, then expected content
  // turn and reported orientation. A picture whose sides are the panel's swapped is turned once
  // and reported as 3, whether 0 or 3 was asked; one that fits as it is keeps turn 0 and reports
  // 0, even when 3 was asked.
  const struct {
    int panelW, panelH;
    u32 w, h, orientation;
    u32 turn, actualOrientation;
  } cases[] = {{240, 320, 320, 240, 0, 1, 3},
               {320, 240, 240, 320, 0, 1, 3},
               {320, 240, 320, 240, 3, 0, 0},
               {240, 320, 240, 320, 0, 0, 0},
               {240, 320, 320, 240, 3, 1, 3}};
  for (const auto& c : cases) {
    ScreenRig rig(c.panelW, c.panelH);
    const Os::WindowId w = rig.NewWindow();
    Hal::DisplayParameters p{c.w, c.h, c.orientation, 2};
    Hal::Display* d = Hal::Display::Create(w, &p);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(p.width, c.w);
    EXPECT_EQ(p.height, c.h);
    EXPECT_EQ(p.orientation, c.actualOrientation);
    EXPECT_EQ(d->Impl()->ContentTurn(), c.turn);
    ASSERT_TRUE(d->BeginScene());
    // The back buffer keeps the asked size; only the panel sees the turn.
    EXPECT_EQ(d->GetBackBuffer()->width, c.w);
    EXPECT_EQ(d->GetBackBuffer()->height, c.h);
    EXPECT_TRUE(d->Swap(0));
    delete d;
  }
}

TEST(Display, NoDriverNoDisplay) {
  ScreenRig rig(800, 600);
  const Os::WindowId w = rig.NewWindow();
  // 600 is no multiple of 16: no quarter turns are offered.
  Hal::DisplayParameters p{600, 800, Hal::ORIENTATION_ROTATE90CW, 2};
  // Create gives nothing and leaves no window hooked.
  EXPECT_EQ(Hal::Display::Create(w, &p), nullptr);
  EXPECT_EQ(Hal::HookedWindowCount(), 0u);
  Hal::DisplayParameters gone{800, 600, 0, 2};
  // Create on window id 0x7777 gives nothing too, and no GDI bitmap is left alive.
  EXPECT_EQ(Hal::Display::Create(0x7777, &gone), nullptr);
  EXPECT_EQ(rig.gdi->LiveBitmaps(), 0u);
}

TEST(GDIDriver, DrawsIntoATopDownBitFieldSection) {
  // Records the bitmap description the driver asks for, then lets the panel make the section.
  struct RecordingGdi : Os::PanelGdi {
    using PanelGdi::PanelGdi;
    Os::GdiObject CreateDIBSection(Os::Dc dc, const Os::BitmapInfo16& info, void** bits) override {
      seen = info;
      return PanelGdi::CreateDIBSection(dc, info, bits);
    }
    Os::BitmapInfo16 seen;
  };
  ScreenRig rig;
  RecordingGdi gdi(240, 320, 16);
  // The driver reaches the recording GDI only while it is installed; the rig's is put back at the
  // end.
  Os::InstallGraphics(&gdi);
  const Os::WindowId w = rig.NewWindow();
  {
    Hal::GDIDriver driver;
    // The description asks swap effect 0 and orientation 4; the driver reports 2 and 0 below.
    Hal::DeviceDescription desc = Native(240, 320, 0, 4);
    ASSERT_TRUE(driver.Initialize(w, Hal::DisplayParameters{240, 320, 0, 2}, desc));
    // A second Initialize on the same driver fails.
    EXPECT_FALSE(driver.Initialize(w, Hal::DisplayParameters{240, 320, 0, 2}, desc));
    // A 40-byte header and height -320 store rows top-down; the size is 240 * 320 * 2 = 153600
    // bytes, and the masks are the 5-6-5 red, green and blue fields.
    EXPECT_EQ(gdi.seen.headerSize, 40u);
    EXPECT_EQ(gdi.seen.height, -320);
    EXPECT_EQ(gdi.seen.sizeImage, 240u * 320u * 2u);
    EXPECT_EQ(gdi.seen.masks[0], 0xF800u);
    EXPECT_EQ(gdi.seen.masks[1], 0x07E0u);
    EXPECT_EQ(gdi.seen.masks[2], 0x001Fu);
    EXPECT_EQ(driver.Description().swapEffect, 2u);
    EXPECT_EQ(driver.Description().orientation, 0u);
    Hal::Surface* s = driver.BeginDraw();
    s->Row(5)[6] = 0xABCD;
    driver.SetViewport(Hal::Rect{4, 4, 8, 8});
    driver.EndDraw(0);
    // After EndDraw, pixel (6, 5) of the drawn surface, inside the viewport, is on the panel.
    EXPECT_EQ(gdi.GetPanel().At(6, 5), 0xABCD);
  }
  // Leaving the scope destroys the driver, which leaves no bitmap or device context alive.
  EXPECT_EQ(gdi.LiveBitmaps(), 0u);
  EXPECT_EQ(gdi.LiveDcs(), 0u);
  Os::InstallGraphics(rig.gdi.get());
}

// Every quarter turn of the rotating wrapper, presented with and without the scan wait and over a
// driver that keeps its frame or draws straight into visible memory: the whole picture lands on the
// panel turned, each pixel where the turn puts it.
TEST(RotationDriver, EveryTurnPutsThePictureOntoThePanel) {
  const u32 wn = 240, hn = 320;
  for (u32 asked : {3u, 2u, 1u}) {
    for (u32 swap : {2u, 0u}) {
      for (u32 flags : {0u, 1u}) {
        // The fake is handed to the wrapper and not deleted here.
        FakeDriver* fake = new FakeDriver(Native(wn, hn, swap));
        Hal::RotationDriver rot(fake);
        // Width and height are 0: the back buffer's size comes from the panel's description,
        // turned.
        Hal::DisplayParameters p{0, 0, asked, 2};
        ASSERT_TRUE(rot.Initialize(0, p, fake->Description()));
        // The subtraction wraps in u32: asked 3 gives 0xFFFFFFFD & 3 = 1, asked 2 gives 2, asked 1
        // gives 3.
        const u32 turn = (0 - asked) & 3;
        ASSERT_EQ(rot.Rotation(), turn);
        rot.SetViewport(Hal::Rect{0, 0, i32(turn & 1 ? hn : wn), i32(turn & 1 ? wn : hn)});
        Hal::Surface* back = rot.BeginDraw();
        ASSERT_NE(back, nullptr);
        const u32 ws = back->width, hs = back->height;
        // An odd turn gives a 320-wide back buffer on the 240 x 320 panel.
        ASSERT_EQ(ws, turn & 1 ? hn : wn);
        for (u32 y = 0; y < hs; ++y)
          for (u32 x = 0; x < ws; ++x) back->Row(y)[x] = u16(x * 7 + y * 13 + 1);
        rot.EndDraw(flags);
        EXPECT_EQ(fake->ends, 1);
        // EndDraw reaches the panel's driver once, with the flags passed through unchanged.
        EXPECT_EQ(fake->lastFlags, flags);
        // The wrapper reports swap effect 2 over either driver.
        EXPECT_EQ(rot.Description().swapEffect, 2u);
        for (u32 sy = 0; sy < hs; ++sy)
          for (u32 sx = 0; sx < ws; ++sx) {
            u32 dx, dy;
            if (turn == 1) {
              dx = hs - 1 - sy, dy = sx;
            } else if (turn == 3) {
              dx = sy, dy = ws - 1 - sx;
            } else {
              dx = ws - 1 - sx, dy = hs - 1 - sy;
            }
            ASSERT_EQ(fake->frame->Row(dy)[dx], u16(sx * 7 + sy * 13 + 1))
                << "turn " << turn << " swap " << swap << " flags " << flags << " at " << sx << "," << sy;
          }
        // A panel that gives no surface this time gives no frame to draw into.
        fake->refuse = true;
        EXPECT_EQ(rot.BeginDraw(), nullptr);
      }
    }
  }
}

// An update rectangle given in the game's orientation reaches the panel's driver in its own, and the
// wrapper copies it rounded out to whole 16 x 16 blocks.
TEST(RotationDriver, UpdateRectangleIsTurnedOntoThePanel) {
  const i32 wn = 240, hn = 320;
  struct Case {
    u32 asked;
    Hal::Rect native;
  };
  const Hal::Rect r{20, 40, 97, 65};  // left, top, right, bottom in the asked orientation
  // For asked 3 the turn is 1: the sides map to {175, 20, 200, 97}, and rounding out to 16 gives
  // {160, 16, 208, 112}; asked 0 keeps the sides, rounded to {16, 32, 112, 80}.
  const Case cases[] = {
      {0, {20, 40, 97, 65}},
      {3, {wn - 65, 20, wn - 40, 97}},
      {2, {wn - 97, hn - 65, wn - 20, hn - 40}},
      {1, {40, hn - 97, 65, hn - 20}},
  };
  for (const Case& c : cases) {
    FakeDriver* fake = new FakeDriver(Native(u32(wn), u32(hn), 2));
    Hal::RotationDriver rot(fake);
    Hal::DisplayParameters p{0, 0, c.asked, 2};
    ASSERT_TRUE(rot.Initialize(0, p, fake->Description()));
    // The panel's driver gets the turned sides unrounded; NativeRect holds them with left and top
    // rounded down and right and bottom up to a multiple of 16.
    rot.SetViewport(r);
    EXPECT_EQ(fake->viewport.left, c.native.left) << c.asked;
    EXPECT_EQ(fake->viewport.top, c.native.top) << c.asked;
    EXPECT_EQ(fake->viewport.right, c.native.right) << c.asked;
    EXPECT_EQ(fake->viewport.bottom, c.native.bottom) << c.asked;
    EXPECT_EQ(rot.NativeRect().left, c.native.left & ~15) << c.asked;
    EXPECT_EQ(rot.NativeRect().top, c.native.top & ~15) << c.asked;
    EXPECT_EQ(rot.NativeRect().right, (c.native.right + 15) & ~15) << c.asked;
    EXPECT_EQ(rot.NativeRect().bottom, (c.native.bottom + 15) & ~15) << c.asked;
  }
}

TEST(Display, PaintMessageRefreshesTheDriver) {
  ScreenRig rig;
  const Os::WindowId w = rig.NewWindow();
  FakeDisplay display(w, Native(240, 320, 2));
  ASSERT_TRUE(display.Initialize(Hal::DisplayParameters{240, 320, 0, 2}));
  // With the display hooked to the window, one paint message calls the driver's Refresh once.
  ASSERT_TRUE(Hal::SubclassWindow(w, &display));
  rig.windows->SendMessage(w, Os::kMsgPaint, 0, 0);
  EXPECT_EQ(display.fake->refreshes, 1);
  // Unhooking before the display goes out of scope leaves no window hooked to it.
  Hal::UnsubclassWindow(w);
}

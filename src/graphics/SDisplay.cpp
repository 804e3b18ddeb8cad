/*
 * Keeps a Hal display created for a window at a given size and rotation, and follows its back
 * buffer's pixels and pitch into frameBase_ and pitch_. They are published to the world view
 * shared with the renderer. screen_ wraps that buffer, cut to the size actually held. Each drawing
 * call goes to target_, which is screen_ or the rectangle SetClip cut from it, with coordinates
 * shifted by the clip origin through SDraw2D. Init creates the display, starts a first scene,
 * creates the renderer and applies the screen mode; a frame then begins with BeginFrame or
 * FlipAndBegin and ends with Present. UseMemory replaces the display with caller pixels.
 */
#include "graphics/SDisplay.h"

#include "graphics/SDisplayHost.h"
#include "graphics/renderer/SRenderer.h"
#include "platform/hal/Display.h"
#include "platform/hal/DisplayModes.h"

#include <algorithm>
#include <new>

namespace {
// The renderer's column arrays hold at most this many view columns.
constexpr i32 kMaxViewWidth = SRenderer::kMaxColumns;
}  // namespace

// The renderer is owned here and freed with the display.
SDisplayCommon::~SDisplayCommon() { delete renderer_; }

SDisplay::~SDisplay() {
  delete display_;
  display_ = nullptr;
}

// For an unknown mode, or one with zero width, width and height are left unchanged and the call
// returns false. Callers rely on that to keep their current size.
bool SDisplay::ModeSize(i32 displayMode, u16& width, u16& height) {
  const Hal::DisplayModeRow* row = Hal::FindDisplayMode(displayMode);
  if (!row || !row->width) return false;
  width = row->width;
  height = row->height;
  return true;
}

bool SDisplay::CreateForWindow(Os::WindowId window) {
  window_ = window;
  return Create();
}

bool SDisplay::Create() {
  if (display_) {
    // The old frame buffer goes with the old display: draw nowhere until the new one is seen.
    delete display_;
    display_ = nullptr;
    frameBase_ = nullptr;
    view_->frameBuffer = nullptr;
    bufferWidth_ = bufferHeight_ = 0;
    RebuildScreen();
  }
  // Orientation 1 maps to rotation 3 and orientation 2 to rotation 1; every other orientation maps
  // to rotation 0.
  displayRotation_ = orientation_ == 1 ? 3 : orientation_ == 2 ? 1 : 0;
  Hal::DisplayParameters parameters;
  parameters.width = width_;
  parameters.height = height_;
  parameters.orientation = displayRotation_;
  parameters.swapEffect = Hal::SWAP_COPY;
  display_ = Hal::Display::Create(window_, &parameters);
  return display_ != nullptr;
}

bool SDisplay::Init(Os::WindowId window, u32 screenWidth, u32 screenHeight) {
  width_ = static_cast<u16>(screenWidth);
  height_ = static_cast<u16>(screenHeight);
  window_ = window;
  // Two bytes per 16-bit pixel, so 480 × 320 needs 307200.
  frameBytes_ = static_cast<u32>(width_) * height_ * 2;
  screenWidth_ = width_;
  screenHeight_ = height_;
  if (!Create()) return false;
  // A first scene is begun and shown, so the frame base is known before the renderer is linked to
  // it.
  if (display_->BeginScene()) {
    RefreshFrameBase();
    display_->Swap(0);
  }
  if (!CreateRenderer()) return false;
  return ApplyScreenMode(true);
}

// Draws into caller pixels with no display, the pitch equal to the width. The state is set even
// for null pixels, which makes the call return false. A renderer is created only if none exists
// yet.
bool SDisplay::UseMemory(u16* pixels, u16 width, u16 height) {
  delete display_;
  display_ = nullptr;
  width_ = screenWidth_ = width;
  height_ = screenHeight_ = height;
  frameBytes_ = static_cast<u32>(width) * height * 2;
  bufferWidth_ = width;
  bufferHeight_ = height;
  pitch_ = width;
  // Cleared so SetFrameBase never skips an address equal to the old one.
  frameBase_ = nullptr;
  SetFrameBase(pixels);
  if (!renderer_ && !CreateRenderer()) return false;
  RebuildScreen();
  return pixels != nullptr;
}

void SDisplay::PublishFrame() {
  // The host's world view is used when it has one, else the display's own, and the renderer
  // follows it. A zero pitch falls back to the width.
  view_ = host_ && host_->WorldView() ? host_->WorldView() : &ownView_;
  view_->frameBuffer = frameBase_;
  view_->pitch = static_cast<i32>(pitch_ ? pitch_ : width_);
  view_->orientation = 0;  // the display layer rotates when it presents
  if (renderer_) renderer_->view = view_;
  RebuildScreen();
}

void SDisplay::SetupProjection() {
  if (!renderer_) return;
  renderer_->SetupProjection();
  ++projectionUpdates_;
}

bool SDisplay::CreateRenderer() {
  frameBytes_ = static_cast<u32>(width_) * height_ * 2;
  // A failed nothrow allocation gives null and the call returns false; an existing renderer is
  // kept.
  if (!renderer_) renderer_ = new (std::nothrow) SRenderer();
  if (!renderer_) return false;
  RelinkRenderer();
  return true;
}

void SDisplay::RelinkRenderer() {
  frameBytes_ = static_cast<u32>(width_) * height_ * 2;
  PublishFrame();
  // This view width stands until SetViewRect next runs.
  view_->viewWidth = 480;
  SetupProjection();
}

// keepDisplay false creates the display again for the mode's size. Either way the frame base is
// refreshed from a new scene.
bool SDisplay::ApplyScreenMode(bool keepDisplay) {
  SetViewRect();
  if (host_) ModeSize(host_->DisplayMode(), width_, height_);
  RelinkRenderer();
  if (!keepDisplay && !Create()) return false;
  if (display_ && display_->BeginScene()) {
    RefreshFrameBase();
    display_->Swap(0);
  }
  SetupProjection();
  return true;
}

void SDisplay::SetViewRect() {
  i32 x = 0, y = 0, w = 0, h = 0;
  if (!host_) return;
  // The game state's world view may have come into being since the renderer was linked: follow it.
  if (host_->WorldView() && host_->WorldView() != view_) PublishFrame();
  if (!host_->ViewLayoutRect(x, y, w, h)) return;  // start-up refuses a table without the view
  const i32 mode = host_->DisplayMode();
  const Hal::DisplayModeRow* row = Hal::FindDisplayMode(mode);
  if (row && row->viewSizes) {
    // Setting index is orientation_ up to 2, else 0; the value is capped at 2.
    const i32 v = static_cast<i32>(std::min<u32>(host_->ViewSizeSetting(orientation_ <= 2 ? orientation_ : 0), 2));
    // Each step shrinks the view toward 380 × 320 around its centre. For a 480 × 320 view, 1 gives
    // x + 25 and width 430, and 2 gives x + 50 and width 380.
    x += ((w - 380) * v) / 4;
    y += ((h - 320) * v) / 4;
    w -= ((w - 380) * v) / 2;
    h -= ((h - 320) * v) / 2;
  }
  // The view must lie on the mode's screen and within the renderer's 800 columns: a view from damaged
  // data is cut rather than drawn past the frame buffer.
  u16 sw = width_, sh = height_;
  ModeSize(mode, sw, sh);
  x = std::clamp(x, 0, static_cast<i32>(sw));
  y = std::clamp(y, 0, static_cast<i32>(sh));
  w = std::clamp(w, 0, std::min(kMaxViewWidth, sw - x));
  h = std::clamp(h, 0, sh - y);
  view_->viewX = x;
  view_->viewY = y;
  view_->viewWidth = w;
  view_->viewHeight = h;
}

void SDisplay::RefreshFrameBase() {
  if (!display_) return;
  Hal::Surface* back = display_->GetBackBuffer();
  if (!back) return;
  // The surface pitch is in bytes, and pitch_ counts 16-bit pixels.
  const u32 pitch = back->pitch / 2;
  bool moved = back->pixels != frameBase_ || pitch != pitch_;
  bufferWidth_ = back->width;
  bufferHeight_ = back->height;
  // A new address or pitch goes through SetFrameBase. Otherwise only the screen is rebuilt, since
  // the buffer's size may have changed.
  if (moved) {
    pitch_ = pitch;
    frameBase_ = nullptr;
    SetFrameBase(back->pixels);
  } else {
    RebuildScreen();
  }
}

void SDisplay::SetFrameBase(u16* address) {
  // The same address does nothing: no rebuild and no projection.
  if (address == frameBase_) return;
  frameBase_ = address;
  view_->frameBuffer = address;
  view_->pitch = static_cast<i32>(pitch_ ? pitch_ : width_);
  RebuildScreen();
  SetupProjection();
}

void SDisplay::RebuildScreen() {
  // Drawing is cut to the frame buffer actually held, whatever the mode's logical size says.
  const i32 w = bufferWidth_
                    ? std::min<i32>(width_, static_cast<i32>(std::min(bufferWidth_, pitch_ ? pitch_ : bufferWidth_)))
                    : width_;
  const i32 h = bufferHeight_ ? std::min<i32>(height_, static_cast<i32>(bufferHeight_)) : height_;
  screen_ = SSurface::ForMemory(frameBase_, pitch_ ? pitch_ : width_, 0, frameBase_ ? w : 0, frameBase_ ? h : 0);
  // A new frame buffer ends any clip: it was cut from the old one.
  ClearClip();
}

bool SDisplay::BeginFrame() {
  // False with no display or when the scene cannot begin.
  if (!display_ || !display_->BeginScene()) return false;
  RefreshFrameBase();
  return true;
}

// Shows the frame just drawn, then begins the next one. It returns that frame's back buffer, or
// null on failure.
Hal::Surface* SDisplay::FlipAndBegin() {
  if (!display_) return nullptr;
  display_->Swap(0);
  if (!display_->BeginScene()) return nullptr;
  RefreshFrameBase();
  return display_->GetBackBuffer();
}

void SDisplay::Present() {
  if (display_) display_->Swap(0);
}

// Drawing.

bool SDisplay::Source(const SImage* image, const u16* palette, u32 entries, SBlitSource& out) const {
  if (!image) return false;
  // A palette requires the image's table to cover its entries. A null palette skips that check.
  if (palette && !image->TableCovers(entries)) return false;
  out = SBlitSource::Of(image, palette);
  return true;
}

void SDisplay::FillRect(i32 x, i32 y, i32 w, i32 h, u16 colour) {
  Touch();
  // Screen coordinates become target coordinates: after SetClip(100, 50, …), a fill at (110, 60)
  // lands at (10, 10) of the clip.
  SDraw2D::FillRect(target_, x - clipX_, y - clipY_, w, h, colour);
}

void SDisplay::Clear() { FillRect(0, 0, width_, height_, 0); }

// One-pixel black outline inside the rectangle; for w = 10 the right edge is column x + 9.
void SDisplay::DrawFrame(i32 x, i32 y, i32 w, i32 h) {
  FillRect(x, y, w, 1, 0);
  FillRect(x, y, 1, h, 0);
  FillRect(x, y + h - 1, w, 1, 0);
  FillRect(x + w - 1, y, 1, h, 0);
}

void SDisplay::DrawText(const STextRecord& text) {
  Touch();
  STextRecord shifted = text;
  shifted.x -= clipX_;
  shifted.y -= clipY_;
  SDraw2D::DrawText(target_, shifted);
}

void SDisplay::DrawImage(const SImage* image, i32 x, i32 y) {
  SBlitSource s;
  if (!Source(image, nullptr, 0, s)) return;
  Touch();
  SDraw2D::BlitKeyed(target_, x - clipX_, y - clipY_, s, 0, 0, s.width, s.height);
}

void SDisplay::DrawImageOpaque(const SImage* image, i32 x, i32 y) { DrawImageOpaquePal(image, nullptr, 0, x, y); }

void SDisplay::DrawImageOpaquePal(const SImage* image, const u16* palette, u32 paletteEntries, i32 x, i32 y) {
  SBlitSource s;
  if (!Source(image, palette, paletteEntries, s)) return;
  Touch();
  SDraw2D::Blit(target_, x - clipX_, y - clipY_, s, 0, 0, s.width, s.height);
}

void SDisplay::DrawImagePart(const SImage* image, i32 x, i32 y, i32 sx, i32 sy, i32 sw, i32 sh) {
  DrawImagePartPal(image, nullptr, 0, x, y, sx, sy, sw, sh);
}

void SDisplay::DrawImagePartPal(const SImage* image, const u16* palette, u32 paletteEntries, i32 x, i32 y, i32 sx,
                                i32 sy, i32 sw, i32 sh) {
  SBlitSource s;
  if (!Source(image, palette, paletteEntries, s)) return;
  Touch();
  SDraw2D::BlitKeyed(target_, x - clipX_, y - clipY_, s, sx, sy, sw, sh);
}

void SDisplay::DrawImagePartOpaque(const SImage* image, i32 x, i32 y, i32 sx, i32 sy, i32 sw, i32 sh) {
  SBlitSource s;
  if (!Source(image, nullptr, 0, s)) return;
  Touch();
  SDraw2D::Blit(target_, x - clipX_, y - clipY_, s, sx, sy, sw, sh);
}

void SDisplay::DrawImagePartBlended(const SImage* image, i32 x, i32 y, i32 sy, i32 sw, i32 sh) {
  SBlitSource s;
  if (!Source(image, nullptr, 0, s)) return;
  Touch();
  SDraw2D::BlitHalfBlend(target_, x - clipX_, y - clipY_, s, sy, sw, sh);
}

void SDisplay::DrawImageClipped(const SImage* image, i32 x, i32 y, i32 clipX, i32 clipY, i32 clipW, i32 clipH,
                                bool keyed) {
  if (!image) return;
  // Draws only the overlap of the image with the clip rectangle, in screen coordinates. A 40-wide
  // image at x = 90 clipped to x 100, width 20 draws source columns 10 to 29 at x 100.
  const i32 x0 = std::max(x, clipX), y0 = std::max(y, clipY);
  const i32 x1 = std::min(x + i32(image->width), clipX + clipW), y1 = std::min(y + i32(image->height), clipY + clipH);
  if (x1 <= x0 || y1 <= y0) return;
  if (keyed)
    DrawImagePart(image, x0, y0, x0 - x, y0 - y, x1 - x0, y1 - y0);
  else
    DrawImagePartOpaque(image, x0, y0, x0 - x, y0 - y, x1 - x0, y1 - y0);
}

void SDisplay::DrawImageMirrored(const SImage* image, i32 x, i32 y) {
  SBlitSource s;
  if (!Source(image, nullptr, 0, s)) return;
  Touch();
  SDraw2D::BlitMirroredKeyed(target_, x - clipX_, y - clipY_, s, s.width, s.height);
}

void SDisplay::DrawImageScaled(const SImage* image, i32 x, i32 y, i32 w, i32 h) {
  SBlitSource s;
  if (!Source(image, nullptr, 0, s)) return;
  Touch();
  SDraw2D::BlitScaled(target_, x - clipX_, y - clipY_, s, s.width, s.height, w, h);
}

void SDisplay::DrawImageScaledKeyed(const SImage* image, i32 x, i32 y, i32 w, i32 h) {
  SBlitSource s;
  if (!Source(image, nullptr, 0, s)) return;
  Touch();
  SDraw2D::BlitScaledKeyed(target_, x - clipX_, y - clipY_, s, s.width, s.height, w, h);
}

void SDisplay::DrawImageRotated(const SImage* image, i32 x, i32 y, i32 degrees) {
  SBlitSource s;
  if (!Source(image, nullptr, 0, s)) return;
  Touch();
  // Degrees pass as 16.16 fixed point.
  SRenderer::BlitRotatedOn(target_, x - clipX_, y - clipY_, s.pixels, s.table, s.width, s.height, s.format,
                           static_cast<i32>(static_cast<u32>(degrees) << 16));
}

void SDisplay::TileImageKeyed(i32 x, i32 y, i32 w, i32 h, const SImage* image) {
  TileImageOnGrid(x, y, w, h, image, x, y, true);
}

void SDisplay::TileImage(i32 x, i32 y, i32 w, i32 h, const SImage* image) {
  TileImageOnGrid(x, y, w, h, image, x, y, false);
}

// The tiling's phase is the distance from the grid origin. TileImage and TileImageKeyed pass their
// own corner, so the pattern starts there.
void SDisplay::TileImageOnGrid(i32 x, i32 y, i32 w, i32 h, const SImage* image, i32 originX, i32 originY, bool keyed) {
  SBlitSource s;
  if (!Source(image, nullptr, 0, s)) return;
  Touch();
  SDraw2D::TileImage(target_, x - clipX_, y - clipY_, s, w, h, keyed, x - originX, y - originY);
}

void SDisplay::DrawIcon(int size, const SImage* image, const u16* palette, u32 entries, i32 x, i32 y) {
  // Pictures of any size are shrunk, read with their own stride.
  if (!image) return;
  SBlitSource s;
  if (!Source(image, palette, entries, s)) return;
  Touch();
  // 40 and 30 pick their own shrink; any other size shrinks to 20.
  if (size == 40) {
    SDraw2D::ShrinkIcon40(target_, x - clipX_, y - clipY_, s.pixels, s.table, s.width, s.height, s.format);
  } else if (size == 30) {
    SDraw2D::ShrinkIcon30(target_, x - clipX_, y - clipY_, s.pixels, s.table, s.width, s.height, s.format);
  } else {
    SDraw2D::ShrinkIcon20(target_, x - clipX_, y - clipY_, s.pixels, s.table, s.width, s.height, s.format);
  }
}

void SDisplay::DrawIcon40(const SImage* image, const u16* palette, u32 paletteEntries, i32 x, i32 y) {
  DrawIcon(40, image, palette, paletteEntries, x, y);
}
void SDisplay::DrawIcon30(const SImage* image, const u16* palette, u32 paletteEntries, i32 x, i32 y) {
  DrawIcon(30, image, palette, paletteEntries, x, y);
}
void SDisplay::DrawIcon20(const SImage* image, const u16* palette, u32 paletteEntries, i32 x, i32 y) {
  DrawIcon(20, image, palette, paletteEntries, x, y);
}

void SDisplay::DrawRaw16(i32 x, i32 y, const u16* pixels, i32 sourceWidth, i32 sourceHeight, i32 sx, i32 sy, i32 w,
                         i32 h) {
  if (!pixels) return;
  Touch();
  SDraw2D::BlitRaw16(target_, x - clipX_, y - clipY_, pixels, sourceWidth, sourceHeight, sx, sy, w, h);
}

void SDisplay::SetClip(i32 x, i32 y, i32 w, i32 h) {
  // The clip is cut to the screen, and a negative width or height becomes 0. SetClip(-10, -10, 50,
  // 50) gives a 40 × 40 clip at the origin.
  const i32 x0 = std::clamp(x, 0, screen_.width), y0 = std::clamp(y, 0, screen_.height);
  const i32 x1 = std::clamp(x + std::max(w, 0), x0, screen_.width), y1 = std::clamp(y + std::max(h, 0), y0, screen_.height);
  target_ = screen_;
  if (screen_.base) target_.base = screen_.Pixel(x0, y0);
  target_.width = x1 - x0;
  target_.height = y1 - y0;
  clipX_ = x0;
  clipY_ = y0;
  clipped_ = true;
}

void SDisplay::ClearClip() {
  target_ = screen_;
  clipX_ = clipY_ = 0;
  clipped_ = false;
}

void SDisplay::MakeViewThumbnail(u16* buffer) const {
  const SWorldView& v = *view_;
  // The view rectangle as it lies in the frame actually held (an empty view gives a black thumbnail).
  const i32 x = std::max(v.viewX, 0), y = std::max(v.viewY, 0);
  // A view of 500 wide at x 0 on a 480-wide screen is read as 480 wide.
  const i32 w = std::min(v.viewWidth, screen_.width - x), h = std::min(v.viewHeight, screen_.height - y);
  if (!screen_.base || w <= 0 || h <= 0) {
    SDraw2D::MakeViewThumbnail(buffer, nullptr, 0, 0, 0);
    return;
  }
  SDraw2D::MakeViewThumbnail(buffer, screen_.Pixel(x, y), static_cast<i32>(screen_.pitch), w, h);
}

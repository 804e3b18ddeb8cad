// Where a frame control draws its line and its fill, as SGameCore::DrawPanel9 lays its pictures: for tests that
// judge what stands near a frame (a text or a button touching or crossing its line).
#pragma once
#include "core/ui/SPicCtrl.h"
#include "graphics/SImage.h"
#include "os/Types.h"
#include "world/SImageCache.h"

#include <algorithm>
#include <utility>
#include <vector>

struct FrameBox {
  i32 x0, y0, x1, y1;  // right and bottom exclusive
};

// The size of the frame's picture i (0 top left, 2 bottom left, 6 top right, 8 bottom right); 0 x 0 without one.
inline std::pair<i32, i32> FrameCorner(const SBorderCtrl& frame, u32 i) {
  const SImageEntry* e = frame.frameSet ? frame.frameSet[i] : nullptr;
  return e && e->image ? std::pair<i32, i32>(e->image->width, e->image->height) : std::pair<i32, i32>(0, 0);
}

// The pieces a frame draws: the corners whole, the edges between them, on the sides it draws.
inline std::vector<FrameBox> FramePieces(const SBorderCtrl& frame) {
  std::vector<FrameBox> out;
  if (!frame.frameSet) return out;
  const auto [tlw, tlh] = FrameCorner(frame, 0);
  const auto [blw, blh] = FrameCorner(frame, 2);
  const auto [trw, trh] = FrameCorner(frame, 6);
  const auto [brw, brh] = FrameCorner(frame, 8);
  const i32 x = frame.left, y = frame.top, w = frame.width, h = frame.height;
  const i32 innerW = std::max(0, w - tlw - trw), innerH = std::max(0, h - tlh - blh);
  const i32 xr = x + w - trw, yb = y + h - blh;
  auto add = [&](i32 bx, i32 by, i32 bw, i32 bh) {
    if (bw > 0 && bh > 0) out.push_back({bx, by, bx + bw, by + bh});
  };
  const u32 sides = frame.sides;
  if (sides & 1) add(x, y, tlw, tlh), add(x + tlw, y, innerW, tlh), add(xr, y, trw, trh);
  if (sides & 4) add(x, yb, blw, blh), add(x + tlw, yb, innerW, blh), add(xr, yb, brw, brh);
  if (sides & 2) add(x, y, tlw, tlh), add(x, y + tlh, tlw, innerH), add(x, yb, blw, blh);
  if (sides & 8) add(xr, y, trw, trh), add(xr, y + tlh, trw, innerH), add(xr, yb, brw, brh);
  return out;
}

// Where a frame control draws its line and its fill, as SGameCore::DrawPanel9 lays its pictures, and where a
// picture button draws: for tests that judge what stands near a frame (a text or a button touching or
// crossing its line) and how frames meet.
#pragma once
#include "core/ui/SButtonCtrl.h"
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

// A piece as a frame draws it: its box on the screen, its picture (repeated from the box's corner when the
// box is larger than the picture) and the side that draws it (1 top, 2 left, 4 bottom, 8 right).
struct FramePiece {
  FrameBox box;
  const SImage* image;
  u32 side;
  bool corner;  // drawn whole; else an edge tiled along its side
};

// Every piece SGameCore::DrawPanel9 draws with the nine-piece set over the rectangle, once each and in its
// drawing order: each side as its two corners (a corner drawn by the first of its two sides) and the edge
// tiled between them.
inline std::vector<FramePiece> FramePiecesDrawn(SImageEntry* const* set, i32 x, i32 y, i32 w, i32 h, u32 sides) {
  std::vector<FramePiece> out;
  if (!set) return out;
  auto image = [&](u32 i) { return set[i] ? set[i]->image : nullptr; };
  auto size = [&](u32 i) {
    const SImage* im = image(i);
    return im ? std::pair<i32, i32>(im->width, im->height) : std::pair<i32, i32>(0, 0);
  };
  const auto [tlw, tlh] = size(0);
  const i32 trw = size(6).first, blh = size(2).second;
  const i32 innerW = std::max(0, w - tlw - trw), innerH = std::max(0, h - tlh - blh);
  const i32 xr = x + w - trw, yb = y + h - blh;
  auto whole = [&](u32 i, i32 bx, i32 by, u32 side) {
    if (const SImage* im = image(i); im && im->width > 0 && im->height > 0)
      out.push_back({{bx, by, bx + im->width, by + im->height}, im, side, true});
  };
  auto tiled = [&](u32 i, i32 bx, i32 by, i32 bw, i32 bh, u32 side) {
    if (const SImage* im = image(i); im && im->width > 0 && im->height > 0 && bw > 0 && bh > 0)
      out.push_back({{bx, by, bx + bw, by + bh}, im, side, false});
  };
  if (sides & 1) whole(0, x, y, 1), tiled(3, x + tlw, y, innerW, tlh, 1), whole(6, xr, y, 1);
  if (sides & 4) whole(2, x, yb, 4), tiled(5, x + tlw, yb, innerW, blh, 4), whole(8, xr, yb, 4);
  if (sides & 2) {
    if (!(sides & 1)) whole(0, x, y, 2);
    tiled(1, x, y + tlh, tlw, innerH, 2);
    if (!(sides & 4)) whole(2, x, yb, 2);
  }
  if (sides & 8) {
    if (!(sides & 1)) whole(6, xr, y, 8);
    tiled(7, xr, y + tlh, trw, innerH, 8);
    if (!(sides & 4)) whole(8, xr, yb, 8);
  }
  return out;
}
inline std::vector<FramePiece> FramePiecesDrawn(const SBorderCtrl& frame) {
  return FramePiecesDrawn(frame.frameSet, frame.left, frame.top, frame.width, frame.height, frame.sides);
}

// The colour a piece gives the screen pixel (x, y) inside its box; false where a keyed piece leaves the pixel
// as it was (its transparent colour, or a block format's empty block).
inline bool FramePieceColour(const FramePiece& piece, bool keyed, i32 x, i32 y, u16& colour) {
  const SImage& im = *piece.image;
  const i32 u = (x - piece.box.x0) % im.width, v = (y - piece.box.y0) % im.height;
  if (keyed && im.format != kImagePalette8 && SImage::BlockIndex(im.format, im.Pixels(), im.IndexStride(), u, v) == 0)
    return false;
  colour = SImage::Texel(im.format, im.Pixels(), im.GetPalette(), im.IndexStride(), u, v);
  return !(keyed && colour == kColorKey565);
}

// The boxes of the pieces a frame draws: the corners whole, the edges between them, on the sides it draws.
inline std::vector<FrameBox> FramePieces(const SBorderCtrl& frame) {
  std::vector<FrameBox> out;
  for (const FramePiece& piece : FramePiecesDrawn(frame)) out.push_back(piece.box);
  return out;
}

// Where a button draws: its place, and the picture it draws from its corner at the picture's own size.
inline FrameBox DrawnOf(const SButtonCtrl& b) {
  FrameBox box{b.left, b.top, b.left + b.width, b.top + b.height};
  if (b.pictureMode && b.pictures && b.pictures[0] && b.pictures[0]->image) {
    box.x1 = std::max(box.x1, b.left + b.pictures[0]->image->width);
    box.y1 = std::max(box.y1, b.top + b.pictures[0]->image->height);
  }
  return box;
}

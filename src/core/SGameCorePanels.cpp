// The game core's panel drawing, compact amounts and number glyphs.
#include "core/SGameCore.h"
#include "foundation/SString.h"
#include "graphics/SDisplay.h"

#include <algorithm>

namespace {

// One piece of a picture set: its image (null for an empty slot) and size (0 x 0 then).
struct Piece {
  const SImage* image = nullptr;
  i32 w = 0, h = 0;
  // A null entry, or one without an image, leaves the piece empty at 0 x 0: Whole and Tiled skip
  // it, and positions derived from its size shift by nothing.
  explicit Piece(const SImageEntry* entry) {
    image = entry ? entry->image : nullptr;
    if (image) {
      w = image->width;
      h = image->height;
    }
  }
};

class PanelPainter {
 public:
  // Any nonzero keyed value selects the colour-keyed draws for every piece.
  PanelPainter(SDisplay* display, u32 keyed) : display_(display), keyed_(keyed != 0) {}
  void Whole(const Piece& p, i32 x, i32 y) {
    if (!p.image) return;
    if (keyed_) {
      display_->DrawImage(p.image, x, y);
    } else {
      display_->DrawImageOpaque(p.image, x, y);
    }
  }
  // Tiles nothing for an empty area: callers count a negative inner size as 0.
  void Tiled(const Piece& p, i32 x, i32 y, i32 w, i32 h) {
    if (!p.image || w <= 0 || h <= 0) return;
    if (keyed_) {
      display_->TileImageKeyed(x, y, w, h, p.image);
    } else {
      display_->TileImage(x, y, w, h, p.image);
    }
  }

 private:
  SDisplay* display_;
  bool keyed_;
};

// The nine pieces of a set and the inner size of a panel drawn from them.
struct NineSet {
  Piece tl, l, bl, t, c, b, tr, r, br;
  i32 innerW, innerH;
  // Only the corners fix the borders: the left column is tl.w wide, the right tr.w, the top row
  // tl.h high and the bottom bl.h. Width 100 with corners 12 and 10 wide gives innerW 78.
  NineSet(SImageEntry* const* set, i32 width, i32 height)
      : tl(set[0]), l(set[1]), bl(set[2]), t(set[3]), c(set[4]), b(set[5]), tr(set[6]), r(set[7]), br(set[8]) {
    // A panel narrower or lower than its corners has no inner area: its edges and centre draw nothing.
    innerW = std::max(0, width - tl.w - tr.w);
    innerH = std::max(0, height - tl.h - bl.h);
  }
};

// Digits move by digitOffset, a plus or minus directly before a digit becomes signs[0] or
// signs[1], and K, M, B or % becomes suffixes[0..3] only right after a digit or a closing
// parenthesis. With the small set "+12K" becomes 29, 15, 16, 24. The text is rewritten in place
// and keeps its length.
u32 ConvertGlyphs(SString& text, i32 digitOffset, const u8 (&signs)[2], const u8 (&suffixes)[4]) {
  char* s = text.Buffer();
  const u32 length = text.Length();
  if (!s) return 0;
  bool afterNumber = false;
  for (u32 i = 0; i < length; ++i) {
    const char c = s[i];
    const char n = i + 1 < length ? s[i + 1] : 0;
    if (c >= '0' && c <= '9') {
      s[i] = char(i32(u8(c)) + digitOffset);
      afterNumber = true;
      continue;
    }
    if (n >= '0' && n <= '9' && (c == '+' || c == '-')) s[i] = char(c == '+' ? signs[0] : signs[1]);
    if (afterNumber) {
      static constexpr char kSuffix[4] = {'K', 'M', 'B', '%'};
      for (u32 k = 0; k < 4; ++k)
        if (s[i] == kSuffix[k]) s[i] = char(suffixes[k]);
    }
    // Any character but ')' ends the number, so in "5 K" the K stays a letter.
    afterNumber = s[i] == ')';
  }
  return length;
}

}  // namespace

void SGameCore::DrawPanel9(SImageEntry* const* set, u32 keyed, i32 x, i32 y, i32 width, i32 height, u32 sides,
                           u32 colour) {
  if (!display || !set) return;
  const NineSet p(set, width, height);
  PanelPainter paint(display, keyed);
  if (sides & 128) {
    // With bit 64 the fill runs out to the rectangle's edge on every side left undrawn (a panel open at the
    // screen's edge); otherwise it keeps inside the corners.
    const bool open = (sides & 64) != 0;
    // With x 10, width 100 and corners 12 and 10 wide, the closed fill spans 22 to 100. Open with
    // no left side, it starts at 10; open with no right side, it ends at 110.
    const i32 x0 = open && !(sides & 2) ? x : x + p.tl.w, y0 = open && !(sides & 1) ? y : y + p.tl.h;
    const i32 x1 = open && !(sides & 8) ? x + width : x + p.tl.w + p.innerW;
    const i32 y1 = open && !(sides & 4) ? y + height : y + p.tl.h + p.innerH;
    display->FillRect(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0), MakeColor565(colour));
  }
  const i32 xr = x + width - p.tr.w, yb = y + height - p.bl.h;
  if (sides & 1) {
    paint.Whole(p.tl, x, y);
    paint.Tiled(p.t, x + p.tl.w, y, p.innerW, p.tl.h);
    paint.Whole(p.tr, xr, y);
  }
  if (sides & 4) {
    paint.Whole(p.bl, x, yb);
    paint.Tiled(p.b, x + p.tl.w, yb, p.innerW, p.bl.h);
    paint.Whole(p.br, xr, yb);
  }
  // A corner is drawn here only when its row was not, so no corner is painted twice.
  if (sides & 2) {
    if (!(sides & 1)) paint.Whole(p.tl, x, y);
    paint.Tiled(p.l, x, y + p.tl.h, p.tl.w, p.innerH);
    if (!(sides & 4)) paint.Whole(p.bl, x, yb);
  }
  if (sides & 8) {
    if (!(sides & 1)) paint.Whole(p.tr, xr, y);
    paint.Tiled(p.r, xr, y + p.tl.h, p.tr.w, p.innerH);
    if (!(sides & 4)) paint.Whole(p.br, xr, yb);
  }
}

// All nine pieces are drawn row by row, whatever the sides. An empty centre slot leaves the inner
// area as it was.
void SGameCore::DrawPanel3H(SImageEntry* const* set, u32 keyed, i32 x, i32 y, i32 width, i32 height) {
  if (!display || !set) return;
  const NineSet p(set, width, height);
  PanelPainter paint(display, keyed);
  const i32 xi = x + p.tl.w, yi = y + p.tl.h, xr = x + width - p.tr.w, yb = y + height - p.bl.h;
  paint.Whole(p.tl, x, y);
  paint.Tiled(p.t, xi, y, p.innerW, p.tl.h);
  paint.Whole(p.tr, xr, y);
  paint.Tiled(p.l, x, yi, p.tl.w, p.innerH);
  paint.Tiled(p.c, xi, yi, p.innerW, p.innerH);
  paint.Tiled(p.r, xr, yi, p.tr.w, p.innerH);
  paint.Whole(p.bl, x, yb);
  paint.Tiled(p.b, xi, yb, p.innerW, p.bl.h);
  paint.Whole(p.br, xr, yb);
}

// Both caps keep their own size and sit at y; only the middle is tiled to the full height. When
// the width is below the two caps, the middle draws nothing and the right cap, drawn last, lies
// over the left.
void SGameCore::DrawPanel3V(SImageEntry* const* set, u32 keyed, i32 x, i32 y, i32 width, i32 height) {
  if (!display || !set) return;
  const Piece left(set[0]), middle(set[1]), right(set[2]);
  PanelPainter paint(display, keyed);
  paint.Whole(left, x, y);
  paint.Tiled(middle, x + left.w, y, std::max(0, width - left.w - right.w), height);
  paint.Whole(right, x + width - right.w, y);
}

// Offset -34 takes '0' to '9' to glyphs 14 to 23.
u32 SGameCore::ConvertNumberGlyphs(SString& text) { return ConvertGlyphs(text, -34, {29, 28}, {24, 25, 26, 27}); }

u32 SGameCore::ConvertNumberGlyphsAlt(SString& text) {
  // Offset 112 takes '0' to '9' to glyphs 160 to 169.
  return ConvertGlyphs(text, 112, {135, 134}, {130, 131, 132, 133});
}

// The amount is truncated: 9,999 prints as "9999", 12,345 as "12K", 999,999 as "999K" and
// 1,500,000 as "1M". The largest u32 gives "4294M".
void FormatCompactNumber(u32 amount, SString& out) {
  if (amount >= 1000000) {
    out.Format("%luM", static_cast<unsigned long>(amount / 1000000));
  } else if (amount < 10000) {
    out.Format("%lu", static_cast<unsigned long>(amount));
  } else {
    out.Format("%luK", static_cast<unsigned long>(amount / 1000));
  }
}

// 1,000,000,000 gives "1B" and the largest u32 "4B"; anything below goes to FormatCompactNumber,
// so 999,999,999 gives "999M".
void FormatMoneyText(u32 amount, SString& out) {
  if (amount >= 1000000000u) {
    out.Format("%luB", static_cast<unsigned long>(amount / 1000000000u));
  } else {
    FormatCompactNumber(amount, out);
  }
}

const SImage* SGameCore::Picture(u32 slot) const {
  if (slot < kPictureSlots) return pictures[slot] ? pictures[slot]->image : nullptr;
  // Numbers from kPictureSlots up to the first role number lie in neither table and answer null.
  // The slot check below keeps a wrapped difference from being used.
  const u32 role = slot - RolePicture::kFirstRoleSlot;
  return slot >= RolePicture::kFirstRoleSlot && role < RolePicture::kCount && rolePictures[role]
             ? rolePictures[role]->image
             : nullptr;
}

/*
 * Attach copies the dialog's core, and that core's display and font, into the control, so later
 * changes on the core are not seen until it attaches again. Redraw and RedrawCurrent record the
 * painted area before painting. While they paint, they name the control in the static painting_,
 * and the previous name comes back afterwards.
 */
#include "core/ui/SCtrl.h"

#include "core/SGameCore.h"
#include "core/ui/SDialog.h"
#include "graphics/SDisplay.h"

#include <algorithm>

void SCtrl::Attach(SDialog* dialog) {
  owner = dialog;
  core = dialog ? dialog->core : nullptr;
  display = core ? core->display : nullptr;
  font = core ? core->font : nullptr;
}

const SCtrl* SCtrl::painting_ = nullptr;

void SCtrl::Redraw() {
  Drawing drawing(this);
  lastPainted_ = PaintedArea();
  Paint();
}

void SCtrl::RedrawCurrent() {
  Drawing drawing(this);
  lastPainted_ = PaintedArea();
  PaintCurrent();
}

void SCtrl::Area::Add(const Area& o) {
  x0 = std::min(x0, o.x0);
  y0 = std::min(y0, o.y0);
  x1 = std::max(x1, o.x1);
  y1 = std::max(y1, o.y1);
}

SCtrl::Area SCtrl::PaintedArea() const {
  // Left 10 and width 20 give x0 7 and x1 33.
  return {left - kReach, top - kReach, left + width + kReach, top + height + kReach};
}

void SCtrl::TileOnDialogGrid(const SImage* picture, bool keyed) const {
  if (!display || !picture) return;
  const i32 originX = owner ? owner->left : left, originY = owner ? owner->top : top;
  display->TileImageOnGrid(left, top, width, height, picture, originX, originY, keyed);
}

void SCtrl::Show(bool on) {
  if (on) {
    flags |= kShown | kDirty;
    return;
  }
  flags &= u16(~kShown);
  if (owner) owner->SetFullRepaint();
}

void SCtrl::PlaceFromLayout(const SLayoutItem* entry) {
  if (!entry) {
    flags = 0;
    return;
  }
  // Without an owner, the entry's position is used as screen coordinates.
  const i32 x = owner ? owner->left : 0, y = owner ? owner->top : 0;
  id = entry->id;
  left = u16(entry->x + x);
  top = u16(entry->y + y);
  width = entry->w;
  height = entry->h;
  flags = kPlaced;
}

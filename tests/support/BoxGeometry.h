// Rectangles of the screen as the layout tests judge them: where a control stands, whether two rectangles meet,
// whether one holds another, one grown by a margin, and two joined.
#pragma once
#include "core/ui/SCtrl.h"
#include "support/FramePieces.h"

#include <algorithm>

namespace testbox {

using Box = FrameBox;

inline bool Meet(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }
inline bool Within(const Box& in, const Box& out) {
  return in.x0 >= out.x0 && in.y0 >= out.y0 && in.x1 <= out.x1 && in.y1 <= out.y1;
}
inline Box Grown(const Box& b, i32 by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }
inline Box Joined(const Box& a, const Box& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
inline Box RectOf(const SCtrl& c) { return {c.left, c.top, c.left + c.width, c.top + c.height}; }

}  // namespace testbox

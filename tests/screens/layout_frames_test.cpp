// Frames, backgrounds and the small controls that belong to a neighbour, on every screen and dialog the tour
// reaches, in every display mode a device selects:
//   - every side a frame draws shows whole on the screen, and no frame draws its line over another frame's;
//   - each frame's sides alike: a box shows as many lines at its left as at its right and at its top as at its
//     bottom, its own line as wide on each, and a rule stands between two things, never doubled beside or under
//     another frame's line; no text cut by the frame that holds it (the card game's message showing each card's
//     text in turn); a panel opened over a screen reaches the screen's edge or keeps clear of it;
//   - a background picture tiled in several places of one screen lies on one grid there, so that no seam runs
//     down the screen where a text box or a fill begins;
//   - a list's page arrows stand beside it, a few pixels clear of its frame; a value's arrows stand level with
//     their row's text; the map's view button stands as high as its close button;
//   - the option screens' titles stand centred on the screen, clear of the buttons on their row.
// Each table names its faults as "mode stop what: detail", once per mode and screen.
#include "core/SGameCore.h"
#include "core/ui/SButtonCtrl.h"
#include "core/ui/SCtrl.h"
#include "core/ui/SDialog.h"
#include "core/ui/SDialogListCtrl.h"
#include "core/ui/SDialogTextCtrl.h"
#include "core/ui/SItemsCtrl.h"
#include "core/ui/SPicCtrl.h"
#include "graphics/SDisplay.h"
#include "graphics/SFont.h"
#include "graphics/SImage.h"
#include "screens/SStateCard.h"
#include "screens/cards/SCardSet.h"
#include "support/FramePieces.h"
#include "support/ScreenTour.h"
#include "support/TextRecord.h"
#include "world/SImageCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Box = FrameBox;

Box RectOf(const SCtrl& c) { return {c.left, c.top, c.left + c.width, c.top + c.height}; }
Box RectOf(const SDialog& d) { return {d.left, d.top, d.left + d.width, d.top + d.height}; }
bool Inside(const Box& b, i32 x, i32 y) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; }
bool Meet(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

std::string Show(const Box& b) {
  std::ostringstream out;
  out << b.x0 << "," << b.y0 << "-" << b.x1 << "," << b.y1;
  return out.str();
}
std::string Name(const SCtrl& c) { return GameHarness::className(typeid(c)) + " " + std::to_string(c.id); }
std::string SideName(u32 side) {
  return side == 1 ? "top" : side == 2 ? "left" : side == 4 ? "bottom" : side == 8 ? "right" : "?";
}

// Every dialog of the stop painted whole, as a player sees it after the screen repaints.
void RepaintWhole(GameHarness& game) {
  for (SDialog* d : ScreenTour::dialogs(game)) d->SetFullRepaint();
  game.frame();
}

// The dialog of the chain (an index into ScreenTour::dialogs) that shows the pixel: the innermost whose
// rectangle holds it, else the state beneath them all (whose own rectangle may be empty: the game's).
size_t DialogAt(const std::vector<SDialog*>& dialogs, i32 x, i32 y) {
  for (size_t i = dialogs.size(); i-- > 1;)
    if (Inside(RectOf(*dialogs[i]), x, y)) return i;
  return 0;
}

// Names each fault once per mode and screen (the same dialog's fault seen from several stops is one).
class Faults {
 public:
  explicit Faults(i32 mode) : mode_(mode) {}
  void add(const std::string& stop, const std::string& key, const std::string& detail) {
    if (seen_.insert(key).second) ADD_FAILURE() << mode_ << " " << stop << " " << key << ": " << detail;
  }

 private:
  i32 mode_;
  std::set<std::string> seen_;
};

// ---- frames

// A frame of the stop as drawn: a border control's, or the item grid's own border.
struct Frame {
  size_t dialog;  // index into ScreenTour::dialogs
  size_t order;   // index into ScreenTour::shownControls: later ones paint over earlier ones
  std::vector<FramePiece> pieces;
  bool keyed;
  std::string name;
  Box rect;  // the rectangle it draws its sides in
};

std::vector<Frame> FramesOf(const std::vector<SDialog*>& dialogs, const std::vector<ScreenTour::Shown>& shown) {
  std::vector<Frame> out;
  for (size_t i = 0; i < shown.size(); ++i) {
    const size_t dialog = size_t(std::find(dialogs.begin(), dialogs.end(), shown[i].dialog) - dialogs.begin());
    const SCtrl& c = *shown[i].control;
    const SDialog& owner = *shown[i].dialog;
    const std::string name = GameHarness::className(typeid(owner)) + " " + Name(c) + " at " + Show(RectOf(c));
    if (const auto* f = dynamic_cast<const SBorderCtrl*>(&c); f && f->frameSet && (f->sides & 15))
      out.push_back({dialog, i, FramePiecesDrawn(*f), f->keyed != 0, name, RectOf(c)});
    if (const auto* g = dynamic_cast<const SItemsCtrl*>(&c); g && g->gridPictures && (g->borderSides & 15))
      out.push_back({dialog, i, FramePiecesDrawn(g->gridPictures, g->left, g->top, g->width, g->height, g->borderSides),
                     false, name + " (its border)", RectOf(c)});
  }
  return out;
}

// A stop as painted whole: its dialogs, their shown controls and the frames among them, and for each pixel the
// piece drawn there last (where frames overlap, the later one's piece is what shows).
struct Scene {
  explicit Scene(GameHarness& game)
      : panel(game.panel()),
        dialogs(ScreenTour::dialogs(game)),
        shown(ScreenTour::shownControls(game)),
        frames(FramesOf(dialogs, shown)),
        top(size_t(panel.width) * size_t(panel.height), nullptr) {
    for (const Frame& f : frames)
      for (const FramePiece& p : f.pieces)
        for (i32 y = std::max(0, p.box.y0); y < std::min(panel.height, p.box.y1); ++y)
          for (i32 x = std::max(0, p.box.x0); x < std::min(panel.width, p.box.x1); ++x) {
            u16 colour = 0;
            if (FramePieceColour(p, f.keyed, x, y, colour)) top[size_t(y) * size_t(panel.width) + size_t(x)] = &p;
          }
  }
  // Whether the pixel is on the screen and shows the frame's dialog (not one opened over it).
  bool Shows(const Frame& f, i32 x, i32 y) const {
    return x >= 0 && y >= 0 && x < panel.width && y < panel.height && DialogAt(dialogs, x, y) == f.dialog;
  }
  // Whether the screen shows piece p of frame f at the pixel: the last piece drawn there, in its colour.
  bool ShowsPiece(const Frame& f, const FramePiece& p, i32 x, i32 y) const {
    u16 colour = 0;
    return Shows(f, x, y) && top[size_t(y) * size_t(panel.width) + size_t(x)] == &p &&
           FramePieceColour(p, f.keyed, x, y, colour) && panel.At(x, y) == colour;
  }
  const Os::Panel& panel;
  std::vector<SDialog*> dialogs;
  std::vector<ScreenTour::Shown> shown;
  std::vector<Frame> frames;
  std::vector<const FramePiece*> top;
};

// The box a side of the frame covers: its corners and its edge.
Box SideBox(const Frame& f, u32 side) {
  Box b{0, 0, 0, 0};
  bool any = false;
  for (const FramePiece& p : f.pieces) {
    if (p.side != side) continue;
    b = any ? Box{std::min(b.x0, p.box.x0), std::min(b.y0, p.box.y0), std::max(b.x1, p.box.x1),
                  std::max(b.y1, p.box.y1)}
            : p.box;
    any = true;
  }
  return b;
}

// What the dialog painted last over the pixel, after the control at `after`.
std::string PaintedOver(const std::vector<ScreenTour::Shown>& shown, size_t after, i32 x, i32 y) {
  for (size_t j = shown.size(); j-- > after + 1;) {
    if (shown[j].dialog != shown[after].dialog) continue;
    const SCtrl::Area a = shown[j].control->PaintedArea();
    if (Inside({a.x0, a.y0, a.x1, a.y1}, x, y))
      return Name(*shown[j].control) + " at " + Show(RectOf(*shown[j].control));
  }
  return "the dialog's own painting";
}

bool Horizontal(u32 side) { return side == 1 || side == 4; }

// The longest gap between two sides on one line that reads as one rule broken, not as two rules.
constexpr i32 kSplitGap = 16;

// Whether a corner of frame g, drawn on an edge of frame f along the same line, ends g's side at a joint: at
// the end of f's edge (beside f's own corner), or where a line across them meets it (g's own other side, or a
// third frame's).
bool AtJoint(const std::vector<Frame>& frames, const Frame& f, const FramePiece& edge, const FramePiece& corner) {
  const bool across = Horizontal(edge.side);
  const i32 before = across ? corner.box.x0 - edge.box.x0 : corner.box.y0 - edge.box.y0;
  const i32 after = across ? edge.box.x1 - corner.box.x1 : edge.box.y1 - corner.box.y1;
  if (before < 2 || after < 2) return true;
  const Box near{corner.box.x0 - 1, corner.box.y0 - 1, corner.box.x1 + 1, corner.box.y1 + 1};
  for (const Frame& h : frames) {
    if (&h == &f || h.dialog != f.dialog) continue;
    for (const FramePiece& p : h.pieces)
      if (&p != &corner && Horizontal(p.side) != across && Meet(near, p.box)) return true;
  }
  return false;
}

// Three faults of a frame's sides, as a player sees them: a side cut (somewhere along it nothing of its line
// shows, and no other frame's line runs on there: a control painted over it whole); a side notched by
// another frame drawn over it where the two differ: a side drawn along it that ends on it in a corner, or a
// line drawn across it; and one rule in two pieces (two frames' sides on one line a few pixels apart). A
// line laid along another line may change its look, a side may end on another frame's line (a joint), and
// a control may cover part of a line's width, as a list's own frame lies inside a border: the line still
// runs on.
void JudgeFrames(GameHarness& game, const std::string& stop, Faults& faults) {
  RepaintWhole(game);
  const Scene scene(game);
  const std::vector<ScreenTour::Shown>& shown = scene.shown;
  const std::vector<Frame>& frames = scene.frames;
  const Os::Panel& panel = scene.panel;
  auto onScreen = [&](const Frame& f, i32 x, i32 y) { return scene.Shows(f, x, y); };
  // Whether a later frame of the dialog draws its line there (how the two lines meet is the notches' to judge).
  auto carriedOn = [&](const Frame& f, i32 x, i32 y) {
    for (const Frame& g : frames)
      if (g.dialog == f.dialog && g.order > f.order)
        for (const FramePiece& p : g.pieces)
          if (Inside(p.box, x, y)) return true;
    return false;
  };
  for (const Frame& f : frames) {
    for (u32 side : {1u, 2u, 4u, 8u}) {
      const bool across = Horizontal(side);  // a horizontal line, walked along x
      std::map<i32, i32> shows;              // position along the side -> pixels of its line shown (-1: carried on)
      for (const FramePiece& p : f.pieces) {
        if (p.side != side) continue;
        for (i32 y = p.box.y0; y < p.box.y1; ++y)
          for (i32 x = p.box.x0; x < p.box.x1; ++x) {
            u16 colour = 0;
            if (!onScreen(f, x, y) || !FramePieceColour(p, f.keyed, x, y, colour)) continue;
            i32& s = shows[across ? x : y];
            if (s >= 0) s = panel.At(x, y) == colour ? s + 1 : carriedOn(f, x, y) ? -1 : s;
          }
      }
      i32 gaps = 0, from = 0, to = 0;
      for (const auto& [at, seen] : shows)
        if (!seen) {
          if (!gaps++) from = at;
          to = at;
        }
      if (!gaps) continue;
      const Box b = SideBox(f, side);
      const i32 x = across ? from : (b.x0 + b.x1) / 2, y = across ? (b.y0 + b.y1) / 2 : from;
      faults.add(stop, f.name + " " + SideName(side) + " side cut",
                 std::to_string(gaps) + " pixels along it from " + std::to_string(from) + " to " + std::to_string(to) +
                     " show nothing of it, under " + PaintedOver(shown, f.order, x, y));
    }
    for (const Frame& g : frames) {
      if (g.dialog != f.dialog || g.order <= f.order) continue;
      std::set<std::pair<u32, u32>> over;
      for (const FramePiece& below : f.pieces)
        for (const FramePiece& above : g.pieces) {
          if (!Meet(below.box, above.box) || over.count({below.side, above.side})) continue;
          // A line laid along another line only changes its look; a side that ends on another frame's line
          // (its corner there, its line across) is a joint. A side drawn along another, ending on it in a
          // corner, notches it; so does a line drawn across another's.
          const bool parallel = Horizontal(below.side) == Horizontal(above.side);
          if (below.corner || (!above.corner && parallel) || (above.corner && !parallel)) continue;
          if (above.corner && AtJoint(frames, f, below, above)) continue;
          const Box m{std::max(below.box.x0, above.box.x0), std::max(below.box.y0, above.box.y0),
                      std::min(below.box.x1, above.box.x1), std::min(below.box.y1, above.box.y1)};
          bool differs = false;
          for (i32 y = m.y0; y < m.y1 && !differs; ++y)
            for (i32 x = m.x0; x < m.x1 && !differs; ++x) {
              u16 a = 0, b = 0;
              differs = onScreen(f, x, y) && FramePieceColour(below, f.keyed, x, y, a) &&
                        FramePieceColour(above, g.keyed, x, y, b) && a != b && panel.At(x, y) == b;
            }
          if (differs) over.insert({below.side, above.side});
        }
      for (const auto& [below, above] : over)
        faults.add(stop,
                   g.name + " " + SideName(above) + " side drawn over " + f.name + " " + SideName(below) + " side",
                   "a corner or a crossing line where the two differ");
      // Two bare rules (frames that draw no side across them) on one line with a short gap between them: one
      // rule broken in two. Boxes side by side are two boxes.
      auto bare = [](const Frame& frame, u32 side) {
        return std::none_of(frame.pieces.begin(), frame.pieces.end(),
                            [&](const FramePiece& p) { return Horizontal(p.side) != Horizontal(side); });
      };
      for (u32 a : {1u, 2u, 4u, 8u})
        for (u32 b : {1u, 2u, 4u, 8u}) {
          if (Horizontal(a) != Horizontal(b) || !bare(f, a) || !bare(g, b)) continue;
          const Box p = SideBox(f, a), q = SideBox(g, b);
          const bool across = Horizontal(a);
          const bool oneLine = across ? p.y0 == q.y0 && p.y1 == q.y1 : p.x0 == q.x0 && p.x1 == q.x1;
          const i32 gap = across ? std::max(q.x0 - p.x1, p.x0 - q.x1) : std::max(q.y0 - p.y1, p.y0 - q.y1);
          if (p.x1 <= p.x0 || q.x1 <= q.x0 || !oneLine || gap < 1 || gap > kSplitGap) continue;
          const Box between = across ? Box{std::min(p.x1, q.x1), p.y0, std::max(p.x0, q.x0), p.y1}
                                     : Box{p.x0, std::min(p.y1, q.y1), p.x1, std::max(p.y0, q.y0)};
          bool bridged = false;  // a third frame's line stands in the gap: the two lines meet it
          for (const Frame& h : frames)
            if (&h != &f && &h != &g && h.dialog == f.dialog)
              for (const FramePiece& piece : h.pieces) bridged = bridged || Meet(piece.box, between);
          if (!bridged)
            faults.add(stop, f.name + " " + SideName(a) + " side and " + g.name + " " + SideName(b) + " side split",
                       "one line in two pieces, " + std::to_string(gap) + " pixels apart at " + Show(between));
        }
    }
  }
}

// ---- lines beside lines, loose rules, and texts in their boxes

// A line that shows across a side of a frame where the side was sampled: the span it covers across the side
// (right or bottom exclusive) and the frame that draws it.
struct Band {
  i32 from, to;
  const Frame* frame;
};

// Where piece p of frame f shows along the line `at` across it (a row of a vertical piece, a column of a
// horizontal one): the span of its pixels the screen shows, empty (from == to) where none shows.
Band ShownSpan(const Scene& s, const Frame& f, const FramePiece& p, i32 at) {
  const bool vertical = !Horizontal(p.side);
  Band b{0, 0, &f};
  const i32 a0 = vertical ? p.box.x0 : p.box.y0, a1 = vertical ? p.box.x1 : p.box.y1;
  for (i32 c = a0; c < a1; ++c) {
    if (!s.ShowsPiece(f, p, vertical ? c : at, vertical ? at : c)) continue;
    if (b.from == b.to) b.from = c;
    b.to = c + 1;
  }
  return b;
}

// The outermost row or column of the frame's rectangle on the side: the pixel of its edge inside it.
i32 EdgeOf(const Frame& f, u32 side) {
  return side == 2 ? f.rect.x0 : side == 8 ? f.rect.x1 - 1 : side == 1 ? f.rect.y0 : f.rect.y1 - 1;
}

// The lines that stand across side `side` of frame f at position `at` along it: the pieces of its dialog's
// frames that run along that side (vertical ones at a left or right side) and show there, in one run of lines
// touching one another that reaches the side's edge (the pixel inside it or the one outside). Empty where no
// line stands at the edge.
std::vector<Band> Wall(const Scene& s, const Frame& f, u32 side, i32 at) {
  const bool vertical = !Horizontal(side);
  std::vector<Band> all;
  for (const Frame& g : s.frames) {
    if (g.dialog != f.dialog) continue;
    for (const FramePiece& p : g.pieces) {
      if (Horizontal(p.side) == vertical) continue;
      if (vertical ? (at < p.box.y0 || at >= p.box.y1) : (at < p.box.x0 || at >= p.box.x1)) continue;
      if (const Band b = ShownSpan(s, g, p, at); b.to > b.from) all.push_back(b);
    }
  }
  const i32 inside = EdgeOf(f, side);
  const i32 outside = side == 2 || side == 1 ? inside - 1 : inside + 1;
  std::vector<Band> run;
  i32 lo = 0, hi = 0;
  for (bool grew = true; grew;) {
    grew = false;
    for (const Band& b : all) {
      const bool in = std::any_of(run.begin(), run.end(), [&](const Band& r) {
        return r.from == b.from && r.to == b.to && r.frame == b.frame;
      });
      const bool joins = run.empty() ? (b.from <= inside && inside < b.to) || (b.from <= outside && outside < b.to)
                                     : b.from <= hi && b.to >= lo;
      if (in || !joins) continue;
      lo = run.empty() ? b.from : std::min(lo, b.from);
      hi = run.empty() ? b.to : std::max(hi, b.to);
      run.push_back(b);
      grew = true;
    }
  }
  return run;
}

// The lines of a wall, each span once (a line laid exactly along another is one line as a player sees it).
std::set<std::pair<i32, i32>> Lines(const std::vector<Band>& wall) {
  std::set<std::pair<i32, i32>> out;
  for (const Band& b : wall) out.insert({b.from, b.to});
  return out;
}

// The positions along a side of the frame's rectangle between its corners.
std::pair<i32, i32> Along(const Frame& f, u32 side) {
  i32 c0 = 0, c1 = 0;  // the corners' sizes along the side
  for (const FramePiece& p : f.pieces)
    if (p.corner) {
      const i32 size = Horizontal(side) ? p.box.x1 - p.box.x0 : p.box.y1 - p.box.y0;
      const bool first = Horizontal(side) ? p.box.x0 == f.rect.x0 : p.box.y0 == f.rect.y0;
      (first ? c0 : c1) = std::max(first ? c0 : c1, size);
    }
  return Horizontal(side) ? std::pair<i32, i32>{f.rect.x0 + c0, f.rect.x1 - c1}
                          : std::pair<i32, i32>{f.rect.y0 + c0, f.rect.y1 - c1};
}

bool Draws(const Frame& f, u32 side) {
  return std::any_of(f.pieces.begin(), f.pieces.end(), [&](const FramePiece& p) { return p.side == side; });
}

// Whether a control of the frame's dialog painted after it covers the pixel (a list's own frame laid over the
// inner part of a border's line, say): what lies over a line is the cut sides' to judge, not how the line runs.
bool CoveredLater(const Scene& s, const Frame& f, i32 x, i32 y) {
  for (size_t j = f.order + 1; j < s.shown.size(); ++j) {
    if (s.shown[j].dialog != s.shown[f.order].dialog) continue;
    const SCtrl::Area a = s.shown[j].control->PaintedArea();
    if (Inside({a.x0, a.y0, a.x1, a.y1}, x, y)) return true;
  }
  return false;
}

// How wide the frame's own line along the side stands at position `at` along it: the pixels of its piece there
// that show, or that a later control covers; 0 where another frame's line lies over it all. What the frame's
// own control paints over its line (a grid's cells over its border) breaks it.
i32 OwnWidth(const Scene& s, const Frame& f, u32 side, i32 at) {
  const bool vertical = !Horizontal(side);
  i32 width = 0;
  for (const FramePiece& p : f.pieces) {
    if (p.side != side || (vertical ? (at < p.box.y0 || at >= p.box.y1) : (at < p.box.x0 || at >= p.box.x1))) continue;
    for (i32 c = vertical ? p.box.x0 : p.box.y0; c < (vertical ? p.box.x1 : p.box.y1); ++c) {
      const i32 x = vertical ? c : at, y = vertical ? at : c;
      if (!s.Shows(f, x, y) || s.top[size_t(y) * size_t(s.panel.width) + size_t(x)] != &p) continue;
      width += s.ShowsPiece(f, p, x, y) || CoveredLater(s, f, x, y);
    }
  }
  return width;
}

bool IsBox(const Frame& f) { return (Draws(f, 1) || Draws(f, 4)) && (Draws(f, 2) || Draws(f, 8)); }

// A frame's sides as a player sees them, from the lines the dialog's frames show at them.
//   - A box (a frame drawing sides across each other) shows as many lines at its left as at its right, and at
//     its top as at its bottom, on each pair of sides where it draws one at least: its own line and those against
//     it, or on a side it leaves open, the line it meets there (a box nested close in another shows two lines on
//     every side; a band beside one side only makes it uneven; a side left open where no line runs is open). And its
//     own line is as wide along its left as along its right and its top as its bottom, where it draws both (a line half
//     painted over by the box's own content reads as broken).
//   - A rule (a frame drawing sides along one line only) stands against no other frame's line, beside or under
//     it: a rule against another line doubles it. A line laid exactly along another is one line.
void JudgeWalls(GameHarness& game, const std::string& stop, Faults& faults) {
  RepaintWhole(game);
  const Scene s(game);
  for (const Frame& f : s.frames) {
    // Per side, how often each count of lines and each width of its own line stands along it.
    std::map<u32, std::map<i32, i32>> counts, widths;
    for (u32 side : {1u, 2u, 4u, 8u}) {
      const auto [from, to] = Along(f, side);
      std::map<const Frame*, i32> against;
      std::set<std::pair<i32, i32>> seen;
      for (i32 at = from; at < to; ++at) {
        // Where the side's edge lies under a dialog opened over the frame's, nothing of it is seen.
        const i32 edge = EdgeOf(f, side);
        if (!s.Shows(f, Horizontal(side) ? at : edge, Horizontal(side) ? edge : at)) continue;
        const std::vector<Band> wall = Wall(s, f, side, at);
        std::set<std::pair<i32, i32>> own, lines;
        for (const Band& b : wall) (b.frame == &f ? own : lines).insert({b.from, b.to});
        for (const auto& line : own) lines.erase(line);
        if (const i32 width = OwnWidth(s, f, side, at)) ++widths[side][width];
        ++counts[side][i32(Lines(wall).size())];
        if (IsBox(f) || own.empty() || lines.empty()) continue;
        for (const Band& b : wall)
          if (lines.count({b.from, b.to})) ++against[b.frame];
        if (seen.empty()) seen = Lines(wall);
      }
      for (const auto& [g, count] : against) {
        std::ostringstream detail;
        detail << count << " of " << (to - from) << " " << (Horizontal(side) ? "columns" : "rows") << " show lines";
        for (const auto& [a, b] : seen) detail << " " << a << "-" << b;
        detail << (Horizontal(side) ? " down" : " across") << " the side";
        faults.add(stop, f.name + " " + SideName(side) + " side doubled by " + g->name, detail.str());
      }
    }
    if (!IsBox(f)) continue;
    auto usual = [](const std::map<i32, i32>& seenAlong) {
      i32 most = 0, count = -1;
      for (const auto& [value, n] : seenAlong)
        if (n > count) most = value, count = n;
      return most;
    };
    for (const auto& [a, b] : {std::pair<u32, u32>{2, 8}, std::pair<u32, u32>{1, 4}}) {
      if (!Draws(f, a) && !Draws(f, b)) continue;
      // A side left open with no line at it leaves the box open there (as two halves of one box meet).
      const bool open = (!Draws(f, a) && usual(counts[a]) == 0) || (!Draws(f, b) && usual(counts[b]) == 0);
      if (!counts[a].empty() && !counts[b].empty() && !open && usual(counts[a]) != usual(counts[b]))
        faults.add(stop, f.name + " " + SideName(a) + " and " + SideName(b) + " sides unlike",
                   std::to_string(usual(counts[a])) + " lines at its " + SideName(a) + " side, " +
                       std::to_string(usual(counts[b])) + " at its " + SideName(b));
      if (!widths[a].empty() && !widths[b].empty() && usual(widths[a]) != usual(widths[b]))
        faults.add(stop, f.name + " " + SideName(a) + " and " + SideName(b) + " lines unlike",
                   "its line shows " + std::to_string(usual(widths[a])) + " pixels wide along its " + SideName(a) +
                       " side, " + std::to_string(usual(widths[b])) + " along its " + SideName(b));
    }
  }
}

// What a dialog shows as ground: frames, fills and backgrounds. Everything else stands on it.
bool Ground(const SCtrl& c) {
  return dynamic_cast<const SBorderCtrl*>(&c) || dynamic_cast<const SFillBmpCtrl*>(&c) ||
         dynamic_cast<const SFillColorCtrl*>(&c);
}

// Whether another frame of the dialog draws the side's line all along it, over the same pixels across: the side
// adds no line of its own.
bool LaidAlong(const Scene& s, const Frame& f, u32 side) {
  const bool across = Horizontal(side);
  const Box line = SideBox(f, side);
  for (i32 at = across ? line.x0 : line.y0; at < (across ? line.x1 : line.y1); ++at) {
    bool carried = false;
    for (const Frame& g : s.frames)
      for (const FramePiece& p : g.pieces)
        carried = carried || (&g != &f && g.dialog == f.dialog && Horizontal(p.side) == across &&
                              (across ? p.box.y0 == line.y0 && p.box.y1 == line.y1 && p.box.x0 <= at && at < p.box.x1
                                      : p.box.x0 == line.x0 && p.box.x1 == line.x1 && p.box.y0 <= at && at < p.box.y1));
    if (!carried) return false;
  }
  return true;
}

// A rule (a frame drawing sides along one line only) stands between two things: on each side of its line,
// before the next line parallel to it or the dialog's edge, something stands beside it. A rule with bare
// ground on one side divides nothing: a loose line. A rule laid all along another frame's line is that line.
void JudgeRules(GameHarness& game, const std::string& stop, Faults& faults) {
  RepaintWhole(game);
  const Scene s(game);
  for (const Frame& f : s.frames) {
    if (IsBox(f)) continue;
    // A screen's own edge is its window's, which on some sizes stops short of the panel (800x584 on 800x600).
    const SDialog& d = *s.dialogs[f.dialog];
    const Box dialog = f.dialog || (d.width && d.height) ? RectOf(d) : Box{0, 0, s.panel.width, s.panel.height};
    for (u32 side : {1u, 2u, 4u, 8u}) {
      if (!Draws(f, side) || LaidAlong(s, f, side)) continue;
      const bool across = Horizontal(side);
      const Box line = SideBox(f, side);
      // The nearest line parallel to it on each side, over its length, else the dialog's edge.
      i32 before = across ? dialog.y0 : dialog.x0, after = across ? dialog.y1 : dialog.x1;
      for (const Frame& g : s.frames)
        for (const FramePiece& p : g.pieces) {
          if (&g == &f || g.dialog != f.dialog || Horizontal(p.side) != across) continue;
          if (across ? (p.box.x1 <= line.x0 || p.box.x0 >= line.x1) : (p.box.y1 <= line.y0 || p.box.y0 >= line.y1))
            continue;
          const i32 p0 = across ? p.box.y0 : p.box.x0, p1 = across ? p.box.y1 : p.box.x1;
          const i32 l0 = across ? line.y0 : line.x0, l1 = across ? line.y1 : line.x1;
          if (p1 <= l0) before = std::max(before, p1);
          if (p0 >= l1) after = std::min(after, p0);
        }
      const Box sides[2] = {across ? Box{line.x0, before, line.x1, line.y0} : Box{before, line.y0, line.x0, line.y1},
                            across ? Box{line.x0, line.y1, line.x1, after} : Box{line.x1, line.y0, after, line.y1}};
      for (int k = 0; k < 2; ++k) {
        const Box& r = sides[k];
        // Ground narrower than the line itself is no room for anything: the two lines read as one doubled.
        if ((across ? r.y1 - r.y0 : r.x1 - r.x0) < (across ? line.y1 - line.y0 : line.x1 - line.x0)) continue;
        bool something = false;
        for (const ScreenTour::Shown& c : s.shown)
          something = something || (c.dialog == s.dialogs[f.dialog] && !Ground(*c.control) && c.control->width &&
                                    c.control->height && Meet(RectOf(*c.control), r));
        if (!something)
          faults.add(stop, f.name + " " + SideName(side) + " side loose",
                     std::string("nothing stands ") +
                         (across ? (k ? "below" : "above") : (k ? "right of" : "left of")) + " its line at " +
                         Show(line) + ", in " + Show(r));
      }
    }
  }
}

// The area inside a frame's lines: its rectangle less the sides it draws.
Box Inner(const Frame& f) {
  Box in = f.rect;
  for (const FramePiece& p : f.pieces) {
    if (p.corner) continue;
    if (p.side == 1) in.y0 = std::max(in.y0, p.box.y1);
    if (p.side == 4) in.y1 = std::min(in.y1, p.box.y0);
    if (p.side == 2) in.x0 = std::max(in.x0, p.box.x1);
    if (p.side == 8) in.x1 = std::min(in.x1, p.box.x0);
  }
  return in;
}

// The ground a text's glyphs keep inside the lines of the frame that holds it: nearer, the line reads as cutting
// them.
constexpr i32 kGround = 2;

// The one text the screen's rows leave less: at 480x480 the doll's picture (250), the item grid (203) and the
// page's top line (8) fill the 480 rows, so the caption between them keeps a row of ground above the grid.
i32 GroundOf(const Os::Panel& panel, const std::string& text) {
  return panel.width == 480 && panel.height == 480 && text == "STitleTextCtrl 322" ? 1 : kGround;
}

// A text a frame holds shows whole inside it: nothing of it left out, and its glyphs inside the frame's lines with
// ground between.
// A description that scrolls by lines shows a window of its lines, its arrows reaching the rest.
void JudgeTexts(GameHarness& game, const std::string& stop, const std::string& showing, Faults& faults) {
  TextRecord texts(game);
  RepaintWhole(game);
  const Scene s(game);
  for (const TextRecord::Text& t : texts.texts()) {
    const auto* scrolled = dynamic_cast<const STitleTextCtrl*>(t.control);
    if (!t.control || t.lines == 0 || (scrolled && scrolled->lineScroll)) continue;
    const Box c{t.cx, t.cy, t.cx + t.cw, t.cy + t.ch};
    const Frame* holder = nullptr;
    auto area = [](const Box& b) { return (b.x1 - b.x0) * (b.y1 - b.y0); };
    for (const Frame& f : s.frames) {
      const Box& r = f.rect;
      if (s.dialogs[f.dialog] == t.dialog && c.x0 >= r.x0 && c.y0 >= r.y0 && c.x1 <= r.x1 && c.y1 <= r.y1 &&
          (!holder || area(r) < area(holder->rect)))
        holder = &f;
    }
    if (!holder) continue;
    const Box in = Inner(*holder);
    const bool ink = t.inkRight > t.inkLeft;
    const i32 ground = GroundOf(s.panel, Name(*t.control));
    if (t.cut || (ink && (t.inkLeft < in.x0 + ground || t.inkTop < in.y0 + ground || t.inkRight > in.x1 - ground ||
                          t.inkBottom > in.y1 - ground)))
      faults.add(stop, "text of " + Name(*t.control) + " cut by " + holder->name + showing,
                 t.describe() + "; inside its lines " + Show(in));
  }
}

// The card game's message shows each card's text in turn, as a player selecting it meets it.
void JudgeTextBoxes(GameHarness& game, const std::string& stop, Faults& faults) {
  JudgeTexts(game, stop, "", faults);
  auto* cards = dynamic_cast<SStateCard*>(game.core().currentState);
  if (!cards || !cards->cardSet) return;
  for (const SCardType& card : cards->cardSet->cards) {
    cards->ShowCardText(&card, ~0u);
    JudgeTexts(game, stop, std::string(" showing ") + card.name, faults);
  }
}

// How near a panel opened over a screen may stand to the screen's edge without reaching it: closer, a sliver
// of what lies beneath shows between them.
constexpr i32 kSliver = 3;

// A panel opened over a screen reaches each edge of the screen or keeps clear of it, as it does the opposite
// edge: a sliver of what lies beneath along one side only reads as the panel falling short of the edge.
void JudgePanels(GameHarness& game, const std::string& stop, Faults& faults) {
  RepaintWhole(game);
  const std::vector<SDialog*> dialogs = ScreenTour::dialogs(game);
  const Os::Panel& panel = game.panel();
  auto sliver = [](i32 gap) { return gap > 0 && gap <= kSliver; };
  for (size_t i = 1; i < dialogs.size(); ++i) {
    const SDialog& dialog = *dialogs[i];
    const Box r = RectOf(dialog);
    const struct {
      const char* side;
      i32 gap, opposite;
    } sides[] = {{"left", r.x0, panel.width - r.x1},
                 {"right", panel.width - r.x1, r.x0},
                 {"top", r.y0, panel.height - r.y1},
                 {"bottom", panel.height - r.y1, r.y0}};
    for (const auto& [side, gap, opposite] : sides)
      if (sliver(gap) && !sliver(opposite))
        faults.add(stop, GameHarness::className(typeid(dialog)) + " " + side + " edge short of the screen's",
                   "the panel at " + Show(r) + " stands " + std::to_string(gap) + " pixels from the screen's " + side +
                       " edge, " + std::to_string(opposite) + " from the other");
  }
}

// ---- background grids

// Rewrites a picture in place as marks of its tiling, and back when it ends: its first column one colour, its
// first row another, their corner a third and the rest a fourth, so that every copy of it on the screen shows
// where its tiles begin. A picture whose colour table is too short for four colours is left as it is.
class TileMarks {
 public:
  static constexpr u16 kRest = 0x0841, kColumn = 0xF81F, kRow = 0x07FF, kCorner = 0xFFE0;

  explicit TileMarks(const SImage* picture) : image_(const_cast<SImage*>(picture)) {
    const SImage& im = *image_;
    const bool blocks = im.format != kImagePalette8;
    if (im.MaxIndex() < 3 || (blocks && (im.width < 2 || im.height < 2))) return;
    u8* pixels = const_cast<u8*>(im.Pixels());
    u16* table = const_cast<u16*>(im.GetPalette());
    pixels_.assign(pixels, pixels + SImage::PixelBytes(im.format, im.width, im.height));
    table_.assign(table, table + (blocks ? 16 : 4));
    // Index 0 the rest, 1 the first column, 2 the first row, 3 their corner.
    const i32 stride = im.IndexStride();
    auto put = [&](i32 i, i32 j, u16 index) {
      if (im.format == kImageBlock16) {
        std::memcpy(pixels + 2 * (j * stride + i), &index, 2);
      } else {
        pixels[j * stride + i] = u8(index);
      }
    };
    const i32 columns = blocks ? im.width / 2 : im.width, rows = blocks ? im.height / 2 : im.height;
    for (i32 j = 0; j < rows; ++j)
      for (i32 i = 0; i < columns; ++i) put(i, j, u16((i == 0 ? 1 : 0) + (j == 0 ? 2 : 0)));
    if (blocks) {
      // A block's four pixels: (0, 0), (1, 0), (0, 1), (1, 1).
      const u16 marks[16] = {kRest, kRest, kRest, kRest, kColumn, kRest, kColumn, kRest,
                             kRow,  kRow,  kRest, kRest, kCorner, kRow,  kColumn, kRest};
      std::memcpy(table, marks, sizeof marks);
    } else {
      const u16 marks[4] = {kRest, kColumn, kRow, kCorner};
      std::memcpy(table, marks, sizeof marks);
    }
    marked_ = true;
  }
  ~TileMarks() {
    if (!marked_) return;
    std::memcpy(const_cast<u8*>(image_->Pixels()), pixels_.data(), pixels_.size());
    std::memcpy(const_cast<u16*>(image_->GetPalette()), table_.data(), 2 * table_.size());
  }
  TileMarks(const TileMarks&) = delete;
  TileMarks& operator=(const TileMarks&) = delete;
  bool marked() const { return marked_; }

 private:
  SImage* image_;
  std::vector<u8> pixels_;
  std::vector<u16> table_;
  bool marked_ = false;
};

// The pictures the stop tiles as backgrounds: the dialogs', and those of their text boxes, lists and fills.
std::set<const SImage*> Backgrounds(const GameHarness& game) {
  std::set<const SImage*> out;
  for (const SDialog* d : ScreenTour::dialogs(game))
    if (d->drawBackground && d->backgroundPicture) out.insert(d->backgroundPicture);
  for (const ScreenTour::Shown& s : ScreenTour::shownControls(game)) {
    if (const auto* t = dynamic_cast<const SDialogTextCtrl*>(s.control);
        t && t->drawBackground && t->background && t->background->image)
      out.insert(t->background->image);
    if (const auto* l = dynamic_cast<const SDialogListCtrl*>(s.control); l && l->drawBackground && l->backgroundPicture)
      out.insert(l->backgroundPicture);
    if (const auto* f = dynamic_cast<const SFillBmpCtrl*>(s.control); f && f->tileMode && f->picture)
      out.insert(f->picture);
  }
  return out;
}

// Each background marked in turn: within each dialog its copies begin their columns at one x and their rows
// at one y, modulo the picture's size.
void JudgeGrids(GameHarness& game, const std::string& stop, Faults& faults) {
  const std::vector<SDialog*> dialogs = ScreenTour::dialogs(game);
  for (const SImage* picture : Backgrounds(game)) {
    RepaintWhole(game);
    const std::vector<u16> before = game.panel().pixels;
    {
      TileMarks marks(picture);
      if (!marks.marked()) continue;
      RepaintWhole(game);
    }
    const Os::Panel& panel = game.panel();
    // Per dialog: how many pixels begin a column at each x, and a row at each y (modulo the picture's size).
    std::map<size_t, std::map<i32, i32>> columns, rows;
    std::map<size_t, std::map<i32, Box>> columnsAt;
    for (i32 y = 0; y < panel.height; ++y)
      for (i32 x = 0; x < panel.width; ++x) {
        const u16 c = panel.At(x, y);
        if (c == before[size_t(y) * size_t(panel.width) + size_t(x)]) continue;
        const size_t d = DialogAt(dialogs, x, y);
        if (c == TileMarks::kColumn || c == TileMarks::kCorner) {
          const i32 phase = x % picture->width;
          ++columns[d][phase];
          Box& b = columnsAt[d].try_emplace(phase, Box{x, y, x + 1, y + 1}).first->second;
          b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
        }
        if (c == TileMarks::kRow || c == TileMarks::kCorner) ++rows[d][y % picture->height];
      }
    RepaintWhole(game);
    for (size_t d = 0; d < dialogs.size(); ++d) {
      if (columns[d].size() < 2 && rows[d].size() < 2) continue;
      std::ostringstream detail;
      detail << "tiles begin their columns at x mod " << picture->width << " =";
      for (const auto& [phase, count] : columns[d]) detail << " " << phase << " (" << Show(columnsAt[d][phase]) << ")";
      detail << ", their rows at y mod " << picture->height << " =";
      for (const auto& [phase, count] : rows[d]) detail << " " << phase;
      const SDialog& owner = *dialogs[d];
      faults.add(stop,
                 GameHarness::className(typeid(owner)) + " background " + std::to_string(picture->width) + "x" +
                     std::to_string(picture->height) + " on several grids",
                 detail.str());
    }
  }
}

// ---- small controls beside their neighbours

// How far a list's page arrow may stand from the list's box (its rectangle and the frame it draws around it):
// clear of it, and no further than a few pixels.
constexpr i32 kArrowGapMin = 1, kArrowGapMax = 6;
// How far a value's arrow may stand above or below the middle of its row's text.
constexpr i32 kLevel = 2;

bool UsesSet(const SButtonCtrl& b, SGameCore& core, u32 slot) {
  return b.pictures && b.pictures == core.PictureSet(slot);
}

// The box a list shows as its own: its rectangle, with the frame it draws 3 pixels outside.
Box ListBox(const SDialogListCtrl& list) {
  const Box box = RectOf(list);
  return list.framed
             ? Box{box.x0 - SCtrl::kReach, box.y0 - SCtrl::kReach, box.x1 + SCtrl::kReach, box.y1 + SCtrl::kReach}
             : box;
}

// Whether the page arrow stands beside the list on its own: nothing else of the dialog on its row between
// them, and no frame of the dialog holding the two alone (a framed list box, whose arrows stand in its frame's
// margin).
bool StandsBeside(const SDialogListCtrl& list, const SButtonCtrl& arrow, const std::vector<ScreenTour::Shown>& shown) {
  const Box l = RectOf(list), a = RectOf(arrow);
  auto part = [&](const SCtrl* c) {  // the list's own box: the list, its arrows, fills and frames
    return c == &list || dynamic_cast<const SButtonCtrl*>(c) || dynamic_cast<const SBorderCtrl*>(c) ||
           dynamic_cast<const SFillBmpCtrl*>(c) || dynamic_cast<const SFillColorCtrl*>(c);
  };
  for (const ScreenTour::Shown& s : shown) {
    if (s.dialog != list.owner || part(s.control)) continue;
    const Box c = RectOf(*s.control);
    if (c.x0 >= l.x1 && c.x1 <= a.x0 && c.y0 < a.y1 && a.y0 < c.y1) return false;
  }
  for (const ScreenTour::Shown& f : shown) {
    const auto* frame = dynamic_cast<const SBorderCtrl*>(f.control);
    if (!frame || f.dialog != list.owner) continue;
    const Box inside = RectOf(*frame);
    auto within = [&](const Box& b) {
      return b.x0 >= inside.x0 && b.y0 >= inside.y0 && b.x1 <= inside.x1 && b.y1 <= inside.y1;
    };
    if (!within(l) || !within(a)) continue;
    bool alone = true;
    for (const ScreenTour::Shown& s : shown)
      alone = alone && (s.dialog != list.owner || part(s.control) || !within(RectOf(*s.control)));
    if (alone) return false;
  }
  return true;
}

void JudgePlaces(GameHarness& game, const std::string& stop, Faults& faults) {
  TextRecord texts(game);
  RepaintWhole(game);
  SGameCore& core = game.core();
  // The texts of the screen, then how far below a line's top each font's capitals lie (a capital drawn in it
  // off the screen's paint, which the next repaint covers).
  const std::vector<TextRecord::Text> rowTexts = texts.texts();
  std::map<i32, i32> capMiddles;
  auto capMiddle = [&](i32 font) {
    if (!capMiddles.count(font)) {
      texts.clear();
      game.core().font->Select(font, 0xFFFFFF, 0);
      game.core().font->DrawText(0, 0, 200, 100, "H", 1);
      const TextRecord::Text* h = texts.texts().empty() ? nullptr : &texts.texts().back();
      capMiddles[font] = h ? (h->inkTop + h->inkBottom) / 2 - h->top : 0;
    }
    return capMiddles[font];
  };
  const std::vector<ScreenTour::Shown> shown = ScreenTour::shownControls(game);
  for (const ScreenTour::Shown& s : shown) {
    const auto* arrow = dynamic_cast<const SButtonCtrl*>(s.control);
    if (!arrow) continue;
    const std::string dialogName = GameHarness::className(typeid(*s.dialog));
    const Box at = DrawnOf(*arrow);
    // A list's page arrow beside it: the nearest list on its left whose rows it stands beside.
    if (UsesSet(*arrow, core, 60) || UsesSet(*arrow, core, 62)) {
      const SDialogListCtrl* list = nullptr;
      for (const ScreenTour::Shown& t : shown) {
        const auto* l = dynamic_cast<const SDialogListCtrl*>(t.control);
        const i32 middle = (at.y0 + at.y1) / 2;
        if (!l || t.dialog != s.dialog || l->left + l->width > at.x0 || middle < l->top || middle >= l->top + l->height)
          continue;
        if (!list || l->left + l->width > list->left + list->width) list = l;
      }
      if (!list || !StandsBeside(*list, *arrow, shown)) continue;
      const Box box = ListBox(*list);
      const i32 gap = at.x0 - box.x1;
      if (gap < kArrowGapMin || gap > kArrowGapMax)
        faults.add(
            stop, dialogName + " list arrow " + Name(*arrow),
            "drawn at " + Show(at) + ", " + std::to_string(gap) + " pixels from " + Name(*list) + " at " + Show(box));
    }
    // A value's arrow, level with the value it changes: the text placed nearest it on its row, after a
    // decrease and before an increase.
    if (const bool decrease = UsesSet(*arrow, core, 449); decrease || UsesSet(*arrow, core, 451)) {
      const TextRecord::Text* nearest = nullptr;
      i32 distance = 0;
      for (const TextRecord::Text& t : rowTexts) {
        if (t.dialog != s.dialog || t.cy + t.ch <= at.y0 || t.cy >= at.y1) continue;
        const i32 d = decrease ? t.cx - at.x1 : at.x0 - (t.cx + t.cw);
        if (d >= -SCtrl::kReach && (!nearest || d < distance)) nearest = &t, distance = d;
      }
      if (!nearest) continue;
      const i32 textMiddle = nearest->top + capMiddle(nearest->font), arrowMiddle = (at.y0 + at.y1) / 2;
      if (std::abs(textMiddle - arrowMiddle) > kLevel)
        faults.add(stop, dialogName + " value arrow " + Name(*arrow),
                   "middle at y " + std::to_string(arrowMiddle) + ", the capitals of its row's text \"" +
                       nearest->text + "\" around y " + std::to_string(textMiddle));
    }
  }
  // The map's view button (the one shown) stands as high as its close button.
  const SButtonCtrl* close = nullptr;
  std::vector<const SButtonCtrl*> views;
  for (const ScreenTour::Shown& s : shown)
    if (const auto* b = dynamic_cast<const SButtonCtrl*>(s.control);
        b && GameHarness::className(typeid(*s.dialog)) == "SDialogGameMap") {
      if (b->id == 48) close = b;
      if (b->id == 49 || b->id == 50) views.push_back(b);
    }
  for (const SButtonCtrl* view : views)
    if (close && (DrawnOf(*view).y0 != DrawnOf(*close).y0 || DrawnOf(*view).y1 != DrawnOf(*close).y1))
      faults.add(stop, "SDialogGameMap " + Name(*view) + " beside " + Name(*close),
                 "drawn at " + Show(DrawnOf(*view)) + ", the close button at " + Show(DrawnOf(*close)));
}

// ---- titles

// The option screens' title (control 16) centred on the screen, a space clear of every button of the screen,
// those shown only with a page to turn too.
void JudgeTitle(GameHarness& game, const std::string& stop, Faults& faults) {
  TextRecord texts(game);
  RepaintWhole(game);
  SDialog& screen = *ScreenTour::dialogs(game).back();
  const i32 width = game.core().display->Width();
  SFont& font = *game.core().font;
  for (const TextRecord::Text& t : texts.texts()) {
    if (t.controlId != 16 || t.dialog != &screen || t.inkRight <= t.inkLeft) continue;
    if (std::abs(t.inkLeft + t.inkRight - width) > 2)
      faults.add(stop, "title",
                 "\"" + t.text + "\" drawn " + std::to_string(t.inkLeft) + "-" + std::to_string(t.inkRight) +
                     " on a screen " + std::to_string(width) + " wide");
    font.Select(t.font, 0, 0);
    i32 spaced = 0, close = 0, lines = 0;
    font.MeasureText("a a", 10000, &spaced, &lines);
    font.MeasureText("aa", 10000, &close, &lines);
    const i32 space = spaced - close;
    for (u32 i = 0; i < screen.controls.Count(); ++i) {
      const auto* b = dynamic_cast<const SButtonCtrl*>(screen.controls.At(i));
      if (!b || !b->width || !b->height) continue;
      const Box ink{t.inkLeft - space, t.inkTop, t.inkRight + space, t.inkBottom};
      if (Meet(ink, DrawnOf(*b)))
        faults.add(stop, "title beside " + Name(*b),
                   "\"" + t.text + "\" drawn " + std::to_string(t.inkLeft) + "-" + std::to_string(t.inkRight) +
                       ", the button at " + Show(DrawnOf(*b)));
    }
  }
}

// ---- the tables

using Judge = void (*)(GameHarness&, const std::string&, Faults&);

void Tour(i32 mode, const std::string& only, Judge judge) {
  ScreenTour tour(mode);
  tour.seasoned();
  tour.only(only);
  Faults faults(mode);
  const std::vector<std::string> missed =
      tour.run([&](const std::string& stop, GameHarness& game) { judge(game, stop, faults); });
  EXPECT_EQ(missed, std::vector<std::string>{}) << "mode " << mode;
}

class LayoutFrames : public testing::TestWithParam<i32> {};

TEST_P(LayoutFrames, FrameSidesShowWholeAndNeverOverAnotherFrame) { Tour(GetParam(), "", JudgeFrames); }

TEST_P(LayoutFrames, SidesAlikeAndNoneDoubled) { Tour(GetParam(), "", JudgeWalls); }

TEST_P(LayoutFrames, RulesStandBetweenThings) { Tour(GetParam(), "", JudgeRules); }

TEST_P(LayoutFrames, TextsShowWholeInTheirBoxes) { Tour(GetParam(), "", JudgeTextBoxes); }

TEST_P(LayoutFrames, PanelsReachTheScreensEdgeOrKeepClear) { Tour(GetParam(), "", JudgePanels); }

TEST_P(LayoutFrames, EachScreenTilesItsBackgroundOnOneGrid) { Tour(GetParam(), "", JudgeGrids); }

TEST_P(LayoutFrames, ArrowsAndButtonsStandWithTheirNeighbours) { Tour(GetParam(), "", JudgePlaces); }

TEST_P(LayoutFrames, OptionTitlesStandCentredOnTheScreen) {
  for (const char* stop : {"screen/settings", "screen/add-worlds"}) Tour(GetParam(), stop, JudgeTitle);
}

INSTANTIATE_TEST_SUITE_P(EveryDeviceMode, LayoutFrames, testing::ValuesIn(GameHarness::deviceModes()),
                         [](const testing::TestParamInfo<i32>& p) { return "mode" + std::to_string(p.param); });

}  // namespace

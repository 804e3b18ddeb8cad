#include "GlyphCells.h"

#include FT_BBOX_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace worldbuild {
namespace {

u8 ShadeOf(u8 coverage) {
  if (coverage >= 160) return 1;
  if (coverage >= 96) return 2;
  if (coverage >= 48) return 3;
  return 0;
}

// Loads and renders the character narrowed or widened by `scale` and moved right by `shift` (in 1/64 of a
// pixel); false when the face cannot.
bool LoadScaled(FT_Face face, u32 codePoint, double scale, int shift = 0) {
  FT_Matrix m = {static_cast<FT_Fixed>(scale * 65536), 0, 0, 0x10000};
  FT_Vector delta = {shift, 0};
  FT_Set_Transform(face, &m, &delta);
  return !FT_Load_Char(face, codePoint, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL);
}

// The first and one past the last column of the rendered glyph's ink as it will show (the faintest
// coverage is left out); first >= last when there is none.
std::pair<int, int> SlotInk(const FT_Bitmap& bm) {
  int first = static_cast<int>(bm.width), last = 0;
  for (int r = 0; r < static_cast<int>(bm.rows); ++r)
    for (int c = 0; c < static_cast<int>(bm.width); ++c)
      if (ShadeOf(bm.buffer[r * bm.pitch + c])) first = std::min(first, c), last = std::max(last, c + 1);
  return {first, last};
}

// Whether the rendered glyph's first column of ink is a stem smeared to the faintest shade: it reads as one
// more blank column before the glyph ("p m", "war m").
bool FaintFirstStem(const FT_Bitmap& bm) {
  const auto [first, last] = SlotInk(bm);
  if (first >= last) return false;
  int inkRows = 0, stemRows = 0;
  for (int r = 0; r < static_cast<int>(bm.rows); ++r) {
    bool ink = false;
    for (int c = first; c < last; ++c) ink = ink || ShadeOf(bm.buffer[r * bm.pitch + c]);
    inkRows += ink;
    const u8 v = ShadeOf(bm.buffer[r * bm.pitch + first]);
    if (v == 1 || v == 2) return false;
    stemRows += v != 0;
  }
  return 2 * stemRows >= inkRows;
}

// The pixels of a rendering in the two fainter shades: the fewer, the crisper its stems.
int Blurred(const FT_Bitmap& bm) {
  int n = 0;
  for (int r = 0; r < static_cast<int>(bm.rows); ++r)
    for (int c = 0; c < static_cast<int>(bm.width); ++c)
      if (const u8 v = ShadeOf(bm.buffer[r * bm.pitch + c]); v == 2 || v == 3) ++n;
  return n;
}

// How far a glyph may be widened to fill its cell (the capitals of the small sans face need twice their
// width), and how far narrowed when the face draws it wider than its cell.
constexpr double kMostWidened = 2.5, kMostNarrowed = 0.5;

// Capitals (and digits, drawn as tall as they) take the stem of the face's I, small letters that of its l.
bool IsCapitalHigh(u32 codePoint) {
  if ((codePoint >= 'A' && codePoint <= 'Z') || (codePoint >= '0' && codePoint <= '9')) return true;
  if (codePoint >= 0xC0 && codePoint <= 0xDE) return codePoint != 0xD7;
  return codePoint == 0x152 || codePoint == 0x160 || codePoint == 0x178 || codePoint == 0x17D;
}

// A glyph's outline widened by `scale` and drawn eight times finer across, the ink of each row then thinned
// (or thickened) by `embolden` pixels, half on each side: a stem `stem` wide becomes scale * stem + embolden
// wide, a capital widened into its cell no bolder than the small letters. Its horizontal strokes then grow by
// `rows` whole rows upwards: the face's hinting puts bars, arms and bowls on whole rows, and they stay on
// them at the stems' weight, the letter on its baseline beside the signs and numbers. Thinning the rows of
// the drawing, not the outline, keeps sharp corners and crossings (x, K) from folding over.
class FineGlyph {
 public:
  static constexpr int kFine = 8;

  FineGlyph(FT_Library library, const FT_Outline& source, double scale, double embolden, int rows, int height,
            int baseline)
      : height_(height) {
    FT_Outline outline;
    if (FT_Outline_New(library, static_cast<FT_UInt>(source.n_points), source.n_contours, &outline)) return;
    FT_Outline_Copy(&source, &outline);
    FT_Matrix m = {static_cast<FT_Fixed>(std::lround(scale * kFine * 65536)), 0, 0, 0x10000};
    FT_Outline_Transform(&outline, &m);
    FT_BBox box;
    FT_Outline_Get_BBox(&outline, &box);
    const int reach = static_cast<int>(std::lround(std::abs(embolden) * kFine / 2));
    const int margin = reach + 2;
    wide_ = static_cast<int>((box.xMax - box.xMin + 63) / 64) + 2 * margin;
    // Drawn `rows` rows higher, to grow back down onto the baseline (Deepen).
    FT_Outline_Translate(&outline, margin * 64 - box.xMin, static_cast<FT_Pos>(height - baseline + rows) * 64);
    std::vector<u8> drawn(static_cast<size_t>(wide_) * height, 0);
    FT_Bitmap bm{};
    bm.rows = static_cast<unsigned>(height);
    bm.width = static_cast<unsigned>(wide_);
    bm.pitch = wide_;
    bm.buffer = drawn.data();
    bm.pixel_mode = FT_PIXEL_MODE_GRAY;
    bm.num_grays = 256;
    FT_Outline_Get_Bitmap(library, &outline, &bm);
    FT_Outline_Done(library, &outline);
    // Each fine pixel takes the least (thinning) or the most (thickening) ink within `reach` of it.
    fine_.assign(drawn.size(), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < wide_; ++x) {
        u8 v = drawn[static_cast<size_t>(y) * wide_ + x];
        for (int d = -reach; d <= reach; ++d) {
          const int at = x + d;
          const u8 w = at < 0 || at >= wide_ ? 0 : drawn[static_cast<size_t>(y) * wide_ + at];
          v = embolden < 0 ? std::min(v, w) : std::max(v, w);
        }
        fine_[static_cast<size_t>(y) * wide_ + x] = v;
      }
    Deepen(rows);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < wide_; ++x)
        if (fine_[static_cast<size_t>(y) * wide_ + x]) first_ = std::min(first_, x), last_ = std::max(last_, x + 1);
  }

  // The ink's width in pixels.
  double Width() const { return first_ < last_ ? (last_ - first_) / static_cast<double>(kFine) : 0; }

  // The glyph in a cell with its ink's left edge `left` pixels in (to an eighth). Ink that would fall outside
  // the cell is left out and reported in `spills`.
  Cell InCell(double left, int width, bool& spills) const {
    Cell cell{width, height_, std::vector<u8>(static_cast<size_t>(width) * height_, 0)};
    spills = false;
    if (first_ >= last_) return cell;
    // Fine column f lands in the cell's column floor((f - shift) / kFine).
    const int shift = first_ - static_cast<int>(std::lround(left * kFine));
    const auto column = [shift](int f) { return static_cast<int>(std::floor((f - shift) / double(kFine))); };
    for (int y = 0; y < height_; ++y)
      for (int x = column(0); x <= column(wide_ - 1); ++x) {
        int sum = 0;
        for (int f = x * kFine + shift; f < (x + 1) * kFine + shift; ++f)
          if (f >= 0 && f < wide_) sum += fine_[static_cast<size_t>(y) * wide_ + f];
        const u8 v = ShadeOf(static_cast<u8>(sum / kFine));
        if (!v) continue;
        if (x < 0 || x >= width)
          spills = true;
        else
          cell.at(x, y) = v;
      }
    return cell;
  }

 private:
  // Grows every stroke of the letter, drawn `rows` rows high, that many rows down: its bottom edges are back
  // on their rows, its top edges stand higher. A mark standing clear above it (the dot of an i, an accent)
  // keeps its shape, raised as far, and so the blank rows under it. Marks and the letter are the parts of the
  // drawing that do not touch (a corner counts), the letter the one with the most ink.
  void Deepen(int rows) {
    if (rows <= 0) return;
    const auto index = [this](int x, int y) { return static_cast<size_t>(y) * wide_ + x; };
    std::vector<int> part(fine_.size(), -1);
    struct Extent {
      int ink = 0, top = 0, foot = 0;  // its fine pixels, its first and last row
    };
    std::vector<Extent> parts;
    std::vector<std::pair<int, int>> open;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < wide_; ++x) {
        if (part[index(x, y)] >= 0 || fine_[index(x, y)] < kShown) continue;
        const int id = static_cast<int>(parts.size());
        Extent extent{0, y, y};
        part[index(x, y)] = id;
        open.assign(1, {x, y});
        while (!open.empty()) {
          const auto [px, py] = open.back();
          open.pop_back();
          ++extent.ink;
          extent.top = std::min(extent.top, py);
          extent.foot = std::max(extent.foot, py);
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
              const int nx = px + dx, ny = py + dy;
              if (nx < 0 || nx >= wide_ || ny < 0 || ny >= height_ || part[index(nx, ny)] >= 0 ||
                  fine_[index(nx, ny)] < kShown)
                continue;
              part[index(nx, ny)] = id;
              open.emplace_back(nx, ny);
            }
        }
        parts.push_back(extent);
      }
    if (parts.empty()) return;
    const Extent letter = *std::max_element(parts.begin(), parts.end(), [](auto a, auto b) { return a.ink < b.ink; });
    const std::vector<u8> drawn = fine_;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < wide_; ++x) {
        const int id = part[index(x, y)];
        if (id < 0 || parts[static_cast<size_t>(id)].foot < letter.top) continue;
        for (int to = y + 1; to <= std::min(y + rows, height_ - 1); ++to)
          fine_[index(x, to)] = std::max(fine_[index(x, to)], drawn[index(x, y)]);
      }
  }

  // A fine pixel's ink that counts as part of a stroke: the faintest shade's coverage.
  static constexpr u8 kShown = 48;

  int wide_ = 0, height_ = 0;
  std::vector<u8> fine_;
  int first_ = 1 << 30, last_ = 0;  // the fine columns with ink
};

// The pixels of a cell in the two fainter shades: the fewer, the crisper its stems.
int Blurred(const Cell& cell) {
  return static_cast<int>(std::count_if(cell.shades.begin(), cell.shades.end(), [](u8 v) { return v == 2 || v == 3; }));
}

// How far a glyph drawn with even stems may be widened: the J, little more than a stem, has its hook
// widened five times to fill its cell.
constexpr double kMostStretched = 8;

// The parts of a cell's ink that do not touch (a corner counts): each pixel's part, -1 where blank.
std::vector<int> InkParts(const Cell& cell) {
  std::vector<int> part(cell.shades.size(), -1);
  int parts = 0;
  std::vector<std::pair<int, int>> open;
  for (size_t start = 0; start < part.size(); ++start) {
    if (part[start] >= 0 || !cell.shades[start]) continue;
    part[start] = parts;
    open.assign(1, {static_cast<int>(start) % cell.width, static_cast<int>(start) / cell.width});
    while (!open.empty()) {
      const auto [px, py] = open.back();
      open.pop_back();
      for (int y = std::max(0, py - 1); y <= std::min(cell.height - 1, py + 1); ++y)
        for (int x = std::max(0, px - 1); x <= std::min(cell.width - 1, px + 1); ++x) {
          const size_t i = static_cast<size_t>(y) * cell.width + x;
          if (part[i] >= 0 || !cell.shades[i]) continue;
          part[i] = parts;
          open.emplace_back(x, y);
        }
    }
    ++parts;
  }
  return part;
}

// The ink a shade stands for, in pixels: the middle of its coverage (ShadeOf).
double InkOf(u8 shade) { return shade == 1 ? 1.0 : shade == 2 ? 0.5 : shade == 3 ? 0.25 : 0.0; }

// Replaces each dot of a sign (a part whose solid ink above the baseline is at most a pixel more than
// `weight` each way) by a solid square `weight` on a side, on the dot's lowest row and centred across on
// its ink; a comma keeps its tail below the baseline under its new head. Returns the squares' top-left
// pixels.
std::vector<std::pair<int, int>> SquareDots(Cell& cell, int weight, int baseline) {
  const std::vector<int> part = InkParts(cell);
  const int parts = part.empty() ? 0 : *std::max_element(part.begin(), part.end()) + 1;
  const int above = std::min(baseline, cell.height);
  std::vector<std::pair<int, int>> squares;
  for (int id = 0; id < parts; ++id) {
    int first = cell.width, last = 0, top = cell.height, foot = 0;
    double mass = 0, moment = 0;
    for (int y = 0; y < above; ++y)
      for (int x = 0; x < cell.width; ++x) {
        const u8 v = cell.at(x, y);
        if (part[static_cast<size_t>(y) * cell.width + x] != id) continue;
        mass += InkOf(v), moment += InkOf(v) * (x + 0.5);
        if (v == 1 || v == 2)
          first = std::min(first, x), last = std::max(last, x + 1), top = std::min(top, y), foot = y + 1;
      }
    if (first >= last || last - first > weight + 1 || foot - top > weight + 1 || foot < weight) continue;
    // Halfway between two columns, the dot goes the way of the cell's middle.
    const double left = moment / mass - weight / 2.0;
    int at = static_cast<int>(std::lround(left));
    if (std::abs(left - std::floor(left) - 0.5) < 1e-6)
      at = static_cast<int>(left < (cell.width - weight) / 2.0 ? std::ceil(left) : std::floor(left));
    at = std::clamp(at, 0, std::max(0, cell.width - weight));
    for (int y = 0; y < above; ++y)
      for (int x = 0; x < cell.width; ++x)
        if (part[static_cast<size_t>(y) * cell.width + x] == id) cell.at(x, y) = 0;
    for (int y = foot - weight; y < foot; ++y)
      for (int x = at; x < std::min(cell.width, at + weight); ++x) cell.at(x, y) = 1;
    squares.emplace_back(at, foot - weight);
  }
  return squares;
}

// The nearest ink (or the cell's edge) before and after the pixels [start, end) of a line read by `at`,
// `length` long: the span they may grow into keeping a blank pixel to other ink, and whether each side is
// open to the edge.
struct Room {
  int lo, hi;
  bool openBefore, openAfter;
};
template <typename At>
Room RoomAround(const At& at, int length, int start, int end) {
  Room room{start, end, false, false};
  while (room.lo > 0 && !at(room.lo - 1)) --room.lo;
  while (room.hi < length && !at(room.hi)) ++room.hi;
  room.openBefore = room.lo == 0, room.openAfter = room.hi == length;
  if (!room.openBefore) ++room.lo;
  if (!room.openAfter) --room.hi;
  return room;
}

// Whether pixel (x, y) touches ink of a part other than `own`.
bool TouchesOther(const Cell& cell, const std::vector<int>& part, int x, int y, int own) {
  for (int ny = std::max(0, y - 1); ny <= std::min(cell.height - 1, y + 1); ++ny)
    for (int nx = std::max(0, x - 1); nx <= std::min(cell.width - 1, x + 1); ++nx) {
      const int p = part[static_cast<size_t>(ny) * cell.width + nx];
      if (p >= 0 && p != own) return true;
    }
  return false;
}

// Redraws each run of ink across a row that reads lighter than `weight` pixels (an upright stroke the face
// draws narrower, or astride two columns) as `weight` solid pixels centred on its ink; halfway, towards the
// side open to the cell's edge, else the one with more room, else left. The parts `fixed` stay as they are.
void WidenUprights(Cell& cell, int weight, const std::vector<int>& fixed) {
  std::vector<int> part = InkParts(cell);
  for (int y = 0; y < cell.height; ++y) {
    const auto at = [&cell, y](int x) { return cell.at(x, y); };
    for (int x = 0; x < cell.width;) {
      if (!at(x)) {
        ++x;
        continue;
      }
      const int start = x, own = part[static_cast<size_t>(y) * cell.width + x];
      double mass = 0, moment = 0;
      for (; x < cell.width && at(x); ++x) mass += InkOf(at(x)), moment += InkOf(at(x)) * (x + 0.5);
      const int end = x;
      if (mass >= weight - 0.25 || std::find(fixed.begin(), fixed.end(), own) != fixed.end()) continue;
      const Room room = RoomAround(at, cell.width, start, end);
      const double centre = moment / mass;
      // The placements keeping some of the run's ink (all of it when it is short enough), best first.
      std::vector<int> places;
      for (int p = std::max(room.lo, end - weight); p <= std::min(room.hi - weight, start + weight - 1); ++p)
        if (p < end && p + weight > start && (end - start > weight || (p <= start && p + weight >= end)))
          places.push_back(p);
      const auto rank = [&](int p) {
        const bool before = p + weight / 2.0 < centre;
        return std::make_tuple(std::lround(std::abs(p + weight / 2.0 - centre) * 64),
                               !(before ? room.openBefore : room.openAfter),
                               -(before ? start - room.lo : room.hi - end), p);
      };
      std::sort(places.begin(), places.end(), [&](int p, int q) { return rank(p) < rank(q); });
      for (const int p : places) {
        bool clear = true;
        for (int i = p; i < p + weight && clear; ++i)
          clear = (i >= start && i < end) || !TouchesOther(cell, part, i, y, own);
        if (!clear) continue;
        for (int i = start; i < end; ++i) cell.at(i, y) = 0, part[static_cast<size_t>(y) * cell.width + i] = -1;
        for (int i = p; i < p + weight; ++i) cell.at(i, y) = 1, part[static_cast<size_t>(y) * cell.width + i] = own;
        x = std::max(x, p + weight);
        break;
      }
    }
  }
}

// Deepens each stroke across (a bar, the top or foot of a curve) to `weight` rows, column by column: a run
// down a column whose solid ink spans fewer rows, beside another such in the next column (a lone one is the
// cut end of a slanted stroke), grows in its solid pixels' shade away from the middle of the sign (a bar of
// = outwards, a lone bar upwards, as the letters grow), or the other way where it has no room. It keeps a
// blank row to any other ink of its column and touches no other part; the parts `fixed` stay as they are.
void DeepenAcross(Cell& cell, int weight, const std::vector<int>& fixed) {
  std::vector<int> part = InkParts(cell);
  const auto [signTop, signFoot] = cell.InkRows();
  std::vector<int> tops, feet;  // each part's first row and one past its last
  for (int y = 0; y < cell.height; ++y)
    for (int x = 0; x < cell.width; ++x)
      if (const int p = part[static_cast<size_t>(y) * cell.width + x]; p >= 0) {
        if (p >= static_cast<int>(tops.size())) tops.resize(static_cast<size_t>(p) + 1, y), feet.resize(tops.size(), y);
        feet[static_cast<size_t>(p)] = y + 1;
      }
  struct Run {
    int x, start, end, first, last;  // its ink's rows, and those of its solid ink
    u8 strongest;
  };
  std::vector<Run> thin;
  for (int x = 0; x < cell.width; ++x)
    for (int y = 0; y < cell.height;) {
      if (!cell.at(x, y)) {
        ++y;
        continue;
      }
      Run run{x, y, y, -1, -1, 2};
      for (; y < cell.height && cell.at(x, y); ++y)
        if (const u8 v = cell.at(x, y); v != 3)
          run.first = run.first < 0 ? y : run.first, run.last = y + 1, run.strongest = std::min(run.strongest, v);
      run.end = y;
      const int own = part[static_cast<size_t>(run.start) * cell.width + x];
      if (run.first >= 0 && run.last - run.first < weight && std::find(fixed.begin(), fixed.end(), own) == fixed.end())
        thin.push_back(run);
    }
  for (const Run& run : thin) {
    const bool across = std::any_of(thin.begin(), thin.end(), [&run](const Run& o) {
      return std::abs(o.x - run.x) == 1 && o.first < run.last && run.first < o.last;
    });
    if (!across) continue;
    const int x = run.x, own = part[static_cast<size_t>(run.start) * cell.width + x];
    const auto at = [&cell, x](int y) { return cell.at(x, y); };
    const Room room = RoomAround(at, cell.height, run.start, run.end);
    const bool down = tops[static_cast<size_t>(own)] + feet[static_cast<size_t>(own)] - signTop - signFoot >= 1;
    for (const int p : down ? std::array{run.first, run.last - weight} : std::array{run.last - weight, run.first}) {
      if (p < room.lo || p + weight > room.hi) continue;
      bool clear = true;
      for (int i = p; i < p + weight && clear; ++i)
        clear = (i >= run.start && i < run.end) || !TouchesOther(cell, part, x, i, own);
      if (!clear) continue;
      for (int i = p; i < p + weight; ++i)
        if (at(i) == 0 || at(i) == 3)
          cell.at(x, i) = run.strongest, part[static_cast<size_t>(i) * cell.width + x] = own;
      break;
    }
  }
}

}  // namespace

bool IsCapitalI(u32 codePoint) { return codePoint == 'I' || (codePoint >= 0xCC && codePoint <= 0xCF); }

bool IsStroke(u32 codePoint) {
  return codePoint == 'i' || codePoint == 'l' || IsCapitalI(codePoint) || (codePoint >= 0xEC && codePoint <= 0xEF);
}

bool IsTextSign(u32 codePoint) {
  // % and @ keep the face's weight: their counters are too small to stay open under strokes as heavy.
  if (codePoint > ' ' && codePoint < 0x7F)
    return codePoint != '%' && codePoint != '@' &&
           !((codePoint >= '0' && codePoint <= '9') || (codePoint >= 'A' && codePoint <= 'Z') ||
             (codePoint >= 'a' && codePoint <= 'z'));
  for (u32 c : {0xA1u, 0xA6u, 0xABu, 0xACu, 0xAFu, 0xB1u, 0xB7u, 0xBBu, 0xBFu, 0xD7u, 0xF7u})
    if (codePoint == c) return true;
  return false;
}

void EvenSignStrokes(Cell& cell, int weight, int baseline) {
  const auto squares = SquareDots(cell, weight, baseline);
  // The parts holding the squares, as the cell's parts are numbered after each step.
  const auto squared = [&cell, &squares] {
    const std::vector<int> part = InkParts(cell);
    std::vector<int> ids;
    for (const auto& [x, y] : squares) ids.push_back(part[static_cast<size_t>(y) * cell.width + x]);
    return ids;
  };
  WidenUprights(cell, weight, squared());
  DeepenAcross(cell, weight, squared());
}

bool FillsItsCell(u32 codePoint) {
  if (IsStroke(codePoint)) return false;
  if ((codePoint >= '0' && codePoint <= '9') || (codePoint >= 'A' && codePoint <= 'Z') ||
      (codePoint >= 'a' && codePoint <= 'z'))
    return true;
  if (codePoint >= 0xC0 && codePoint <= 0xFF) return codePoint != 0xD7 && codePoint != 0xF7;
  for (u32 c : {0x152u, 0x153u, 0x160u, 0x161u, 0x178u, 0x17Du, 0x17Eu, 0x192u})
    if (codePoint == c) return true;
  return false;
}

Cell RenderGlyph(FT_Face face, u32 codePoint, int width, int height, int baseline) {
  Cell cell{width, height, std::vector<u8>(static_cast<size_t>(width) * height, 0)};
  if (!codePoint) return cell;
  FT_Set_Transform(face, nullptr, nullptr);
  if (FT_Load_Char(face, codePoint, FT_LOAD_DEFAULT)) return cell;
  const double advance = face->glyph->advance.x / 64.0;
  double scale = std::clamp(advance > 0 ? (width + 1) / advance : 1.0, 0.6, 1.6);
  // A glyph that fills its cell keeps one blank column in front when the face gives it a left bearing of a
  // pixel or more, so that a stem after a stem, and a word after a frame's line, keep the face's spacing.
  int lead = -1, shift = 0;
  bool squeezed = false;
  if (FillsItsCell(codePoint) && width > 0 && LoadScaled(face, codePoint, 1.0)) {
    const auto [first, last] = SlotInk(face->glyph->bitmap);
    lead = width >= 4 && first < last && face->glyph->bitmap_left + first >= 1 ? 1 : 0;
    const int target = width - lead;
    squeezed = lead == 1 && last - first > target;
    // The widest rendering whose ink still fits, by halving: the ink's width follows the scale only roughly
    // (rounding, the faint edge columns), but it does not shrink as the scale grows.
    double best = 0, lo = kMostNarrowed, hi = kMostWidened;
    for (int step = 0; step < 12 && first < last; ++step) {
      const double s = (lo + hi) / 2;
      if (!LoadScaled(face, codePoint, s)) break;
      const auto [f, l] = SlotInk(face->glyph->bitmap);
      if (l - f <= target) {
        best = s;
        lo = s;
      } else {
        hi = s;
      }
    }
    if (best > 0) scale = best;
  }
  // A glyph narrowed behind its lead column (the small m) may land its first stem between two columns, as
  // two faint ones: the narrowest step down in scale, and the fraction of a pixel moved right, that keep
  // its ink as wide and put that stem on one column, the crispest of them, space it as its neighbours.
  if (squeezed && LoadScaled(face, codePoint, scale) && FaintFirstStem(face->glyph->bitmap)) {
    const auto [first, last] = SlotInk(face->glyph->bitmap);
    int fewest = -1;
    for (double s = scale; s >= kMostNarrowed && fewest < 0; s -= 0.02) {
      for (int d = 4; d < 64; d += 4) {
        if (!LoadScaled(face, codePoint, s, d)) continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        const auto [f, l] = SlotInk(bm);
        if (l - f != last - first || FaintFirstStem(bm)) continue;
        if (const int blur = Blurred(bm); fewest < 0 || blur < fewest) fewest = blur, scale = s, shift = d;
      }
    }
  }
  if (!LoadScaled(face, codePoint, scale, shift)) return cell;
  const FT_GlyphSlot g = face->glyph;
  const FT_Bitmap& bm = g->bitmap;
  const int top = baseline - g->bitmap_top;
  const auto [inkFirst, inkLast] = SlotInk(bm);
  if (inkFirst >= inkLast) return cell;
  const int ink = inkLast - inkFirst;
  // Keep the glyph's own left bearing (or its one blank column) when the ink fits the cell with at most one
  // column to spare, else centre the ink (a glyph wider than the cell loses its right edge).
  int left = lead >= 0 ? std::min(lead, width - ink) : g->bitmap_left + inkFirst;
  if (ink > width || left < 0 || left + ink > width || width - ink >= 2) left = std::max(0, (width - ink) / 2);
  for (int r = 0; r < static_cast<int>(bm.rows); ++r) {
    const int y = top + r;
    if (y < 0 || y >= height) continue;
    for (int c = inkFirst; c < inkLast; ++c) {
      const int x = left + c - inkFirst;
      if (x >= width) break;
      if (const u8 v = ShadeOf(bm.buffer[r * bm.pitch + c])) cell.at(x, y) = v;
    }
  }
  return cell;
}

void AddSerifs(Cell& cell, const Cell& plainI) {
  const auto [first, last] = cell.InkColumns();
  const auto [top, foot] = plainI.InkRows();
  const auto [stemFirst, stemLast] = plainI.InkColumns();
  if (first >= last || top >= foot || cell.width - (last - first) < 2) return;
  const int thick = std::max(1, (stemLast - stemFirst) / 3);
  for (int t = 0; t < thick; ++t)
    for (int x = 0; x < cell.width; ++x) {
      cell.at(x, top + t) = 1;
      cell.at(x, foot - 1 - t) = 1;
    }
}

Cell CapsLockSign(const Cell& arrow) {
  const auto [top, foot] = arrow.InkRows();
  const int thick = std::max(1, (foot - top) / 7), cut = thick + 1;
  if (foot - top - cut < 5) return arrow;
  Cell sign{arrow.width, arrow.height, std::vector<u8>(arrow.shades.size(), 0)};
  const auto at = [&arrow](int x, int y) { return arrow.shades[static_cast<size_t>(y) * arrow.width + x]; };
  int first = arrow.width, last = 0;
  for (int x = 0; x < arrow.width; ++x) {
    // The head and the upper shaft stay; the foot moves up by the rows cut from the shaft's lower end.
    for (int y = top; y < foot - 1 - cut; ++y) sign.at(x, y) = at(x, y);
    sign.at(x, foot - 1 - cut) = at(x, foot - 1);
    if (at(x, foot - 1)) first = std::min(first, x), last = x + 1;
  }
  for (int y = foot - thick; y < foot; ++y)
    for (int x = first; x < last; ++x) sign.at(x, y) = at(x, foot - 1) ? at(x, foot - 1) : 1;
  return sign;
}

int HorizontalStroke(FT_Face face) {
  FT_Set_Transform(face, nullptr, nullptr);
  if (FT_Load_Char(face, 'H', FT_LOAD_RENDER)) return 0;
  const FT_Bitmap& bm = face->glyph->bitmap;
  int rows = 0;
  for (int r = 0; r < static_cast<int>(bm.rows); ++r) rows += bm.buffer[r * bm.pitch + bm.width / 2] >= 128;
  return rows;
}

double OutlineWidth(FT_Face face, u32 codePoint) {
  FT_Set_Transform(face, nullptr, nullptr);
  if (FT_Load_Char(face, codePoint, FT_LOAD_NO_BITMAP) || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return 0;
  FT_BBox box;
  FT_Outline_Get_BBox(&face->glyph->outline, &box);
  return (box.xMax - box.xMin) / 64.0;
}

Cell RenderEvenGlyph(FT_Face face, u32 codePoint, int width, int height, int baseline, const EvenStems& stems) {
  Cell blank{width, height, std::vector<u8>(static_cast<size_t>(width) * height, 0)};
  FT_Set_Transform(face, nullptr, nullptr);
  if (!codePoint || width <= 0 || FT_Load_Char(face, codePoint, FT_LOAD_NO_BITMAP) ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return blank;
  const FT_Outline& source = face->glyph->outline;
  FT_Library library = face->glyph->library;
  const bool fills = FillsItsCell(codePoint);
  const double stem = IsCapitalHigh(codePoint) ? stems.capital : stems.small;
  const double natural = FineGlyph(library, source, 1.0, 0.0, 0, height, baseline).Width();
  if (natural <= 0) return blank;
  const auto widened = [&](double target) {
    const double scale =
        fills ? std::clamp((target - stems.columns) / std::max(natural - stem, 0.5), kMostNarrowed, kMostStretched)
              : 1.0;
    return FineGlyph(library, source, scale, stems.columns - scale * stem, stems.columns - stems.bar, height, baseline);
  };
  Cell best = blank;
  int bestBlur = -1, bestOffset = 0;
  // A round side or a slanted end shows only once its faint edge is wide enough: the glyph is let grow by
  // eighths of a pixel past the cell until its ink reaches both edges.
  for (int grow = 0; grow <= (fills ? 16 : 0) && bestBlur < 0; ++grow) {
    const FineGlyph glyph = widened(width + grow / 8.0);
    const double centred = (width - glyph.Width()) / 2;
    for (int offset = -8; offset <= 8; ++offset) {
      bool spills = false;
      Cell cell = glyph.InCell(centred + offset / 8.0, width, spills);
      const auto [first, last] = cell.InkColumns();
      if (spills || first >= last || (fills && (first != 0 || last != width))) continue;
      const int blur = Blurred(cell);
      if (bestBlur < 0 || blur < bestBlur || (blur == bestBlur && std::abs(offset) < std::abs(bestOffset)))
        best = std::move(cell), bestBlur = blur, bestOffset = offset;
    }
  }
  if (bestBlur < 0) {  // nothing fits exactly: the glyph as wide as the cell, centred and cut at its edges
    const FineGlyph glyph = widened(width);
    bool spills = false;
    best = glyph.InCell((width - glyph.Width()) / 2, width, spills);
  }
  return best;
}

}  // namespace worldbuild

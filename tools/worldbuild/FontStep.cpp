// Renders the font strips of "DuskmireData" (records 3010 to 3014) with FreeType into the fixed glyph
// columns of the game's compiled-in glyph tables: format 0 images whose pixels are 0 (transparent), 1 to 3
// (the three shades of the selected text colour, from solid to faint) or an index into the strip's own
// palette for fixed colours (the coin).
#include "BuildStep.h"
#include "ImageEncode.h"

#include "foundation/SDatabase.h"
#include "graphics/SFont.h"
#include "graphics/SFontTables.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <utility>

namespace worldbuild {
namespace {

constexpr const char* kFontDir = DUSKMIRE_FONT_DIR;

// Palette entries of the fixed colours; 0 to 3 are never read (transparency and the shades).
constexpr u8 kGold = 4, kGoldDark = 5, kGoldLight = 6;

struct Face {
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

// Unicode of a character code of the game's 8-bit texts (Windows-1252 above 127), with the game's own
// special glyphs mapped to symbols.
u32 CodePoint(u32 code) {
  static const u16 k1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2190, 0x2192, 0x201C, 0x2022, 0x2013,
                                0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, 0};
  switch (code) {
    case 11: return 0;        // a narrow blank: it shares the blank's columns
    case 145: return 0x2190;  // backspace
    case 146: return 0x21E7;  // the capital sign of the keyboard
    case 147: return 0x21E7;  // caps lock: the capital sign, set on a bar (CapsLockSign)
    case 148: return 0x2022;  // bullet
    case 141: return 0x2191;
    case 143: return 0x2193;
    case 176: return 0x2665;
    case 177: return 0x2666;
    case 178: return 0x2663;
    case 179: return 0x2660;
    case 180: return 0x263C;
    case 181: return 0x2605;  // the magic-item marks
    case 182: return 0x25C6;
    default: break;
  }
  if (code >= 32 && code < 127) return code;
  if (code >= 128 && code < 160) return k1252[code - 128];
  if (code >= 160) return code;
  return 0;
}

// The character a small-number glyph stands for (codes 14 to 29, 130 to 135 and 160 to 169), or 0.
u32 NumberGlyph(u32 code) {
  static const char kSigns[] = "KMB%-+";
  if (code >= 14 && code <= 23) return '0' + (code - 14);
  if (code >= 24 && code <= 29) return static_cast<u8>(kSigns[code - 24]);
  if (code >= 160 && code <= 169) return '0' + (code - 160);
  if (code >= 130 && code <= 135) return static_cast<u8>(kSigns[code - 130]);
  return 0;
}

u8 ShadeOf(u8 coverage) {
  if (coverage >= 160) return 1;
  if (coverage >= 96) return 2;
  if (coverage >= 48) return 3;
  return 0;
}

// A glyph rendered into its own cell: shades row by row, `width` columns a row.
struct Cell {
  int width = 0, height = 0;
  std::vector<u8> shades;
  u8& at(int x, int y) { return shades[static_cast<size_t>(y) * width + x]; }
  // The first and one past the last column (or row) with ink; first == last when there is none.
  std::pair<int, int> InkColumns() const { return InkSpan(false); }
  std::pair<int, int> InkRows() const { return InkSpan(true); }
  std::pair<int, int> InkSpan(bool rows) const {
    int first = rows ? height : width, last = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (shades[static_cast<size_t>(y) * width + x]) {
          first = std::min(first, rows ? y : x);
          last = std::max(last, (rows ? y : x) + 1);
        }
    return first < last ? std::make_pair(first, last) : std::make_pair(0, 0);
  }
};

// The capital I and its accented forms.
bool IsCapitalI(u32 codePoint) { return codePoint == 'I' || (codePoint >= 0xCC && codePoint <= 0xCF); }

// The letters that are a bare stroke: i, l, the capital I and their accented forms.
bool IsStroke(u32 codePoint) {
  return codePoint == 'i' || codePoint == 'l' || IsCapitalI(codePoint) || (codePoint >= 0xEC && codePoint <= 0xEF);
}

// Whether a character is drawn across its whole cell: letters and digits. The game sets glyphs one column
// apart in cells of its own fixed widths, most capitals far wider than the face draws them: ink kept to its
// natural width leaves blank columns that read as a gap inside a word ("L oad", "E xit"). Strokes (i, l,
// the capital I, which gets serifs instead), signs and symbols keep their shape and are centred.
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

// Renders one character into a cell `width` wide with its baseline at row `baseline`. A glyph that fills
// its cell is widened or narrowed until its ink spans the cell; any other is stretched or narrowed so that
// its advance fits the cell. A glyph whose ink then leaves two or more columns of its cell blank is
// centred in it.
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

// The capital I and its accented forms are a bare stem in the sans faces, much narrower than the cells the
// game gives them: they get serifs across the cell at the top and the foot of the stem (the rows of the
// face's plain I), as thick as a third of the stem, so that the letter fills its cell. An I that fills its
// cell already is left as it is.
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

// The caps-lock sign made from the capital sign's arrow: its shaft shortened to make room for a bar beneath,
// one blank row apart, as wide as the shaft's foot and a seventh of the arrow's height thick; the fonts'
// own caps-lock arrows are a blur at these sizes. An arrow too short to shorten is left as it is.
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

// Capitals (and digits, drawn as tall as they) take the stem of the face's I, small letters that of its l.
bool IsCapitalHigh(u32 codePoint) {
  if ((codePoint >= 'A' && codePoint <= 'Z') || (codePoint >= '0' && codePoint <= '9')) return true;
  if (codePoint >= 0xC0 && codePoint <= 0xDE) return codePoint != 0xD7;
  return codePoint == 0x152 || codePoint == 0x160 || codePoint == 0x178 || codePoint == 0x17D;
}

// The stems of a font whose letters are all drawn with upright strokes of one whole number of columns:
// that number, and the face's own stems at the strip's size in pixels (its I and its l, bare stems both).
struct EvenStems {
  int columns = 0;
  double capital = 0, small = 0;
};

// The width in pixels of a character's outline; 0 when the face has none.
double OutlineWidth(FT_Face face, u32 codePoint) {
  FT_Set_Transform(face, nullptr, nullptr);
  if (FT_Load_Char(face, codePoint, FT_LOAD_NO_BITMAP) || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return 0;
  FT_BBox box;
  FT_Outline_Get_BBox(&face->glyph->outline, &box);
  return (box.xMax - box.xMin) / 64.0;
}

// A glyph's outline widened by `scale` and drawn eight times finer across, the ink of each row then thinned
// (or thickened) by `embolden` pixels, half on each side: a stem `stem` wide becomes scale * stem + embolden
// wide, a capital widened into its cell no bolder than the small letters. Thinning the rows of the drawing,
// not the outline, keeps sharp corners and crossings (x, K) from folding over.
class FineGlyph {
 public:
  static constexpr int kFine = 8;

  FineGlyph(FT_Library library, const FT_Outline& source, double scale, double embolden, int height, int baseline)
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
    FT_Outline_Translate(&outline, margin * 64 - box.xMin, static_cast<FT_Pos>(height - baseline) * 64);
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
        if (v) first_ = std::min(first_, x), last_ = std::max(last_, x + 1);
      }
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

// Renders one character into a cell with every upright stroke `stems.columns` wide: a letter or digit is
// widened (or narrowed) to span its whole cell, no blank column before or after it, its strokes then thinned
// (or thickened) back to the stem, so that a capital stretched into a wide cell is no bolder than the small
// letters beside it; i, l and I keep their width and are centred. Of the placements a fraction of a pixel
// apart, the crispest wins: a stem then lies on whole columns.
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
  const double natural = FineGlyph(library, source, 1.0, 0.0, height, baseline).Width();
  if (natural <= 0) return blank;
  const auto widened = [&](double target) {
    const double scale =
        fills ? std::clamp((target - stems.columns) / std::max(natural - stem, 0.5), kMostNarrowed, kMostStretched)
              : 1.0;
    return FineGlyph(library, source, scale, stems.columns - scale * stem, height, baseline);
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

void PutCell(const Cell& cell, std::vector<u8>& pixels, int stripWidth, int start) {
  for (int y = 0; y < cell.height; ++y)
    for (int x = 0; x < cell.width; ++x)
      if (const u8 v = cell.shades[static_cast<size_t>(y) * cell.width + x])
        pixels[static_cast<size_t>(y) * stripWidth + start + x] = v;
}

void DrawCoin(std::vector<u8>& pixels, int stripWidth, int stripHeight, int start, int width, int baseline) {
  const int d = std::min(width, std::max(4, baseline - 2));
  const double r = d / 2.0, cx = start + (width - d) / 2.0 + r, cy = baseline - r;
  for (int y = 0; y < stripHeight; ++y) {
    for (int x = start; x < start + width; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, q = std::sqrt(dx * dx + dy * dy);
      if (q > r) continue;
      u8 v = q > r - 1.2 ? kGoldDark : (dx + dy < -r / 2 ? kGoldLight : kGold);
      pixels[static_cast<size_t>(y) * stripWidth + x] = v;
    }
  }
}

std::vector<u16> StripPalette() {
  std::vector<u16> palette(256);
  palette[0] = 0;
  palette[1] = 0xFFFF;
  palette[2] = imageenc::Rgb565(170, 170, 170);
  palette[3] = imageenc::Rgb565(85, 85, 85);
  palette[kGold] = imageenc::Rgb565(232, 184, 48);
  palette[kGoldDark] = imageenc::Rgb565(140, 96, 16);
  palette[kGoldLight] = imageenc::Rgb565(255, 236, 140);
  for (int i = 7; i < 256; ++i) palette[i] = imageenc::Rgb565(i, i, i);
  return palette;
}

void BuildFonts(Context& context) {
  const auto source = context.source() / "fonts" / "fonts.json";
  const std::string where = source.string();
  std::ifstream in(source);
  if (!in) return context.fail(where, "cannot be read");
  nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.contains("strips") || !doc["strips"].is_array())
    return context.fail(where, "not JSON with a \"strips\" array");

  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library)) return context.fail(where, "FreeType cannot start");
  Archive& data = context.archive("DuskmireData");
  if (data.type.empty()) data.type = "Data";
  if (data.creator.empty()) data.creator = kDataCreator;

  bool seen[5] = {};
  for (const auto& strip : doc["strips"]) {
    const u32 record = strip.value("record", 0u);
    const SFontStripInfo* info = FontStripInfo(record);
    const std::string at = where + ": strip " + std::to_string(record);
    if (!info) {
      context.fail(at, "\"record\" must be one of 3010 to 3014");
      continue;
    }
    seen[record - 3010] = true;
    Face text, numbers;
    const std::string faceName = strip.value("face", ""), numberName = strip.value("numbers", faceName);
    const int size = strip.value("size", 0), numberSize = strip.value("numberSize", size);
    if (size <= 0 || size > info->lineHeight || numberSize <= 0 || numberSize > info->lineHeight) {
      context.fail(at, "\"size\" and \"numberSize\" must be 1 to the line height " + std::to_string(info->lineHeight));
      continue;
    }
    EvenStems even;
    even.columns = strip.value("stem", 0);
    if (even.columns < 0 || even.columns > 8) {
      context.fail(at, "\"stem\" must be 1 to 8 columns, or left out for the face's own stems");
      continue;
    }
    if (FT_New_Face(library, (std::string(kFontDir) + "/" + faceName).c_str(), 0, &text.face) ||
        FT_New_Face(library, (std::string(kFontDir) + "/" + numberName).c_str(), 0, &numbers.face)) {
      context.fail(at, "font face \"" + faceName + "\" or \"" + numberName + "\" not found in " + kFontDir);
      continue;
    }
    FT_Set_Pixel_Sizes(text.face, 0, static_cast<FT_UInt>(size));
    FT_Set_Pixel_Sizes(numbers.face, 0, static_cast<FT_UInt>(numberSize));
    if (even.columns) {
      even.capital = OutlineWidth(text.face, 'I');
      even.small = OutlineWidth(text.face, 'l');
      if (even.capital <= 0 || even.small <= 0) {
        context.fail(at, "font face \"" + faceName + "\" has no outline I and l to take its stems from");
        continue;
      }
    }

    // The strip is exactly as tall as a line (glyphs are drawn with all strip rows) and as wide as the
    // widest glyph end of the table, raised to even.
    const int height = info->lineHeight;
    int width = static_cast<int>(FontStripMinWidth(*info));
    width += width & 1;
    const int ascender = static_cast<int>(text.face->size->metrics.ascender >> 6);
    const int descender = static_cast<int>(-(text.face->size->metrics.descender >> 6));
    const int baseline = std::min(height - 1, std::max(1, (height - ascender - descender) / 2 + ascender));
    std::vector<u8> pixels(static_cast<size_t>(width) * height, 0);
    // Letters and digits take the even stems; signs, symbols and the small numbers keep the face's own.
    auto render = [&](u32 codePoint, int cellWidth) {
      return even.columns && (FillsItsCell(codePoint) || IsStroke(codePoint))
                 ? RenderEvenGlyph(text.face, codePoint, cellWidth, height, baseline, even)
                 : RenderGlyph(text.face, codePoint, cellWidth, height, baseline);
    };
    // The plain I in the cell the table gives it: its stem's rows and width place the serifs.
    const GlyphEntry* plain = nullptr;
    for (u32 i = 0; i < info->count; ++i)
      if (info->entries[i].code == 'I') plain = &info->entries[i];
    const Cell plainI = render('I', plain ? plain->width : 0);
    for (u32 i = 0; i < info->count; ++i) {
      const GlyphEntry& e = info->entries[i];
      if (!e.width) continue;
      if (e.code == 9) {
        DrawCoin(pixels, width, height, e.start, e.width, baseline);
      } else if (u32 n = NumberGlyph(e.code)) {
        PutCell(RenderGlyph(numbers.face, n, e.width, height, baseline), pixels, width, e.start);
      } else if (e.code != 12) {
        Cell cell = render(CodePoint(e.code), e.width);
        if (IsCapitalI(CodePoint(e.code))) AddSerifs(cell, plainI);
        if (e.code == 147) cell = CapsLockSign(cell);
        PutCell(cell, pixels, width, e.start);
      }
    }
    std::vector<u8> bytes = imageenc::EncodeIndexed(width, height, pixels, StripPalette());
    // The game's own check of a strip, on an aligned copy as the game reads it.
    std::vector<u16> aligned((bytes.size() + 1) / 2);
    std::memcpy(aligned.data(), bytes.data(), bytes.size());
    const SImage* image =
        SFont::CheckStrip(reinterpret_cast<const u8*>(aligned.data()), static_cast<u32>(bytes.size()));
    if (!image || static_cast<u32>(image->width) < FontStripMinWidth(*info) || image->height > info->lineHeight) {
      context.fail(at, "the rendered strip does not pass the game's strip check");
      continue;
    }
    context.put(data, static_cast<u16>(record), std::move(bytes), at);
  }
  FT_Done_FreeType(library);
  for (int i = 0; i < 5; ++i)
    if (!seen[i]) context.fail(where, "no strip for record " + std::to_string(3010 + i));
}

}  // namespace

WORLDBUILD_STEP(10, "font strips", BuildFonts);

}  // namespace worldbuild

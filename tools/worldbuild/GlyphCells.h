// Glyphs of the font strips rendered with FreeType into the fixed cells of the game's glyph tables: a cell
// holds 0 (clear) or 1 to 3 (the shades of the text colour, from solid to faint) a pixel.
#pragma once
#include "os/Types.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <utility>
#include <vector>

namespace worldbuild {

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

// The stems of a font whose letters are all drawn with strokes of one whole number of pixels, upright and
// across: that number, the face's own stems at the strip's size in pixels (its I and its l, bare stems
// both), and its horizontal strokes in the whole rows its hinting gives them.
struct EvenStems {
  int columns = 0;
  double capital = 0, small = 0;
  int bar = 0;
};

// The capital I and its accented forms.
bool IsCapitalI(u32 codePoint);

// The letters that are a bare stroke: i, l, the capital I and their accented forms.
bool IsStroke(u32 codePoint);

// The signs of running text (punctuation, brackets, the arithmetic signs): in a font with even strokes they
// take the letters' weight. The small figures (superscripts, fractions, ordinals), arrows and pictograms
// keep the face's own.
bool IsTextSign(u32 codePoint);

// Makes the strokes of a sign as the face draws it as heavy as the letters' stems, `weight` pixels both
// ways: each dot (and a comma's head) a solid square `weight` on a side where the face's dot stands (on
// its lowest row), each upright stroke `weight` solid columns, each stroke across `weight` rows. Nothing
// grows into a hole of the sign or against another of its parts. `baseline` is the row under the dots
// that stand on it.
void EvenSignStrokes(Cell& cell, int weight, int baseline);

// Whether a character is drawn across its whole cell: letters and digits. The game sets glyphs one column
// apart in cells of its own fixed widths, most capitals far wider than the face draws them: ink kept to its
// natural width leaves blank columns that read as a gap inside a word ("L oad", "E xit"). Strokes (i, l,
// the capital I, which gets serifs instead), signs and symbols keep their shape and are centred.
bool FillsItsCell(u32 codePoint);

// Renders one character into a cell `width` wide with its baseline at row `baseline`. A glyph that fills
// its cell is widened or narrowed until its ink spans the cell; any other is stretched or narrowed so that
// its advance fits the cell. A glyph whose ink then leaves two or more columns of its cell blank is
// centred in it.
Cell RenderGlyph(FT_Face face, u32 codePoint, int width, int height, int baseline);

// The capital I and its accented forms are a bare stem in the sans faces, much narrower than the cells the
// game gives them: they get serifs across the cell at the top and the foot of the stem (the rows of the
// face's plain I), as thick as a third of the stem, so that the letter fills its cell. An I that fills its
// cell already is left as it is.
void AddSerifs(Cell& cell, const Cell& plainI);

// The caps-lock sign made from the capital sign's arrow: its shaft shortened to make room for a bar beneath,
// one blank row apart, as wide as the shaft's foot and a seventh of the arrow's height thick; the fonts'
// own caps-lock arrows are a blur at these sizes. An arrow too short to shorten is left as it is.
Cell CapsLockSign(const Cell& arrow);

// The rows of a face's horizontal strokes as its hinting draws them at its size (the bar of its H); 0 when
// it has no H.
int HorizontalStroke(FT_Face face);

// The width in pixels of a character's outline; 0 when the face has none.
double OutlineWidth(FT_Face face, u32 codePoint);

// Renders one character into a cell with every upright stroke `stems.columns` wide: a letter or digit is
// widened (or narrowed) to span its whole cell, no blank column before or after it, its strokes then thinned
// (or thickened) back to the stem, so that a capital stretched into a wide cell is no bolder than the small
// letters beside it; i, l and I keep their width and are centred. Its horizontal strokes (bars, arms, the
// tops and bottoms of bowls) are made as many rows thick, the letter growing taller above its baseline, so
// that a word does not look pulled sideways. Of the placements a fraction of a pixel apart, the crispest
// wins: a stem then lies on whole columns.
Cell RenderEvenGlyph(FT_Face face, u32 codePoint, int width, int height, int baseline, const EvenStems& stems);

}  // namespace worldbuild

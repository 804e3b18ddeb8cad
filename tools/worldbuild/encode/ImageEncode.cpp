/*
 * Turns RGB565 pictures into the game's image records and back, and makes procedural test
 * pictures. Each record starts with the 8-byte header from PutHeader. Then comes one index per
 * texel (format 0) or per 2x2 block (one byte in format 1, two in format 2), zero padding up to
 * SImage::TableOffset, and a little-endian table of colours or of 4-colour blocks. Palettes are
 * picked by frequency with a nearest-colour fallback, and block codebooks are either exact or
 * built by Quantise. Decode reads any record back through SImage, PNG files go through libpng's
 * simplified API, and the generators share one seeded random step, so equal seeds give equal
 * pictures.
 */
#include "ImageEncode.h"

#include "graphics/SImage.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <unordered_map>

namespace imageenc {
namespace {

// Writes exactly 8 bytes, replacing anything already in `out`. The format goes in byte 0, width in
// bytes 2-3 and height in bytes 4-5, both low byte first; bytes 1, 6 and 7 stay zero.
void PutHeader(std::vector<u8>& out, int format, int width, int height) {
  out.assign(8, 0);
  out[0] = static_cast<u8>(format);
  out[2] = static_cast<u8>(width & 255);
  out[3] = static_cast<u8>((width >> 8) & 255);
  out[4] = static_cast<u8>(height & 255);
  out[5] = static_cast<u8>((height >> 8) & 255);
}

// Appends the value low byte first, the byte order every table entry and format 2 index uses.
void PutU16(std::vector<u8>& out, u16 v) {
  out.push_back(static_cast<u8>(v & 255));
  out.push_back(static_cast<u8>(v >> 8));
}

// Zero-fills from the end of the indices up to the offset SImage reports for the table, so the
// table lands where SImage's readers expect it.
void PadToTable(std::vector<u8>& out, int format, int width, int height) {
  out.resize(SImage::TableOffset(format, width, height), 0);
}

// Squared distance of two colours with the channels on a common 6-bit scale.
int Distance(u16 a, u16 b) {
  // Red and blue have 5 bits, so they are doubled to match green's 6. For example pure red 0xF800
  // against black gives dr = 62, so the distance is 3844.
  int dr = ((a >> 11) - (b >> 11)) * 2, dg = ((a >> 5) & 63) - ((b >> 5) & 63), db = ((a & 31) - (b & 31)) * 2;
  return dr * dr + dg * dg + db * db;
}

using Block = std::array<u16, 4>;

int BlockDistance(const Block& a, const Block& b) {
  int d = 0;
  for (int i = 0; i < 4; ++i) {
    // The worst colour mismatch for one texel is 62^2+63^2+62^2 = 11657, or 46628 over four
    // texels. A single transparency mismatch (1<<20 = 1048576) therefore outweighs any colour
    // difference.
    if ((a[i] == kColorKey565) != (b[i] == kColorKey565)) {
      d += 1 << 20;  // never trade a transparent texel for an opaque one if anything else fits
    } else {
      d += Distance(a[i], b[i]);
    }
  }
  return d;
}

// Reduces weighted blocks to at most k representatives (k-means from the most used blocks).
std::vector<Block> Quantise(const std::vector<std::pair<Block, u32>>& blocks, size_t k) {
  std::vector<size_t> order(blocks.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Heaviest blocks first. The stable sort keeps input order among equal weights, so the seeds are
  // deterministic for a given input order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return blocks[a].second > blocks[b].second; });
  std::vector<Block> centres;
  // The k most used blocks seed the centres. With fewer blocks than k there are only as many
  // centres as blocks.
  for (size_t i = 0; i < k && i < order.size(); ++i) centres.push_back(blocks[order[i]].first);
  std::vector<size_t> owner(blocks.size(), 0);
  // Four fixed rounds of assigning each block to its nearest centre and then moving each centre to
  // the weighted mean of its members.
  for (int pass = 0; pass < 4; ++pass) {
    for (size_t i = 0; i < blocks.size(); ++i) {
      int best = -1;
      for (size_t c = 0; c < centres.size(); ++c) {
        int d = BlockDistance(blocks[i].first, centres[c]);
        if (best < 0 || d < best) {
          best = d;
          owner[i] = c;
        }
      }
    }
    struct Sum {
      // Per texel position: weighted channel sums and opaque weight n, the weight of key texels,
      // and the total weight of the blocks assigned to this centre.
      u64 r[4] = {}, g[4] = {}, b[4] = {}, n[4] = {}, keys[4] = {}, total = 0;
    };
    std::vector<Sum> sums(centres.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
      Sum& s = sums[owner[i]];
      const u32 w = blocks[i].second;
      s.total += w;
      for (int t = 0; t < 4; ++t) {
        u16 c = blocks[i].first[t];
        if (c == kColorKey565) {
          s.keys[t] += w;
        } else {
          s.r[t] += static_cast<u64>(c >> 11) * w;
          s.g[t] += static_cast<u64>((c >> 5) & 63) * w;
          s.b[t] += static_cast<u64>(c & 31) * w;
          s.n[t] += w;
        }
      }
    }
    for (size_t c = 0; c < centres.size(); ++c) {
      const Sum& s = sums[c];
      // A centre that won no blocks keeps its previous value instead of dividing by zero.
      if (!s.total) continue;
      for (int t = 0; t < 4; ++t) {
        // A position becomes the key when key texels carry more than half the weight or no opaque
        // texel is there at all. Otherwise it is the rounded weighted mean, e.g. red 10 with
        // weight 3 and red 20 with weight 1 gives (50+2)/4 = 13.
        if (s.keys[t] * 2 > s.total || !s.n[t]) {
          centres[c][t] = kColorKey565;
        } else {
          u16 v = static_cast<u16>((s.r[t] + s.n[t] / 2) / s.n[t] << 11 | (s.g[t] + s.n[t] / 2) / s.n[t] << 5 |
                                   (s.b[t] + s.n[t] / 2) / s.n[t]);
          centres[c][t] = v == kColorKey565 ? 0xFFDF : v;  // an opaque average never becomes the key
        }
      }
    }
  }
  return centres;
}

}  // namespace

u16 Rgb565(int r, int g, int b) {
  // Each channel is clamped to 0..255 first, so callers may pass out-of-range sums such as base
  // plus noise.
  return MakeColor565(static_cast<u32>(std::clamp(r, 0, 255)), static_cast<u32>(std::clamp(g, 0, 255)),
                      static_cast<u32>(std::clamp(b, 0, 255)));
}

std::vector<u8> EncodeIndexed(int width, int height, const std::vector<u8>& indices, const std::vector<u16>& palette) {
  std::vector<u8> out;
  PutHeader(out, 0, width, height);
  // The caller must supply at least width*height indices; only that many are copied, in row order.
  out.insert(out.end(), indices.begin(), indices.begin() + static_cast<long>(width) * height);
  PadToTable(out, 0, width, height);
  // Every palette entry is written, so the table length follows the palette size and not the
  // indices used.
  for (u16 c : palette) PutU16(out, c);
  return out;
}

std::vector<u8> EncodePalette(const Picture& picture) {
  // Key pixels are not counted, so they cannot take one of the 255 colour slots.
  std::unordered_map<u16, u32> counts;
  for (u16 c : picture.pixels)
    if (c != kColorKey565) ++counts[c];
  std::vector<std::pair<u16, u32>> colours(counts.begin(), counts.end());
  // Ties in count are broken by colour value, because unordered_map iteration order would
  // otherwise make the palette vary between runs.
  std::sort(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  // Index 0 is the key whether or not the picture has a clear pixel: the column fillers of doors and of
  // things on walls leave index 0 out, so any colour stored there would vanish from them.
  std::vector<u16> palette{kColorKey565};
  // Index 0 holds the key, so at most 255 picture colours fit and the palette holds at most 256
  // entries.
  for (size_t i = 0; i < colours.size() && i < 255; ++i) palette.push_back(colours[i].first);
  std::unordered_map<u16, u8> index;
  for (size_t i = 0; i < palette.size(); ++i) index[palette[i]] = static_cast<u8>(i);
  std::vector<u8> indices(picture.pixels.size());
  for (size_t i = 0; i < indices.size(); ++i) {
    u16 c = picture.pixels[i];
    auto it = index.find(c);
    // Only colours that lost their slot reach this branch. The search starts at entry 1 so an
    // opaque colour is never mapped to the key. The result is cached in `index`, so each dropped
    // colour is searched once.
    if (it == index.end()) {
      int best = -1;
      u8 pick = 0;
      for (size_t p = 1; p < palette.size(); ++p) {
        int d = Distance(c, palette[p]);
        if (best < 0 || d < best) {
          best = d;
          pick = static_cast<u8>(p);
        }
      }
      it = index.emplace(c, pick).first;
    }
    indices[i] = it->second;
  }
  return EncodeIndexed(picture.width, picture.height, indices, palette);
}

std::vector<u8> EncodeBlocks(const Picture& picture, int format, bool keyed, int maxBlocks, u16 keyColour) {
  const int w = picture.width, h = picture.height;
  // Invalid formats and odd or non-positive sizes yield an empty record.
  if ((format != 1 && format != 2) || w <= 0 || h <= 0 || (w & 1) || (h & 1)) return {};
  // The index width bounds the codebook: 256 entries with 8-bit indices, 65536 with 16-bit ones. A
  // positive maxBlocks can only lower that.
  const size_t limit = format == 1 ? 256 : 65536;
  size_t capacity = maxBlocks > 0 ? std::min<size_t>(static_cast<size_t>(maxBlocks), limit) : limit;
  const Block transparent = {keyColour, keyColour, keyColour, keyColour};
  const int bw = w / 2, bh = h / 2;
  std::vector<Block> grid(static_cast<size_t>(bw) * bh);
  std::map<Block, u32> counts;
  for (int by = 0; by < bh; ++by) {
    for (int bx = 0; bx < bw; ++bx) {
      // Texels are stored top-left, top-right, bottom-left, bottom-right, the same order as the
      // block table entries.
      Block b = {picture.at(2 * bx, 2 * by), picture.at(2 * bx + 1, 2 * by), picture.at(2 * bx, 2 * by + 1),
                 picture.at(2 * bx + 1, 2 * by + 1)};
      grid[static_cast<size_t>(by) * bw + bx] = b;
      // std::map keeps the blocks ordered, so the exact codebook below comes out in a
      // deterministic order.
      if (!(keyed && b == transparent)) ++counts[b];
    }
  }
  if (keyed) --capacity;  // index 0 is the keyed block
  std::vector<Block> book;
  // If every distinct block fits, the codebook is exact. Otherwise Quantise reduces the blocks to
  // `capacity` weighted centres.
  if (counts.size() <= capacity) {
    for (const auto& [b, n] : counts) book.push_back(b);
  } else {
    book = Quantise(std::vector<std::pair<Block, u32>>(counts.begin(), counts.end()), capacity);
  }
  std::map<Block, u32> exact;
  // With keyed set, codebook entry i is written as index i+1 because slot 0 is the key block.
  for (size_t i = 0; i < book.size(); ++i) exact.emplace(book[i], static_cast<u32>(i + (keyed ? 1 : 0)));
  std::vector<u8> out;
  PutHeader(out, format, w, h);
  for (const Block& b : grid) {
    u32 idx = 0;
    // Blocks made wholly of the key colour keep idx 0 without a search.
    if (!(keyed && b == transparent)) {
      auto it = exact.find(b);
      if (it != exact.end()) {
        idx = it->second;
      } else {
        int best = -1;
        for (size_t i = 0; i < book.size(); ++i) {
          int d = BlockDistance(b, book[i]);
          if (best < 0 || d < best) {
            best = d;
            idx = static_cast<u32>(i + (keyed ? 1 : 0));
          }
        }
        exact.emplace(b, idx);
      }
    }
    if (format == 1) {
      out.push_back(static_cast<u8>(idx));
    } else {
      PutU16(out, static_cast<u16>(idx));
    }
  }
  // The table follows the indices: the key block first (when keyed), then each codebook block as
  // four little-endian colours. For a 4x2 picture that is two indices and then the table.
  PadToTable(out, format, w, h);
  if (keyed)
    for (u16 c : transparent) PutU16(out, c);
  for (const Block& b : book)
    for (u16 c : b) PutU16(out, c);
  return out;
}

std::vector<u8> Encode(const Picture& picture, int format) {
  // Every value other than 0 goes to EncodeBlocks, which returns an empty record for anything but
  // 1 or 2.
  if (format == 0) return EncodePalette(picture);
  // Block 0 stays the key block also in an opaque picture: keyed drawing leaves block 0 out, and the
  // writer does not know which routines will draw the picture.
  return EncodeBlocks(picture, format, true);
}

bool Decode(const std::vector<u8>& record, Picture& out) {
  // Copy into 2-byte aligned storage: the record is read in place.
  std::vector<u16> aligned((record.size() + 1) / 2);
  // Only record.size() bytes are copied, so for an odd size the last u16 keeps its zero high byte.
  // `aligned` must outlive `image`, which points into it.
  std::memcpy(aligned.data(), record.data(), record.size());
  const SImage* image = SImage::FromRecord(aligned.data(), static_cast<u32>(record.size()));
  // The record is rejected unless SImage parses it and TableCovers accepts the entry count
  // OwnTableEntries derives from the record's size.
  if (!image || !image->TableCovers(image->OwnTableEntries(static_cast<u32>(record.size())))) return false;
  out = Picture(image->width, image->height);
  const u16* table = image->GetPalette();
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x)
      out.at(x, y) = SImage::Texel(image->format, image->Pixels(), table, image->IndexStride(), x, y);
  return true;
}

bool ReadPng(const std::string& path, Picture& out, std::string& error) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  // The simplified API requires a zeroed struct with the version set before the first call.
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) {
    error = img.message;
    return false;
  }
  // Asking for RGBA makes libpng convert grey, palette and RGB files alike to 8-bit RGBA on the
  // finish read.
  img.format = PNG_FORMAT_RGBA;
  // A row stride of 0 in the finish call means tightly packed rows, which is the size
  // PNG_IMAGE_SIZE gives.
  std::vector<u8> rgba(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
    error = img.message;
    png_image_free(&img);
    return false;
  }
  out = Picture(static_cast<int>(img.width), static_cast<int>(img.height));
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    const u8* p = &rgba[i * 4];
    // Alpha below 128 becomes the key, and anything at or above it becomes fully opaque.
    if (p[3] < 128) {
      out.pixels[i] = kColorKey565;
    } else {
      u16 c = MakeColor565(p[0], p[1], p[2]);
      out.pixels[i] = c == kColorKey565 ? 0xFFDF : c;  // opaque white must not turn transparent
    }
  }
  return true;
}

bool WritePng(const std::string& path, const u16* pixels, int width, int height, int pitch, std::string& error) {
  std::vector<u8> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Source rows are `pitch` pixels apart, so a window of a wider buffer can be written. The
      // output is packed to `width`.
      u16 c = pixels[static_cast<size_t>(y) * pitch + x];
      u8* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      // Each channel is widened to 8 bits with rounding, e.g. red 31 gives (7905+15)/31 = 255 and
      // red 16 gives 4095/31 = 132.
      p[0] = static_cast<u8>(((c >> 11) * 255 + 15) / 31);
      p[1] = static_cast<u8>((((c >> 5) & 63) * 255 + 31) / 63);
      p[2] = static_cast<u8>(((c & 31) * 255 + 15) / 31);
    }
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(width);
  img.height = static_cast<png_uint_32>(height);
  // No alpha is written, so key pixels come out as the key's own colour.
  img.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&img, path.c_str(), 0, rgb.data(), 0, nullptr)) {
    error = img.message;
    return false;
  }
  return true;
}

namespace {
u32 NextRandom(u32& state) {
  // A 32-bit linear congruential step that wraps through unsigned overflow. The low 8 bits, whose
  // periods are short, are dropped.
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}
}  // namespace

Picture MakeChecker(int width, int height, int cell, u16 a, u16 b) {
  Picture p(width, height);
  // A cell of zero or below is treated as 1, which also avoids division by zero. With cell 4,
  // pixel (5,0) has parity 1 and gets colour b.
  cell = std::max(cell, 1);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.at(x, y) = ((x / cell + y / cell) & 1) ? b : a;
  return p;
}

Picture MakeBricks(int width, int height, u32 seed) {
  Picture p(width, height);
  u32 state = seed;
  // Bricks are at least 4 wide and 2 high, e.g. 64x64 gives 16x8 bricks, and odd rows are shifted
  // by half a brick.
  const int bh = std::max(height / 8, 2), bw = std::max(width / 4, 4);
  for (int y = 0; y < height; ++y) {
    const int row = y / bh;
    const int shift = (row & 1) ? bw / 2 : 0;
    for (int x = 0; x < width; ++x) {
      const bool mortar = (y % bh == 0) || ((x + shift) % bw == 0);
      // One random draw per pixel, mortar or not, so the sequence depends only on the size and the
      // seed.
      int v = static_cast<int>(NextRandom(state) % 24);
      p.at(x, y) = mortar ? Rgb565(150 + v, 145 + v, 135 + v) : Rgb565(140 + v, 60 + v / 2, 40 + v / 2);
    }
  }
  return p;
}

Picture MakeNoise(int width, int height, u16 base, int spread, u32 seed) {
  Picture p(width, height);
  u32 state = seed;
  // The base colour is widened to 8 bits by truncation before the noise is added.
  const int r = (base >> 11) * 255 / 31, g = ((base >> 5) & 63) * 255 / 63, b = (base & 31) * 255 / 31;
  for (auto& px : p.pixels) {
    // v is uniform in -spread..spread (spread 3 draws modulo 7), added equally to each channel and
    // clamped by Rgb565.
    int v = spread > 0 ? static_cast<int>(NextRandom(state) % static_cast<u32>(2 * spread + 1)) - spread : 0;
    px = Rgb565(r + v, g + v, b + v);
  }
  return p;
}

Picture MakeGradient(int width, int height, u16 top, u16 bottom) {
  Picture p(width, height);
  auto ch = [](u16 c, int shift, int bits) { return ((c >> shift) & ((1 << bits) - 1)) * 255 / ((1 << bits) - 1); };
  for (int y = 0; y < height; ++y) {
    // t runs from 0 on the top row to 256 on the bottom row, so the bottom row is exactly
    // `bottom`. With height 5, row 2 gets t = 128, the midpoint. A single row stays `top`.
    const int t = height > 1 ? y * 256 / (height - 1) : 0;
    auto mix = [&](int shift, int bits) {
      return ch(top, shift, bits) + (ch(bottom, shift, bits) - ch(top, shift, bits)) * t / 256;
    };
    const u16 c = Rgb565(mix(11, 5), mix(5, 6), mix(0, 5));
    for (int x = 0; x < width; ++x) p.at(x, y) = c;
  }
  return p;
}

void AddStars(Picture& picture, int count, u32 seed) {
  // Height of at least 4 makes height*3/4 at least 3, and width of at least 1 keeps both moduli
  // below non-zero.
  if (picture.width < 1 || picture.height < 4) return;
  u32 state = seed;
  const u16 shades[3] = {Rgb565(250, 250, 240), Rgb565(190, 200, 230), Rgb565(130, 140, 180)};
  for (int i = 0; i < count; ++i) {
    // Each star draws x, then y, then a shade, and that order fixes the result for a seed.
    const int x = static_cast<int>(NextRandom(state) % static_cast<u32>(picture.width));
    const int y = static_cast<int>(NextRandom(state) % static_cast<u32>(picture.height * 3 / 4));
    picture.at(x, y) = shades[NextRandom(state) % 3];
  }
}

Picture MakeFlagstones(int width, int height, u32 seed) {
  Picture p(width, height);
  u32 state = seed;
  // Courses are a quarter of the height but at least 4 rows. The last course is clipped where the
  // height does not divide evenly.
  const int course = std::max(height / 4, 4);
  for (int top = 0; top < height; top += course) {
    // Slab lengths of this course, between one and two courses, ending exactly at the width.
    std::vector<int> cuts{0};
    for (int x = 0; x < width;) {
      // Each slab is course to 2*course-1 long. When less than a course would remain after it, the
      // slab runs to the edge instead, so no sliver slab appears.
      int len = course + static_cast<int>(NextRandom(state) % static_cast<u32>(course));
      if (width - (x + len) < course) len = width - x;
      x += len;
      cuts.push_back(x);
    }
    // A random shift per course staggers the joints, and the modulo wraps slabs across the right
    // edge so the texture repeats horizontally.
    const int offset = static_cast<int>(NextRandom(state) % static_cast<u32>(width));
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
      const int tone = static_cast<int>(NextRandom(state) % 28), warm = static_cast<int>(NextRandom(state) % 10);
      const int len = cuts[k + 1] - cuts[k];
      for (int j = 0; j < course && top + j < height; ++j)
        for (int i = 0; i < len; ++i) {
          const int x = (cuts[k] + i + offset) % width, y = top + j;
          int v = 104 + tone + static_cast<int>(NextRandom(state) % 12);
          if (NextRandom(state) % 23 == 0) v -= 30;  // grit
          if (j == 1 || i == 1) v += 18;             // the worn upper-left edge catches the light
          // The outer ring of each slab is a dark joint and overrides the highlight and grit set
          // above.
          if (j == course - 1 || i == len - 1 || j == 0 || i == 0)
            v = 46 + static_cast<int>(NextRandom(state) % 10);
          else if (j == course - 2 || i == len - 2)
            v -= 20;  // and the lower-right falls into shade
          p.at(x, y) = Rgb565(v + warm, v + warm / 2, v - 4);
        }
    }
  }
  return p;
}

}  // namespace imageenc

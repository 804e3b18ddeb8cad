// The game core's panels on a small screen drawn as letters (each piece of a fixture set has a colour of
// its own), the compact amounts, the number glyphs, and a clipping check: panels and controls partly or
// wholly off every edge draw only inside the screen.
#include "ImageEncode.h"
#include "UiRig.h"
#include "core/ui/SAnimCtrl.h"
#include "core/ui/SButtonCtrl.h"
#include "core/ui/SDialogTextCtrl.h"
#include "core/ui/SFaceCtrl.h"
#include "core/ui/SPicCtrl.h"
#include "core/ui/SSceneTextCtrl.h"
#include "core/ui/STextCtrl.h"

#include <functional>
#include <map>

namespace {

// Piece letters: a nine-piece set in slots 0 to 8 (upper case corners, lower case edges and centre) and a
// three-piece bar in slots 10 to 12.
struct PieceSpec {
  u32 slot;
  char letter;
  // Size in pixels of the solid picture made for the piece. Rows can tell pieces apart only by
  // colour, so the size shows only in how far a letter spreads.
  int w, h;
};
// Slot 9 gets no piece. Nine reads the panel pieces from slot 0 on and Three reads the bar from
// slot 10 on.
constexpr PieceSpec kPieces[] = {
    {0, 'A', 2, 2}, {1, 'l', 2, 1}, {2, 'B', 2, 2}, {3, 't', 1, 2},  {4, 'c', 1, 1},  {5, 'b', 1, 2},
    {6, 'C', 3, 2}, {7, 'r', 3, 1}, {8, 'D', 3, 2}, {10, 'L', 2, 3}, {11, 'm', 1, 2}, {12, 'R', 2, 3},
};
// Letter Rows prints for pixels painted with the fill colour that the cases pass to DrawPanel9.
constexpr char kFillLetter = 'x';
// Fill colour as a 24-bit word. Rows converts it with MakeColor565 so that it matches the 16-bit
// pixels it becomes on screen.
constexpr u32 kFillWord = 0x102030;

// Gives each letter its own 16-bit colour as a multiple of 0x0821, with the offset of 2 keeping
// every letter off 0, which Rows reads as background. For example, 'A' gives 2 × 0x0821 = 0x1042.
// Because 0x0821 is odd, no two letters get the same colour, even where lower-case letters wrap
// past 16 bits.
u16 ColourOf(char letter) { return u16(0x0821 * u32(letter - 'A' + 2)); }

// Rig screen read back 12 pixels across and 8 down, whose picture slots hold one solid-coloured
// picture per piece.
struct LetterScreen {
  LetterScreen() : rig(7, 12, 8) {
    // Each piece is encoded as a solid picture of its own size and colour and placed in its slot,
    // replacing that slot's pointer.
    for (const PieceSpec& p : kPieces)
      rig.core.pictures[p.slot] =
          MakePictureEntry(imageenc::Encode(imageenc::Picture(p.w, p.h, ColourOf(p.letter)), 0));
  }
  // Turns the screen into one string per row. Background 0 gives '.', the fill colour gives 'x',
  // each piece colour gives its letter, and any other colour gives '?', so a stray or blended
  // pixel breaks the comparison.
  std::vector<std::string> Rows() const {
    std::map<u16, char> letters{{0, '.'}, {MakeColor565(kFillWord), kFillLetter}};
    for (const PieceSpec& p : kPieces) letters[ColourOf(p.letter)] = p.letter;
    std::vector<std::string> rows;
    for (int y = 0; y < 8; ++y) {
      std::string row;
      for (int x = 0; x < 12; ++x) {
        auto it = letters.find(rig.Pixel(x, y));
        row += it == letters.end() ? '?' : it->second;
      }
      rows.push_back(row);
    }
    return rows;
  }
  // Address of slot 0, where the nine pieces start, passed as the piece array to the panel
  // drawers.
  SImageEntry* const* Nine() const { return &rig.core.pictures[0]; }
  SImageEntry* const* Three() const { return &rig.core.pictures[10]; }
  CoreRig rig;
};

// Side bits as the cases use them are 1 top, 2 left, 4 bottom, 8 right, 64 open fill and 128 fill.
// For the 9 by 6 panel at (1, 1), the left corners are 2 wide and the right ones 3, leaving an
// inner width of 4 in columns 3 to 6. The 2-high corners above and below leave rows 3 and 4, which
// is where fill only lands.
TEST(Panels, PiecesAndSidesAsDrawn) {
  const struct Case {
    const char* name;
    std::function<void(LetterScreen&)> draw;
    std::vector<std::string> rows;
  } cases[] = {
      {"full nine-piece panel",
       [](LetterScreen& s) { s.rig.core.DrawPanel3H(s.Nine(), 0, 1, 1, 9, 6); },
       {"............", ".AAttttCCC..", ".AAttttCCC..", ".llccccrrr..", ".llccccrrr..", ".BBbbbbDDD..", ".BBbbbbDDD..",
        "............"}},
      {"frame of all four sides: no centre",
       [](LetterScreen& s) { s.rig.core.DrawPanel9(s.Nine(), 0, 1, 1, 9, 6, 15, 0); },
       {"............", ".AAttttCCC..", ".AAttttCCC..", ".ll....rrr..", ".ll....rrr..", ".BBbbbbDDD..", ".BBbbbbDDD..",
        "............"}},
      {"sides 0 without fill draw nothing",
       [](LetterScreen& s) { s.rig.core.DrawPanel9(s.Nine(), 0, 1, 1, 9, 6, 0, kFillWord); },
       {"............", "............", "............", "............", "............", "............", "............",
        "............"}},
      {"the left side alone: its corners and edge",
       [](LetterScreen& s) { s.rig.core.DrawPanel9(s.Nine(), 0, 1, 1, 9, 6, 2, 0); },
       {"............", ".AA.........", ".AA.........", ".ll.........", ".ll.........", ".BB.........", ".BB.........",
        "............"}},
      {"top and right: the right side draws the bottom-right corner",
       [](LetterScreen& s) { s.rig.core.DrawPanel9(s.Nine(), 0, 1, 1, 9, 6, 1 | 8, 0); },
       {"............", ".AAttttCCC..", ".AAttttCCC..", ".......rrr..", ".......rrr..", ".......DDD..", ".......DDD..",
        "............"}},
      {"fill only",
       [](LetterScreen& s) { s.rig.core.DrawPanel9(s.Nine(), 0, 1, 1, 9, 6, 128, kFillWord); },
       {"............", "............", "............", "...xxxx.....", "...xxxx.....", "............", "............",
        "............"}},
      {"an open fill under top and bottom runs out to the left and right edges",
       [](LetterScreen& s) { s.rig.core.DrawPanel9(s.Nine(), 0, 1, 1, 9, 6, 1 | 4 | 64 | 128, kFillWord); },
       {"............", ".AAttttCCC..", ".AAttttCCC..", ".xxxxxxxxx..", ".xxxxxxxxx..", ".BBbbbbDDD..", ".BBbbbbDDD..",
        "............"}},
      {"an open fill beside a left side runs out to the top, right and bottom edges",
       [](LetterScreen& s) { s.rig.core.DrawPanel9(s.Nine(), 0, 1, 1, 9, 6, 2 | 64 | 128, kFillWord); },
       {"............", ".AAxxxxxxx..", ".AAxxxxxxx..", ".llxxxxxxx..", ".llxxxxxxx..", ".BBxxxxxxx..", ".BBxxxxxxx..",
        "............"}},
      {"exactly as wide as the corners: no inner width",
       [](LetterScreen& s) { s.rig.core.DrawPanel3H(s.Nine(), 0, 1, 1, 5, 6); },
       {"............", ".AACCC......", ".AACCC......", ".llrrr......", ".llrrr......", ".BBDDD......", ".BBDDD......",
        "............"}},
      {"narrower and lower than the corners: only corners, drawn where the rules put them",
       [](LetterScreen& s) {
         // A 4 by 3 panel is smaller than its 5 by 4 corners. The expected rows keep the right and
         // bottom corners at full size and give the top-left corner the leftover 1 column and 1
         // row.
         s.rig.core.DrawPanel3H(s.Nine(), 0, 1, 1, 4, 3);
         // The same shape through DrawPanel9 with all sides and fill, one panel lower right. No
         // 'x' is expected because the inner size is not positive.
         s.rig.core.DrawPanel9(s.Nine(), 0, 6, 4, 4, 3, 15 | 128, kFillWord);
       },
       {"............", ".ACCC.......", ".BDDD.......", ".BDDD.......", "......ACCC..", "......BDDD..", "......BDDD..",
        "............"}},
      {"three-piece bar: caps keep their height, the middle tiles",
       [](LetterScreen& s) { s.rig.core.DrawPanel3V(s.Three(), 0, 1, 1, 7, 2); },
       {"............", ".LLmmmRR....", ".LLmmmRR....", ".LL...RR....", "............", "............", "............",
        "............"}},
      {"a bar higher than its middle piece: the middle tiles the whole height",
       [](LetterScreen& s) { s.rig.core.DrawPanel3V(s.Three(), 0, 1, 1, 7, 3); },
       {"............", ".LLmmmRR....", ".LLmmmRR....", ".LLmmmRR....", "............", "............", "............",
        "............"}},
      {"a right cap wider than the left: it ends at the bar's right edge, the middle is narrower",
       [](LetterScreen& s) {
         // The old entry is deleted before its slot is overwritten, since the slot holds the only
         // pointer to it.
         delete s.rig.core.pictures[12];
         s.rig.core.pictures[12] = MakePictureEntry(imageenc::Encode(imageenc::Picture(3, 3, ColourOf('R')), 0));
         // Width 8 is 2 for the left cap, 3 for the middle and 3 for the new right cap, as the
         // expected row shows.
         s.rig.core.DrawPanel3V(s.Three(), 0, 1, 1, 8, 2);
       },
       {"............", ".LLmmmRRR...", ".LLmmmRRR...", ".LL...RRR...", "............", "............", "............",
        "............"}},
      {"a taller top-right corner: the inner height still comes from the left corners",
       [](LetterScreen& s) {
         // The new corner is 3 high instead of 2, yet the expected rows are those of the plain
         // nine-piece panel.
         delete s.rig.core.pictures[6];
         s.rig.core.pictures[6] = MakePictureEntry(imageenc::Encode(imageenc::Picture(3, 3, ColourOf('C')), 0));
         s.rig.core.DrawPanel3H(s.Nine(), 0, 1, 1, 9, 6);
       },
       {"............", ".AAttttCCC..", ".AAttttCCC..", ".llccccrrr..", ".llccccrrr..", ".BBbbbbDDD..", ".BBbbbbDDD..",
        "............"}},
      {"a bar narrower than its caps tiles nothing",
       [](LetterScreen& s) { s.rig.core.DrawPanel3V(s.Three(), 0, 1, 1, 3, 2); },
       {"............", ".LRR........", ".LRR........", ".LRR........", "............", "............", "............",
        "............"}},
      {"empty slots draw nothing and count as 0 x 0",
       [](LetterScreen& s) {
         // The slot is set to null after the delete so the draw sees an empty slot rather than a
         // freed entry.
         delete s.rig.core.pictures[0];
         s.rig.core.pictures[0] = nullptr;
         s.rig.core.DrawPanel9(s.Nine(), 0, 1, 1, 9, 6, 1 | 2, 0);
       },
       {"............", ".......CCC..", ".......CCC..", "............", "............", ".BB.........", ".BB.........",
        "............"}},  // without a top-left corner the top and left borders are 0 wide
  };
  // Each case gets a new screen, so slots replaced or emptied by one case do not reach the next.
  for (const Case& c : cases) {
    LetterScreen s;
    c.draw(s);
    // Every row is compared at once, and the case name tells which case failed.
    EXPECT_EQ(s.Rows(), c.rows) << c.name;
  }
}

// The expected texts show that amounts up to 9999 print in full and larger ones are cut down, not
// rounded, to thousands or millions. So 999999 gives 999K, and the u32 maximum gives 4294M with no
// billions.
TEST(Panels, CompactAmounts) {
  const struct {
    u32 amount;
    const char* text;
  } cases[] = {{0, "0"},         {1500, "1500"},  {9999, "9999"},        {10000, "10K"},
               {999999, "999K"}, {1000000, "1M"}, {4294967295u, "4294M"}};
  for (const auto& c : cases) {
    SString out;
    FormatCompactNumber(c.amount, out);
    EXPECT_STREQ(out.CStr(), c.text) << c.amount;
  }
  // A price shows the billions from a thousand million on.
  const struct {
    u32 amount;
    const char* text;
  } prices[] = {{999999999, "999M"}, {1000000000, "1B"}, {2500000000u, "2B"}};
  for (const auto& p : prices) {
    SString out;
    FormatMoneyText(p.amount, out);
    EXPECT_STREQ(out.CStr(), p.text) << p.amount;
  }
}

// Both glyph sets rewrite the text in place. The expected codes show digits, signs, '%' and K, M
// or B converted only next to a number: a leading 'K', a '-' between letters or after a digit, an
// 'M' after a space and a second '%' stay as they are.
TEST(Panels, NumberGlyphs) {
  const struct {
    const char* text;
    std::vector<int> small, second;
  } cases[] = {
      {"+12K", {29, 15, 16, 24}, {135, 161, 162, 130}},
      {"K12", {'K', 15, 16}, {'K', 161, 162}},
      {"5)%", {19, ')', 27}, {165, ')', 133}},
      {"a-b", {'a', '-', 'b'}, {'a', '-', 'b'}},
      {"7-", {21, '-'}, {167, '-'}},
      {"-3%", {28, 17, 27}, {134, 163, 133}},
      {"2 M", {16, ' ', 'M'}, {162, ' ', 'M'}},
      {"9B0M", {23, 26, 14, 25}, {169, 132, 160, 131}},
      {"+0 -05", {29, 14, ' ', 28, 14, 19}, {135, 160, ' ', 134, 160, 165}},
      {"5%%", {19, 27, '%'}, {165, 133, '%'}},
      {"", {}, {}},
  };
  for (const auto& c : cases) {
    for (int set = 0; set < 2; ++set) {
      SString text(c.text);
      // Each conversion returns the converted length, which must equal the number of expected
      // codes.
      const u32 length = set ? SGameCore::ConvertNumberGlyphsAlt(text) : SGameCore::ConvertNumberGlyphs(text);
      const std::vector<int>& want = set ? c.second : c.small;
      EXPECT_EQ(length, want.size()) << c.text;
      std::vector<int> got;
      // The cast through u8 keeps codes above 127 positive when char is signed, so they compare
      // with the table's ints.
      for (u32 i = 0; i < text.Length(); ++i) got.push_back(u8(text.CharAt(i)));
      EXPECT_EQ(got, want) << c.text << " set " << set;
    }
  }
}

// The screen lies inside a larger block whose margins must stay untouched.
struct GuardedScreen {
  // Pattern written over both margins. Any change to it marks a write outside the screen.
  static constexpr u16 kGuard = 0xA5A5;
  // Margin in pixels on each side, so a stray write up to 4096 pixels before or after the screen
  // is caught.
  static constexpr size_t kMargin = 4096;
  GuardedScreen(i32 mode, u16 w, u16 h) : rig(mode, w, h), block(size_t(w) * h + 2 * kMargin, kGuard) {
    // Points the display at the middle of the block. It runs only if the rig is ready, and it
    // clears ready if it fails.
    rig.ready = rig.ready && rig.core.display->UseMemory(block.data() + kMargin, w, h);
    // Clears the screen area alone, leaving the guard pattern in both margins.
    std::fill(block.begin() + kMargin, block.end() - kMargin, 0);
  }
  // Checks the first and last kMargin pixels of the block against the guard value.
  bool GuardsIntact() const {
    for (size_t i = 0; i < kMargin; ++i)
      if (block[i] != kGuard || block[block.size() - 1 - i] != kGuard) return false;
    return true;
  }
  UiRig rig;
  std::vector<u16> block;
};

// Every panel drawer and control is drawn at each position of a grid that runs from far off the
// top-left to far off the bottom-right.
TEST(Panels, ControlsAndPanelsOffEveryEdgeDrawOnlyOnTheScreen) {
  for (i32 mode : {7, 10}) {
    // Mode 7 uses a 240 by 320 screen and mode 10 a 480 by 640 screen.
    const u16 w = mode == 7 ? 240 : 480, h = mode == 7 ? 320 : 640;
    GuardedScreen g(mode, w, h);
    ASSERT_TRUE(g.rig.ready);
    SGameCore& core = g.rig.core;
    SDialog owner;
    owner.Attach(&core);
    // Controls take u16 positions, so -500 and -20 arrive as 65036 and 65516. 65530 sits just
    // under the u16 limit, so adding a width to it passes 65535.
    const i32 xs[] = {-500, -20, 0, w - 10, w, w + 300, 65530};
    const i32 ys[] = {-500, -15, 0, h - 8, h, h + 200, 65530};
    for (i32 x : xs)
      for (i32 y : ys) {
        core.DrawPanel9(&core.pictures[16], 1, x, y, 60, 40, 15 | 128, 0x4080C0);
        core.DrawPanel9(&core.pictures[77], 0, x, y, 3, 2, 15 | 128, 0x4080C0);  // negative inner size
        core.DrawPanel3H(&core.pictures[1], 1, x, y, 90, 70);
        core.DrawPanel3H(&core.pictures[1], 1, x, y, 5, 5);
        core.DrawPanel3V(&core.pictures[10], 1, x, y, 70, 20);
        core.DrawPanel3V(&core.pictures[10], 1, x, y, 4, 20);

        // Each control is attached to the dialog, which is attached to the core, before it is
        // placed and painted.
        SButtonCtrl button;
        button.Attach(&owner);
        button.CreatePanel(&core.pictures[13], &core.pictures[10], "Label", 5, 1, 0xFFFFFF, 0, 0xFFFFFF, 0, 0);
        // Only 2 pixels wide and drawn pressed.
        button.SetRect(u16(x), u16(y), 2, 30);
        button.SetPressed(true);
        button.Paint();
        SPicCtrl picture;
        picture.Attach(&owner);
        picture.SetRect(u16(x), u16(y), 100, 60);
        picture.SetFrame(&core.pictures[77]);
        // First picture drawn inside the slot-77 frame.
        picture.SetPicture(core.Picture(277), 0, 1);
        picture.Paint();
        picture.SetPicture(core.Picture(0), 1, 0);  // keyed and of another size: not drawn
        picture.Paint();
        picture.picture = nullptr;
        picture.Paint();  // the placeholder, centred
        // Six pixels make the 3 by 2 raw picture passed below.
        const u16 raw[6] = {1, 2, 3, 4, 5, 6};
        picture.SetRawPixels(raw, 3, 2);
        picture.Paint();
        SGradientCtrl gradient;
        gradient.Attach(&owner);
        gradient.SetDefaults();
        gradient.SetRect(u16(x), u16(y), 3, 2);  // negative inner sizes
        gradient.SetValue(50);
        gradient.Paint();
        gradient.SetRect(u16(x), u16(y), 120, 14);
        gradient.Paint();
        SProgressCtrl progress;
        progress.Attach(&owner);
        progress.SetRect(u16(x), u16(y), 80, 6);
        // A total of 3 with one step gives a bar one third full.
        progress.SetTotal(3);
        progress.Step();
        progress.Paint();
        SFaceCtrl face;
        face.Attach(&owner);
        face.SetRect(u16(x), u16(y), 30, 30);
        face.SetPicture(core.Picture(277));
        face.SetBadge(1, 0);
        face.Paint();
        STextCtrl text;
        text.Attach(&owner);
        text.SetRect(u16(x), u16(y), 70, 30);
        text.outline = 1;
        // An outlined, centred, middle-aligned text longer than its 70-pixel width.
        text.SetTextStyled("Off the edge of the screen", STextCtrl::kCentred | STextCtrl::kMiddle, 1, 0xFFFFFF, 0);
        text.Paint();
        STextCursorCtrl cursor;
        cursor.Attach(&owner);
        cursor.SetDefaults();
        cursor.SetRect(u16(x), u16(y), 90, 16);
        cursor.SetText("Name");
        cursor.Paint();
        SFillBmpCtrl tiles;
        tiles.Attach(&owner);
        tiles.SetRect(u16(x), u16(y), 50, 50);
        // Tiles a picture first, then a panel from slot 1 with tile mode 0.
        tiles.tileMode = 1;
        tiles.SetPicture(core.Picture(262));
        tiles.Paint();
        tiles.SetPanel(&core.pictures[1]);
        tiles.tileMode = 0;
        tiles.Paint();
      }
    // The margins are checked once per mode, after every position has drawn.
    EXPECT_TRUE(g.GuardsIntact()) << "mode " << mode;
  }
}

}  // namespace

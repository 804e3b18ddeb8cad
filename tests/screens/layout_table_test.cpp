// The sample world's screen layouts: every screen of the game has a variant for every display mode a
// device runs, holding every control its screen or dialog places, inside the screen (a panel open at its edge
// included: its fill runs out to the edge, its frame stays inside); the skills page groups its skills under their
// own headings.
#include "core/SLayoutTable.h"
#include "foundation/SDatabase.h"
#include "platform/hal/DisplayModes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// ids a..b
std::vector<u16> Span(u16 first, u16 last) {
  // Counts in u32 so a last of 65535 still ends the loop, where a u16 counter would wrap to 0.
  // Both ends are included: Span(325, 328) gives 325, 326, 327 and 328. A first greater than last
  // gives an empty list.
  std::vector<u16> out;
  for (u32 id = first; id <= last; ++id) out.push_back(u16(id));
  return out;
}

// Concatenates the lists in the order given and keeps duplicates, so an id that appears in two
// parts is checked twice for its screen.
std::vector<u16> Join(std::initializer_list<std::vector<u16>> parts) {
  std::vector<u16> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A screen's controls; a layout may leave out a frame where the screen has no room for its line.
struct Screen {
  u16 id;
  std::vector<u16> controls;
  // Each pair names a control that the layout for that mode must lack. With the default empty
  // list, every listed control must be present in every mode.
  std::vector<std::pair<i32, u16>> absent = {};  // (mode, control)
};

std::vector<Screen> Screens() {
  // inventory is the base control set of screens 33, 34 and 35, and also of sheet. Screens 36, 37,
  // 39, 40 and 41 extend sheet.
  const std::vector<u16> inventory = Join({{19, 293, 294, 22, 324, 329, 330}, Span(325, 328)});
  const std::vector<u16> sheet = Join({inventory, {357, 36, 358, 355, 356, 360, 361, 363, 364, 362, 359}});
  std::vector<u16> skillRows, mainRows;
  // Each skill row is two consecutive ids plus one from a second run. The first six rows start at
  // 412 (k=0 gives 412, 413, 454; k=5 gives 422, 423, 459). The next fourteen start at 424 and end
  // with 450, 451, 473. The skills-page test rebuilds the same rows and files the first six under
  // the primary heading.
  for (u16 k = 0; k < 6; ++k) skillRows.insert(skillRows.end(), {u16(412 + 2 * k), u16(413 + 2 * k), u16(454 + k)});
  for (u16 k = 0; k < 14; ++k) skillRows.insert(skillRows.end(), {u16(424 + 2 * k), u16(425 + 2 * k), u16(460 + k)});
  std::vector<u16> keyRows = Join({Span(623, 654), {152, 655, 656, 657, 658}});
  std::vector<u16> worldRows =
      Join({Span(666, 672), Span(674, 680), Span(682, 688), Span(690, 696), Span(699, 705), Span(706, 720)});
  // Ids 44 and 45 are not listed, so nothing is checked for them. The absent lists let screens 36,
  // 37 and 39 to 41 lack control 557 in mode 10, and let screen 36 lack 400 in mode 8.
  return {
      {1, {19, 6, 2, 3, 4, 7, 5, 1}},
      {2, {8, 9}},
      {3, {10, 11, 12, 13, 14, 15}},
      {4, {19, 16, 20, 21, 22, 17, 18}},
      {5, {19, 23, 31, 27, 28, 29, 30, 32, 24, 33, 34, 25, 26}},
      {6, {19, 35, 36, 37, 38, 25, 26}},
      {7, {19, 39, 40, 41, 42, 43}},
      {8, {44, 45, 52, 46, 47, 51, 49, 50, 48}},
      {9, Join({{19, 16, 55, 54, 53, 56, 25, 26}, Span(57, 62)})},
      {10, Join({{19, 16, 83, 85, 84, 25, 26}, Span(63, 82)})},
      {11, Join({{19, 16, 94, 95, 26}, Span(86, 93), Span(96, 99)})},
      {12, {19, 16, 100, 105, 101, 102, 106, 103, 104}},
      {13, {560, 107, 561, 40, 25}},
      {14, Join({{19, 108, 109, 110, 120, 128, 129, 130, 131, 132, 133}, Span(111, 119), Span(121, 127)})},
      {15, {19, 16, 134, 135, 136, 137, 138, 25, 26}},
      {16, Join({{19,  551, 552, 553, 558, 559, 16,  139, 155, 140, 141, 145, 146, 147,
                  142, 143, 144, 148, 149, 153, 154, 150, 152, 151, 156, 25,  26},
                 Span(57, 62)})},
      {17, Join({{19, 196, 199, 40, 25, 26, 197, 198}, Span(157, 192)})},
      {18, {19, 16, 205, 201, 200, 202, 203, 204, 206, 25, 26}},
      {19, Join({{207, 220, 215, 216, 217, 218, 219}, Span(208, 214)})},
      {20, {221, 16, 226, 222, 223, 224, 225}},
      {21, {19, 229, 228, 227, 230}},
      {22, {19, 16, 233, 234, 235, 231, 232}},
      {23, Join({{19, 16, 236, 215, 241, 242, 237, 251, 239, 238, 252, 240, 253, 254, 25, 26}, Span(243, 250)})},
      {24, Join({{19, 16, 25, 26}, Span(247, 250), Span(255, 272)})},
      {25, {19, 568, 16, 273, 274, 275, 276, 277, 278, 25, 279}},
      {26, {19, 567, 568, 16, 280, 277, 249, 250, 284, 285, 286, 22, 255, 257, 281, 282, 283, 25, 26}},
      {27, {19, 16, 277, 287, 25, 26}},
      {28, {19, 293, 554, 292, 288, 289, 290, 291}},
      {29, {19, 23, 32, 24, 33, 34, 25, 26, 22, 294}},
      {30, Join({{19, 293, 555, 295, 292, 288, 289, 132, 110}, Span(296, 301)})},
      {31, {19, 302, 40, 303, 304, 25}},
      {32, {19, 302, 40, 303, 304, 25}},
      {33,
       Join({inventory, {557, 305, 562, 274, 308, 322, 323, 321, 331, 332, 320, 319, 306, 307, 309}, Span(310, 318)})},
      {34, Join({inventory, Span(333, 348)})},
      {35, Join({inventory, {349, 566, 350, 215, 216, 217, 351, 352, 241, 242, 207, 353}, Span(208, 214)})},
      {36,
       Join({sheet, {142, 143, 400, 563, 401, 410, 411, 557}, Span(365, 399), Span(402, 409)}),
       {{10, 557}, {8, 400}}},
      {37, Join({sheet, {564, 565, 452, 453, 474, 557}, skillRows}), {{10, 557}}},
      {38, Join({{19, 476, 497, 493, 494, 226, 25, 26}, Span(477, 492)})},
      {39, Join({sheet, Span(498, 510), {557}}), {{10, 557}}},
      {40, Join({sheet, Span(511, 519), {557}}), {{10, 557}}},
      {41, Join({sheet, Span(520, 528), {557}}), {{10, 557}}},
      {42, {19, 293, 305, 562, 292, 288, 289, 274, 322, 320, 319, 531, 529, 530, 532, 533, 294, 22}},
      {43, Join({{550, 534, 721, 535, 36, 544, 545, 549, 548}, Span(536, 543), Span(546, 547)})},
      {46,
       Join(
           {{16, 595, 606, 619, 620, 621, 659, 660, 661, 662, 663, 622, 25}, Span(596, 605), Span(607, 618), keyRows})},
      {47, Join({{16, 664, 139, 673, 681, 689, 697, 698, 665, 25}, worldRows})},
  };
}

// The world's two layout tables, the tall screens' and the square and wide ones'.
struct Tables {
  // tables[0] holds the kRecordSmall record and tables[1] the kRecordWide one, which is the
  // indexing For relies on.
  SLayoutTable tables[2];
  bool loaded = false;
  Tables() {
    SFileStore files(DUSKMIRE_DATA_DIR);
    SDatabase data(&files);
    // Any failure returns early and leaves loaded false: the database not opening, a record
    // missing, or Load rejecting its bytes. Both tests assert loaded before touching the tables.
    if (!data.Open("DuskmireData")) return;
    for (u32 i = 0; i < 2; ++i) {
      std::unique_ptr<SRecordData> record =
          data.ReadRecord(u16(i ? SLayoutTable::kRecordWide : SLayoutTable::kRecordSmall));
      if (!record || !tables[i].Load(record->data, record->size)) return;
    }
    loaded = true;
  }
  // Only modes whose record is kRecordWide read tables[1]; every other mode falls to tables[0].
  const SLayoutTable& For(i32 mode) const {
    return tables[SLayoutTable::RecordForMode(mode) == SLayoutTable::kRecordWide ? 1 : 0];
  }
};

// The display modes a device runs.
std::set<i32> DeviceModes() {
  std::set<i32> modes;
  // Rows with a zero screenWidth are skipped, so only rows that have a screen width count as
  // device modes.
  for (const Hal::DisplayModeRow& row : Hal::DisplayModeRows())
    if (row.screenWidth) modes.insert(row.mode);
  return modes;
}

}  // namespace

TEST(Layouts, EveryScreenHasEveryControlOnEveryDeviceMode) {
  const Tables tables;
  ASSERT_TRUE(tables.loaded);
  const std::set<i32> modes = DeviceModes();
  // Pins the exact mode set, so a display mode added or dropped fails here instead of silently
  // widening or narrowing the checks below.
  ASSERT_EQ(modes, (std::set<i32>{6, 7, 8, 9, 10, 11, 14, 15, 16}));
  for (const Screen& screen : Screens()) {
    for (i32 mode : modes) {
      const SLayoutTable& table = tables.For(mode);
      u32 w = 0, h = 0;
      ASSERT_TRUE(table.GetSize(screen.id, mode, w, h)) << "screen " << screen.id << " mode " << mode;
      const Hal::DisplayModeRow* row = Hal::FindDisplayMode(mode);
      // A row's nonzero width or height takes precedence over screenWidth or usedHeight, and the
      // layout's size must fit within the area that results.
      const u32 screenW = row->width ? row->width : row->screenWidth,
                screenH = row->height ? row->height : row->usedHeight;
      EXPECT_LE(w, screenW) << "screen " << screen.id << " mode " << mode;
      EXPECT_LE(h, screenH) << "screen " << screen.id << " mode " << mode;
      for (u16 id : screen.controls) {
        // The pair must match both mode and control; the count converts to true for any match.
        const bool absent = std::count(screen.absent.begin(), screen.absent.end(), std::pair<i32, u16>(mode, id));
        const SLayoutItem* item = table.GetItem(screen.id, mode, id);
        // The check fails both ways: a listed control must be found, and one marked absent must
        // not be.
        EXPECT_EQ(item == nullptr, absent) << "screen " << screen.id << " mode " << mode << " control " << id;
        if (!item) continue;
        // The origin must lie strictly inside the layout size, while the far edges may reach it
        // exactly. For example, a control at x = w fails even with zero width.
        EXPECT_LT(item->x, w) << "screen " << screen.id << " mode " << mode << " control " << id;
        EXPECT_LT(item->y, h) << "screen " << screen.id << " mode " << mode << " control " << id;
        EXPECT_LE(item->x + item->w, w) << "screen " << screen.id << " mode " << mode << " control " << id;
        EXPECT_LE(item->y + item->h, h) << "screen " << screen.id << " mode " << mode << " control " << id;
      }
    }
  }
}

// A reader takes a skill for one of the group whose heading stands nearest above it (of two on one line, the
// one over its column): on every device mode each primary and each other skill sits under its own heading,
// inside the page's frame, and no two of the page's texts and buttons cover each other.
TEST(Layouts, TheSkillsPageKeepsEachSkillUnderItsOwnHeading) {
  // Screen 37 is the skills page in Screens(). Controls 564 and 565 are its two headings and 557
  // its frame.
  constexpr u16 kSkills = 37, kPrimary = 564, kOther = 565, kFrame = 557;
  const Tables tables;
  ASSERT_TRUE(tables.loaded);
  for (i32 mode : DeviceModes()) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    const SLayoutTable& table = tables.For(mode);
    std::vector<std::pair<u16, u16>> rows;  // (control, its heading)
    for (u16 k = 0; k < 6; ++k)
      for (u16 id : {u16(412 + 2 * k), u16(413 + 2 * k), u16(454 + k)}) rows.emplace_back(id, kPrimary);
    for (u16 k = 0; k < 14; ++k)
      for (u16 id : {u16(424 + 2 * k), u16(425 + 2 * k), u16(460 + k)}) rows.emplace_back(id, kOther);
    const SLayoutItem* headings[2] = {table.GetItem(kSkills, mode, kPrimary), table.GetItem(kSkills, mode, kOther)};
    ASSERT_TRUE(headings[0] && headings[1]);
    // Horizontal spans overlap under half-open rules, so items that only touch do not count. A at
    // x 0 w 10 and b at x 10 give 0 < 20 but not 10 < 10.
    auto across = [](const SLayoutItem* a, const SLayoutItem* b) { return a->x < b->x + b->w && b->x < a->x + a->w; };
    for (const auto& [id, heading] : rows) {
      const SLayoutItem* item = table.GetItem(kSkills, mode, id);
      ASSERT_NE(item, nullptr) << id;
      const SLayoutItem* nearest = nullptr;
      for (const SLayoutItem* h : headings) {
        // A heading counts as above the item only when its bottom edge is at or above the item's
        // top.
        if (h->y + h->h > item->y) continue;  // not above it
        // The lowest heading above the item wins. On equal y, a heading overlapping the item's
        // column displaces one that does not. If both or neither overlap, the one found first, the
        // primary heading, stays.
        if (!nearest || h->y > nearest->y || (h->y == nearest->y && across(h, item) && !across(nearest, item)))
          nearest = h;
      }
      ASSERT_NE(nearest, nullptr) << "control " << id << " has no heading above it";
      EXPECT_EQ(nearest->id, heading) << "control " << id << " at " << item->x << "," << item->y;
    }
    std::vector<const SLayoutItem*> page;
    // The page's texts and buttons are both headings, controls 452, 453 and 474, and then every
    // skill row control.
    for (u16 id : {kPrimary, kOther, u16(452), u16(453), u16(474)}) page.push_back(table.GetItem(kSkills, mode, id));
    for (const auto& row : rows) page.push_back(table.GetItem(kSkills, mode, row.first));
    const SLayoutItem* frame = table.GetItem(kSkills, mode, kFrame);
    for (size_t i = 0; i < page.size(); ++i) {
      ASSERT_NE(page[i], nullptr);
      // The frame may be missing in a mode, as Screens() allows for mode 10. There only the
      // overlap checks below run.
      if (frame) {
        EXPECT_TRUE(page[i]->x >= frame->x && page[i]->y >= frame->y && page[i]->x + page[i]->w <= frame->x + frame->w &&
                    page[i]->y + page[i]->h <= frame->y + frame->h)
            << "control " << page[i]->id << " leaves the frame";
      }
      // Each pair is checked once through j < i. Two items cover each other only when both their
      // horizontal and vertical half-open spans intersect.
      for (size_t j = 0; j < i; ++j)
        EXPECT_FALSE(across(page[i], page[j]) && page[i]->y < page[j]->y + page[j]->h &&
                     page[j]->y < page[i]->y + page[i]->h)
            << "controls " << page[i]->id << " and " << page[j]->id << " cover each other";
    }
  }
}

// The potion list opened from the game view: one row per type with the count, higher order first, the
// unlisted flag, drinking and closing through the game state, a tap outside (a pixel beyond each edge,
// and none on the edge), no potions at all, the page arrows about a page's end, and the pages and click
// sounds of a long list.
#include "GameDialogs.h"
#include "dialogs/SDialogPotion.h"
#include "game/SStateGame.h"

namespace {

struct PotionGame : DialogGame {
  explicit PotionGame(bool sound = false) : DialogGame(sound) {
    EXPECT_TRUE(Enter("base_dungeon1", 5, 6, 180));
    clearInventory();
  }
  SDialogPotion& potions() { return state().potions; }
  bool open() {
    state().OnCommand(SStateGame::kPotionsId);
    return state().subMode == SStateGame::kPotionList && state().subDialog == &potions();
  }
};

TEST(PotionList, OneRowPerTypeWithTheCountHigherOrderFirstAndTheUnlistedLeftOut) {
  PotionGame g;
  SItemType* strength = g.type("base_potion_strength");
  SItemType* ale = g.type("base_potion_ale");
  ASSERT_NE(strength, nullptr);
  ASSERT_NE(ale, nullptr);
  g.give("base_potion_heal");
  g.give("base_scroll_fireball");
  g.give("base_potion_ale");
  g.give("base_potion_heal", 2);
  g.give("base_potion_strength");
  strength->order = 5;
  ale->flags = u8(ale->flags | SDialogPotion::kUnlistedFlag);
  ASSERT_TRUE(g.open());
  // Each row names the type by its display name, without the " potion" of an item's title.
  const std::vector<std::string> expected = {"Giant strength", "Healing (3)"};
  EXPECT_EQ(DialogGame::Rows(g.potions().list), expected);
  EXPECT_EQ(g.potions().PotionCount(), 2u);
  // The heal row names the first of the three healing potions, at index 0.
  EXPECT_EQ(g.potions().list.Row(1)->keyText.CStr(), std::string("0"));
  g.potions().list.Select(1);
  EXPECT_EQ(g.potions().GetSelectedItem(), g.player().GetInventoryItem(0));
  strength->order = 0;
  ale->flags = u8(ale->flags & ~SDialogPotion::kUnlistedFlag);

  // Drink goes to the game state, which closes the list.
  g.potions().OnCommand(SDialogPotion::kDrinkCode);
  EXPECT_EQ(g.state().subMode, SStateGame::kWalking);
  EXPECT_EQ(g.state().subDialog, nullptr);
}

// The count follows the name from the second potion of a type on.
TEST(PotionList, TheCountShowsFromTwoOfAKind) {
  PotionGame g;
  const struct {
    i32 carried;
    const char* row;
  } cases[] = {{1, "Healing"}, {2, "Healing (2)"}, {3, "Healing (3)"}};
  for (const auto& c : cases) {
    g.clearInventory();
    g.give("base_potion_heal", c.carried);
    ASSERT_TRUE(g.open()) << c.carried;
    EXPECT_EQ(DialogGame::Rows(g.potions().list), std::vector<std::string>{c.row});
    g.potions().OnCommand(SDialogPotion::kCloseCode);
  }
}

TEST(PotionList, ClosesByItsButtonAndByATapOutside) {
  PotionGame g;
  g.give("base_potion_heal");
  ASSERT_TRUE(g.open());
  g.potions().OnCommand(SDialogPotion::kCloseCode);
  EXPECT_EQ(g.state().subDialog, nullptr);

  ASSERT_TRUE(g.open());
  g.game.frame();
  const i32 x = g.potions().left + g.potions().width + 3, y = g.potions().top;
  g.game.penDown(g.potions().left >= 3 ? g.potions().left - 3 : x, y);
  EXPECT_EQ(g.state().subDialog, nullptr);
  EXPECT_EQ(g.state().subMode, SStateGame::kWalking);
  // The tap only closed: the potion selected was not drunk.
  EXPECT_EQ(g.player().inventory.CountItemsOfType(g.type("base_potion_heal")), 1u);
}

// A touch one pixel beyond any edge of the dialog closes it; one on the edge's own last pixel does not.
TEST(PotionList, ATouchAPixelOutsideEachEdgeCloses) {
  PotionGame g;
  g.give("base_potion_heal");
  ASSERT_TRUE(g.open());
  const SDialogPotion& d = g.potions();
  const i32 l = d.left, t = d.top, r = d.left + d.width - 1, b = d.top + d.height - 1;
  const i32 mx = l + d.width / 2, my = t + d.height / 2;
  ASSERT_GT(l, 0);
  ASSERT_GT(t, 0);
  const struct {
    const char* where;
    i32 x, y;
    bool closes;
  } taps[] = {{"left of it", l - 1, my, true},       {"on its left edge", l, my, false},
              {"right of it", r + 1, my, true},      {"on its right edge", r, my, false},
              {"above it", mx, t - 1, true},         {"on its top edge", mx, t, false},
              {"below it", mx, b + 1, true},         {"on its bottom edge", mx, b, false},
              {"off its corner", r + 1, b + 1, true}};
  for (const auto& tap : taps) {
    if (!g.state().subDialog) {
      ASSERT_TRUE(g.open());
    }
    g.game.frame();
    // Straight to the dialog: the program's input evens the stylus's coordinates on the way.
    g.potions().OnPen(tap.x, tap.y, 1, 0);
    EXPECT_EQ(g.state().subDialog == nullptr, tap.closes) << tap.where;
    if (g.state().subDialog) g.potions().OnPen(tap.x, tap.y, 0, 0);
  }
}

// Page down is offered only while rows follow the page: not with a page exactly full, nor one short,
// but with one row more; after a page down, not when the rows left fill that page exactly.
TEST(PotionList, PageDownOnlyWhileRowsFollowThePage) {
  PotionGame g;
  std::vector<SItemType*> kinds;
  for (SItemType* type : g.core().world.items.types)
    if (type->itemClass == SDialogPotion::kPotionClass && !(type->flags & SDialogPotion::kUnlistedFlag))
      kinds.push_back(type);
  g.give("base_potion_heal");
  ASSERT_TRUE(g.open());
  const i32 page = g.potions().list.PageSize();
  g.potions().OnCommand(SDialogPotion::kCloseCode);
  ASSERT_GT(page, 1);
  ASSERT_GE(i32(kinds.size()), 2 * page) << "the world needs two pages of potion types";
  for (i32 rows : {page - 1, page, page + 1, 2 * page}) {
    SCOPED_TRACE(rows);
    g.clearInventory();
    for (i32 i = 0; i < rows; ++i) g.player().AddItems(kinds[size_t(i)], 1);
    ASSERT_TRUE(g.open());
    SDialogPotion& d = g.potions();
    ASSERT_EQ(i32(d.list.RowCount()), rows);
    EXPECT_FALSE(d.pageUp.IsEnabled());
    EXPECT_EQ(d.pageDown.IsEnabled(), rows > page);
    d.OnCommand(SDialogPotion::kPageDownId);
    const bool moved = rows > page;
    EXPECT_EQ(d.list.firstRow, moved ? page : 0);
    EXPECT_EQ(d.list.selected, moved ? page : 0);
    EXPECT_EQ(d.pageUp.IsEnabled(), moved);
    EXPECT_EQ(d.pageDown.IsEnabled(), rows > 2 * page);
    d.OnCommand(SDialogPotion::kCloseCode);
  }
}

TEST(PotionList, WithoutPotionsTheGameStateSaysSo) {
  PotionGame g;
  g.give("base_scroll_fireball");
  EXPECT_FALSE(g.open());
  EXPECT_TRUE(g.potions().list.RowCount() == 0 && g.potions().list.selected == -1);
  EXPECT_EQ(g.potions().GetSelectedItem(), nullptr);
  ASSERT_FALSE(g.game.messages().empty());
  EXPECT_EQ(g.game.messages().back().text, "You don't have any potions.");
}

// Row keys that name no item give none.
TEST(PotionList, KeysThatNameNoItemChooseNothing) {
  PotionGame g;
  g.give("base_potion_heal");
  ASSERT_TRUE(g.open());
  for (const char* key : {"", "x", "-1", "1", "99999999999", "0x"}) {
    g.potions().list.SetRow(0, key, nullptr, nullptr);
    g.potions().list.Select(0);
    EXPECT_EQ(g.potions().GetSelectedItem(), nullptr) << key;
  }
}

// A list longer than its page: the arrows move the view and the selection a page at a time with the first
// click and enable by what lies above and below; choosing a row and closing play the second click, drinking
// none (the potion's own sound follows in the game state).
TEST(PotionList, PagesWithTheFirstClickAndRowsAndCloseWithTheSecond) {
  PotionGame g(true);
  for (SItemType* type : g.core().world.items.types)
    if (type->itemClass == SDialogPotion::kPotionClass && !(type->flags & SDialogPotion::kUnlistedFlag))
      g.player().AddItems(type, 1);
  ASSERT_TRUE(g.open());
  SDialogPotion& d = g.potions();
  const i32 page = d.list.PageSize();
  ASSERT_GT(i32(d.list.RowCount()), page) << "the world needs more potion types than one page shows";
  EXPECT_EQ(d.list.selected, 0);
  EXPECT_FALSE(d.pageUp.IsEnabled());
  EXPECT_TRUE(d.pageDown.IsEnabled());

  g.MarkSounds();
  d.OnCommand(SDialogPotion::kPageDownId);
  EXPECT_EQ(g.Sounds(), std::vector<std::string>{"#4031"});
  EXPECT_EQ(d.list.firstRow, page);
  EXPECT_EQ(d.list.selected, page);
  EXPECT_TRUE(d.pageUp.IsEnabled());
  EXPECT_EQ(d.pageDown.IsEnabled(), i32(d.list.RowCount()) > 2 * page);
  g.MarkSounds();
  d.OnCommand(SDialogPotion::kPageUpId);
  EXPECT_EQ(g.Sounds(), std::vector<std::string>{"#4031"});
  EXPECT_EQ(d.list.firstRow, 0);
  EXPECT_EQ(d.list.selected, 0);
  EXPECT_FALSE(d.pageUp.IsEnabled());

  g.MarkSounds();
  d.OnCommand(SDialogPotion::kListId);
  EXPECT_EQ(g.Sounds(), std::vector<std::string>{"#4032"});
  g.MarkSounds();
  d.OnCommand(SDialogPotion::kCloseCode);
  EXPECT_EQ(g.Sounds(), std::vector<std::string>{"#4032"});
  ASSERT_TRUE(g.open());
  g.MarkSounds();
  g.potions().OnCommand(SDialogPotion::kDrinkCode);
  EXPECT_EQ(g.state().subMode, SStateGame::kWalking);
  for (const std::string& s : g.Sounds()) EXPECT_NE(s.rfind("#403", 0), 0u) << s;
}

}  // namespace

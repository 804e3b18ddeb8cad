// Details of the inventory's list pages: the compact screens' sheet sub-pages leave the description's
// title out while their quests page shows it; a magic item alone of its kind shows no count and is
// described under its name.
#include "SheetGame.h"
#include "world/SItemTable.h"
#include "world/SPeopleTables.h"

#include <gtest/gtest.h>

namespace {

// The spells tab's magic items, for a living player.
void ShowMagicItems(SheetGame& g) {
  g.player().race = 2;
  g.game.tapControl(SStateInventory::kSpellsTab);
  g.game.tapControl(SStateInventory::kFirstSchoolId + 6);
}

}  // namespace

TEST(InventoryListRows, TheCompactSheetLeavesTheTitleOutButTheQuestsKeepIt) {
  SheetGame g;  // 240x320, a compact screen
  ASSERT_TRUE(g.OpenSheet(4));
  ASSERT_TRUE(g.core().IsCompact());
  g.ClearEffects();
  g.AddEffect(7, kSourceCondition, nullptr, 20, 0);
  g.Rebuild();
  ASSERT_EQ(g.Rows(), std::vector<std::string>{"Resist poison"});
  EXPECT_TRUE(g.inv().pageDescription.title.IsEmpty());
  EXPECT_NE(g.Flat(), "");

  const SQuest* quest = g.core().world.rules.quests.FindByName("base_quest_cellar");
  ASSERT_NE(quest, nullptr);
  ASSERT_NE(quest->texts[0], nullptr);
  g.player().AddQuest(quest->name.Text());
  g.game.tapControl(SStateInventory::kQuestsTab);
  ASSERT_EQ(g.Rows().size(), 1u);
  EXPECT_EQ(std::string(g.inv().pageDescription.title.CStr()), quest->texts[0]);
}

TEST(InventoryListRows, AMagicItemAloneOfItsKindShowsNoCount) {
  SheetGame g;
  ASSERT_TRUE(g.Open());
  SItem* scroll = g.Make("base_scroll_fireball");
  ASSERT_NE(scroll, nullptr);
  ShowMagicItems(g);
  SString name;
  scroll->type->GetDisplayName(g.core().world.rules, nullptr, name, false);
  EXPECT_EQ(g.Rows(), std::vector<std::string>{std::string(1, char(181)) + name.CStr()});
  // Its description: the scroll's name over its enchantment and the spell's effects.
  EXPECT_EQ(std::string(g.inv().pageDescription.title.CStr()), name.CStr());
  EXPECT_NE(g.Body().find("|- "), std::string::npos) << g.Body();
}

// On a large screen the abilities' description has the ability's title over its effects.
TEST(InventoryListRows, AnAbilityIsDescribedUnderItsTitle) {
  SheetGame g(GameHarness::forMode(9));
  ASSERT_TRUE(g.OpenSheet(2));
  const SAbility* ability = g.core().world.rules.abilities.FindByName("base_ability_rasvim");
  ASSERT_NE(ability, nullptr);
  ASSERT_NE(ability->text, nullptr);
  g.player().abilities.Clear();
  g.player().AddAbility("base_ability_rasvim", false);
  g.Rebuild();
  EXPECT_EQ(g.Rows(), std::vector<std::string>{ability->text});
  EXPECT_EQ(std::string(g.inv().pageDescription.title.CStr()), ability->text);
  EXPECT_NE(g.Flat(), "");
}

// The last category, Poison, has its row like the others.
TEST(InventoryListRows, ThePoisonCategoryIsListed) {
  SheetGame g;
  ASSERT_TRUE(g.OpenSheet(4));
  g.ClearEffects();
  g.AddEffect(23, kSourceCondition, nullptr, 5, 0);
  g.game.tapControl(SStateInventory::kEffectsFilterIds[2]);
  EXPECT_EQ(g.Rows(), std::vector<std::string>{SPlayer::CategoryName(23)});
  EXPECT_EQ(g.Flat(), Glyphs("-5 hp/turn, "));
}

// An empty wand is a magic item only once enchanted: without entries of its own it has no row, however
// many charges its count holds.
TEST(InventoryListRows, AnEmptyWandWithoutItsOwnEnchantmentHasNoRow) {
  SheetGame g;
  ASSERT_TRUE(g.Open());
  SItem* wand = g.Make("base_wand_empty");
  ASSERT_NE(wand, nullptr);
  ASSERT_EQ(wand->type->subtype, 5);
  wand->count = 3;
  ShowMagicItems(g);
  EXPECT_TRUE(g.Rows().empty());
}

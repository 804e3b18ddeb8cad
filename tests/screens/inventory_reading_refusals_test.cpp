// What keeps the player from reading or learning: a threat refuses books, letters and spellbooks by name,
// and a skill book cannot raise a skill past twice its governing attribute (it says so, and does not count
// as read).
#include "InventoryGame.h"

#include <gtest/gtest.h>

TEST(InventoryReadingRefusals, AThreatRefusesEachKindByName) {
  InventoryGame g;
  ASSERT_TRUE(g.Open());
  const struct {
    const char* type;
    const char* title;
  } cases[] = {{"base_book_swords", "You cannot read books when there might be immediate threat."},
               {"base_book_letter", "You cannot read letters when there might be immediate threat."},
               {"base_spellbook_cure", "You cannot read spellbooks when there might be immediate threat."}};
  for (const auto& c : cases) g.Make(c.type);
  g.Refresh();
  g.state().dangerCountdown = 2;
  for (const auto& c : cases) {
    ASSERT_TRUE(g.Select(c.type));
    g.MarkSounds();
    g.inv().UseSelected();
    EXPECT_EQ(g.Title(), c.title);
    EXPECT_EQ(g.inv().page, SStateInventory::kItemsPage) << c.type;
    EXPECT_EQ(g.Sounds(), std::vector<std::string>{"#4031"}) << c.type;
  }
  EXPECT_FALSE(g.player().HasReadItem("base_book_swords"));
}

TEST(InventoryReadingRefusals, ASkillAtItsLimitLearnsNothing) {
  InventoryGame g;
  ASSERT_TRUE(g.Open());
  SPlayer& p = g.player();
  p.race = 2;
  p.attributes[2] = 40;
  p.skills[2] = 80;  // Light Weapon at twice Dexterity
  g.Make("base_book_swords");
  g.Refresh();
  ASSERT_TRUE(g.Select("base_book_swords"));
  g.game.tapControl(SStateInventory::kUseId);
  ASSERT_EQ(g.game.openChild(), &g.inv().reading.box);
  EXPECT_EQ(p.skills[2], 80);
  EXPECT_FALSE(p.HasReadItem("base_book_swords"));
  std::string text;
  for (u32 i = 0; i < g.inv().reading.boxText.page.Count(); ++i)
    text += std::string(text.empty() ? "" : " ") + g.inv().reading.boxText.page.At(i)->text.CStr();
  EXPECT_EQ(text.rfind("You can't learn from this book.", 0), 0u) << text;
}

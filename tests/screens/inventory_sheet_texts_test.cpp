// The sheet's texts: the hit and spell points' current value turns to the second glyph set only above its
// maximum, not at it; the skill names take the form of the screen (full, short or medium).
#include "SheetGame.h"
#include "world/SCharacterTables.h"

#include <gtest/gtest.h>

TEST(InventorySheetTexts, CurrentPointsTakeTheSecondSetOnlyAboveTheirMaximum) {
  SheetGame g;
  ASSERT_TRUE(g.OpenSheet(0));
  g.ClearEffects();
  SPlayer& p = g.player();
  bool hpBonus = false, spBonus = false;
  const i32 maxHp = p.GetMaxHpForDisplay(&hpBonus), maxSp = p.GetMaxManaForDisplay(&spBonus);
  ASSERT_GT(maxHp, 0);
  ASSERT_GT(maxSp, 0);
  for (const i32 offset : {-1, 0, 1}) {
    p.hp = u16(maxHp + offset);
    p.mana = u16(maxSp + offset);
    g.inv().RefreshCharacterValues();
    EXPECT_EQ(g.Text(394), Glyphs(std::to_string(maxHp + offset) + "/", offset > 0) +
                               Glyphs(std::to_string(maxHp), hpBonus))
        << "hp " << offset;
    EXPECT_EQ(g.Text(410), Glyphs(std::to_string(maxSp + offset) + "/", offset > 0) +
                               Glyphs(std::to_string(maxSp), spBonus))
        << "sp " << offset;
  }
}

TEST(InventorySheetTexts, SkillNamesByScreen) {
  const struct {
    i32 mode;
    const char* (SSkillTable::*form)(u32) const;
  } cases[] = {{14, &SSkillTable::FullName}, {10, &SSkillTable::ShortName}, {7, &SSkillTable::ShortName},
               {9, &SSkillTable::MediumName}, {6, &SSkillTable::MediumName}};
  for (const auto& c : cases) {
    SheetGame g(GameHarness::forMode(c.mode));
    ASSERT_TRUE(g.OpenSheet(1)) << c.mode;
    // Heavy Weapon first: its full, medium and short names all differ.
    g.player().majorSkills[0] = 3;
    g.Rebuild();
    const SSkillTable& table = g.core().world.rules.skills;
    const char* name = (table.*c.form)(3);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(g.Text(412), std::string(name) + ":") << "mode " << c.mode;
  }
}

// The outfit's score with a bonus from effects takes the second glyph set.
TEST(InventorySheetTexts, AFortifiedOutfitScoreTakesTheSecondSet) {
  SheetGame g;
  ASSERT_TRUE(g.OpenSheet(0));
  g.ClearEffects();
  SPlayer& p = g.player();
  g.AddEffect(20, kSourceAbility, nullptr, 5, 0);
  bool bonus = false;
  const i32 score = p.GetOutfitScore(&bonus);
  ASSERT_TRUE(bonus);
  g.inv().RefreshCharacterValues();
  EXPECT_EQ(g.Text(397), std::string(p.GetOutfitWord()) + " (" + Glyphs(std::to_string(score), true) + ")");
}

// The refusal of a raise names the skill and its own governing attribute.
TEST(InventorySheetTexts, TheRefusalNamesTheSkillsGoverningAttribute) {
  SheetGame g;
  ASSERT_TRUE(g.OpenSheet(1));
  SPlayer& p = g.player();
  const SWorldRules& rules = g.core().world.rules;
  const u32 skill = 1;  // Block
  const u32 attribute = rules.skills.Attribute(skill);
  ASSERT_GT(attribute, 1u);
  p.race = 2;
  p.majorSkills[0] = u8(skill);
  p.skillPoints = 1;
  p.skillAllowance[skill] = 1;
  p.skills[skill] = u16(2 * p.attributes[attribute]);
  g.Rebuild();
  g.game.tapControl(SStateInventory::kFirstPrimaryRaiseId);
  ASSERT_EQ(g.game.openChild(), &g.inv().raiseBox);
  EXPECT_EQ(g.LastMessage(), std::string("You can't improve this skill.\rThe ") + rules.skills.FullName(skill) +
                                 " skill's base value cannot be higher than the double of its governing attribute's "
                                 "base value (" + rules.attributes.Name(attribute) + ").");
}

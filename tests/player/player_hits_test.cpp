// Items the player uses, spells that reach the player and monsters' blows: effects by kind with the undead
// swap, timed effects renewed, resistances against hostile spells, dispelling, the side a blow lands on,
// the armour's last chance of a blow, on-hit effects by their chance and what a touch brings by its
// damage, poison and paralysis tried against resistances, food from a spell, and the spell path on a
// maximum of hit points of 0 or less.
#include "PlayerFixture.h"
#include "game/ArrangedRolls.h"
#include "game/SMonster.h"
#include "world/SMapArea.h"
#include "world/SSpell.h"

#include <memory>

namespace {

class PlayerHits : public PlayerTest {
 protected:
  PlayerHits() {
    player.race = 0;            // living
    player.attributes[3] = 10;  // maximum hp 40
    player.hp = 30;
  }
  // A potion type of the effects (each at its base strength, no duration unless given).
  SItem* Potion(std::initializer_list<SEffect*> effects) {
    SItemType* t = Type({"base_potion", "Potion", kItemPotion, 0});
    SItem* item = Carry(t);
    item->enchantments = Enchant(effects);
    return item;
  }
  SSpell* SpellOf(std::initializer_list<SEffect*> effects) {
    SSpell* s = Spell("base_spelltest", "Test", 1);
    for (SEffect* e : effects) s->effects.Add(e);
    return s;
  }
  static SEffect* Timed(u8 kind, i16 base, i16 duration, u8 sub = 0) {
    return MakeEffect(kind, base, 3, sub, nullptr, 0, duration);
  }
  const SPlayerEffect* Entry(u32 kind) {
    const u32 c = player.EffectCategory(kind);
    return c && !player.effects[c].IsEmpty() ? player.effects[c][0] : nullptr;
  }
  // A monster of fixed damage on an area of its own, its effects given.
  SMapMonster* Monster(i32 damage, std::initializer_list<SEffect*> effects = {}) {
    monster = std::make_unique<SMonster>();
    monster->minDamage = monster->maxDamage = u16(damage);
    monster->maxHp = 50;
    for (SEffect* e : effects) monster->effects.Add(e);
    placed = std::make_unique<SMapMonster>();
    placed->monster = monster.get();
    placed->hp = 10;
    return placed.get();
  }

  SMapArea area;
  std::unique_ptr<SMonster> monster;
  std::unique_ptr<SMapMonster> placed;
};

TEST_F(PlayerHits, ItemEffectsByKindWithTheUndeadSwap) {
  const struct {
    const char* what;
    u8 race;
    i32 hp;
    u8 kind;
    i16 strength;
    i32 after;
  } cases[] = {
      {"restore hp", 0, 30, 3, 5, 35},
      {"restore hp past the maximum", 0, 38, 3, 5, 40},
      {"restore hp, undead", 1, 30, 3, 20, 10},
      {"restore hp, undead, to 0 at the least", 1, 15, 3, 20, 0},
      {"restore full hp", 0, 3, 4, 0, 40},
      {"restore full hp, undead", 1, 30, 4, 0, 1},
      {"fortify hp, undead, never the last hit point", 1, 10, 5, 50, 1},
      {"restore unholy, living", 0, 30, 6, 5, 25},
      {"restore unholy, undead", 1, 30, 6, 5, 35},
      {"restore full unholy, living", 0, 30, 7, 0, 1},
      {"fortify unholy, living", 0, 30, 8, 12, 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    player.race = c.race;
    player.hp = c.hp;
    player.ApplyItemEffects(Potion({Effect(c.kind, c.strength)}));
    EXPECT_EQ(player.hp, c.after);
    player.inventory.DeleteAllItems();
    player.ClearEffects();
  }
}

TEST_F(PlayerHits, ASecondIdenticalPotionOnlyLengthens) {
  SItem* potion = Potion({Timed(2, 5, 10, 1)});
  player.ApplyItemEffects(potion);
  const SPlayerEffect* e = Entry(2);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->strength, 5);
  EXPECT_EQ(e->duration, 11);
  potion->enchantments->Entry(0)->duration = 20;
  player.ApplyItemEffects(potion);
  EXPECT_EQ(player.effects[player.EffectCategory(2)].Count(), 1u);
  EXPECT_EQ(e->duration, 21);
  potion->enchantments->Entry(0)->base = 3;
  potion->enchantments->Entry(0)->duration = 90;
  player.ApplyItemEffects(potion);
  EXPECT_EQ(e->strength, 5) << "a weaker one changes nothing";
  EXPECT_EQ(e->duration, 21);
  // No time: no timed effect.
  player.ClearEffects();
  player.ApplyItemEffects(Potion({Timed(10, 5, 0)}));
  EXPECT_EQ(Entry(10), nullptr);
}

TEST_F(PlayerHits, HostileAndFriendlySpellsMeetTheMagicResistance) {
  // Resistance is half the fourth attribute here.
  const struct {
    u16 attribute;
    bool friendly;
    i32 damage;   // of a Damage all of 20
    i32 fortify;  // a Fortify ac, rolled against the resistance (-1: either)
    i32 roll = -1;  // the roll for the Fortify ac (-1: as the generator gives it)
  } cases[] = {
      {0, false, 20, 1},
      {100, false, 10, -1},
      {200, false, 0, 0},
      {200, true, 20, 1},
      // A roll equal to the resistance resists; one above it does not.
      {100, false, 10, 0, 50},
      {100, false, 10, 1, 51},
      {0, false, 20, 0, 0},
      {0, false, 20, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.attribute << (c.friendly ? " friendly" : " hostile") << " roll " << c.roll);
    player.attributes[4] = c.attribute;
    player.attributes[3] = 10;
    player.hp = 40;
    player.ClearEffects();
    SSpell* s = SpellOf({Effect(25, 20), Timed(11, 4, 10)});
    if (c.roll >= 0) NextDrawIs(c.roll);
    player.ApplySpell(s, 0, c.friendly, -1, false);
    EXPECT_EQ(player.hp, 40 - c.damage);
    if (c.fortify >= 0) {
      EXPECT_EQ(Entry(11) != nullptr, c.fortify == 1);
    }
  }
}

TEST_F(PlayerHits, DispelReachesAnImmunePlayer) {
  player.ApplySpell(SpellOf({Timed(39, 0, 20)}), 0, true, -1, false);
  ASSERT_TRUE(player.HasMagicImmunity());
  player.ApplySpell(SpellOf({Timed(11, 4, 10)}), 0, true, -1, false);
  EXPECT_EQ(Entry(11), nullptr) << "an immune player takes no other effect";
  player.ApplySpell(SpellOf({Effect(19, 0)}), 0, false, -1, false);
  EXPECT_FALSE(player.HasMagicImmunity());
}

TEST_F(PlayerHits, TheDispelListKeepsPoisonAndFortifiedSkills) {
  player.AddEffect(kSourceSpell, nullptr, 4, 10, 2, 1, nullptr);   // fortify attribute
  player.AddEffect(kSourceSpell, nullptr, 4, 10, 1, 1, nullptr);   // fortify skill
  player.AddEffect(kSourceItem, nullptr, 3, 0, 26, 0, nullptr);    // poison
  player.AddEffect(kSourceSpell, nullptr, 0, 10, 28, 0, nullptr);  // paralysis
  player.Dispel();
  EXPECT_EQ(Entry(2), nullptr);
  EXPECT_EQ(Entry(28), nullptr);
  EXPECT_NE(Entry(1), nullptr);
  EXPECT_NE(Entry(26), nullptr);
}

TEST_F(PlayerHits, AMonstersBlowStoppedByArmourStillLandsHalfTheTime) {
  SMapMonster* m = Monster(1);
  player.AddEffect(kSourceSpell, nullptr, 50, 0, 11, 0, nullptr);  // armour far above the blow
  u32 landed = 0;
  for (u32 i = 0; i < 200; ++i) {
    player.hp = 40;
    player.TakeMonsterHit(&area, m, nullptr, 0, false);
    const i32 lost = 40 - player.hp;
    EXPECT_GE(lost, 0);
    EXPECT_LE(lost, 4);
    if (lost) ++landed;
  }
  EXPECT_GT(landed, 60u);
  EXPECT_LT(landed, 140u);
}

TEST_F(PlayerHits, OnHitEffectsStrikeByTheirChance) {
  const struct {
    i16 strength;
    u32 least, most;  // hits of 100 that poison
  } cases[] = {{150, 30, 70}, {100, 0, 0}, {60, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.strength);
    SMapMonster* m = Monster(10, {Effect(26, c.strength, 1)});
    u32 poisoned = 0;
    for (u32 i = 0; i < 100; ++i) {
      player.ClearEffects();
      player.hp = 40;
      player.TakeMonsterHit(&area, m, nullptr, 0, false);
      if (Entry(26)) ++poisoned;
    }
    EXPECT_GE(poisoned, c.least);
    EXPECT_LE(poisoned, c.most);
  }
}

TEST_F(PlayerHits, DrainingBlowsHealTheMonsterWithinItsMaximum) {
  SMapMonster* m = Monster(10, {Effect(29, 200, 1)});
  m->hp = 48;
  player.hp = 40;
  player.TakeMonsterHit(&area, m, nullptr, 0, false);
  EXPECT_LT(player.hp, 30);
  EXPECT_EQ(m->hp, 50);
}

// A blow from direction d lands on the side (d + 2) mod 4; a missile's side comes as it lands. The side
// decides where the hit shows and what wears: facing north, the shield meets what lands on the north
// side, the body armour takes the others (the roll of the armour, 99, is above both armours' chances).
TEST_F(PlayerHits, AMonstersBlowLandsOnTheSideOppositeItsDirection) {
  SItem* shield = Carry(Type({"base_shield", "Shield", 2, 1, 60000}), true, true);
  SItem* mail = Carry(Type({"base_mail", "Mail", 2, 3, 60000}), true);
  ASSERT_EQ(player.Equipped(6), shield);
  ASSERT_EQ(player.Equipped(4), mail);
  state.facing = 0;
  SMapMonster* m = Monster(30);
  const struct {
    i32 direction;
    bool missile;
    i32 side;
    bool onShield;
  } cases[] = {{0, false, 2, false}, {1, false, 3, false}, {2, false, 0, true},
               {3, false, 1, false}, {0, true, 0, true},   {2, true, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.direction << (c.missile ? ", a missile" : ", a blow"));
    state.actions.DeleteAll();
    player.hp = 40;
    const u16 shieldBefore = shield->count, mailBefore = mail->count;
    ArrangeRolls(*core.random, {-1, 99});
    player.TakeMonsterHit(&area, m, nullptr, c.direction, c.missile);
    ASSERT_EQ(state.actions.Count(), 1u);
    EXPECT_EQ(state.actions[0]->kind, kActionHitIndicator);
    EXPECT_EQ(state.actions[0]->direction, c.side);
    EXPECT_EQ(shield->count < shieldBefore, c.onShield);
    EXPECT_EQ(mail->count < mailBefore, !c.onShield);
  }
}

// What a monster's touch brings is measured by the damage done: poison net / 10 (plus one below 10),
// curse net / 5 (plus one below 5), paralysis net / 10 plus one only below 5, so that a touch of 5 to 9
// paralyses not at all. Each touch strikes (strength 200) and its roll against the resistance is 99.
TEST_F(PlayerHits, WhatATouchBringsByTheDamageDone) {
  // No armour class and no resistances; the hit points come from a fortifying item.
  for (u32 a = 2; a <= 5; ++a) player.attributes[a] = 0;
  const struct {
    u8 kind;
    i32 net;
    i32 amount;  // the entry's strength (poison) or duration (curse and paralysis, one more than given); 0 none
  } cases[] = {
      {28, 1, 2}, {28, 4, 2}, {28, 5, 0},  {28, 9, 0},  {28, 10, 2}, {28, 19, 2}, {28, 20, 3},
      {26, 5, 1}, {26, 9, 1}, {26, 10, 1}, {26, 20, 2}, {27, 4, 2},  {27, 5, 2},  {27, 10, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << ", damage " << c.net);
    player.ClearEffects();
    player.AddEffect(kSourceItem, nullptr, 400, 0, 5, 0, nullptr);
    player.hp = 400;
    SMapMonster* m = Monster(c.net, {Effect(c.kind, 200, 1)});
    ArrangeRolls(*core.random, {-1, -1, 99});
    player.TakeMonsterHit(&area, m, nullptr, 0, false);
    ASSERT_LE(player.hp, 400 - c.net) << "the blow landed in full";
    const SPlayerEffect* e = Entry(c.kind);
    if (c.amount == 0) {
      EXPECT_EQ(e, nullptr);
      continue;
    }
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(c.kind == 26 ? e->strength : e->duration, c.amount);
  }
}

TEST_F(PlayerHits, PoisonAndParalysisAgainstResistances) {
  // Full resistance: nothing; none: the entry with its strength or duration + 1.
  player.attributes[3] = 0;
  player.hp = 0;
  player.TryPoison(8);
  player.TryParalyze(3);
  EXPECT_NE(Entry(26), nullptr);
  const SPlayerEffect* p = Entry(28);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->duration, 4);
  player.ClearEffects();
  player.AddEffect(kSourceSpell, nullptr, 200, 0, 15, 0, nullptr);  // resist poison 100
  player.AddEffect(kSourceSpell, nullptr, 200, 0, 16, 0, nullptr);  // resist paralysis 100
  player.TryPoison(8);
  player.TryParalyze(3);
  EXPECT_EQ(Entry(26), nullptr);
  EXPECT_EQ(Entry(28), nullptr);
  player.TryParalyze(0);
  EXPECT_EQ(Entry(28), nullptr);
}

TEST_F(PlayerHits, CreateFoodDrawsOnlyWhatThePlayerMayHave) {
  // Drink for the undead only: a living player gets the food and no drink; the draw never loops.
  SItemType* bread = Type({"base_bread", "Bread", kItemComestible, 1});
  SItemType* blood = Type({"base_blood", "Blood", kItemComestible, 2, 1000, 0, 0, 0, 0, 0, 8});
  player.race = 0;
  player.CreateFood();
  EXPECT_EQ(player.inventory.CountItemsOfType(bread), 1u);
  EXPECT_EQ(player.inventory.CountItemsOfType(blood), 0u);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"You have created some food."});
  player.inventory.DeleteAllItems();
  player.race = 1;
  player.CreateFood();
  EXPECT_EQ(player.inventory.CountItemsOfType(bread), 1u);
  EXPECT_EQ(player.inventory.CountItemsOfType(blood), 1u);
}

TEST_F(PlayerHits, TheSpellPathOnAMaximumOfZeroOrLess) {
  // A cursed maximum: the gauge and the crushing check read the player's own percentage, never a division.
  for (i16 curse : {-40, -70}) {
    SCOPED_TRACE(curse);
    player.ClearEffects();
    player.AddEffect(kSourceItem, nullptr, curse, 0, 5, 0, nullptr);
    ASSERT_LE(player.GetMaxHp(), 0);
    player.hp = 0;
    player.ApplySpell(SpellOf({Effect(3, 10)}), 0, true, -1, false);
    player.ApplySpell(SpellOf({Effect(40, 5)}), 0, false, -1, false);
    EXPECT_EQ(player.GetHealthPercent(), 0);
    EXPECT_GE(player.hp, 0);
    EXPECT_GE(state.hitPoints.fillLength, 0);
  }
}

// Dispel takes every kind of its list, of items, spells and conditions, and leaves the others.
TEST_F(PlayerHits, DispelTakesEachKindOfItsList) {
  const u8 dispelled[] = {2, 5, 8, 10, 11, 15, 16, 17, 20, 22, 27, 28, 33, 34, 35, 36, 38, 39, 58};
  for (u8 kind : dispelled) {
    for (u32 source : {kSourceItem, kSourceSpell, kSourceCondition}) {
      SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " source " << source);
      player.ClearEffects();
      player.AddEffect(source, nullptr, 5, 10, kind, 1, nullptr);
      ASSERT_NE(Entry(kind), nullptr);
      player.Dispel();
      EXPECT_EQ(Entry(kind), nullptr);
    }
  }
  for (u8 kind : {u8(1), u8(26)}) {
    player.ClearEffects();
    player.AddEffect(kSourceSpell, nullptr, 5, 10, kind, 1, nullptr);
    player.Dispel();
    EXPECT_NE(Entry(kind), nullptr) << int(kind);
  }
}

// A hostile spell rolls against the magic resistance for exactly the marked kinds: with a resistance of
// 0 the roll is still drawn for them, and for no other kind.
TEST_F(PlayerHits, AHostileSpellRollsForTheMarkedKindsOnly) {
  const struct {
    u8 kind;
    bool rolled;
  } cases[] = {{2, true},   {5, true},   {11, true},  {15, true},  {16, true},  {17, true},  {20, true},
               {22, true},  {27, true},  {33, true},  {36, true},  {38, true},  {39, true},  {3, false},
               {6, false},  {8, false},  {9, false},  {10, false}, {12, false}, {13, false}, {21, false},
               {25, false}, {29, false}, {30, false}, {34, false}, {35, false}, {37, false}};
  player.attributes[4] = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.kind));
    player.ClearEffects();
    player.attributes[3] = 10;
    player.hp = 30;
    player.mana = 30;
    mirror = *core.random;
    player.ApplySpell(SpellOf({Timed(c.kind, 4, 5, 1)}), 0, false, -1, false);
    if (c.rolled) mirror.Next(100);
    EXPECT_EQ(core.random->Next(1000), mirror.Next(1000));
  }
}

// What an item does to mana and the attributes, and item poison against the poison resistance.
TEST_F(PlayerHits, ItemsOnManaAttributesAndPoison) {
  player.attributes[4] = 10;  // maximum mana 50
  player.mana = 10;
  player.ApplyItemEffects(Potion({Effect(9, 7)}));
  EXPECT_EQ(player.mana, 17);
  player.ApplyItemEffects(Potion({Effect(55, 0)}));
  EXPECT_EQ(player.mana, 50);
  for (u8 sub = 1; sub <= 6; ++sub) {
    u16 before[6] = {};
    for (u32 a = 1; a <= 5; ++a) before[a] = player.attributes[a];
    player.ApplyItemEffects(Potion({Effect(56, 1, 3, sub)}));
    for (u32 a = 1; a <= 5; ++a) EXPECT_EQ(player.attributes[a], before[a] + (a == sub ? 1 : 0)) << int(sub);
  }
  // Poison resistance 20 (endurance 40): a poison of 10 becomes 8.
  player.ClearEffects();
  player.attributes[3] = 40;
  player.hp = 100;
  TakeEvents();
  SItem* venom = Potion({Effect(26, 10)});
  player.ApplyItemEffects(venom);
  const SPlayerEffect* poison = Entry(26);
  ASSERT_NE(poison, nullptr);
  EXPECT_EQ(poison->strength, 8);
  EXPECT_EQ(poison->duration, 0);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"You're poisoned!"});
  venom->enchantments->Entry(0)->base = 20;
  player.ApplyItemEffects(venom);  // already poisoned: raised to 16, no word
  EXPECT_EQ(poison->strength, 16);
  EXPECT_TRUE(TakeMessages().empty());
}

// Spell effects at their edges: damage by type against the living and the undead, a hostile drain of
// mana reduced by the resistance, magic immunity of no duration, and a crushing spell at 25 and 26
// percent of health.
TEST_F(PlayerHits, SpellEffectEdges) {
  const struct {
    u8 race, sub;
    i32 lost;
  } types[] = {{0, 1, 6}, {0, 3, 0}, {0, 2, 0}, {1, 3, 6}, {1, 1, 0}, {1, 2, 0}};
  for (const auto& c : types) {
    SCOPED_TRACE(testing::Message() << "race " << int(c.race) << " sub " << int(c.sub));
    player.race = c.race;
    player.hp = 30;
    player.ApplySpell(SpellOf({Effect(24, 6, 3, c.sub)}), 0, true, -1, false);
    EXPECT_EQ(30 - player.hp, c.lost);
  }
  player.race = 0;
  player.attributes[4] = 100;  // resistance 50
  player.mana = 40;
  player.ApplySpell(SpellOf({Effect(30, 20)}), 0, false, -1, false);
  EXPECT_EQ(player.mana, 30);
  player.ApplySpell(SpellOf({Effect(30, 20)}), 0, true, -1, false);
  EXPECT_EQ(player.mana, 10);

  player.AddEffect(kSourceSpell, nullptr, 4, 10, 11, 0, nullptr);
  player.ApplySpell(SpellOf({Timed(39, 0, 0)}), 0, true, -1, false);
  EXPECT_FALSE(player.HasMagicImmunity());
  EXPECT_NE(Entry(11), nullptr) << "no immunity, no dispel";

  // A crushing spell kills only on a roll above three times the health percentage.
  player.attributes[3] = 25;  // maximum 100
  const struct {
    i32 hp, roll;
    bool dies;
  } crushes[] = {{25, 99, true},  {26, 99, false}, {25, 75, false}, {25, 76, true},
                 {10, 30, false}, {10, 31, true},  {1, 3, false},   {1, 4, true}};
  for (const auto& c : crushes) {
    SCOPED_TRACE(testing::Message() << "crush at " << c.hp << " roll " << c.roll);
    player.hp = u16(c.hp);
    NextDrawIs(c.roll);
    player.ApplySpell(SpellOf({Effect(40, 0)}), 0, false, -1, false);
    EXPECT_EQ(player.hp, c.dies ? 0 : c.hp);
  }
}

}  // namespace

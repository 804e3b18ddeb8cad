// A monster's own rules on a window filled by hand, with the game's generator seeded: the scores of its
// spells by effect kind, the reach of a spell and the first of equal scores, the damage of its blow, its
// resistances and spell power within their bounds, a template made from a base type, the act of each
// behaviour, the picture of each animation state and side, and the one generator the game hands out.
#include "MonsterWindow.h"
#include "core/SGameCore.h"
#include "foundation/SStream.h"
#include "player/SPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Which effects the monster holds, and how hurt it is, for a spell's score.
struct Holds {
  // Kind of one effect added to the placed monster before scoring. The table uses 2, 11, 15, 26,
  // 27 and 28, which can lower a spell's score to 0 or raise it, depending on the spell.
  i8 effect = 0;  // an active effect of this kind (0: none)
  bool disease = false;
  // Hit points set on the placed monster. The restore cases step through 9, 5 and 4 to cross the
  // half, third and quarter lines: 9 of 20 is below a half but not below a third, and 5 is below a
  // third but not below a quarter.
  i16 hp = 20;  // of 20
  // Picks the template's kind, 3 when undead and 2 otherwise. This decides which of the hit point
  // and unholy restorations score, as the paired cases show.
  bool undead = false;
};

// Each case scores one spell of a single effect many times and checks the least and most score
// seen. A case whose range is 0 to 0 must score nothing on every draw.
TEST(MonsterRules, SpellScoresByEffectKind) {
  const struct Case {
    const char* what;
    u8 kind, sub, target;
    Holds holds;
    u32 race;
    // Bounds of the score over every draw, both ends included.
    i32 least, most;
  } cases[] = {
      {"fortify attribute on another", 2, 1, 3, {}, 2, 23, 68},
      {"fortify attribute on itself", 2, 1, 1, {}, 2, 26, 78},
      {"fortify attribute it has", 2, 1, 1, {2}, 2, 0, 0},
      {"fortify skill on itself", 1, 3, 1, {}, 2, 26, 78},
      {"restore hp at full health", 3, 0, 1, {}, 2, 3, 8},
      {"restore hp below a half", 3, 0, 1, {0, false, 9}, 2, 10, 29},
      {"restore hp below a third", 3, 0, 1, {0, false, 5}, 2, 13, 38},
      {"restore hp below a quarter", 3, 0, 1, {0, false, 4}, 2, 16, 48},
      {"restore hp for the undead", 3, 0, 1, {0, false, 4, true}, 2, 0, 0},
      {"restore full hp below a half", 4, 0, 1, {0, false, 9}, 2, 3, 8},
      {"restore full hp below a third", 4, 0, 1, {0, false, 5}, 2, 10, 29},
      {"restore full hp below a quarter", 4, 0, 1, {0, false, 4}, 2, 13, 38},
      {"restore unholy for the undead", 6, 0, 1, {0, false, 4, true}, 2, 16, 48},
      {"restore unholy for the living", 6, 0, 1, {0, false, 4}, 2, 0, 0},
      {"restore full unholy for the undead", 7, 0, 1, {0, false, 20, true}, 2, 3, 8},
      {"fortify ac", 11, 0, 1, {}, 2, 13, 38},
      {"fortify ac again", 11, 0, 1, {11}, 2, 26, 78},
      {"cure poison unpoisoned", 12, 0, 1, {}, 2, 0, 0},
      {"cure poison poisoned", 12, 0, 1, {26}, 2, 30, 89},
      {"cure paralysis paralysed", 13, 0, 1, {28}, 2, 30, 89},
      {"remove curse cursed", 21, 0, 1, {27}, 2, 30, 89},
      {"cure disease it carries", 14, 0, 1, {0, true}, 2, 30, 89},
      {"cure disease it lacks", 14, 0, 1, {}, 2, 0, 0},
      {"resist poison", 15, 0, 1, {}, 2, 23, 68},
      {"resist poison it has", 15, 0, 1, {15}, 2, 0, 0},
      {"resist magic", 22, 0, 1, {}, 2, 23, 68},
      {"dispel while cursed", 19, 0, 1, {27}, 2, 30, 89},
      {"dispel while paralysed", 19, 0, 1, {28}, 2, 30, 89},
      {"dispel with nothing to dispel", 19, 0, 1, {}, 2, 0, 0},
      {"harm undead at an undead player", 24, 3, 3, {}, 1, 26, 78},
      {"harm undead at a living player", 24, 3, 3, {}, 2, 0, 0},
      {"harm the living at a living player", 24, 1, 3, {}, 2, 26, 78},
      {"harm the living at an undead player", 24, 1, 3, {}, 1, 0, 0},
      {"damage", 25, 0, 3, {}, 2, 26, 78},
      {"drain hp", 29, 0, 3, {}, 2, 26, 78},
      {"crush", 40, 0, 3, {}, 2, 26, 78},
      {"level drops", 53, 0, 3, {}, 2, 26, 78},
      {"paralyze", 28, 0, 3, {}, 2, 20, 59},
      {"feather", 20, 0, 1, {}, 2, 0, 0},
  };
  // A fresh window and seed 11 per case, so effects, infections and hit points from one case never
  // carry into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MonsterWindow w;
    w.Seed(11);
    w.core.player.race = c.race;
    // The second argument is the behaviour, 3 here, the same value the behaviour test uses for its
    // spellcaster.
    SMonster& t = w.Template(c.holds.undead ? 3 : 2, 3);
    SSpell* spell = w.Spell("base_spelltest", {{c.kind, c.sub, 0}}, c.target);
    // The effect takes the name of the disease given to the monster below. That is how "cure
    // disease it carries" finds what it names, while "it lacks" scores 0.
    spell->effects.Entry(0)->SetName("base_rot");
    SMapMonster* m = w.Place(t, 17, 15);
    ASSERT_NE(m, nullptr);
    m->hp = c.holds.hp;
    if (c.holds.effect) w.area->AddMonsterEffect(m->id, 10, 5, c.holds.effect, 0, nullptr);
    if (c.holds.disease) w.area->InfectMonster(m->id, "base_rot");
    i32 least = INT_MAX, most = INT_MIN;
    // ScoreSpell draws from the seeded generator, so the score varies from call to call. Three
    // thousand calls on one seed gather the least and most it yields.
    for (int i = 0; i < 3000; ++i) {
      const i32 s = t.ScoreSpell(w.state, *spell, *w.area, *m, true, true, false);
      least = std::min(least, s);
      most = std::max(most, s);
    }
    EXPECT_EQ(least, c.least);
    EXPECT_EQ(most, c.most);
  }
}

// ChooseSpell returns a known spell only when that spell can reach from where the monster stands,
// or null when nothing reaches.
TEST(MonsterRules, ASpellReachesByItsTargetAndTheAreaFlag) {
  MonsterWindow w;
  w.Seed(3);
  SMonster& t = w.Template(2, 3);
  // Target 2 reaches only the next cell, target 3 a cell in line, and a third component of 2 marks
  // an area spell. Target 1, cast on itself, reaches from anywhere.
  w.Spell("base_spelltouch", {{25, 0, 0}}, 2);
  w.Spell("base_spellbolt", {{25, 0, 0}}, 3);
  w.Spell("base_spellball", {{25, 0, 2}}, 3);
  w.Spell("base_spellskin", {{11, 0, 0}}, 1);
  // The player at (17, 17): (17, 16) is next to it, (17, 14) in line, (19, 14) off the lines.
  const struct Case {
    const char* spell;
    i32 x, y;
    bool areaOnly, reaches;
  } cases[] = {
      {"base_spelltouch", 17, 16, false, true},  {"base_spelltouch", 17, 14, false, false},
      {"base_spelltouch", 18, 16, false, false}, {"base_spellbolt", 17, 14, false, true},
      {"base_spellbolt", 19, 14, false, false},  {"base_spellbolt", 17, 14, true, false},
      {"base_spellball", 19, 14, true, true},    {"base_spellball", 19, 14, false, false},
      {"base_spellskin", 19, 14, false, true},   {"base_spellskin", 19, 14, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.spell) + " from " + std::to_string(c.x) + "," + std::to_string(c.y));
    // Clearing the template's entries before Know leaves the case's spell as the only one known.
    // The result is therefore either that spell or null.
    t.effects.DeleteAll();
    MonsterWindow::Know(t, c.spell);
    SMapMonster* m = w.Place(t, c.x, c.y);
    ASSERT_NE(m, nullptr);
    // With areaOnly set, only area spells may be chosen. The bolt in line and the self spell are
    // refused, while the ball off the lines is chosen only with it.
    const SSpell* chosen = t.ChooseSpell(w.state, c.x, c.y, *w.area, *m, c.areaOnly);
    EXPECT_EQ(chosen, c.reaches ? w.core.world.rules.spells.FindByName(c.spell) : nullptr);
    // The monster is taken out of its cell after each case, because later cases place at the same
    // cells, such as (19, 14).
    w.state.UnlinkMonsterFromCell(c.x, c.y, m->id);
  }
  // A spell that scores nothing is never chosen.
  t.effects.DeleteAll();
  // Cure poison on a monster that is not poisoned scores 0 on every draw in the scoring test. So
  // even from the in-line cell (17, 14) no spell comes back.
  w.Spell("base_spellcure", {{12, 0, 0}}, 1);
  MonsterWindow::Know(t, "base_spellcure");
  SMapMonster* m = w.Place(t, 17, 14);
  EXPECT_EQ(t.ChooseSpell(w.state, 17, 14, *w.area, *m, false), nullptr) << "nothing to cure";
}

// Two paralyze spells with identical effects have random scores. Over 400 seeds they sometimes tie
// and sometimes differ, so both orders get exercised.
TEST(MonsterRules, TheFirstOfEqualBestSpellsIsChosen) {
  MonsterWindow w;
  SMonster& t = w.Template(2, 3);
  const SSpell* first = w.Spell("base_spellfirst", {{28, 0, 0}});
  const SSpell* second = w.Spell("base_spellsecond", {{28, 0, 0}});
  MonsterWindow::Know(t, "base_spellfirst");
  MonsterWindow::Know(t, "base_spellsecond");
  SMapMonster* m = w.Place(t, 17, 14);
  int ties = 0, seconds = 0;
  for (u32 seed = 1; seed <= 400; ++seed) {
    w.Seed(seed);
    // The same draws on a copy of the generator give both scores in advance.
    const SRandom saved = *w.core.random;
    const i32 a = t.ScoreSpell(w.state, *first, *w.area, *m, false, true, false);
    const i32 b = t.ScoreSpell(w.state, *second, *w.area, *m, false, true, false);
    *w.core.random = saved;
    ties += a == b;
    seconds += b > a;
    // On a tie the first spell learned must win; only a strictly higher second score picks the
    // second spell.
    EXPECT_EQ(t.ChooseSpell(w.state, 17, 14, *w.area, *m, false), b > a ? second : first) << seed;
  }
  // Both counts above 0 prove that the seeds produced at least one tie and at least one win for
  // the second, so neither branch of the expectation goes unchecked.
  EXPECT_GT(ties, 0);
  EXPECT_GT(seconds, 0);
}

// RollDamage draws a blow between the template's least and most damage. A Fortify melee bonus and
// a curse both change that range.
TEST(MonsterRules, TheBlowsDamage) {
  const struct Case {
    const char* what;
    u16 least, most;
    i16 melee;  // a Fortify melee bonus (0: none)
    bool cursed;
    i32 from, to;
  } cases[] = {
      {"a fixed blow", 7, 7, 0, false, 7, 7},
      {"a fixed blow, cursed", 7, 7, 0, true, 7, 7},
      {"the range", 10, 20, 0, false, 10, 20},
      {"cursed: halved toward the least", 10, 20, 0, true, 10, 15},
      {"fortified by 20 percent", 10, 20, 120, false, 12, 24},
      {"weakened by half", 10, 20, -150, false, 5, 10},
      {"fortified and cursed", 10, 20, 150, true, 15, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MonsterWindow w;
    w.Seed(5);
    SMonster& t = w.Template();
    t.minDamage = c.least;
    t.maxDamage = c.most;
    // A base above 100 raises the range by the excess as a percentage, and one below -100 lowers
    // it the same way. For example, 120 turns 10–20 into 12–24, and -150 turns it into 5–10.
    if (c.melee) {
      auto* e = new SEffect;
      e->kind = 38;
      e->mode = 3;
      e->base = c.melee;
      t.effects.Add(e);
    }
    SMapMonster* m = w.Place(t, 17, 14);
    // A curse pulls the top halfway down toward the least. So 10–20 becomes 10–15, and the
    // fortified 15–30 becomes 15 + 15/2 = 22. A fixed blow, with no span, is left at 7.
    if (c.cursed) w.area->AddMonsterEffect(m->id, 1, 5, SMapArea::kCursed, 0, nullptr);
    i32 least = INT_MAX, most = INT_MIN;
    // Five hundred rolls on seed 5 are enough to hit both ends of each expected range.
    for (int i = 0; i < 500; ++i) {
      const i32 d = t.RollDamage(*w.area, *m, *w.core.random);
      least = std::min(least, d);
      most = std::max(most, d);
    }
    EXPECT_EQ(least, c.from);
    EXPECT_EQ(most, c.to);
  }
}

TEST(MonsterRules, ResistancesAndSpellPowerStayInTheirBounds) {
  const struct Case {
    const char* what;
    u16 endurance, intelligence;
    i16 bonus;       // a constant bonus of the resistance's kind (0: none)
    i16 areaEffect;  // an effect on the monster of that kind
    i32 paralysis, poison, magic, disease, power;
  } cases[] = {
      {"plain", 10, 10, 0, 0, 20, 10, 10, 5, 20},
      {"attributes of 0 count as 1", 0, 0, 0, 0, 2, 1, 1, 0, 2},
      {"a bonus and an effect", 10, 10, 120, 15, 55, 45, 45, 40, 20},
      {"above 100", 90, 90, 150, 0, 100, 100, 100, 95, 100},
      {"below -100", 1, 1, -180, -60, -100, -100, -100, -100, 2},
  };
  // Plain case: endurance 10 gives poison 10 and disease 5, intelligence 10 gives magic 10, and
  // paralysis and power are both 20. A bonus of 120 adds 20 and an effect of 15 adds 15, so
  // paralysis is 20 + 20 + 15 = 55 and disease 5 + 35 = 40.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MonsterWindow w;
    SMonster& t = w.Template();
    t.attribute3 = c.endurance;
    t.attribute4 = c.intelligence;
    SMapMonster* m = w.Place(t, 17, 14);
    // One constant entry and one area effect of each of the four kinds, so every resistance getter
    // receives the same raise. Spell power is unaffected by them, as the unchanged power values
    // show.
    for (u8 kind : {16, 15, 22, 33}) {
      if (c.bonus) {
        auto* e = new SEffect;
        e->kind = kind;
        e->mode = 3;
        e->base = c.bonus;
        t.effects.Add(e);
      }
      if (c.areaEffect) w.area->AddMonsterEffect(m->id, c.areaEffect, 5, i8(kind), 0, nullptr);
    }
    // Results are clamped to ±100. At 90 paralysis would be 180 + 50, so it shows 100, while
    // disease reaches only 45 + 50 = 95. At 1 with -80 and -60, each resistance falls to -100.
    EXPECT_EQ(t.GetParalysisResistance(*w.area, *m), c.paralysis);
    EXPECT_EQ(t.GetPoisonResistance(*w.area, *m), c.poison);
    EXPECT_EQ(t.GetMagicResistance(*w.area, *m), c.magic);
    EXPECT_EQ(t.GetDiseaseResistance(*w.area, *m), c.disease);
    EXPECT_EQ(t.GetSpellPower(*w.area, *m), c.power);
  }
  // Fortify attribute on the monster, and Fortify magic raising the power by its percentage.
  MonsterWindow w;
  SMonster& t = w.Template();
  t.attribute4 = 10;
  SMapMonster* m = w.Place(t, 17, 14);
  // A fortify attribute effect (kind 2) naming the fourth attribute adds 5 to it, so 10 becomes
  // 15. The first attribute, left at 0, still reads 1.
  w.area->AddMonsterEffect(m->id, 5, 5, 2, 4, nullptr);
  EXPECT_EQ(t.GetAttribute4(*w.area, *m), 15);
  EXPECT_EQ(t.GetAttribute1(*w.area, *m), 1) << "at least 1";
  // Power from the fortified 15 is 30. Kind 36 at 150 then raises it by the excess over 100 as a
  // percentage.
  w.area->AddMonsterEffect(m->id, 150, 5, 36, 0, nullptr);
  EXPECT_EQ(t.GetSpellPower(*w.area, *m), 45) << "30 and half of it";
  w.area->AddMonsterEffect(m->id, 1, 5, 39, 0, nullptr);
  EXPECT_TRUE(t.HasMagicImmunity(*w.area, *m));
}

TEST(MonsterRules, ATemplateFromABaseType) {
  SMonsterBaseType base;
  base.kind = 4;
  base.text1 = "bres_townsman1";
  // Each stat is 100·(i+1)+99. SetType divides by 100 and drops the remainder, so 199 gives 1 and
  // 1099 gives 10.
  for (u32 i = 0; i < 10; ++i) base.stats[i] = u16(100 * (i + 1) + 99);
  base.behaviour = 3;
  base.p2 = 1;
  base.p3 = 1;
  SMonster t;
  // Set before SetType to show that SetType resets both fields.
  t.theftDifficulty = 40;
  t.castPalette = "bres_pal-x";
  t.SetType(&base);
  EXPECT_EQ(t.baseType, &base);
  EXPECT_STREQ(t.normalLookName, "bres_townsman1");
  const u16 values[10] = {t.minDamage,  t.maxDamage,  t.armourClass, t.maxHp,      t.experience,
                          t.attribute1, t.attribute2, t.attribute3,  t.attribute4, t.spareValue};
  for (u32 i = 0; i < 10; ++i) EXPECT_EQ(values[i], i + 1) << "hundredths, cut";
  EXPECT_EQ(t.kind, 4);
  EXPECT_EQ(t.level, 1);
  EXPECT_EQ(t.flags, 8) << "people";
  EXPECT_EQ(t.behaviour, 3);
  EXPECT_EQ(t.widePlacement, 1);
  EXPECT_EQ(t.layer2Blocking, 1);
  EXPECT_EQ(t.theftDifficulty, 0);
  EXPECT_EQ(t.castPalette, nullptr);
  // Calling SetType again with a changed kind recomputes the flags: 8 for kind 4, 12 for kind 2.
  base.kind = 2;
  t.SetType(&base);
  EXPECT_EQ(t.flags, 12);
}

// Behaviour 1 strikes from the next cell, 2 shoots from a line, and 3 casts. Behaviour 4 strikes
// when adjacent and casts at range, and 5 does nothing.
TEST(MonsterRules, EachBehaviourActsItsOwnWay) {
  const struct Case {
    u8 behaviour;
    i32 x, y;
    u8 lineFlag;
    bool knowsBall;
    u32 act;
    const char* spell;  // the spell cast, if any
  } cases[] = {
      {1, 17, 16, 0, false, SMonster::kActMelee, nullptr},
      {2, 17, 14, 0, false, SMonster::kActMissile, nullptr},
      {3, 17, 14, 0, false, SMonster::kActSpell, "base_spellbolt"},
      {3, 19, 14, 1, true, SMonster::kActSpell, "base_spellball"},  // along its line: area spells only
      {3, 19, 14, 0, true, SMonster::kActSpell, nullptr},           // off the lines without one: none reaches
      {4, 17, 16, 0, false, SMonster::kActMelee, nullptr},
      {4, 17, 14, 0, false, SMonster::kActSpell, "base_spellbolt"},
      {5, 17, 16, 0, false, SMonster::kActNone, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.behaviour) + " from " + std::to_string(c.x) + "," + std::to_string(c.y));
    MonsterWindow w;
    w.Seed(2);
    w.Spell("base_spellbolt", {{25, 0, 0}}, 3);
    w.Spell("base_spellball", {{40, 0, 2}}, 3);
    SMonster& t = w.Template(2, c.behaviour);
    MonsterWindow::Know(t, "base_spellbolt");
    if (c.knowsBall) MonsterWindow::Know(t, "base_spellball");
    SMapMonster* m = w.Place(t, c.x, c.y);
    // A fight record for the monster, marked kFightActed. Act must remove it from the fight list
    // whatever it does.
    auto* r = new SFightRecord;
    r->monster = m;
    r->area = w.area;
    r->currentX = i8(c.x);
    r->currentY = i8(c.y);
    r->kind = kFightActed;
    r->lineFlag = c.lineFlag;
    w.state.fightList.Add(r);
    const SSpell* spell = nullptr;
    EXPECT_EQ(t.Act(w.state, *w.area, *m, &spell), c.act);
    EXPECT_EQ(spell, c.spell ? w.core.world.rules.spells.FindByName(c.spell) : nullptr);
    EXPECT_TRUE(w.state.fightList.IsEmpty()) << "an act ends the monster's turn";
  }
}

// The picture (image 100 + n) and mirroring of a creature in each state, and of people by their side.
TEST(MonsterDraw, PicturesOfEachStateAndSide) {
  MonsterWindow w;
  SMonster& creature = w.Template(2);
  // Kind 4 with flags 8 makes a person. Its pictures depend on the side it shows to the player.
  SMonster& person = w.Template(4, 1, 8);
  const struct Case {
    const char* what;
    bool people;
    u8 state, countdown;
    u32 frame;
    i32 playerFacing;
    u32 picture, frameAfter;
    bool mirrored;
  } cases[] = {
      {"idle, frame 0", false, 0, 0, 0, 0, 100, 0, false},
      {"idle, frame 3 shows 1", false, 0, 0, 3, 0, 101, 3, false},
      {"idle, frame 2", false, 0, 0, 2, 0, 102, 2, false},
      {"walking steps on", false, 96, 0, 1, 0, 102, 2, false},
      {"walking, frame 0 again", false, 96, 0, 3, 0, 100, 0, false},
      {"recoil", false, 128, 10, 0, 0, 105, 0, false},
      {"wind-up, late", false, 32, 3, 0, 0, 103, 0, false},
      {"wind-up, early", false, 32, 6, 1, 0, 101, 1, false},
      {"stroke", false, 64, 4, 0, 0, 104, 0, false},
      // People by the side they show: facing the player (r = 2 seen from the north) and so on.
      {"person facing north, player north", true, 0 << 3, 0, 0, 0, 100, 0, false},
      {"person facing west, player north", true, 1 << 3, 0, 0, 0, 103, 0, false},
      {"person facing south, player north", true, 2 << 3, 0, 0, 0, 106, 0, false},
      {"person facing east, player north", true, 3 << 3, 0, 0, 0, 103, 0, true},
      {"person facing north, player east", true, 0 << 3, 0, 0, 270, 103, 0, false},
      {"person facing north, player at 44", true, 0 << 3, 0, 0, 44, 100, 0, false},
      {"person facing north, player at 46", true, 0 << 3, 0, 0, 46, 103, 0, true},
      {"person facing north, player at -90", true, 0 << 3, 0, 0, -90, 103, 0, false},
      {"person walking, countdown 8", true, 96 | (2 << 3), 8, 1, 0, 108, 2, false},
      {"person walking, countdown 7", true, 96 | (2 << 3), 7, 1, 0, 107, 1, false},
      {"person walking, countdown 1", true, 96 | (2 << 3), 1, 2, 0, 107, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The flags hold the state (32 wind-up, 64 stroke, 96 walking, 128 recoil) and the facing in
    // bits 3–4. The countdown lives in poisonShown.
    SMapMonster m;
    m.monster = c.people ? &person : &creature;
    m.flags = c.state;
    m.poisonShown = c.countdown;
    u16 record[14] = {};
    // The frame sits in the record's high byte and is read back masked to three bits. Walking
    // steps frame 1 to 2 and wraps 3 to 0, while idle frame 3 keeps 3 but shows picture 101.
    record[MonsterDraw::kFrame] = u16(c.frame << 8);
    m.monster->StepAnimation(m, record, c.playerFacing);
    EXPECT_EQ(record[MonsterDraw::kPicture], c.picture);
    EXPECT_EQ((record[MonsterDraw::kFrame] >> 8) & 7, c.frameAfter);
    EXPECT_EQ(record[MonsterDraw::kFlags] & 1, c.mirrored ? 1 : 0);
  }
  // Without its second picture the creature mirrors its first instead.
  w.creature.frames[2] = 0;
  SMapMonster m;
  m.monster = &creature;
  u16 record[14] = {};
  // Frame 2 normally shows picture 102. With that picture zeroed, it shows 100 mirrored.
  record[MonsterDraw::kFrame] = u16(2 << 8);
  creature.StepAnimation(m, record, 0);
  EXPECT_EQ(record[MonsterDraw::kPicture], 100);
  EXPECT_EQ(record[MonsterDraw::kFlags] & 1, 1);
}

TEST(MonsterDraw, ANewRecordAndTheMendedMissingPictures) {
  MonsterWindow w;
  w.creature.p1 = 31;
  SMonster& t = w.Template(2);
  SMapMonster* m = w.Place(t, 17, 14);
  // Draw finds the monster's record only after Number, so each placement is followed by Number
  // before drawing.
  w.Number();
  const u16* record = w.Draw(*m);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record[MonsterDraw::kPicture], 100);
  EXPECT_EQ(record[MonsterDraw::kLook], 90);
  EXPECT_EQ(record[MonsterDraw::kHeight], 65535) << "a full cell's height, as far as the word goes";
  // Paralysed: the paralysed look.
  w.area->AddMonsterEffect(m->id, 1, 5, SMapArea::kParalysis, 0, nullptr);
  // RefreshPicture writes into the record Draw returns, the same memory the earlier pointer still
  // reads.
  t.RefreshPicture(w.area, *m, w.Draw(*m), 0);
  EXPECT_EQ(record[MonsterDraw::kLook], 91);
  // The paralysis wears off with the monster's turns: its normal look comes back.
  w.area->TickMonsterEffects(m->id, 5);
  EXPECT_EQ(record[MonsterDraw::kLook], 90);

  // A template without a base type shows nothing and says nothing.
  SMonster& lost = w.Template(2);
  lost.baseType = nullptr;
  SMapMonster* ghost = w.Place(lost, 17, 12);
  w.Number();
  // A template without a base type is drawn with picture 0.
  EXPECT_EQ(w.Draw(*ghost)[MonsterDraw::kPicture], 0);
  w.Seed(1);
  // Fifty draws on seed 1, none of which may give a voice.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(lost.PickVoice(*w.core.random), nullptr);
  lost.PlayTypeSound1(w.state, 10);  // nothing to play, nothing to crash on
  // A template of kind 4 on a seven-picture base type asks for pictures beyond them: none is drawn.
  SMonster& misfit = w.Template(2);
  misfit.kind = 4;
  SMapMonster walking;
  walking.monster = &misfit;
  walking.flags = 2 << 3;  // facing south, seen from the north: pictures 6 to 8
  u16 r[14] = {};
  r[MonsterDraw::kFrame] = u16(1 << 8);
  misfit.StepAnimation(walking, r, 0);
  EXPECT_EQ(r[MonsterDraw::kPicture], 0) << "picture 7 of 7: the missing picture";
}

TEST(MonsterRules, TheGameTheWindowAndTheKindsDrawFromOneGenerator) {
  MonsterWindow w;
  // All three accessors must hand out the core's single generator, not copies of it.
  EXPECT_EQ(&w.state.Random(), w.core.random);
  EXPECT_EQ(w.state.window.Random(), w.core.random);
  EXPECT_EQ(&w.state.kindServices.Rng(), w.core.random);
  // Two runs from one seed draw the same voices.
  SMonster& person = w.Template(4, 1, 8);
  std::vector<const char*> first, second;
  w.Seed(9);
  // The same seed drawn through two different accessors must give the same voices, which holds
  // only if they share one generator.
  for (int i = 0; i < 20; ++i) first.push_back(person.PickVoice(w.state.Random()));
  w.Seed(9);
  for (int i = 0; i < 20; ++i) second.push_back(person.PickVoice(*w.state.window.Random()));
  EXPECT_EQ(first, second);
}

// The template's record as older data stores it, field by field: texts dropped before version 94 and
// from 22 to 104, the talk from 21, the behaviour from 79, the cast palette from 80, the theft difficulty
// from 88, the wide placement from 96, the second-layer blocking from 97. Each edge read on both sides.
TEST(MonsterRules, TheTemplatesRecordByDataVersion) {
  // Builds the record as data of version v would hold it, writing each optional field only in the
  // versions that contain it.
  auto write = [](u32 v) {
    SStream s;
    EXPECT_TRUE(s.OpenForWriteOwned(512));
    auto text = [&s](const char* t) { s.SerializeString(t); };
    s.SerializeMarker(31);
    text("base_ghoul");
    text("bres_nobody");
    text("Ghoul");
    text("bres_ghoullook");
    // These texts sit between the look name and the effect counts and carry no field that is
    // checked. The reader must skip them exactly, or every later field would shift.
    if (v < 94) text("old look");
    if (v > 20) text("base_ghoultalk");
    if (v >= 22 && v <= 104)
      for (const char* t : {"one", "two", "three"}) text(t);
    for (u16 none : {u16(0), u16(0)}) {  // no effects, no items
      // Each 16-bit value is preceded by alignment to two bytes, as the reader expects.
      s.Align(2);
      s.SerializeU16(none);
    }
    // Ten values in stat order: the fourth, 40, is maxHp, and the last, 7, is spareValue.
    for (u16 n : {u16(3), u16(9), u16(4), u16(40), u16(55), u16(11), u16(12), u16(13), u16(14), u16(7)}) {
      s.Align(2);
      s.SerializeU16(n);
    }
    for (u8 b : {u8(3), u8(5), u8(4)}) s.SerializeByte(b);  // kind, level, flags
    u8 behaviour = 2, theft = 17, wide = 1, layer2 = 1;
    // Without this byte, versions up to 78 must leave behaviour at 1.
    if (v > 78) s.SerializeByte(behaviour);
    if (v > 79) text("bres_pal-ghoul");
    if (v > 87) s.SerializeByte(theft);
    if (v > 95) s.SerializeByte(wide);
    if (v > 96) s.SerializeByte(layer2);
    // A sentinel after the record. Reading back 0xEE shows the reader consumed exactly the
    // record's bytes for every version.
    u8 after = 0xEE;  // what follows the record must stay unread
    s.SerializeByte(after);
    return std::vector<u8>(s.Data(), s.Data() + s.BytesUsed());
  };
  // Each version boundary is tested on both sides, for example 78 and 79 for the behaviour and 104
  // and 105 for the three texts.
  for (u32 v : {20u, 21u, 22u, 78u, 79u, 80u, 87u, 88u, 93u, 94u, 95u, 96u, 97u, 104u, 105u, 110u}) {
    SCOPED_TRACE(v);
    const std::vector<u8> bytes = write(v);
    SStream in;
    in.OpenForRead(bytes.data(), u32(bytes.size()));
    SMonster t;
    t.Serialize(in, v, nullptr);
    ASSERT_TRUE(in.Ok());
    EXPECT_STREQ(t.name.Text(), "base_ghoul");
    EXPECT_STREQ(t.normalLookName, "bres_ghoullook");
    EXPECT_STREQ(t.talk ? t.talk : "", v > 20 ? "base_ghoultalk" : "");
    EXPECT_EQ(t.maxHp, 40);
    EXPECT_EQ(t.spareValue, 7);
    EXPECT_EQ(t.kind, 3);
    EXPECT_EQ(t.flags, 4);
    EXPECT_EQ(t.behaviour, v > 78 ? 2 : 1);
    EXPECT_STREQ(t.castPalette ? t.castPalette : "", v > 79 ? "bres_pal-ghoul" : "");
    EXPECT_EQ(t.theftDifficulty, v > 87 ? 17 : 0);
    EXPECT_EQ(t.widePlacement, v > 95 ? 1 : 0);
    EXPECT_EQ(t.layer2Blocking, v > 96 ? 1 : 0);
    u8 next = 0;
    in.SerializeByte(next);
    EXPECT_EQ(next, 0xEE) << "the whole record read, and no more";
  }
}

}  // namespace

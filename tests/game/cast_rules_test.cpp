// Spell casting as a player meets it: the cast command with just enough mana and the turn it asks for,
// the caster's power with its bonus and its barred school, the hands of each target, a staff held up, the
// casts from items (a paralysed player's nudge, a wand's own picture, the extra phase, the spent scroll),
// the spell's effects at a cell (the touch's own test, the damage told to an empty cell, the hand reset, a
// spread only where asked, a death, the monster that takes the slot), direct casts, monsters' casts and
// missiles, and the pictures and sounds of the effects.
#include "MonsterWindow.h"
#include "WalkGame.h"
#include "core/SGameCore.h"
#include "game/SSceneTables.h"
#include "world/SCharacterTables.h"
#include "player/SPlayer.h"
#include "script/SScriptContext.h"
#include "ui/UiRig.h"
#include "world/SItem.h"
#include "world/SItemTable.h"
#include "world/SSpell.h"
#include "world/SWorldRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

struct CastRules : VirtualTime, MonsterWindow {
  CastRules() {
    core.scriptContext = &context;
    context.Bind(&core);
    core.player.Attach(&core);
    core.player.attributes[3] = 50;  // room for 200 hp
    core.player.hp = 100;
  }
  ~CastRules() {
    core.player.inventory.DeleteAllItems();
    core.scriptContext = nullptr;
  }
  // A spell of effects (kind, magnitude, radius) and the target byte.
  SSpell* Of(const char* name, std::vector<std::array<i16, 3>> effects, u8 target) {
    std::vector<std::array<u8, 3>> kinds;
    for (const auto& e : effects) kinds.push_back({u8(e[0]), 0, u8(e[2])});
    SSpell* s = Spell(name, kinds, target);
    for (u32 i = 0; i < effects.size(); ++i) s->effects.Entry(i32(i))->base = effects[i][1];
    return s;
  }
  void RunActions() {
    for (int i = 0; i < 200 && state.actions.Count(); ++i) {
      state.RunActions();
      clock.Advance(100);
    }
  }
  SScriptContext context;
};

TEST(CastRules, JustEnoughManaCastsAndTheMonstersTakeTheirTurn) {
  CastRules w;
  SPlayer& p = w.core.player;
  SSpell* heal = w.Of("base_spellmend", {{3, 5, 0}}, 1);
  heal->baseCost = 10;
  p.race = 2;
  p.mana = 10;
  w.state.CastChosen(heal, nullptr);
  EXPECT_EQ(w.state.events.Count(), 0u);
  EXPECT_EQ(p.mana, 0);
  ASSERT_EQ(w.state.actions.Count(), 1u);
  EXPECT_EQ(w.state.fightFlag, 1u) << "the monsters' turn is asked for";
}

// Power: the school's skill, unless the caster's race may not use it, raised by the magic bonus.
TEST(CastRules, ThePowerOfTheCasterBySkillRaceAndBonus) {
  CastRules w;
  SPlayer& p = w.core.player;
  SSpell* heal = w.Of("base_spellmend", {{3, 5, 0}}, 1);
  heal->school = 1;
  const u32 skill = w.core.world.rules.spells.SchoolSkill(heal);
  ASSERT_GE(skill, 1u);
  p.skills[skill] = 20;
  p.race = 2;
  EXPECT_EQ(w.state.SpellPower(*heal), i32(p.SkillLevel(skill)));
  const i32 plain = w.state.SpellPower(*heal);
  p.AddEffect(kSourceSpell, nullptr, 50, 10, 36, 0, nullptr);  // magic fortified by half
  ASSERT_EQ(p.GetMagicBonus(), 50);
  EXPECT_EQ(w.state.SpellPower(*heal), plain + plain / 2);
  if (skill == BarredSkill(1)) {
    p.race = 1;
    EXPECT_EQ(w.state.SpellPower(*heal), 0) << "a school the undead may not use";
  }
}

// A self spell's hit is the player's own; a direct cast (a script's, a trap's) is not.
TEST(CastRules, TheMessageFlagFollowsWhoseCastItIs) {
  CastRules w;
  SSpell* self = w.Of("base_spellmend", {{3, 5, 0}}, 1);
  w.state.spellHitMessage = 0;
  w.state.RunSpellCast(*self, 0, 0, 0, false);
  EXPECT_EQ(w.state.spellHitMessage, 1u);
  SSpell* bolt = w.Of("base_spellbolt", {{25, 5, 0}}, 3);
  w.state.CastSpell(*bolt, 0);
  EXPECT_EQ(w.state.spellHitMessage, 0u);
}

// A touch is the melee test's: an object of a kind that meets a blow but lets a missile pass is touched.
TEST(CastRules, ATouchMeetsWhatABlowWouldMeet) {
  CastRules w;
  SSpell* touch = w.Of("base_spelltouch", {{25, 5, 0}}, 2);
  w.Cell(17, 16).centreType = w.Make(7, "stall", {1});
  w.state.spellHitMessage = 0;
  w.state.RunSpellCast(*touch, 0, 0, 0, false);
  EXPECT_EQ(w.state.spellHitMessage, 1u) << "touched";
}

// On a cell without a monster the damage told to what lies there is that of the damaging kinds (25, 26,
// 29 and 40); on a cell of one monster the second hand gives way to the first.
TEST(CastRules, TheDamageToldToAnEmptyCellAndTheHandThatGivesWay) {
  CastRules w;
  SSpell* mixed = w.Of("base_spellmixed", {{25, 3, 0}, {40, 4, 0}, {26, 2, 0}, {29, 1, 0}, {12, 50, 0}}, 2);
  w.state.ApplySpellAtCell(*mixed, 0, w.area, &w.Cell(17, 15), 17, 15, 0, false);
  EXPECT_EQ(w.context.damage, 10);
  SMapMonster* m = w.Place(w.Template(), 17, 15);
  ASSERT_NE(m, nullptr);
  w.state.selectedHand = 1;
  w.state.ApplySpellAtCell(*mixed, 0, w.area, &w.Cell(17, 15), 17, 15, 0, false);
  EXPECT_EQ(w.state.selectedHand, 0);
}

// A spell that kills: the monster dies; in a cell of two the one that takes the first slot is struck too.
TEST(CastRules, ASpellKillsAndStrikesTheOneThatTakesTheSlot) {
  CastRules w;
  SSpell* bolt = w.Of("base_spellbolt", {{25, 5, 0}}, 2);
  SMonster& t = w.Template();
  SMapMonster* first = w.Place(t, 17, 16);
  SMapMonster* second = w.Place(t, 17, 16);
  ASSERT_TRUE(first && second);
  w.Number();
  first->hp = 3;
  const u8 id = first->id;
  w.state.RunSpellCast(*bolt, 0, 0, 0, false);
  EXPECT_EQ(w.area->FindMonsterById(id), nullptr) << "dead";
  EXPECT_EQ(second->hp, 15) << "struck in the slot it took";
}

// A monster's area spell spreads from the cell it touches, not from its own cell when cast on itself.
TEST(CastRules, AMonstersAreaSpellSpreadsFromItsTouchNotFromItself) {
  CastRules w;
  SSpell* blast = w.Of("base_spellblast", {{25, 9, 1}}, 2);
  SSpell* aura = w.Of("base_spellaura", {{25, 9, 1}}, 1);
  SMapMonster* m = w.Place(w.Template(), 17, 16);
  ASSERT_NE(m, nullptr);
  w.state.MonsterCast(17, 16, 0, *w.area, *m, *aura, 0);
  EXPECT_EQ(w.core.player.hp, 100) << "on itself, beside the player: no spread";
  SMapMonster* behind = w.Place(w.Template(), 17, 15);
  ASSERT_NE(behind, nullptr);
  w.state.MonsterCast(17, 15, 2, *w.area, *behind, *blast, 0);  // touching (17, 16), beside the player
  EXPECT_EQ(w.core.player.hp, 91);
}

// A monster's spell missile: from its side of a shared cell, at the player it reaches, with its power.
TEST(CastRules, AMonstersSpellMissile) {
  CastRules w;
  SSpell* spark = w.Of("base_spellspark", {{25, 0, 0}}, 3);
  spark->effects.Entry(0)->perLevel = 100;  // damage = the caster's power
  spark->texts[4] = "base_fpsspit";
  ASSERT_STREQ(spark->MissilePicture(), "base_fpsspit");
  SMonster& t = w.Template();
  t.attribute4 = 10;  // spell power 20
  SMapMonster* first = w.Place(t, 17, 13);
  SMapMonster* second = w.Place(t, 17, 13);
  ASSERT_TRUE(first && second);
  w.state.MonsterCast(17, 13, 2, *w.area, *second, *spark, 20);
  ASSERT_EQ(w.state.actions.Count(), 1u);
  EXPECT_EQ(w.state.actions[0]->posX, 32768 + 10000) << "the second's side";
  w.RunActions();
  EXPECT_EQ(w.core.player.hp, 80);
}

struct CastGame : WalkGame {
  CastGame() { EXPECT_TRUE(Enter("base_dungeon1", 5, 6, 180)); }
  const SSpell* Spell(const char* name) { return core().world.rules.spells.FindByName(name); }
  const SFpsItem* Picture(const char* name) { return core().world.items.FindFpsItem(name); }
  SItem* Give(const char* type) { return core().player.AddItems(core().world.items.FindType(type), 1); }
  int Plays(const char* name) {
    const std::vector<std::string> all = Sounds();
    return int(std::count(all.begin(), all.end(), name));
  }
  // Steps of the action list until it is empty.
  u32 Steps() {
    u32 n = 0;
    for (; n < 200 && state().actions.Count(); ++n) {
      state().RunActions();
      Clock().Advance(41);
    }
    return n;
  }
};

TEST(CastRules, TheHandsOfEachTargetAndAStaffHeldUp) {
  CastGame w;
  SStateGame& s = w.state();
  const struct {
    const char* spell;
    const char* hands;
  } cases[] = {{"base_spellglow", "bres_fpscastself"},
               {"base_spellflamepalm", "bres_fpscasttouch"},
               {"base_spellspark", "bres_fpscastother"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spell);
    s.actions.DeleteAll();
    s.BeginCast(*w.Spell(c.spell));
    ASSERT_EQ(s.actions.Count(), 1u);
    EXPECT_EQ(s.actions[0]->firstPicture, w.Picture(c.hands));
    EXPECT_EQ(s.actions[0]->secondPicture, w.Picture(c.hands));
  }
  SItem* staff = w.Give("base_weap_staff");
  ASSERT_NE(staff, nullptr);
  w.core().player.EquipItem(staff, false);
  s.actions.DeleteAll();
  s.BeginCast(*w.Spell("base_spellspark"));
  ASSERT_EQ(s.actions.Count(), 1u);
  EXPECT_EQ(s.actions[0]->firstPicture, w.Picture("base_fpsstaff")) << "the staff in the first hand";
  EXPECT_EQ(s.actions[0]->secondPicture, w.Picture("bres_fpscastother"));
}

// Casting from items: a paralysed player's cast of a spell not on oneself is only the nudge; a wand shows
// its own picture; the item's cast takes one phase more than the book's and sounds once; a spent scroll
// is gone.
TEST(CastRules, CastsFromItems) {
  CastGame w;
  SStateGame& s = w.state();
  SPlayer& p = w.core().player;
  SItem* scroll = w.Give("base_scroll_fireball");
  SItem* wand = w.Give("base_wand_lightning");
  ASSERT_TRUE(scroll && wand);
  p.TryParalyze(5);
  ASSERT_TRUE(p.IsParalyzed());
  s.BeginItemCast(scroll);
  ASSERT_EQ(s.actions.Count(), 1u);
  EXPECT_EQ(s.actions[0]->kind, u32(kActionParalysedSwing));
  s.actions.DeleteAll();
  p.RemoveEffectsFromSource(kSourceCondition);
  ASSERT_FALSE(p.IsParalyzed());

  const_cast<SItemType*>(wand->type)->text1 = "base_fpsstaff";
  s.BeginItemCast(wand);
  ASSERT_EQ(s.actions.Count(), 1u);
  EXPECT_EQ(s.actions[0]->firstPicture, w.Picture("base_fpsstaff")) << "the wand's own picture";
  s.actions.DeleteAll();

  const SSpell* fireball = w.Spell("base_spellfireball");
  ASSERT_NE(fireball, nullptr);
  s.BeginCast(*fireball);
  const u32 book = w.Steps();
  scroll->count = 1;
  w.MarkSounds();
  s.BeginItemCast(scroll);
  const u32 item = w.Steps();
  EXPECT_EQ(item, book + 1);
  if (fireball->CastSound() && *fireball->CastSound()) {
    EXPECT_EQ(w.Plays(fireball->CastSound()), 1);
  }
  EXPECT_LT(p.inventory.items.IndexOf(scroll), 0) << "the spent scroll is gone";
  // A written scroll (its own spell) goes as well when spent; a wand of either kind stays, empty.
  for (const auto& [subtype, kept] : {std::pair{u8(3), false}, std::pair{u8(4), true}, std::pair{u8(5), true}}) {
    SCOPED_TRACE(int(subtype));
    SItem* spent = w.Give("base_scroll_fireball");
    ASSERT_NE(spent, nullptr);
    SItemType* type = const_cast<SItemType*>(spent->type);
    const u8 was = type->subtype;
    type->subtype = subtype;
    spent->count = 1;
    s.BeginItemCast(spent);
    w.Steps();
    EXPECT_EQ(p.inventory.items.IndexOf(spent) >= 0, kept);
    type->subtype = was;
  }
}

// A touch without a picture sounds its hit at once; one with a picture shows a frame each 80 ms and
// sounds by the cell's distance; a direct cast shows its picture small, ahead of the player's cell.
TEST(CastRules, TheEffectsPicturesAndSounds) {
  CastGame w;
  SStateGame& s = w.state();
  const SSpell* palm = w.Spell("base_spellflamepalm");
  ASSERT_TRUE(palm && palm->HitSound());
  // Something to touch: a monster ahead (south).
  SMapArea* area = s.window.BlockArea(5, 7);
  auto* m = new SMapMonster;
  m->monster = w.core().world.monsters.FindMonster("base_rat");
  m->id = area->AllocateMonsterId();
  m->hp = 200;
  m->cellX = 5;
  m->cellY = 7;
  area->AddMonsterEntry(m);
  s.LinkMonsterToCell(5, 7, m->id, 0);

  SSpell& flame = const_cast<SSpell&>(*palm);
  const char* effect = flame.texts[6];
  flame.texts[6] = nullptr;  // no effect picture
  w.MarkSounds();
  s.RunSpellCast(flame, 0, 0, 0, false);
  flame.texts[6] = effect;
  EXPECT_EQ(w.Plays(palm->HitSound()), 1);
  ASSERT_FALSE(w.game.sounds().empty());
  EXPECT_EQ(w.game.sounds().back().step, 10);
  EXPECT_EQ(s.actions.Count(), 0u);

  w.MarkSounds();
  s.RunSpellCast(*palm, 0, 0, 0, false);
  ASSERT_EQ(s.actions.Count(), 1u);
  SActionRecord* r = s.actions[0];
  s.RunActions();
  EXPECT_EQ(w.game.sounds().back().name, palm->HitSound());
  EXPECT_EQ(w.game.sounds().back().step, 9) << "one cell away";
  EXPECT_EQ(r->phase, 1);
  WalkGame::Clock().Advance(80);
  s.RunActions();
  EXPECT_EQ(r->phase, 1) << "not yet";
  WalkGame::Clock().Advance(1);
  s.RunActions();
  EXPECT_EQ(r->phase, 2);
  s.actions.DeleteAll();

  s.CastSpell(*palm, 0);
  const SActionRecord* shown = nullptr;
  for (const SActionRecord* a : s.actions)
    if (a->kind == kActionSpellEffect) shown = a;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->size, 2000);
  EXPECT_EQ(shown->posY, 32768 + 16000) << "ahead, to the south";
  EXPECT_EQ(shown->posX, 32768);
}

// The cast proper sounds "bsnd_spellcast0" at full volume; a touch's picture stands at the cell's edge the
// cast came from, with 65000 for the near edge and 535 for the far one, whichever way the player faces.
TEST(CastRules, TheCastSoundAndTheTouchsPictureAtTheEdgeItCameFrom) {
  CastGame w;
  SStateGame& s = w.state();
  const SSpell* palm = w.Spell("base_spellflamepalm");
  ASSERT_NE(palm, nullptr);
  const struct {
    i32 facing, posX, posY;
  } cases[] = {{0, 32768, 535}, {90, 535, 32768}, {180, 32768, 65000}, {270, 65000, 32768}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.facing);
    s.actions.DeleteAll();
    s.facing = c.facing;
    const size_t mark = w.game.sounds().size();
    s.RunSpellCast(*palm, 0, 5, 7, true);
    ASSERT_GT(w.game.sounds().size(), mark);
    EXPECT_EQ(w.game.sounds()[mark].name, "bsnd_spellcast0");
    EXPECT_EQ(w.game.sounds()[mark].step, 10);
    ASSERT_EQ(s.actions.Count(), 1u);
    EXPECT_EQ(s.actions[0]->posX, c.posX);
    EXPECT_EQ(s.actions[0]->posY, c.posY);
    EXPECT_EQ(s.actions[0]->size, 4000);
  }
  s.actions.DeleteAll();
  s.facing = 180;
}

// A spell missile ends on entering its eighth cell; an animated one cycles its frames, another keeps its
// first.
TEST(CastRules, ASpellMissileFliesSevenCellsAndCyclesOnlyAnimatedFrames) {
  CastGame w;
  SStateGame& s = w.state();
  const SSpell* spark = w.Spell("base_spellspark");
  ASSERT_NE(spark, nullptr);
  s.window.playerX = 17;
  s.window.playerY = 2;
  for (i32 y = 3; y <= 12; ++y) *s.window.Cell(17, y) = SMapCell();
  SFpsItem* picture = w.core().world.items.FindFpsItem(spark->MissilePicture());
  ASSERT_NE(picture, nullptr);
  picture->frames.Add(picture->frames[0] + 1);
  for (const u8 kind : {u8(2), u8(1)}) {
    SCOPED_TRACE(kind);
    picture->kind = kind;
    s.facing = 180;
    s.RunSpellCast(*spark, 0, 0, 0, false);
    ASSERT_EQ(s.actions.Count(), 1u);
    SActionRecord* r = s.actions[0];
    i32 cells = 0;
    std::vector<u16> sprites;
    for (int i = 0; i < 40 && s.actions.Count(); ++i) {
      cells = std::max(cells, r->cells);
      s.RunActions();
      if (s.actions.Count()) sprites.push_back(s.scene.Cell(u32(r->cellX + 35 * r->cellY))[RenderCell::kSprite]);
      WalkGame::Clock().Advance(41);
    }
    EXPECT_EQ(cells, 7);
    ASSERT_GE(sprites.size(), 2u);
    const bool cycled = std::adjacent_find(sprites.begin(), sprites.end(), std::not_equal_to<>()) != sprites.end();
    EXPECT_EQ(cycled, kind == 1);
  }
}

}  // namespace

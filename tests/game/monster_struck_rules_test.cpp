// Rules of a monster struck by the player that a player sees: a spell landing during the monster's
// wind-up or walk only adds the recoil (the attack under way goes on), a lasting spell lasts one turn
// more than its duration, and the scripts' "isdiseased" answers for the disease it names only.
#include "ArrangedRolls.h"
#include "MonsterWindow.h"
#include "WalkGame.h"
#include "core/SGameCore.h"
#include "player/SPlayer.h"
#include "script/SScriptContext.h"
#include "script/SScriptValue.h"
#include "world/SItem.h"
#include "world/SItemTable.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct StruckRules : MonsterWindow {
  StruckRules() {
    core.scriptContext = &context;
    context.Bind(&core);
    core.player.Attach(&core);
  }
  ~StruckRules() { core.scriptContext = nullptr; }
  void Cast(SMapMonster& m, const char* spell, i32 damage) {
    context.spellName.Assign(spell);
    context.damage = damage;
    bool changed = false;
    m.monster->TakeSpell(state, *area, m, nullptr, changed);
  }
  // The script function's integer answer, -999 for none.
  i32 Call(SMapMonster& m, u32 id, const char* text) {
    SScriptValue* result = nullptr;
    SScriptValue first, none;
    first.SetText(text);
    bool changed = false;
    m.monster->CallScriptFunction(nullptr, area, &m, 0, 0, id, result, first, none, none, changed);
    const i32 v = result ? result->Int() : -999;
    delete result;
    return v;
  }
  // A spell of one effect: kind, attribute byte, magnitude and duration at level 0, the entry's name.
  SSpell* OneEffect(const char* spell, u8 kind, u8 sub, i16 magnitude, i16 duration = 0, const char* name = nullptr) {
    SSpell* s = Spell(spell, {{kind, sub, 0}});
    SEffect* e = s->effects.entries[0];
    e->base = magnitude;
    e->duration = duration;
    if (name) e->SetName(name);
    return s;
  }
  // A weapon of the player whose own effects are the entries (kind, source).
  SItem* Weapon(std::vector<std::pair<u8, u8>> entries, const char* disease = nullptr) {
    types.push_back(std::make_unique<SItemType>());
    types.back()->itemClass = kItemWeapon;
    items.push_back(std::make_unique<SItem>());
    SItem* item = items.back().get();
    item->type = types.back().get();
    item->enchantments = new SEffectList;
    for (const auto& [kind, source] : entries) {
      auto* e = new SEffect;
      e->kind = kind;
      e->mode = source;
      if (disease) e->SetName(disease);
      item->enchantments->Add(e);
    }
    return item;
  }
  SScriptContext context;
  std::vector<std::unique_ptr<SItemType>> types;
  std::vector<std::unique_ptr<SItem>> items;
};

TEST(MonsterStruckRules, ASpellDuringAWindUpOnlyAddsTheRecoil) {
  const struct {
    const char* what;
    u8 before;
    i32 damage;
    u8 after;
    u8 countdown;
  } cases[] = {
      {"at rest", 2 | 8, 5, 2 | 8 | 128, 10},
      {"the stroke", 2 | 8 | 32 | 64, 5, 2 | 8 | 128, 10},
      {"the wind-up", 2 | 8 | 32, 5, 2 | 8 | 32 | 128, 3},
      {"walking", 2 | 8 | 64, 5, 2 | 8 | 64 | 128, 3},
      {"no damage", 2 | 8 | 32, 0, 2 | 8 | 32, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StruckRules w;
    SSpell* bolt = w.Spell("base_spellbolt", {{25, 0, 0}});
    bolt->effects.entries[0]->base = 5;
    SMonster& t = w.Template();
    SMapMonster* m = w.Place(t, 17, 16);
    ASSERT_NE(m, nullptr);
    m->flags = c.before;
    m->poisonShown = 3;
    w.Cast(*m, "base_spellbolt", c.damage);
    EXPECT_EQ(m->flags, c.after);
    EXPECT_EQ(m->poisonShown, c.countdown);
    EXPECT_EQ(m->hp, 20 - c.damage);
  }
}

// A monster whose bound object already marks it dead takes nothing more; a peaceful monster bound to an
// object is only warned about, as one with something to say.
TEST(MonsterStruckRules, BoundMonstersAreSparedWhenDeadOrPeaceful) {
  StruckRules w;
  w.Spell("base_spellbolt", {{25, 0, 0}});
  SMonster& beast = w.Template();
  SMonster& meek = w.Template(2, 1, 8);
  SMapMonster* dead = w.Place(beast, 17, 16);
  SMapMonster* guard = w.Place(meek, 16, 17);
  ASSERT_NE(dead, nullptr);
  ASSERT_NE(guard, nullptr);
  SMapObjectInst* grave = w.AddObject(5, 3, 3, 1 | 2);
  SMapObjectInst* post = w.AddObject(6, 3, 4, 1);
  dead->objectId = 5;
  guard->objectId = 6;
  bool changed = false;
  w.context.SetBlowWeapons(nullptr, nullptr);
  w.context.damage = 6;
  beast.TakeBlow(w.state, *w.area, *dead, grave, 17, 16, changed);
  EXPECT_EQ(dead->hp, 20) << "a blow";
  w.context.spellName.Assign("base_spellbolt");
  beast.TakeSpell(w.state, *w.area, *dead, grave, changed);
  EXPECT_EQ(dead->hp, 20) << "a spell";
  EXPECT_EQ(dead->flags & 128, 0);

  w.context.damage = 6;
  meek.TakeBlow(w.state, *w.area, *guard, post, 16, 17, changed);
  EXPECT_EQ(guard->hp, 20);
  EXPECT_FALSE(w.area->IsAggressive(*guard));
  ASSERT_EQ(w.state.events.Count(), 1u);
  EXPECT_STREQ(w.state.events[0]->textA.CStr(),
               "You shouldn't attack this monster - it looks peaceful, maybe it has something to say or do for you.");
}

// Healing and harm by the monster's nature: the living are healed by hit points and harmed by unholy
// power, the undead the other way round.
TEST(MonsterStruckRules, HealingAndHarmByTheMonstersNature) {
  const struct {
    u8 kind;
    bool undead;
    i16 hp;
  } cases[] = {{3, false, 15}, {3, true, 5},  {4, false, 20}, {4, true, 1},
               {6, false, 5},  {6, true, 15}, {7, false, 1},  {7, true, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << (c.undead ? ", undead" : ", living"));
    StruckRules w;
    SMonster& t = w.Template(c.undead ? 3 : 2);
    SMapMonster* m = w.Place(t, 17, 16);
    ASSERT_NE(m, nullptr);
    m->hp = 10;
    t.ApplySpellEffects(w.state, *w.area, *m, *w.OneEffect("base_spellnature", c.kind, 0, 5), 0);
    EXPECT_EQ(m->hp, c.hp);
  }
}

// The cures take away what they name and nothing else; a dispel takes the lasting effects and the
// paralysis, whose picture goes with it; magic immunity dispels first.
TEST(MonsterStruckRules, CuresAndDispelsTakeAwayWhatTheyName) {
  StruckRules w;
  SMonster& t = w.Template();
  SMapMonster* m = w.Place(t, 17, 16);
  ASSERT_NE(m, nullptr);
  w.Number();
  const u16* draw = w.Draw(*m);
  ASSERT_NE(draw, nullptr);
  SMapArea& a = *w.area;
  auto apply = [&](u8 kind, const char* name = nullptr, i16 duration = 0) {
    t.ApplySpellEffects(w.state, a, *m, *w.OneEffect("base_spellcure", kind, 0, 0, duration, name), 0);
  };
  a.AddMonsterEffect(m->id, 4, 0, 26, 0, nullptr);  // poisoned
  a.AddMonsterEffect(m->id, 0, 9, 27, 0, nullptr);  // cursed
  a.InfectMonster(m->id, "base_plague");
  a.InfectMonster(m->id, "base_rot");
  apply(12);
  EXPECT_EQ(a.GetMonsterPoison(m->id), 0);
  EXPECT_TRUE(a.IsMonsterCursed(m->id));
  apply(21);
  EXPECT_FALSE(a.IsMonsterCursed(m->id));
  apply(14, "base_plague");
  EXPECT_FALSE(a.MonsterHasDisease(m->id, "base_plague"));
  EXPECT_TRUE(a.MonsterHasDisease(m->id, "base_rot"));

  a.AddMonsterEffect(m->id, 0, 9, 28, 0, nullptr);  // paralysed, and shown so
  w.state.RefreshMonsterPicture(a, *m);
  ASSERT_EQ(draw[MonsterDraw::kLook], t.lookParalysed);
  apply(13);
  EXPECT_FALSE(a.IsMonsterParalysed(m->id));
  EXPECT_EQ(draw[MonsterDraw::kLook], t.lookNormal);

  a.AddMonsterEffect(m->id, 0, 9, 28, 0, nullptr);
  w.state.RefreshMonsterPicture(a, *m);
  a.AddMonsterEffect(m->id, 5, 9, 11, 0, nullptr);  // fortified armour
  apply(19);
  EXPECT_FALSE(a.IsMonsterParalysed(m->id));
  EXPECT_EQ(draw[MonsterDraw::kLook], t.lookNormal);
  EXPECT_FALSE(a.HasMonsterEffect(m->id, 11));

  a.AddMonsterEffect(m->id, 0, 9, 27, 0, nullptr);
  apply(39, nullptr, 5);
  EXPECT_FALSE(a.IsMonsterCursed(m->id)) << "immunity dispels first";
  EXPECT_TRUE(t.HasMagicImmunity(a, *m));
}

// Lasting effects are cut by the monster's resistances: magic (its fourth attribute, here 50) for the
// durations and the drains, poison (its third, here 40) for poison, paralysis (twice its fourth) for
// paralysis.
TEST(MonsterStruckRules, LastingEffectsAndDrainsMeetTheResistances) {
  StruckRules w;
  SMonster& t = w.Template();
  t.attribute3 = 40;
  t.attribute4 = 50;
  SMapMonster* m = w.Place(t, 17, 16);
  ASSERT_NE(m, nullptr);
  w.Number();
  SMapArea& a = *w.area;
  auto apply = [&](u8 kind, u8 sub, i16 magnitude, i16 duration, const char* name = nullptr, i32 level = 0) {
    t.ApplySpellEffects(w.state, a, *m, *w.OneEffect("base_spelllasting", kind, sub, magnitude, duration, name),
                        level);
  };
  apply(2, 1, 10, 9);  // strength 10, duration 10, both halved by the magic resistance
  const SMonsterEffect* fortified = a.FindMonsterEffect(m->id, 2, 1, nullptr);
  ASSERT_NE(fortified, nullptr) << "the attribute it names";
  EXPECT_EQ(fortified->value, 5);
  EXPECT_EQ(fortified->duration, 5);
  EXPECT_EQ(t.GetAttribute1(a, *m), 5);
  apply(17, 0, 140, 9, "base_plague");
  EXPECT_NE(a.FindMonsterEffect(m->id, 17, 0, "base_plague"), nullptr) << "the disease it names";
  apply(26, 0, 20, 0);
  EXPECT_EQ(a.GetMonsterPoison(m->id), 12);
  apply(27, 0, 0, 9);
  const SMonsterEffect* curse = a.FindMonsterEffect(m->id, 27, 0, nullptr);
  ASSERT_NE(curse, nullptr);
  EXPECT_EQ(curse->duration, 5);
  // Paralysis resistance 100: no paralysis at all.
  apply(28, 0, 0, 9);
  EXPECT_FALSE(a.IsMonsterParalysed(m->id));
  t.attribute4 = 25;  // paralysis resistance 50
  apply(28, 0, 0, 9);
  const SMonsterEffect* paralysis = a.FindMonsterEffect(m->id, 28, 0, nullptr);
  ASSERT_NE(paralysis, nullptr);
  EXPECT_EQ(paralysis->duration, 5);
  EXPECT_EQ(w.Draw(*m)[MonsterDraw::kLook], t.lookParalysed) << "shown at once";

  // The drains give the caster 2 per level, less the monster's magic resistance (here 25).
  SPlayer& p = w.core.player;
  p.attributes[3] = p.attributes[4] = 100;
  p.hp = p.mana = 0;
  apply(29, 0, 0, 0, nullptr, 10);
  apply(30, 0, 0, 0, nullptr, 20);
  EXPECT_EQ(p.hp, 15);
  EXPECT_EQ(p.mana, 30);
}

// A lasting spell on a monster lasts its duration and one turn more, before the resistance cuts it: a
// duration of 0 still puts the effect on, for one turn.
TEST(MonsterStruckRules, ALastingSpellLastsOneTurnMoreThanItsDuration) {
  const struct {
    u8 kind, sub;
    i16 magnitude, duration;
    u8 resistance;  // the fourth attribute: magic resistance, and half the paralysis resistance
    i32 lasts;
  } cases[] = {
      {2, 1, 5, 0, 0, 1},  {2, 1, 5, 6, 0, 7},  {2, 1, 10, 2, 50, 2}, {11, 0, 5, 0, 0, 1},  {15, 0, 120, 3, 0, 4},
      {27, 0, 0, 0, 0, 1}, {27, 0, 0, 6, 0, 7}, {28, 0, 0, 0, 0, 1},  {28, 0, 0, 2, 25, 2}, {39, 0, 0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << ", duration " << c.duration << ", resistance "
                                    << int(c.resistance));
    StruckRules w;
    SMonster& t = w.Template();
    t.attribute4 = c.resistance;
    SMapMonster* m = w.Place(t, 17, 16);
    ASSERT_NE(m, nullptr);
    w.Number();
    t.ApplySpellEffects(w.state, *w.area, *m, *w.OneEffect("base_spelllasting", c.kind, c.sub, c.magnitude, c.duration),
                        0);
    const SMonsterEffect* e = w.area->FindMonsterEffect(m->id, i8(c.kind), c.sub, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->duration, c.lasts);
  }
}

// The rolls against a resistance: an infection or a calm takes only on a roll above it.
TEST(MonsterStruckRules, InfectionAndCalmTakeOnARollAboveTheResistance) {
  const struct {
    const char* what;
    u8 kind;
    i32 roll;
    bool takes;
  } cases[] = {
      {"infection, a roll of the resistance", 32, 20, false},
      {"infection, a roll above", 32, 21, true},
      {"calm, a roll of the resistance", 41, 40, false},
      {"calm, a roll above", 41, 41, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StruckRules w;
    SMonster& t = w.Template();
    t.attribute3 = 40;  // disease resistance 20
    t.attribute4 = 40;  // magic resistance 40
    SMapMonster* m = w.Place(t, 17, 16);
    ASSERT_NE(m, nullptr);
    SSpell* spell = w.OneEffect("base_spellroll", c.kind, 0, 0, 0, "base_plague");
    ArrangeRolls(*w.core.random, {c.roll});
    t.ApplySpellEffects(w.state, *w.area, *m, *spell, 0);
    if (c.kind == 32)
      EXPECT_EQ(w.area->MonsterHasDisease(m->id, "base_plague"), c.takes);
    else
      EXPECT_EQ(w.area->IsAggressive(*m), !c.takes);
  }
}

// A spell of the mind shows the monster's information, as deep as the spell's strength.
TEST(MonsterStruckRules, AMindSpellShowsTheMonstersInformation) {
  StruckRules w;
  SMonster& t = w.Template();
  SMapMonster* m = w.Place(t, 17, 16);
  ASSERT_NE(m, nullptr);
  t.ApplySpellEffects(w.state, *w.area, *m, *w.OneEffect("base_spellmind", 43, 0, 35), 0);
  ASSERT_EQ(w.state.events.Count(), 1u);
  EXPECT_EQ(w.state.events[0]->kind, u32(kEventTargetInfo));
  EXPECT_EQ(w.state.events[0]->monster, m);
  EXPECT_EQ(w.state.events[0]->flag, 35);
}

// A weapon's own effects of source 1 act on the monster struck; with two weapons each has half the blow.
TEST(MonsterStruckRules, WeaponEffectsOfTheBlow) {
  StruckRules w;
  SMonster& t = w.Template();
  t.maxHp = 500;
  t.attribute3 = t.attribute4 = 1;  // resistances of 1
  SMapMonster* m = w.Place(t, 17, 16);
  ASSERT_NE(m, nullptr);
  w.Number();
  SMapArea& a = *w.area;
  // The resistances are met by rolls of 99.
  auto blow = [&](SItem* first, SItem* second, i32 d, std::initializer_list<i32> rolls) {
    w.context.SetBlowWeapons(first, second);
    w.context.damage = d;
    bool changed = false;
    ArrangeRolls(*w.core.random, rolls);
    t.TakeBlow(w.state, a, *m, nullptr, 17, 16, changed);
  };
  // x = d / 5: a curse of x + 1, a paralysis of (x + 1) less the resistance, shown at once.
  blow(w.Weapon({{27, 1}, {28, 1}}), nullptr, 20, {99});
  const SMonsterEffect* curse = a.FindMonsterEffect(m->id, 27, 0, nullptr);
  ASSERT_NE(curse, nullptr);
  EXPECT_EQ(curse->duration, 5);
  EXPECT_TRUE(a.IsMonsterParalysed(m->id));
  EXPECT_EQ(w.Draw(*m)[MonsterDraw::kLook], t.lookParalysed);
  a.RemoveMonsterEffects(m->id, 27);
  a.RemoveMonsterEffects(m->id, 28);

  // Two poisoned weapons, each with half of a blow of 20: x = 2, poison 3 (not 5).
  blow(w.Weapon({{26, 1}}), w.Weapon({{26, 1}}), 20, {99, 99});
  EXPECT_EQ(a.GetMonsterPoison(m->id), 3);
  a.RemoveMonsterEffects(m->id, 26);
  // Entries that are not the weapon's own (source 1) do nothing.
  blow(w.Weapon({{26, 2}, {27, 3}}), nullptr, 20, {99});
  EXPECT_EQ(a.GetMonsterPoison(m->id), 0);
  EXPECT_FALSE(a.IsMonsterCursed(m->id));

  // The drains give the blow's damage less the magic resistance: hit points, then mana.
  SPlayer& p = w.core.player;
  p.attributes[3] = p.attributes[4] = 100;
  p.hp = p.mana = 0;
  blow(w.Weapon({{29, 1}}), nullptr, 30, {99});
  EXPECT_EQ(p.hp, 30);
  EXPECT_EQ(p.mana, 0);
  blow(w.Weapon({{30, 1}}), nullptr, 20, {99});
  EXPECT_EQ(p.mana, 20);
  EXPECT_EQ(p.hp, 30);
}

// A spell's warning about a peaceful monster is given only for the player's own cast; a monster bound to
// an object or with something to say is never calmed.
TEST(MonsterStruckRules, WarningsForTheOwnCastOnlyAndNoCalmForTheBoundOrTalkative) {
  StruckRules w;
  w.Spell("base_spellbolt", {{25, 0, 0}});
  SMonster& sage = w.Template(2, 1, 8);
  sage.talk = "base_talk_sage";
  SMapMonster* s = w.Place(sage, 16, 17);
  ASSERT_NE(s, nullptr);
  w.context.spellName.Assign("base_spellbolt");
  w.context.damage = 4;
  bool changed = false;
  w.state.spellHitMessage = 0;
  sage.TakeSpell(w.state, *w.area, *s, nullptr, changed);
  EXPECT_EQ(w.state.events.Count(), 0u) << "a trap's or a script's spell";
  w.state.spellHitMessage = 1;
  sage.TakeSpell(w.state, *w.area, *s, nullptr, changed);
  EXPECT_EQ(w.state.events.Count(), 1u);
  EXPECT_EQ(s->hp, 20);

  SMonster& beast = w.Template();
  SMapMonster* bound = w.Place(beast, 17, 16);
  ASSERT_NE(bound, nullptr);
  w.AddObject(6, 3, 4, 1);
  bound->objectId = 6;
  SMapArea::MakeAggressive(*bound);
  SMapArea::MakeAggressive(*s);
  SSpell* calm = w.OneEffect("base_spellcalm", 41, 0, 0);
  for (SMapMonster* m : {bound, s}) {
    ArrangeRolls(*w.core.random, {99});
    m->monster->ApplySpellEffects(w.state, *w.area, *m, *calm, 0);
    EXPECT_TRUE(w.area->IsAggressive(*m));
  }
}

// The label over the view follows what happens to the monster faced: turned hostile, or dead.
TEST(MonsterStruckRules, TheLabelIsRefreshedWhenAMonsterTurnsHostileOrDies) {
  StruckRules w;
  SMonster& meek = w.Template(2, 1, 8);
  SMapMonster* m = w.Place(meek, 17, 16);
  ASSERT_NE(m, nullptr);
  w.Number();
  w.state.labelRefresh = 0;
  w.context.SetBlowWeapons(nullptr, nullptr);
  w.context.damage = 3;
  bool changed = false;
  meek.TakeBlow(w.state, *w.area, *m, nullptr, 17, 16, changed);
  ASSERT_TRUE(w.area->IsAggressive(*m));
  EXPECT_EQ(w.state.labelRefresh, 1u) << "turned hostile";
  w.state.labelRefresh = 0;
  meek.Die(w.state, *w.area, *m, nullptr, 17, 16, false, changed);
  EXPECT_EQ(w.state.labelRefresh, 1u) << "dead";
}

// The loot of a monster that dies where a bag lies goes into that bag.
TEST(MonsterStruckRules, TheLootJoinsTheBagLyingInTheCell) {
  StruckRules w;
  SItemType coin;
  SMonster& t = w.Template();
  SMapMonster* m = w.Place(t, 17, 16);
  ASSERT_NE(m, nullptr);
  SItemContainer* carried = w.area->AddContainer();
  carried->AddItem(new SItem);
  carried->items[0]->type = &coin;
  m->containerId = carried->id;
  SItemContainer* lying = w.area->AddContainer();
  lying->AddItem(new SItem);
  lying->items[0]->type = &coin;
  ASSERT_TRUE(w.state.window.PlaceBagInCell(*w.area, *lying, 17, 16));
  w.Number();
  const u32 bags = w.area->containers.Count();
  bool changed = false;
  t.Die(w.state, *w.area, *m, nullptr, 17, 16, false, changed);
  EXPECT_EQ(w.Cell(17, 16).bagId, lying->id);
  EXPECT_EQ(lying->GetItemCount(), 2u);
  EXPECT_LE(w.area->containers.Count(), bags) << "no new bag";
}

// A person spoken to from in front turns to face the player; from behind, the theft is offered instead.
TEST(MonsterStruckRules, APersonSpokenToTurnsToThePlayer) {
  StruckRules w;
  SMonster& person = w.Template(4, 1, 8);
  SMapMonster* p = w.Place(person, 17, 16);
  ASSERT_NE(p, nullptr);
  w.Number();
  w.state.facing = 0;                           // the player faces north, the person is ahead
  p->flags = u8((p->flags & ~0x18) | (3 << 3));  // the person faces east
  w.state.RunMonsters();
  SActiveMonster* r = w.state.FindActiveMonster(*p);
  ASSERT_NE(r, nullptr);
  r->facing = 3;
  r->action = SActiveMonster::kWalk;
  bool changed = false;
  person.HandleAction(32, w.area, p, nullptr, nullptr, 17, 16, changed);
  EXPECT_EQ(r->facing, 2) << "south, toward the player";
  EXPECT_EQ(r->action, SActiveMonster::kStand);
  for (const SGameEvent* e : w.state.events) EXPECT_NE(e->kind, u32(kEventTheft));
}

// The monster's cry when struck, its hurt sound or its death sound, is heard by the distance in cells.
TEST(MonsterStruckRules, TheCryOfAMonsterStruckIsHeardByDistance) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_out0101", 17, 17, 0));
  SStateGame& s = w.state();
  SScriptContext* context = w.core().scriptContext;
  ASSERT_NE(context, nullptr);
  SMonster* rat = w.core().world.monsters.FindMonster("base_rat");
  ASSERT_TRUE(rat && rat->baseType && rat->baseType->sound2 && rat->baseType->sound3);
  SMapArea* area = s.window.BlockArea(17, 14);
  auto* m = new SMapMonster;
  m->monster = rat;
  m->id = area->AllocateMonsterId();
  m->hp = 20;
  i32 ax = 0, ay = 0;
  SMapArea* shown = nullptr;
  ASSERT_TRUE(s.window.AreaPosition(17, 14, shown, ax, ay));
  m->cellX = u8(ax);
  m->cellY = u8(ay);
  area->AddMonsterEntry(m);
  for (const auto& [damage, sound] : {std::pair{5, rat->baseType->sound2}, std::pair{50, rat->baseType->sound3}}) {
    SCOPED_TRACE(sound);
    context->SetBlowWeapons(nullptr, nullptr);
    context->damage = damage;
    w.MarkSounds();
    bool changed = false;
    rat->TakeBlow(s, *area, *m, nullptr, 17, 14, changed);
    ASSERT_FALSE(w.game.sounds().empty());
    EXPECT_EQ(w.game.sounds().back().name, sound);
    EXPECT_EQ(w.game.sounds().back().step, 7);
  }
}

TEST(MonsterStruckRules, IsDiseasedAnswersForTheNamedDiseaseOnly) {
  StruckRules w;
  SMonster& t = w.Template();
  SMapMonster* sick = w.Place(t, 17, 16);
  SMapMonster* well = w.Place(t, 16, 17);
  ASSERT_NE(sick, nullptr);
  ASSERT_NE(well, nullptr);
  w.area->InfectMonster(sick->id, "base_plague");
  const struct {
    const char* what;
    SMapMonster* monster;
    const char* name;
    i32 answer;
  } cases[] = {
      {"the disease it carries", sick, "base_plague", 1},
      {"another disease", sick, "base_rot", 0},
      {"no name, a sick monster", sick, "", 0},
      {"no name, a well monster", well, "", 0},
      {"a well monster", well, "base_plague", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(w.Call(*c.monster, 175, c.name), c.answer) << c.what;
}

}  // namespace

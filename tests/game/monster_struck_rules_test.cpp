// Rules of a monster struck by the player that a player sees: a spell landing during the monster's
// wind-up or walk only adds the recoil (the attack under way goes on), and the scripts' "isdiseased"
// answers for the disease it names only.
#include "MonsterWindow.h"
#include "core/SGameCore.h"
#include "player/SPlayer.h"
#include "script/SScriptContext.h"
#include "script/SScriptValue.h"

#include <gtest/gtest.h>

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
  SScriptContext context;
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

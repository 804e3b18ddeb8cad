// A monster's statistics as the rules read them: only its constant bonuses (source 3) add to its
// resistances, only its known spells (source 2) count as known, named-disease resistances without a name
// add to its disease resistance, and a full restoration is scored only by a monster of its nature.
#include "MonsterWindow.h"
#include "core/SGameCore.h"
#include "script/SScriptValue.h"

#include <gtest/gtest.h>

namespace {

SEffect* Entry(SMonster& t, u8 kind, u8 source, i16 base, const char* name = nullptr) {
  auto* e = new SEffect;
  e->kind = kind;
  e->mode = source;
  e->base = base;
  if (name) e->SetName(name);
  t.effects.Add(e);
  return e;
}

TEST(MonsterStatisticsRules, OnlyConstantBonusesAndKnownSpellsCount) {
  MonsterWindow w;
  SMonster& t = w.Template();
  t.attribute4 = 10;
  Entry(t, 22, 3, 120);  // a constant resistance to magic of 20
  Entry(t, 22, 1, 150);  // an entry of another source
  Entry(t, 31, 2, 0, "base_spellknown");
  Entry(t, 31, 3, 0, "base_spellbonus");
  SMapMonster* m = w.Place(t, 17, 15);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(t.GetMagicResistance(*w.area, *m), 30);
  EXPECT_TRUE(t.KnowsSpell("base_spellknown"));
  EXPECT_FALSE(t.KnowsSpell("base_spellbonus"));
  // As the scripts ask it ("knowsspell").
  SScriptValue* result = nullptr;
  SScriptValue name, none;
  name.SetText("base_spellbonus");
  bool changed = false;
  t.CallScriptFunction(nullptr, w.area, m, 0, 0, 156, result, name, none, none, changed);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Int(), 0);
  delete result;
}

TEST(MonsterStatisticsRules, DiseaseResistanceTakesBothKindsOfResistanceOnTheMonster) {
  MonsterWindow w;
  SMonster& t = w.Template();
  t.attribute3 = 20;  // 10 of its own
  SMapMonster* m = w.Place(t, 17, 15);
  ASSERT_NE(m, nullptr);
  w.area->AddMonsterEffect(m->id, 120, 5, 33, 0, nullptr);  // resist diseases 20
  w.area->AddMonsterEffect(m->id, 110, 5, 17, 0, nullptr);  // resist disease 10, of no disease named
  EXPECT_EQ(t.GetDiseaseResistance(*w.area, *m), 40);
}

TEST(MonsterStatisticsRules, AFullRestorationIsScoredOnlyByAMonsterOfItsNature) {
  const struct {
    const char* what;
    u8 kind;
    bool undead;
  } cases[] = {{"full hp for the undead", 4, true}, {"full unholy for the living", 7, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MonsterWindow w;
    SMonster& t = w.Template(c.undead ? 3 : 2, 3);
    SSpell* spell = w.Spell("base_spellrestore", {{c.kind, 0, 0}}, 1);
    SMapMonster* m = w.Place(t, 17, 15);
    ASSERT_NE(m, nullptr);
    m->hp = 2;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(t.ScoreSpell(w.state, *spell, *w.area, *m, true, true, false), 0);
  }
}

}  // namespace

// Dialog conditions over the sample world: what each kind measures with the operators, the whole range of
// kinds, operators and parameters with and without a speaker or a monster, the entry's condition set with
// a pending answer, the searches over a list and the choices kept in their slots; a person's greeting
// and topics; the speaker's list by prefix.
#include "ScriptGame.h"
#include "player/SPlayer.h"
#include "script/SDialogConditions.h"
#include "script/SDialogEntry.h"
#include "world/SMapArea.h"
#include "world/SPeopleTables.h"
#include "world/SWorldModule.h"
#include "world/SWorldRules.h"
#include "world/kinds/SMapObjectDoor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Fills every field of an SCondition from its arguments, so each case below states a whole
// condition in one call. The parameter defaults to 0 and the text to null, which is what the kinds
// that read no index or name receive.
SCondition Make(i8 kind, u8 op, i16 value, u8 parameter = 0, const char* text = nullptr) {
  SCondition c;
  c.kind = kind;
  c.op = op;
  c.value = value;
  c.parameter = parameter;
  c.text = text;
  return c;
}

// Each test starts from a new ScriptGame entered on base_out0101. The last argument is the clock
// in minutes: 1440 + 10 * 60 = 2040, which the kind 33 and 34 cases below measure as hour 10 and
// day 2 (one whole day gone, days counted from 1).
struct Conditions : ::testing::Test {
  // A failing assertion inside SetUp ends the test before its body runs, so no case is ever
  // evaluated against a world that was not entered.
  void SetUp() override { ASSERT_TRUE(w.Enter("base_out0101", 15, 20, 180, 1440 + 10 * 60)); }
  SGameCore& core() { return w.core(); }
  SPlayer& player() { return w.core().player; }
  // Evaluates one condition against the fixture's core. Without a speaker argument the speaker is
  // null, so the kinds that read the speaker measure 0, as EveryKindOperatorAndParameterIsTotal
  // checks.
  bool Holds(const SCondition& c, const SNpc* speaker = nullptr) { return EvaluateCondition(c, speaker, &core()); }
  ScriptGame w;
};

TEST_F(Conditions, KindsMeasureThePlayerTheSpeakerAndTheWorld) {
  SPlayer& p = player();
  p.money = 250;
  p.crime = 2;
  p.fame = -3;
  p.race = 2;
  p.attributes[3] = 14;
  p.skills[7] = 33;
  // Holding the cellar quest makes kind 42 measure 1 for its name, while kind 43 (solved) still
  // measures 0 for it.
  p.AddQuest("base_quest_cellar");
  // Kind 2 measures this value, so Make(2, 1, 0) holds only while no answer is pending.
  core().scriptContext->lastAnswer = 0;
  SNpc speaker;
  speaker.race = 2;
  // The speaker's race 2 equals the player's, which is what makes kind 17 measure 1. The run-time
  // word 0 is what kind 29 compares.
  speaker.runWord = 0;

  // Each row holds a condition, whether it must hold, and a label printed on failure. Operator 1
  // acts as equality in every row here, so Make(3, 1, 2) holds because crime is 2. Kind 4 asks
  // whether the purse covers the fine. Crime 2 against 250 gold holds here, and
  // EachKindMeasuresItsOwnValue pairs crime 3 with 299 gold (0) and 300 gold (1), which is 100
  // gold per point of crime.
  const struct {
    SCondition c;
    bool holds;
    const char* what;
  } cases[] = {
      {Make(-1, 1, 0), false, "kind -1 is always false"},
      {Make(0, 1, 99), true, "kind 0 is always true"},
      {Make(1, 1, 0), false, "kind 1 is false"},
      {Make(5, 6, 100), false, "kind 5 is false"},
      {Make(61, 1, 0), false, "beyond 60"},
      {Make(-2, 1, 0), false, "below -1"},
      {Make(2, 1, 0), true, "the last answer"},
      {Make(3, 1, 2), true, "crime"},
      {Make(4, 1, 1), true, "250 pays a fine of 200"},
      {Make(6, 1, 0), true, "fame below 0: not 0 or more"},
      {Make(7, 1, 1), true, "fame below 0"},
      {Make(8, 5, 0), true, "fame < 0"},
      {Make(12, 1, 1, 2), true, "race by parameter"},
      {Make(12, 1, 1, 3), false, "another race"},
      {Make(14, 1, 14, 3), true, "attribute 3"},
      {Make(14, 1, 0, 6), true, "attribute 6 does not exist: 0"},
      {Make(14, 1, 0, 255), true, "attribute 255: 0"},
      {Make(15, 1, 33, 7), true, "skill 7"},
      {Make(15, 1, 0, 0), true, "skill 0: 0"},
      {Make(15, 1, 0, 21), true, "skill 21: 0"},
      {Make(16, 1, 0), true, "not undead"},
      {Make(17, 1, 1), true, "the speaker's race"},
      {Make(25, 1, 1, 2), true, "200 gold at parameter 2"},
      {Make(25, 1, 0, 3), true, "not 300 gold"},
      {Make(25, 1, 0, 255), true, "not 25,500 gold"},
      {Make(27, 1, 0), true, "kind 27 measures 0"},
      {Make(29, 1, 0), true, "the speaker's run-time word"},
      {Make(33, 1, 10), true, "the hour"},
      {Make(34, 1, 2), true, "the day"},
      {Make(37, 1, 1), true, "day"},
      {Make(38, 1, 0), true, "not night"},
      {Make(39, 1, 0, 0, "base_cyclopsdead"), true, "a global"},
      {Make(39, 1, 0, 0, "no_such_global"), true, "a missing global: 0"},
      {Make(42, 1, 1, 0, "base_quest_cellar"), true, "a quest held"},
      {Make(42, 1, 0, 0, "base_quest_cyclops"), true, "a quest not held"},
      {Make(43, 1, 0, 0, "base_quest_cellar"), true, "not solved"},
      {Make(45, 1, 1, 0, "base_out0101"), true, "the current map"},
      {Make(46, 1, 1, 0, "base"), true, "the current world"},
      {Make(28, 4, 1, 0, "base_obj_towngate"), true, "a named object's state"},
      {Make(28, 1, 0, 0, "no_such_object"), true, "a missing object's state: 0"},
      {Make(40, 1, 0, 0, "base_obj_towngate"), true, "no monster bound: not dead"},
      {Make(51, 1, 1), true, "no row chosen"},
      {Make(53, 1, 1), true, "male"},
      // Operators: 3 ">", 4 ">=", 5 "<", 6 "<=", 2 "!=", 0 and 7 false.
      {Make(3, 3, 1), true, "2 > 1"},
      {Make(3, 4, 2), true, "2 >= 2"},
      {Make(3, 5, 2), false, "2 < 2"},
      {Make(3, 6, 2), true, "2 <= 2"},
      {Make(3, 2, 2), false, "2 != 2"},
      {Make(3, 2, 3), true, "2 != 3"},
      {Make(3, 0, 2), false, "operator 0"},
      {Make(3, 7, 2), false, "operator 7"},
  };
  // For kind 25 the parameter counts hundreds of gold. Parameter 2 asks for 200 and measures 1
  // against 250. Parameters 3 and 255 ask for 300 and 25,500 and measure 0, so value 0 holds.
  // Out-of-range indices measure 0 instead of failing: attribute 6 or 255, skill 0 or 21. Every
  // row passes the same speaker.
  for (const auto& c : cases) EXPECT_EQ(Holds(c.c, &speaker), c.holds) << c.what;
}

// More of the player's states and the world's, and the current monster's tests with the cyclops current.
TEST_F(Conditions, MoreStatesAndTheCurrentMonster) {
  // This test runs without a speaker. None of its kinds reads one.
  SPlayer& p = player();
  SScriptContext& context = *core().scriptContext;
  context.lastAnswer = 0;
  // Kind 11 measures the level directly, so the row Make(11, 1, 3) holds.
  p.level = 3;
  // A nonzero amount to restore makes kind 24 measure 1.
  p.restorableXp = 10;
  p.AddQuest("base_quest_cellar");
  // Ending the quest with true marks it solved. Kind 43 then measures 1 and kind 44 (failed)
  // measures 0 for the same name.
  p.EndQuest("base_quest_cellar", true);
  // Kind 10 measures hit points in percent. Operator 6 is "<=", so comparing with 100 holds
  // whatever the current hit points are.
  const struct {
    SCondition c;
    bool holds;
    const char* what;
  } cases[] = {
      {Make(11, 1, 3), true, "level"},
      {Make(10, 6, 100), true, "hit points in percent"},
      {Make(18, 1, 0, 0, "no_such_item"), true, "no such items"},
      {Make(19, 1, 0), true, "no disease at all"},
      {Make(21, 1, 0), true, "no poison"},
      {Make(23, 1, 0, 0, "no_such_spell"), true, "a spell not known"},
      {Make(24, 1, 1), true, "experience to restore"},
      {Make(26, 1, 0, 0, "no_such_ability"), true, "no such ability"},
      {Make(43, 1, 1, 0, "base_quest_cellar"), true, "a quest solved"},
      {Make(44, 1, 0, 0, "base_quest_cellar"), true, "not failed"},
      {Make(47, 1, 0), true, "not paralysed"},
      {Make(49, 1, 0), true, "not cursed"},
      {Make(35, 1, 0, 0, "no_such_global"), true, "hours since a missing global"},
      {Make(52, 1, 0), true, "no current object"},
  };
  // No speaker is passed. The missing names in the text field measure 0, and value 0 makes those
  // rows hold.
  for (const auto& c : cases) EXPECT_EQ(Holds(c.c), c.holds) << c.what;
}

TEST(ConditionsOfAMonster, TheCurrentMonstersTests) {
  // The constructor argument is passed as given. Enter here has no clock argument.
  ScriptGame w(true);
  ASSERT_TRUE(w.Enter("base_out0101", 15, 20, 180));
  SMapMonster* monster = nullptr;
  SMapArea* area = nullptr;
  // Finds the object by name and fills monster and area through its reference arguments. The
  // assertion stops the test if the object carries no monster.
  SMapObjectInst* object = w.core().world.modules.current->FindObjectAndMonster("base_obj_cyclops", monster, area);
  ASSERT_NE(monster, nullptr);
  SScriptContext& context = *w.core().scriptContext;
  // Makes the cyclops the script context's current monster. Kinds 54 to 60 read that monster, and
  // without one they measure 0.
  context.SetThisMonster(32, object, area, monster, kOutputConversation);
  SGameCore* core = &w.core();
  // The expectation is read from the area itself, so kinds 54 and 41 are checked against however
  // the sample sets the cyclops.
  const bool aggressive = area->IsAggressive(*monster);
  // Kind 59 compares the monster's base type name and kind 60 its own name. A match measures 1.
  EXPECT_TRUE(EvaluateCondition(Make(59, 1, 1, 0, "bres_cyclops"), nullptr, core)) << "its base type";
  EXPECT_TRUE(EvaluateCondition(Make(60, 1, 1, 0, "base_cyclops"), nullptr, core)) << "its own name";
  EXPECT_TRUE(EvaluateCondition(Make(60, 1, 0, 0, "base_rat"), nullptr, core));
  // Names are compared exactly. Different capitals measure 0, so the value 0 holds.
  EXPECT_TRUE(EvaluateCondition(Make(59, 1, 0, 0, "BRES_cyclops"), nullptr, core)) << "names are exact";
  EXPECT_TRUE(EvaluateCondition(Make(60, 1, 0, 0, "Base_Cyclops"), nullptr, core)) << "names are exact";
  // Kind 54 reads the current monster. Kind 41, on the next line, asks the same question by object
  // name, and both give the same answer.
  EXPECT_TRUE(EvaluateCondition(Make(54, 1, aggressive ? 1 : 0), nullptr, core));
  EXPECT_TRUE(EvaluateCondition(Make(41, 1, aggressive ? 1 : 0, 0, "base_obj_cyclops"), nullptr, core));
  // With no effect given, kinds 55 to 58 measure 0. EachEffectAnswersItsOwnKind gives each effect
  // in turn.
  for (i8 kind : {55, 56, 57, 58}) EXPECT_TRUE(EvaluateCondition(Make(kind, 1, 0), nullptr, core)) << int(kind);
  EXPECT_TRUE(EvaluateCondition(Make(40, 1, 0, 0, "base_obj_cyclops"), nullptr, core)) << "alive";
  // Setting the 2 bit of the object's state is what kind 40 reads as dead. The monster itself is
  // left as it was.
  object->state = u8(object->state | 2);
  EXPECT_TRUE(EvaluateCondition(Make(40, 1, 1, 0, "base_obj_cyclops"), nullptr, core)) << "its dead flag";
  // Kind 52 measures the current object's whole state, so it equals the state just written, dead
  // bit included.
  EXPECT_TRUE(EvaluateCondition(Make(52, 1, object->state), nullptr, core)) << "the current object's state";
}

// What each kind measures, set to a value no other kind of its neighbourhood gives, and at its edges.
TEST_F(Conditions, EachKindMeasuresItsOwnValue) {
  SPlayer& p = player();
  SScriptContext& context = *core().scriptContext;
  // The game state holds the weather and the clock that kinds 31 to 38 read.
  SStateGame& state = w.state();
  SNpc speaker;
  speaker.race = 4;
  // Run-time word 5 is a value no other kind here gives, so kind 29 cannot pass by accident.
  speaker.runWord = 5;
  // The player and the speaker share race 4. That makes kind 12 with parameter 4 measure 1 and
  // kind 17 measure 1.
  p.race = 4;
  p.attributes[3] = 14;
  p.skills[7] = 20;
  // The global is found once. Later rows set its value, which kinds 35, 36 and 39 read.
  SGlobalVariable* global = core().world.globals.Find("base_cyclopsdead");
  ASSERT_NE(global, nullptr);
  // Rows run in order. Each setter changes the shared player, context or world and nothing undoes
  // it, so a row with no setter measures what the rows before it left. The row "a fine of 300 not
  // paid with 299" relies on the crime 3 and money 299 set by the crime row.
  const struct {
    const char* what;
    std::function<void()> set;
    i8 kind;
    u8 parameter;
    const char* text;
    // The expected measure. Worked examples: half the maximum hit points gives 50. Attribute 3 is
    // 14 + 3 from the effect = 17, and skill 7 is 20 + 5 = 25. The clock 2 * 1440 + 22 * 60 + 5 =
    // 4205 gives hour 22 and day 3. With the global at 60, (4205 - 60) / 60 = 69 hours and / 1440
    // = 2 days.
    i32 v;
  } cases[] = {
      {"the last answer", [&] { context.lastAnswer = 4; }, 2, 0, nullptr, 4},
      {"crime", [&] { p.crime = 3, p.money = 299; }, 3, 0, nullptr, 3},
      {"a fine of 300 not paid with 299", nullptr, 4, 0, nullptr, 0},
      {"a fine of 300 paid with 300", [&] { p.money = 300; }, 4, 0, nullptr, 1},
      {"200 gold at parameter 2 with 199", [&] { p.money = 199; }, 25, 2, nullptr, 0},
      {"200 gold at parameter 2", [&] { p.money = 200; }, 25, 2, nullptr, 1},
      {"good at fame 0", [&] { p.fame = 0; }, 6, 0, nullptr, 1},
      {"not evil at fame 0", nullptr, 7, 0, nullptr, 0},
      {"not good at fame -1", [&] { p.fame = -1; }, 6, 0, nullptr, 0},
      {"evil at fame -1", nullptr, 7, 0, nullptr, 1},
      {"fame", [&] { p.fame = 17; }, 8, 0, nullptr, 17},
      {"outfit, naked", nullptr, 9, 0, nullptr, 1},
      {"hit points, not spell points",
       [&] { p.hp = u16(p.GetMaxHp() / 2), p.mana = u16(p.GetMaxMana()); },
       10,
       0,
       nullptr,
       50},
      {"level", [&] { p.level = 6; }, 11, 0, nullptr, 6},
      {"race by parameter", nullptr, 12, 4, nullptr, 1},
      {"another race by parameter", nullptr, 12, 2, nullptr, 0},
      {"armour class with its bonus", [&] { p.AddEffect(kSourceSpell, nullptr, 9, 0, 11, 0, nullptr); }, 13, 0,
       nullptr, 9 + p.GetAttribute(2) / 10},
      {"attribute with its bonus", [&] { p.AddEffect(kSourceSpell, nullptr, 3, 0, 2, 3, nullptr); }, 14, 3, nullptr,
       17},
      {"skill with its bonus", [&] { p.AddEffect(kSourceSpell, nullptr, 5, 0, 1, 7, nullptr); }, 15, 7, nullptr, 25},
      {"not undead", nullptr, 16, 0, nullptr, 0},
      {"the speaker's race", nullptr, 17, 0, nullptr, 1},
      {"items of a type", [&] { p.ReceiveItemsReported("base_food_bread", 2, false); }, 18, 0, "base_food_bread", 2},
      {"poison strength", [&] { p.AddEffect(kSourceCondition, nullptr, 6, 0, 26, 0, nullptr); }, 21, 0, nullptr, 6},
      {"no disease", nullptr, 19, 0, "", 0},
      {"any disease", [&] { p.Infect(core().world.rules.diseases.records[0]->name.Text()); }, 19, 0, "", 1},
      {"a spell not yet known", nullptr, 23, 0, "base_spellfeather", 0},
      {"a spell known", [&] { p.LearnSpell("base_spellfeather", false); }, 23, 0, "base_spellfeather", 1},
      {"no experience to restore", [&] { p.restorableXp = 0; }, 24, 0, nullptr, 0},
      {"an ability not held", nullptr, 26, 0, "base_nosuchability", 0},
      {"the speaker's word", nullptr, 29, 0, nullptr, 5},
      {"clouds", [&] { state.weather = 40, state.rainIntensity = 300; }, 31, 0, nullptr, 40},
      {"rain", nullptr, 32, 0, nullptr, 300},
      {"the hour", [&] { state.window.minutes = 2 * 1440 + 22 * 60 + 5; }, 33, 0, nullptr, 22},
      {"the day", nullptr, 34, 0, nullptr, 3},
      {"hours since a global's time", [&] { global->value.SetInt(60); }, 35, 0, "base_cyclopsdead", 69},
      {"days since a global's time", nullptr, 36, 0, "base_cyclopsdead", 2},
      {"not day at 22:05", nullptr, 37, 0, nullptr, 0},
      {"night at 22:05", nullptr, 38, 0, nullptr, 1},
      {"a global's number", [&] { global->value.SetInt(77); }, 39, 0, "base_cyclopsdead", 77},
      {"not paralysed", nullptr, 47, 0, nullptr, 0},
      {"not cursed", nullptr, 49, 0, nullptr, 0},
      {"paralysed", [&] { p.AddEffect(kSourceCondition, nullptr, 0, 5, 28, 0, nullptr); }, 47, 0, nullptr, 1},
      {"cursed, not only paralysed", nullptr, 49, 0, nullptr, 0},
      {"a row chosen", [&] { context.chosenText.Assign("row"); }, 51, 0, nullptr, 0},
      {"female", [&] { p.sex = 0; }, 53, 0, nullptr, 0},
      {"the last attribute", [&] { p.attributes[5] = 21; }, 14, 5, nullptr, 21},
      {"the last skill", [&] { p.skills[kPlayerSkills] = 12; }, 15, kPlayerSkills, nullptr, 12},
      {"undead", [&] { p.race = 1; }, 16, 0, nullptr, 1},
  };
  for (const auto& c : cases) {
    // A row with no setter reuses the state left by earlier rows.
    if (c.set) c.set();
    // Starting from -99 makes any measure that leaves v untouched fail the equality check.
    i32 v = -99;
    // The measure is all that is checked here. Operator 1 and value 0 play no part in it, and
    // every kind listed returns true.
    EXPECT_TRUE(MeasureCondition(Make(c.kind, 1, 0, c.parameter, c.text), &speaker, &core(), v)) << c.what;
    EXPECT_EQ(v, c.v) << c.what;
  }
}

// The tests of a monster, on the cyclops both as the current monster and by its object's name: each effect
// it carries answers its own kind only.
TEST(ConditionsOfAMonster, EachEffectAnswersItsOwnKind) {
  ScriptGame w(true);
  ASSERT_TRUE(w.Enter("base_out0101", 15, 20, 180));
  SMapMonster* monster = nullptr;
  SMapArea* area = nullptr;
  SMapObjectInst* object = w.core().world.modules.current->FindObjectAndMonster("base_obj_cyclops", monster, area);
  ASSERT_NE(monster, nullptr);
  SScriptContext& context = *w.core().scriptContext;
  // Makes the cyclops current, as in TheCurrentMonstersTests, so the current-monster kinds read
  // it.
  context.SetThisMonster(32, object, area, monster, kOutputConversation);
  // The first disease of the rules gives a name that InfectMonster accepts.
  const char* disease = w.core().world.rules.diseases.records[0]->name.Text();
  const struct {
    const char* what;
    std::function<void()> give;
    // current is the kind read from the current monster. named is the kind asking the same by the
    // object's name.
    i8 current, named;  // the kinds that then hold
  } cases[] = {
      {"paralysed", [&] { area->AddMonsterEffect(monster->id, 0, 5, SMapArea::kParalysis, 0, nullptr); }, 55, 48},
      {"diseased", [&] { area->InfectMonster(monster->id, disease); }, 56, 20},
      {"cursed", [&] { area->AddMonsterEffect(monster->id, 0, 5, SMapArea::kCursed, 0, nullptr); }, 57, 50},
      {"poisoned", [&] { area->AddMonsterEffect(monster->id, 4, 0, SMapArea::kPoison, 0, nullptr); }, 58, 22},
  };
  // For each effect, clear all effects, give just that one, then measure all four pairs. Only the
  // given effect's two kinds measure 1. Paralysis, for example, makes 55 and 48 measure 1, while
  // 56 to 58, 20, 22 and 50 measure 0.
  for (const auto& c : cases) {
    // Without clearing, the effect given in the previous round would still be on the monster and
    // its kinds would also measure 1.
    area->DeleteEffectHolder(monster->id);
    c.give();
    for (const auto& k : cases) {
      // The return value is ignored. v starts at -1, so a measure that wrote nothing would fail
      // the first check.
      i32 v = -1;
      MeasureCondition(Make(k.current, 1, 0), nullptr, &w.core(), v);
      EXPECT_EQ(v, k.current == c.current ? 1 : 0) << c.what << ": kind " << int(k.current);
      MeasureCondition(Make(k.named, 1, 0, 0, "base_obj_cyclops"), nullptr, &w.core(), v);
      EXPECT_EQ(v, k.named == c.named ? 1 : 0) << c.what << ": kind " << int(k.named);
    }
  }
  // Removes the last effect, so the aggressive checks below run on a monster with no effects.
  area->DeleteEffectHolder(monster->id);
  // Aggressive or not, as the current monster and by name.
  for (bool aggressive : {true, false}) {
    // Both setters work on the monster alone. The assertion below confirms the area reads the
    // state that was just set.
    if (aggressive)
      SMapArea::MakeAggressive(*monster);
    else
      SMapArea::SetPlain(*monster);
    ASSERT_EQ(area->IsAggressive(*monster), aggressive);
    i32 v = -1;
    // Kind 54 (current monster) and kind 41 (by object name) must agree with the state set on this
    // pass, for both true and false.
    MeasureCondition(Make(54, 1, 0), nullptr, &w.core(), v);
    EXPECT_EQ(v, aggressive ? 1 : 0);
    MeasureCondition(Make(41, 1, 0, 0, "base_obj_cyclops"), nullptr, &w.core(), v);
    EXPECT_EQ(v, aggressive ? 1 : 0);
  }
}

// The gossip's greeting by race and her topic's entry by the player's crime, purse, strength, skill, pack,
// a global and the town gate's state: the sample's conditions as the world builder wrote them.
TEST(SampleConditions, TheGossipAnswersByThePlayersState) {
  ScriptGame w;
  ASSERT_TRUE(w.Enter("base_out0101", 15, 20, 180));
  SGameCore& core = w.core();
  SPlayer& p = core.player;
  // With no answer pending, entries that carry no test of the answer can be chosen.
  core.scriptContext->lastAnswer = 0;
  const SNpc* gossip = core.world.rules.people.FindByName("base_gossip");
  ASSERT_NE(gossip, nullptr);
  // The conversation is a pair of list arrays: first holds topics and second holds greetings,
  // which is what said is given below.
  const auto* talk = static_cast<const SDialogEntryListPair*>(gossip->conversation);
  ASSERT_NE(talk, nullptr);
  SMapArea* area = nullptr;
  SMapObjectInst* gate = core.world.modules.current->FindObjectByName("base_obj_towngate", area);
  ASSERT_NE(gate, nullptr);
  // Searches the list from its start (a null previous entry) with the gossip as speaker. It
  // returns the text of the first entry whose conditions hold, or "none".
  auto said = [&](const SDialogEntryList* list) {
    const SDialogEntry* e = FindNextEntryWhoseConditionsHold(list, gossip, nullptr, &core);
    return std::string(e ? e->text : "none");
  };
  // Restores one baseline before every row, so each row differs from the others only by its own
  // setter. Gate state 3 is what the rows read as shut.
  auto reset = [&] {
    p.crime = 0;
    p.money = 0;
    p.attributes[1] = 10;
    p.skills[2] = 5;
    core.scriptContext->SetGlobalInt("base_gateopen", 0);
    gate->state = 3;
  };
  // Each row sets one fact and names the topic entry the gossip must choose. Gate state 1 picks
  // the "open" line, while 1 | kOpening picks none of the gate lines. So that entry tests the
  // state's exact value, not just its lowest bit.
  const struct {
    const char* what;
    std::function<void()> set;
    const char* topic;
  } cases[] = {
      {"a fine that cannot be paid", [&] { p.crime = 3; }, "You owe the town %PCCrimeGold%."},
      {"a fine the purse pays", [&] { p.crime = 3, p.money = 300; }, "Pay your fine and be done."},
      {"500 gold", [&] { p.money = 500; }, "A purse like yours draws thieves."},
      {"499 gold, the gate shut", [&] { p.money = 499; },
       "The gate by the square is shut. It opens to a push, mind you."},
      {"strength 30", [&] { p.attributes[1] = 30; }, "Strong arms you have."},
      {"Light Weapon 30", [&] { p.skills[2] = 30; }, "You hold a blade like a guard."},
      {"the vault's global", [&] { core.scriptContext->SetGlobalInt("base_gateopen", 1); },
       "The old vault stands open, they say."},
      {"the gate open", [&] { gate->state = 1; }, "Someone has left the gate by the square open again."},
      {"the gate opening", [&] { gate->state = 1 | SMapObjectDoor::kOpening; }, "Nothing much to tell."},
  };
  // reset must run before set, or a setter from an earlier row, such as 500 gold, would decide the
  // topic.
  for (const auto& c : cases) {
    reset();
    c.set();
    EXPECT_EQ(said(talk->first[0]), c.topic) << c.what;
  }
  reset();
  // With the baseline restored, carrying a longsword alone chooses its line.
  p.ReceiveItemsReported("base_weap_longsword", 1, false);
  EXPECT_EQ(said(talk->first[0]), "A fine longsword.");
  // The greeting list is chosen by the player's race. Races 3 and 2 have their own lines, and race
  // 4 falls to the stranger's.
  for (const auto& [race, greeting] : std::vector<std::pair<u8, std::string>>{
           {3, "Ah, a Seiry!"}, {2, "One of my own folk!"}, {4, "Hm. A stranger."}}) {
    p.race = race;
    EXPECT_EQ(said(talk->second[0]), greeting) << int(race);
  }
}

// Every kind, operator and parameter, with and without a speaker and a current monster: no finding under
// the sanitizers, and what needs a missing speaker, monster or object measures 0.
TEST_F(Conditions, EveryKindOperatorAndParameterIsTotal) {
  SNpc speaker;
  speaker.race = 1;
  // 0, 21 and 255 lie outside the valid attribute and skill indices. 1, 5 and 20 lie inside them.
  const u8 parameters[] = {0, 1, 5, 20, 21, 255};
  SScriptContext& context = *core().scriptContext;
  // 2 × 72 kinds (-1 to 70) × 8 operators × 6 parameters gives 6,912 conditions. Every result is
  // discarded, because only completing the run is checked.
  for (int withSpeaker = 0; withSpeaker < 2; ++withSpeaker)
    for (int kind = -1; kind <= 70; ++kind)
      for (u8 op = 0; op <= 7; ++op)
        for (u8 parameter : parameters) {
          // kind % 3 is nonzero for kind -1 in C++ (-1 % 3 is -1), so -1 gets the name too. Kinds
          // 0, 3, 6 and so on get null.
          const SCondition c = Make(i8(kind), op, 0, parameter, kind % 3 ? "base_obj_cyclops" : nullptr);
          EvaluateCondition(c, withSpeaker ? &speaker : nullptr, &core());
          // The same condition with both speaker and core null.
          EvaluateCondition(c, nullptr, nullptr);
        }
  // None of the calls above may have set a current monster, because the checks below rely on there
  // being none.
  ASSERT_EQ(context.thisMonster, nullptr);
  // With neither a speaker nor a current monster, these kinds measure 0 and MeasureCondition still
  // returns true.
  for (i8 kind : {17, 29, 54, 55, 56, 57, 58, 59, 60}) {
    i32 v = -1;
    EXPECT_TRUE(MeasureCondition(Make(kind, 1, 0, 0, "base_cyclops"), nullptr, &core(), v)) << int(kind);
    EXPECT_EQ(v, 0) << "kind " << int(kind) << " without a speaker or a monster";
  }
  // A name that matches no object measures 0. The return value is not checked here.
  for (i8 kind : {20, 22, 28, 40, 41, 48, 50}) {
    i32 v = -1;
    MeasureCondition(Make(kind, 1, 0, 0, "no_such_object"), nullptr, &core(), v);
    EXPECT_EQ(v, 0) << "kind " << int(kind) << " of a missing object";
  }
}

TEST_F(Conditions, AnEntryWithoutAnAnswerTestIsChosenOnlyWhileNoAnswerIsPending) {
  SScriptContext& context = *core().scriptContext;
  // plain has no condition in any slot. afterYes gets one in slot 2, since the set reads every
  // slot.
  SDialogEntry plain, afterYes;
  afterYes.conditions[2] = new SCondition(Make(2, 1, 4));
  // 0 means no answer is pending. 4 and 8 are pending answers.
  for (i32 answer : {0, 4, 8}) {
    context.lastAnswer = answer;
    // plain holds only at answer 0. An entry with no test of the answer is not chosen while an
    // answer is pending.
    EXPECT_EQ(EvaluateConditionSet(plain.conditions, nullptr, &core()), answer == 0) << answer;
    // afterYes holds at 4 only. A pending 8 fails its equality, and at 0 the equality fails too.
    EXPECT_EQ(EvaluateConditionSet(afterYes.conditions, nullptr, &core()), answer == 4) << answer;
  }
  // Any test of the answer, not only "==", lets an entry be chosen while an answer is pending.
  SDialogEntry notNo;
  // Operator 2 is "!=", so this holds at 0 and 4 and fails at 8, even though it says nothing about
  // "==".
  notNo.conditions[0] = new SCondition(Make(2, 2, 8));
  for (i32 answer : {0, 4, 8}) {
    context.lastAnswer = answer;
    EXPECT_EQ(EvaluateConditionSet(notNo.conditions, nullptr, &core()), answer != 8) << answer;
  }
  // One failing condition among holding ones.
  context.lastAnswer = 4;
  // Slot 4 never holds. The answer 4 still satisfies slot 2, yet the set fails, because every
  // filled slot must hold.
  afterYes.conditions[4] = new SCondition(Make(-1, 1, 0));
  EXPECT_FALSE(EvaluateConditionSet(afterYes.conditions, nullptr, &core()));
  // An absent optional condition holds.
  EXPECT_TRUE(EvaluateOptionalCondition(nullptr, nullptr, &core()));
}

TEST_F(Conditions, ListSearchesAndChoicesKeepingTheirSlots) {
  // No answer is pending, so entries with no conditions can be chosen.
  core().scriptContext->lastAnswer = 0;
  SDialogEntryList list;
  for (int i = 0; i < 4; ++i) list.entries.Add(new SDialogEntry);
  // Entry 1 can never be chosen. Entries 0, 2 and 3 have no conditions.
  list.entries[1]->conditions[0] = new SCondition(Make(-1, 1, 0));  // never holds
  // Operator 3 is ">". The player is not above 1000 crime, so the list's own condition fails.
  list.condition = new SCondition(Make(3, 3, 1000));                // crime above 1000: fails
  SDialogEntry outside;

  // Searching from the start asks the list's condition first, and its failure yields nothing.
  EXPECT_EQ(FindNextEntryWhoseConditionsHold(&list, nullptr, nullptr, &core()), nullptr) << "the list's own fails";
  EXPECT_EQ(FindNextEntryWhoseConditionsHold(&list, nullptr, list.entries[0], &core()), list.entries[2])
      << "after an entry the list's condition is not asked; entry 1 is passed over";
  // Nothing follows the last entry, so the search ends with null.
  EXPECT_EQ(FindNextEntryWhoseConditionsHold(&list, nullptr, list.entries[3], &core()), nullptr) << "the end";
  // The list's condition still fails, yet entry 0 is returned. So the condition is asked only for
  // a null previous entry, and an entry outside the list restarts the search without it.
  EXPECT_EQ(FindNextEntryWhoseConditionsHold(&list, nullptr, &outside, &core()), list.entries[0])
      << "an entry not in the list starts from the first";
  delete list.condition;
  list.condition = nullptr;
  // Once the list's condition is gone, searching from the start finds entry 0.
  EXPECT_EQ(FindNextEntryWhoseConditionsHold(&list, nullptr, nullptr, &core()), list.entries[0]);
  // A null list yields null.
  EXPECT_EQ(FindNextEntryWhoseConditionsHold(nullptr, nullptr, nullptr, &core()), nullptr);

  SDialogEntry e;
  // Slot 0 never holds, slot 1 has no condition, slot 2 stays empty and slot 3 always holds.
  e.choices[0] = new SChoice;
  e.choices[0]->condition = new SCondition(Make(-1, 1, 0));
  e.choices[1] = new SChoice;
  e.choices[3] = new SChoice;
  e.choices[3]->condition = new SCondition(Make(0, 1, 0));
  // Filling every output slot with a non-null pointer first shows that the call overwrites each
  // slot, writing null where a choice is not shown.
  SChoice* shown[4] = {e.choices[0], e.choices[0], e.choices[0], e.choices[0]};
  // Two choices are shown, and each stays in its own slot rather than being packed to the front:
  // slots 1 and 3 hold them, slots 0 and 2 hold null.
  EXPECT_EQ(SelectChoicesWhoseConditionHolds(e, shown, nullptr, &core()), 2u);
  EXPECT_EQ(shown[0], nullptr);
  EXPECT_EQ(shown[1], e.choices[1]);
  EXPECT_EQ(shown[2], nullptr);
  EXPECT_EQ(shown[3], e.choices[3]);
}

TEST(SpeakerLists, ShortAndPrefixedNamesAndTheBresFallback) {
  ScriptGame w;
  ASSERT_TRUE(w.Enter("base_out0101", 15, 20, 180));
  SGameCore& core = w.core();
  const SDialogEntryListTable& table = core.world.dialogs;
  const SWorldModuleList& worlds = core.world.modules;
  // FindSecond searches the table's second array, where monsters' and greeting lists are kept.
  SDialogEntryList* monster = table.FindSecond("bres_monster");
  ASSERT_NE(monster, nullptr);
  // An unknown prefix falls back to the bres_ list with the same rest of the name.
  EXPECT_EQ(FindDialogEntryListForSpeaker(table, worlds, "zzzz_monster"), monster) << "another prefix, then bres";
  EXPECT_EQ(FindDialogEntryListForSpeaker(table, worlds, "monster"), monster) << "no prefix";
  // A name whose list exists under its own prefix finds that list.
  EXPECT_EQ(FindDialogEntryListForSpeaker(table, worlds, "base_cyclops"), table.FindSecond("base_cyclops"));
  // A bres_ name finds the base_ list of the same rest, because base is the current world's
  // prefix.
  EXPECT_EQ(FindDialogEntryListForSpeaker(table, worlds, "bres_cyclops"), table.FindSecond("base_cyclops"))
      << "the current world's prefix in place of another's";
  // None of these names has both a prefix and a rest that name a list, so each finds nothing.
  for (const char* name : {"", "a", "ab_", "abcd", "_"})
    EXPECT_EQ(FindDialogEntryListForSpeaker(table, worlds, name), nullptr) << '"' << name << '"';
  // A short name keeps all of it behind the prefix: "bres_" + "mons" names nothing, and neither does a
  // lookup without a current world.
  SWorldModule* current = core.world.modules.current;
  // With no current world, even the bres_monster list that FindSecond found above is not returned.
  core.world.modules.current = nullptr;
  EXPECT_EQ(FindDialogEntryListForSpeaker(table, worlds, "bres_monster"), nullptr);
  // Puts the current world back before the test ends.
  core.world.modules.current = current;
}

// The sample people's greetings and topics as their conditions choose them; the lists of their records
// are the base table's where the record names one.
TEST(SpeakerLists, GreetingsAndTopicsOfTheSamplePeople) {
  ScriptGame w;
  // The clock 1440 + 12 * 60 is hour 12 of day 2, which the sleeper's day greeting below relies
  // on.
  ASSERT_TRUE(w.Enter("base_out0101", 15, 20, 180, 1440 + 12 * 60));
  SGameCore& core = w.core();
  SWorldRules& rules = core.world.rules;
  const SDialogEntryListTable& table = core.world.dialogs;
  core.scriptContext->lastAnswer = 0;
  // ChooseGreeting returns the chosen list and entry through untyped references. The lambda casts
  // them back and joins the list name and the entry text, or returns "none" if there is no person
  // or no greeting.
  auto greeting = [&](const char* name) -> std::string {
    const SNpc* person = rules.people.FindByName(name);
    void* list = nullptr;
    void* entry = nullptr;
    if (!person || !person->ChooseGreeting(rules, list, entry)) return "none";
    return static_cast<SDialogEntryList*>(list)->name.Text() + std::string(": ") +
           static_cast<SDialogEntry*>(entry)->text;
  };
  // Collects the topics the person offers now and joins their titles, each followed by "|", so
  // order and count are compared as one string.
  auto topics = [&](const char* name) {
    const SNpc* person = rules.people.FindByName(name);
    SValueArray<SNpcTopic> found{4};
    if (person) person->CollectTopics(rules, found);
    std::string s;
    for (u32 i = 0; i < found.Count(); ++i) s += std::string(found[i].title) + "|";
    return s;
  };
  EXPECT_EQ(greeting("base_innkeeper"), "base_innkeepergreeting: Well met, %PCName%. I am %NPCName%.");
  // Each person who names himself at the first meeting greets a player he knows as one afterwards.
  const struct {
    const char *person, *met, *first;
  } kKnown[] = {
      {"base_trainer", "base_metbrann", "Well met, %PCName%. I am %NPCName%."},
      {"base_watchman", "base_metorrin", "Well met, %PCName%. I am %NPCName%."},
      {"base_islehermit", "base_metysolde", "Well met, %PCName%. I am %NPCName%."},
      {"base_merchant", "base_methobb", "Welcome, traveller. I am %NPCName%; have a look at my wares."},
  };
  for (const auto& k : kKnown) {
    // Compares only what follows the list name, since only the entry's text is fixed for each
    // person.
    EXPECT_EQ(greeting(k.person).substr(greeting(k.person).find(':')), std::string(": ") + k.first) << k.person;
    // Once the met global is 1, the greeting must no longer introduce the speaker, but a greeting
    // must still be chosen.
    core.scriptContext->SetGlobalInt(k.met, 1);
    EXPECT_EQ(greeting(k.person).find("I am"), std::string::npos) << k.person;
    EXPECT_NE(greeting(k.person), "none") << k.person;
    // Resetting the global keeps each person's check, and the merchant's checks below, starting
    // from unmet.
    core.scriptContext->SetGlobalInt(k.met, 0);
  }
  // Hobb, once met, greets by how the cellar's quest stands.
  core.scriptContext->SetGlobalInt("base_methobb", 1);
  EXPECT_EQ(greeting("base_merchant"), "base_merchantagain: Good to see you again, %PCName%. Have a look around.");
  core.player.AddQuest("base_quest_cellar");
  EXPECT_EQ(greeting("base_merchant"), "base_merchantagain: Back for supplies, %PCName%? Mind the cellar stairs.");
  core.player.EndQuest("base_quest_cellar", true);
  EXPECT_EQ(greeting("base_merchant"),
            "base_merchantagain: Back again, %PCName%! Mara says you opened the old vault. What can I get you?");
  // Removing the quest and clearing the global returns the merchant to his state before these
  // checks.
  core.player.RemoveQuest("base_quest_cellar");
  core.scriptContext->SetGlobalInt("base_methobb", 0);
  EXPECT_EQ(greeting("base_sleeper").substr(0, 16), "base_sleeperday:") << "by day";
  EXPECT_EQ(greeting("base_talker").substr(0, 20), "base_talkergreeting:");
  // The topic order is the order of the talker's topic list, filtered by each topic's conditions.
  EXPECT_EQ(topics("base_talker"), "The town|A riddle|Charms|A story|Magic|Farewell|The weather|");
  EXPECT_EQ(topics("base_innkeeper"), "The cellar|");
  core.player.AddQuest("base_quest_cyclops");
  // With the cyclops quest held and fame 50, the talker greets from base_talkergreetquest and adds
  // the Secrets topic.
  core.player.fame = 50;
  EXPECT_EQ(greeting("base_talker").substr(0, 22), "base_talkergreetquest:");
  EXPECT_EQ(topics("base_talker"), "The town|A riddle|Secrets|Charms|A story|Magic|Farewell|The weather|");
  // A pending answer: only entries that test it are chosen (the riddle's answer to "I give up").
  core.scriptContext->lastAnswer = 4;
  // With answer 4 pending, no greeting tests it, so none is chosen, and the riddle is the only
  // topic whose entries test the answer.
  EXPECT_EQ(greeting("base_talker"), "none");
  EXPECT_EQ(topics("base_talker"), "A riddle|");
  core.scriptContext->lastAnswer = 0;

  const auto* talk = static_cast<SDialogEntryListPair*>(rules.people.FindByName("base_talker")->conversation);
  ASSERT_NE(talk, nullptr);
  // Two greeting lists, base_talkergreetquest first and base_talkergreeting second. Each is the
  // very list the base table holds.
  ASSERT_EQ(talk->second.Count(), 2u);
  EXPECT_EQ(talk->second[0], table.FindSecond("base_talkergreetquest"));
  EXPECT_EQ(talk->second[1], table.FindSecond("base_talkergreeting"));
  ASSERT_EQ(talk->first.Count(), 8u);
  EXPECT_EQ(talk->first[7], table.FindFirst("base_weather")) << "a topic naming a base list shares it";
  // The first topic is the talker's own list: its base flag is 0 and it carries the line the
  // player says to open it.
  EXPECT_EQ(talk->first[0]->baseFlag, 0u);
  EXPECT_STREQ(talk->first[0]->secondText, "Tell me about the town.");
}

}  // namespace

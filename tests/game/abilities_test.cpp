// Spell and ability actions, stealing and monsters' effect texts on a window filled by hand, the player at
// (17, 17): the target's information by detail, one queued at a time, recharging and enchanting under
// threat, mark and recall by the map's flags, the town portal's ring search, the theft's chance, loot,
// failure and counter, and the effect lines by kind.
#include "MonsterWindow.h"
#include "core/SGameCore.h"
#include "core/ui/SDialogMessage.h"
#include "foundation/StrUtil.h"
#include "player/SMonsterEffectText.h"
#include "player/SPlayer.h"
#include "script/SScriptContext.h"
#include "ui/UiRig.h"
#include "world/SItemTable.h"
#include "world/SMapArea.h"
#include "world/SPeopleTables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Adds to the hand-filled monster window a script context bound to the core, and attaches the
// player to that core. VirtualTime is listed first, so the language constructs it before
// MonsterWindow.
struct AbilityWindow : VirtualTime, MonsterWindow {
  AbilityWindow() {
    core.scriptContext = &context;
    context.Bind(&core);
    core.player.Attach(&core);
  }
  // Items added during a test are deleted here, and the core's pointer to the context is cleared
  // before the context member is destroyed.
  ~AbilityWindow() {
    core.player.inventory.DeleteAllItems();
    core.scriptContext = nullptr;
  }
  // Returns the text of the newest message event, or an empty string when none is queued.
  std::string LastMessage() {
    const SGameEvent* e = LastMessageEvent();
    return e ? e->textA.CStr() : "";
  }
  // Scans the queue from its end, so the most recent message wins and other kinds of event are
  // skipped.
  const SGameEvent* LastMessageEvent() {
    for (i32 i = i32(state.events.Count()) - 1; i >= 0; --i)
      if (state.events[u32(i)]->kind == kEventMessage) return state.events[u32(i)];
    return nullptr;
  }
  SScriptContext context;
};

TEST(TargetInfo, LinesByDetailAndOneQueuedAtATime) {
  AbilityWindow w;
  SMonster& t = w.Template();
  t.label = "Rat";
  t.level = 3;
  t.experience = 12;
  t.attribute1 = 5, t.attribute2 = 6, t.attribute3 = 7, t.attribute4 = 8;
  SMapMonster* m = w.Place(t, 17, 15);
  ASSERT_NE(m, nullptr);
  m->hp = 9;
  // Detail 19 shows hp alone, 20 adds the maximum of 20, 31 adds experience, 41 adds the four
  // attributes and 51 adds the effect line.
  const struct {
    u32 detail;
    const char* text;
  } cases[] = {
      {19, "Rat\rLevel: 3\rHp: 9\r"},
      {20, "Rat\rLevel: 3\rHp: 9/20\r"},
      {31, "Rat\rLevel: 3\rHp: 9/20\rXp: 12\r"},
      {41, "Rat\rLevel: 3\rHp: 9/20\rXp: 12\rStr:5, Dex:6, End:7, Int:8\r"},
      {51, "Rat\rLevel: 3\rHp: 9/20\rXp: 12\rStr:5, Dex:6, End:7, Int:8\rActive effects:none\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.detail);
    w.state.ShowTargetInfo(w.area, m, c.detail);
    EXPECT_EQ(w.LastMessage(), c.text);
    // The queue is cleared after each case, so LastMessage reads only this detail's text.
    w.state.events.DeleteAll();
  }
  SMonster& person = w.Template(4);
  person.label = "Guard";
  person.spareValue = 14;
  SMapMonster* guard = w.Place(person, 16, 15);
  ASSERT_NE(guard, nullptr);
  // For this person, detail 20 gives the name alone and 21 adds the perception taken from
  // spareValue, with no trailing carriage return.
  w.state.ShowTargetInfo(w.area, guard, 20);
  EXPECT_EQ(w.LastMessage(), "Guard\r");
  w.state.ShowTargetInfo(w.area, guard, 21);
  EXPECT_EQ(w.LastMessage(), "Guard\rPerception: 14");
  w.state.events.DeleteAll();

  // While an info event waits, a second request is dropped: the queue holds the rat at detail 30,
  // not the guard at 50.
  w.state.QueueTargetInfo(w.area, m, 30);
  w.state.QueueTargetInfo(w.area, guard, 50);
  ASSERT_EQ(w.state.events.Count(), 1u);
  EXPECT_EQ(w.state.events[0]->monster, m);
  EXPECT_EQ(w.state.events[0]->flag, 30);
}

TEST(AbilityActions, ThreatMarksAndRecallByTheMapsFlags) {
  AbilityWindow w;
  // A nonzero danger countdown makes both recharging and enchanting refuse with a message, and no
  // dialog opens.
  w.state.dangerCountdown = 2;
  w.state.BeginRechargeWand();
  EXPECT_EQ(w.LastMessage(), "You cannot recharge wands when there might be immediate threat.");
  w.state.BeginEnchantItem(30);
  EXPECT_EQ(w.LastMessage(), "You cannot enchant items when there might be immediate threat.");
  EXPECT_EQ(w.state.subDialog, nullptr);
  w.state.events.DeleteAll();

  // With the marked list emptied, recall reports that there is nothing to recall.
  w.core.player.markedPositions.DeleteAll();
  w.state.BeginRecall();
  EXPECT_EQ(w.LastMessage(), "You haven't marked any positions to recall.");
  const struct {
    u16 flags;
    const char* mark;
    const char* recall;
  } cases[] = {
      {8 | 0x400, "Mark is denied on this map.", "Teleport magic is denied on this map."},
      {0x400, "Teleport magic is denied on this map.", "Teleport magic is denied on this map."},
  };
  // With 8 and 0x400 both set, mark reports its own denial; with 0x400 alone, mark gives the
  // teleport message, and recall gives that message in both cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    w.state.events.DeleteAll();
    w.area->flags = c.flags;
    w.state.BeginMark();
    // Exactly one event is queued, so the refusal is reported once.
    ASSERT_EQ(w.state.events.Count(), 1u);
    EXPECT_EQ(w.LastMessage(), c.mark);
    w.state.events.DeleteAll();
    w.state.BeginRecall();
    EXPECT_EQ(w.LastMessage(), c.recall);
  }
}

TEST(AbilityActions, TheTownPortalSearchesTheRingsForATownWithAPortal) {
  AbilityWindow w;
  // Map names are the prefix followed by the two-digit tile x and then y, as the names below show.
  w.module->mapPrefix.Assign("base_out");
  w.module->worldX = w.module->worldY = 30;  // tile (2, 2)
  // Builds an outdoor area with 0x200 added to kOutdoor and, when asked, a portal object at cell
  // (5, 5) whose name becomes the transition's target.
  auto town = [&](const char* name, bool portal, const char* object) {
    SMapArea* a = w.NewArea(name, 0x200 | SMapArea::kOutdoor);
    if (portal) {
      auto* o = new SMapObjectInst;
      o->name.Set(object);
      o->id = 1;
      o->cellX = o->cellY = 5;
      a->objects.Add(o);
    }
    return a;
  };
  town("base_out0202", true, "base_out0202townportal");  // the player's own tile is not tried
  // Only the player's own tile has a portal, so the search finds none and fails.
  w.state.BeginTownPortal();
  EXPECT_EQ(w.LastMessage(), "Teleport failed.");
  EXPECT_EQ(w.LastMessageEvent()->buttons, SDialogMessage::kOk) << "a box the player can close";
  w.state.events.DeleteAll();
  town("base_out0101", false, nullptr);                             // ring 1, first: no portal, passed over
  town("base_out0301", true, "base_out0301townportal");             // ring 1, the same row
  SMapArea* plain = w.NewArea("base_out0203", SMapArea::kOutdoor);  // not a town
  (void)plain;
  // Ring 1 around (2, 2) holds 0101 with no portal, 0301 with one, and the plain 0203; the search
  // passes the others and queues one transition to 0301's portal.
  w.state.BeginTownPortal();
  ASSERT_EQ(w.state.events.Count(), 1u);
  EXPECT_EQ(w.state.events[0]->kind, u32(kEventTransition));
  EXPECT_STREQ(w.state.events[0]->textA.CStr(), "base_out0301townportal");
  w.state.events.DeleteAll();
  // Flag 0x400 on the current map stops the portal with the teleport message.
  w.area->flags = 0x400;
  w.state.BeginTownPortal();
  EXPECT_EQ(w.LastMessage(), "Teleport magic is denied on this map.");
}

TEST(Stealing, ChanceByStealthAndPeopleNearAndTheTheftsOutcomes) {
  AbilityWindow w;
  SPlayer& p = w.core.player;
  SMonster& person = w.Template(4, 1, 0);
  person.theftDifficulty = 20;
  SMapMonster* mark = w.Place(person, 17, 16);
  ASSERT_NE(mark, nullptr);
  // Skill 20 at 20 against a theft difficulty of 20, with nobody else near, gives 95.
  p.skills[20] = 20;
  EXPECT_EQ(w.state.StealChance(*mark), 95);
  EXPECT_STREQ(SStateGame::StealChanceWord(95), "very good");
  p.skills[20] = 5;
  for (auto [x, y] : {std::pair{18, 16}, std::pair{16, 18}, std::pair{19, 19}})
    ASSERT_NE(w.Place(person, x, y), nullptr);
  // With skill 20 at 5 and three more people near the mark, the chance falls to 40.
  EXPECT_EQ(w.state.StealChance(*mark), 40);
  // The words change between 70 and 71: 40 is slight, 70 is average, 71 is good and 95 is very
  // good.
  EXPECT_STREQ(SStateGame::StealChanceWord(40), "slight");
  EXPECT_STREQ(SStateGame::StealChanceWord(70), "average");
  EXPECT_STREQ(SStateGame::StealChanceWord(71), "good");

  // Nothing on the person: nothing stolen and no crime, however often it is tried.
  w.state.theftArea = w.area;
  w.state.theftPerson = mark;
  p.skills[20] = 100;
  p.crime = 0;
  // Steal depends on chance, so it is tried up to 30 times until the empty-handed message appears;
  // crime is read before each try so that the last try is the one compared.
  bool nothing = false;
  u32 before = 0;
  for (int i = 0; i < 30 && !nothing; ++i) {
    w.state.events.DeleteAll();
    before = p.crime;
    w.state.Steal();
    nothing = w.LastMessage() == "There's nothing to steal!";
  }
  EXPECT_TRUE(nothing);
  EXPECT_EQ(p.crime, before);
  // From 254, two attempts would reach 256 if the counter were not held at 255.
  p.practice[20] = 254;
  w.state.Steal();
  w.state.Steal();
  EXPECT_EQ(p.practice[20], 255);  // the counter stops at 255
  // Failures: the crime rises by 2 and fame falls by 2.
  u32 crime = p.crime;
  i32 fame = p.fame;
  bool failed = false;
  // Tried up to 60 times until an attempt fails; crime and fame are read before each attempt, so
  // the checks compare against the failing one.
  for (int i = 0; i < 60 && !failed; ++i) {
    w.state.events.DeleteAll();
    crime = p.crime;
    fame = p.fame;
    w.state.Steal();
    failed = w.LastMessage() == "You failed!";
  }
  ASSERT_TRUE(failed);
  EXPECT_EQ(p.crime, crime + 2);
  EXPECT_EQ(p.fame, fame - 2);
}

TEST(MonsterEffectTexts, LinesByKind) {
  AbilityWindow w;
  SMonster& t = w.Template();
  SMapMonster* m = w.Place(t, 17, 15);
  ASSERT_NE(m, nullptr);
  SString none;
  // With no effects, the text is "none" followed by a carriage return.
  FormatMonsterEffects(w.core.world.rules, *w.area, m->id, none);
  EXPECT_STREQ(none.CStr(), "none\r");
  const struct {
    i16 value;
    i8 duration;
    i8 kind;
    const char* line;
  } cases[] = {
      {125, 1, 15, "\r+25% poison resistance (1 round)\r"},
      {0, 3, 27, "\rCursed, 3 turns\r"},
      {7, 4, 26, "\rPoisoned, 7 hp\r"},
      {-3, i8(200), 11, "\r-3 ac (200 rounds)\r"},
      {-130, 2, 22, "\r-30% magic resistance (2 rounds)\r"},
      {5, 5, 42, "\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Both the effects stored by id and any left in the holder are cleared, so each case formats a
    // single effect.
    w.area->RemoveMonsterEffects(m->id, 0);
    if (SMonsterEffectHolder* h = w.area->FindEffectHolder(m->id)) h->effects.DeleteAll();
    w.area->AddMonsterEffect(m->id, c.value, c.duration, c.kind, 0, nullptr);
    SString out;
    FormatMonsterEffects(w.core.world.rules, *w.area, m->id, out);
    EXPECT_STREQ(out.CStr(), c.line);
  }
  if (SMonsterEffectHolder* h = w.area->FindEffectHolder(m->id)) h->effects.DeleteAll();
  SString empty;
  FormatMonsterEffects(w.core.world.rules, *w.area, m->id, empty);
  EXPECT_STREQ(empty.CStr(), "none\r");
}

// Every kind that has a line, in the words and with the counts the player reads: skills and attributes by
// their names, "round" and "turn" for one, percentages beyond 100 shown plain, and diseases by their
// display names (a disease the world does not know adds nothing).
TEST(MonsterEffectTexts, EveryKindsLine) {
  AbilityWindow w;
  SMonster& t = w.Template();
  SMapMonster* m = w.Place(t, 17, 15);
  ASSERT_NE(m, nullptr);
  // The record named base_plague gives kind 17 and the disease effects below their display name.
  auto* plague = new SDisease;
  plague->name.Set("base_plague");
  plague->text = "Black plague";
  w.core.world.rules.diseases.records.Add(plague);
  // 100 reads +100% while 101 reads +1% and -101 reads -1%; a duration of 1 uses "round" or
  // "turn", and kinds 3 and 57 give no line.
  const struct {
    i16 value;
    i8 duration;
    i8 kind;
    u8 sub;
    const char* text;
    const char* line;
  } cases[] = {
      {3, 2, 1, 3, nullptr, "+3 Heavy Weapon (2 rounds)\r"},
      {-2, 1, 1, 15, nullptr, "-2 Mercantile (1 round)\r"},
      {4, 5, 2, 1, nullptr, "+4 Strength (5 rounds)\r"},
      {-1, 5, 2, 5, nullptr, "-1 Personality (5 rounds)\r"},
      {6, 1, 5, 0, nullptr, "+6 hp (1 round)\r"},
      {6, 0, 5, 0, nullptr, "+6 hp (0 rounds)\r"},
      {7, 2, 8, 0, nullptr, "+7 unholy hp (2 rounds)\r"},
      {-8, 3, 10, 0, nullptr, "-8 mana (3 rounds)\r"},
      {2, 4, 11, 0, nullptr, "+2 ac (4 rounds)\r"},
      {100, 2, 15, 0, nullptr, "+100% poison resistance (2 rounds)\r"},
      {101, 2, 15, 0, nullptr, "+1% poison resistance (2 rounds)\r"},
      {-100, 2, 16, 0, nullptr, "-100% paralysis resistance (2 rounds)\r"},
      {-101, 2, 16, 0, nullptr, "-1% paralysis resistance (2 rounds)\r"},
      {140, 3, 17, 0, "base_plague", "+40% Black plague resistance (3 rounds)\r"},
      {140, 3, 17, 0, "base_unknown", ""},
      {120, 1, 18, 0, nullptr, "+20% normal weapon resistance (1 round)\r"},
      {5, 2, 20, 0, nullptr, "+5 feather (2 rounds)\r"},
      {150, 2, 22, 0, nullptr, "+50% magic resistance (2 rounds)\r"},
      {9, 0, 26, 0, nullptr, "Poisoned, 9 hp\r"},
      {0, 1, 27, 0, nullptr, "Cursed, 1 turn\r"},
      {0, 1, 28, 0, nullptr, "Paralyzed, 1 turn\r"},
      {0, 4, 28, 0, nullptr, "Paralyzed, 4 turns\r"},
      {130, 2, 33, 0, nullptr, "+30% diseases resistance (2 rounds)\r"},
      {110, 2, 36, 0, nullptr, "+10% magic (2 rounds)\r"},
      {-110, 2, 38, 0, nullptr, "-10% melee (2 rounds)\r"},
      {0, 1, 39, 0, nullptr, "Magic immunity, 1 turn\r"},
      {0, 6, 39, 0, nullptr, "Magic immunity, 6 turns\r"},
      {0, 2, 53, 0, nullptr, "Level drop\r"},
      {12, 2, 58, 0, nullptr, "+12 outfit (2 rounds)\r"},
      {5, 2, 3, 0, nullptr, ""},
      {5, 2, 57, 0, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    if (SMonsterEffectHolder* h = w.area->FindEffectHolder(m->id)) h->effects.DeleteAll();
    w.area->AddMonsterEffect(m->id, c.value, c.duration, c.kind, c.sub, c.text);
    SString out;
    FormatMonsterEffects(w.core.world.rules, *w.area, m->id, out);
    // Each line is expected after the leading carriage return, so a kind with no line yields just
    // that carriage return.
    EXPECT_EQ(std::string(out.CStr()), std::string("\r") + c.line);
  }
  // Disease records, in order with the others; one the world lacks adds nothing.
  SMonsterEffectHolder* h = w.area->FindEffectHolder(m->id);
  ASSERT_NE(h, nullptr);
  h->effects.DeleteAll();
  // Each disease effect holds its key as a StrDup copy; the known key prints its display name
  // followed by "disease", and the unknown one adds nothing.
  for (const char* key : {"base_plague", "base_unknown"}) {
    auto* e = new SMonsterEffect;
    e->kind = SMonsterEffect::kDisease;
    e->text = StrDup(key);
    h->effects.Add(e);
  }
  // This hp effect is added after the diseases, and its line follows theirs.
  w.area->AddMonsterEffect(m->id, 6, 1, 5, 0, nullptr);
  SString out;
  FormatMonsterEffects(w.core.world.rules, *w.area, m->id, out);
  EXPECT_STREQ(out.CStr(), "\rBlack plague disease\r+6 hp (1 round)\r");
}

}  // namespace

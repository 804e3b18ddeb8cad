// Spell and ability actions as a player meets them: the town portal tries the tiles around the player's
// ring by ring, each ring's row above, its row below, then its left and right columns, up to the
// nineteenth ring; the target's information names the monster as its label does, never by its key, and
// adds each line only past its detail; a map that denies only the mark leaves recall and the portal.
#include "MonsterWindow.h"
#include "core/ui/SDialogMessage.h"
#include "player/SPlayer.h"
#include "world/SEffectKinds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

struct PortalWorld : MonsterWindow {
  // The player's map lies at tile (20, 20) of the world grid.
  PortalWorld() {
    module->mapPrefix.Assign("base_out");
    module->worldX = module->worldY = 19 * 21 + 5;
  }
  // A map at tile (x, y), a town unless said otherwise, with the portal of `portalOf` (its own by default).
  SMapArea* Town(i32 x, i32 y, u16 flags = 0x200, const char* portalOf = nullptr) {
    char name[32];
    std::snprintf(name, sizeof name, "base_out%02d%02d", x, y);
    SMapArea* a = NewArea(name, flags | SMapArea::kOutdoor);
    auto* o = new SMapObjectInst;
    o->name.SetOwns();
    o->name.Set((std::string(portalOf ? portalOf : name) + "townportal").c_str());
    o->id = 1;
    o->cellX = o->cellY = 5;
    a->objects.Add(o);
    return a;
  }
  // The position the portal's transition goes to, "" when it failed.
  std::string Portal() {
    state.events.DeleteAll();
    state.BeginTownPortal();
    const SGameEvent* e = state.events.Count() ? state.events[0] : nullptr;
    const std::string to = e && e->kind == kEventTransition ? e->textA.CStr() : "";
    state.events.DeleteAll();
    return to;
  }
  // Takes the town of the position away, so that the next search goes on past it.
  void Remove(const std::string& position) {
    const std::string map = position.substr(0, position.size() - std::string("townportal").size());
    for (u32 i = 0; i < module->maps.Count(); ++i)
      if (map == module->maps[i]->name.Text()) {
        delete module->maps.RemoveAt(i32(i));
        return;
      }
  }
};

std::string PortalOf(i32 x, i32 y) {
  char name[48];
  std::snprintf(name, sizeof name, "base_out%02d%02dtownportal", x, y);
  return name;
}

TEST(TownPortalRules, RingByRingTheRowAboveTheRowBelowThenTheColumns) {
  PortalWorld w;
  // Every tile of the first two rings is a town: each search takes the first left in the order.
  for (i32 y = 18; y <= 22; ++y)
    for (i32 x = 18; x <= 22; ++x)
      if (x != 20 || y != 20) w.Town(x, y);
  const std::vector<std::pair<i32, i32>> order = {
      {19, 19}, {20, 19}, {21, 19},                                         // ring 1: the row above
      {19, 21}, {20, 21}, {21, 21},                                         // the row below
      {19, 20},                                                             // the left column
      {21, 20},                                                             // the right column
      {18, 18}, {19, 18}, {20, 18}, {21, 18}, {22, 18},                     // ring 2: the row above
      {18, 22}, {19, 22}, {20, 22}, {21, 22}, {22, 22},                     // the row below
      {18, 19}, {18, 20}, {18, 21},                                         // the left column
      {22, 19}, {22, 20}, {22, 21},                                         // the right column
  };
  for (const auto& [x, y] : order) {
    const std::string to = w.Portal();
    EXPECT_EQ(to, PortalOf(x, y));
    if (to.empty()) break;
    w.Remove(to);
  }
  EXPECT_EQ(w.Portal(), "") << "no town left";
}

TEST(TownPortalRules, TheNineteenthRingIsTheLast) {
  PortalWorld w;
  w.Town(1, 20);  // ring 19, the left column
  EXPECT_EQ(w.Portal(), PortalOf(1, 20));
  w.Remove(PortalOf(1, 20));
  w.Town(0, 20);  // ring 20
  w.Town(20, 40);
  w.state.events.DeleteAll();
  w.state.BeginTownPortal();
  ASSERT_EQ(w.state.events.Count(), 1u);
  EXPECT_STREQ(w.state.events[0]->textA.CStr(), "Teleport failed.");
}

// Passed over: a map that is no town, though it has a portal, and a town whose portal lies in another map.
TEST(TownPortalRules, OnlyATownWithItsOwnPortalTakesThePlayer) {
  PortalWorld w;
  w.Town(19, 19, 0);                     // ring 1, first: no town
  w.Town(20, 19, 0x200, "base_out2021");  // its portal's name lies in it, but names the town below
  w.Town(20, 21, 0x200, "base_out9999");  // the town below: its portal is elsewhere
  w.Town(21, 21);
  EXPECT_EQ(w.Portal(), PortalOf(21, 21));
}

TEST(TargetInfoRules, TheMonsterIsNamedByItsLabelNotItsKey) {
  MonsterWindow w;
  SMonster& t = w.Template();
  t.name.SetOwns();
  t.name.Set("base_rat");
  t.label = "Rat";
  t.level = 2;
  SMapMonster* m = w.Place(t, 17, 15);
  ASSERT_NE(m, nullptr);
  w.state.ShowTargetInfo(w.area, m, 10);
  ASSERT_EQ(w.state.events.Count(), 1u);
  EXPECT_STREQ(w.state.events[0]->textA.CStr(), "Rat\rLevel: 2\rHp: 20\r");
  // A template without a label falls back to its key rather than to nothing.
  w.state.events.DeleteAll();
  t.label = "";
  w.state.ShowTargetInfo(w.area, m, 10);
  ASSERT_EQ(w.state.events.Count(), 1u);
  EXPECT_STREQ(w.state.events[0]->textA.CStr(), "base_rat\rLevel: 2\rHp: 20\r");
}

// Each line comes only past its detail: 30 shows no experience, 40 no attributes, 50 no effects. The
// attributes are the monster's with its lasting effects, and the text is a box the player closes.
TEST(TargetInfoRules, EachLineComesOnlyPastItsDetail) {
  MonsterWindow w;
  SMonster& t = w.Template();
  t.label = "Rat";
  t.level = 3;
  t.experience = 12;
  t.attribute1 = 5, t.attribute2 = 6, t.attribute3 = 7, t.attribute4 = 8;
  SMapMonster* m = w.Place(t, 17, 15);
  ASSERT_NE(m, nullptr);
  m->hp = 9;
  w.area->AddMonsterEffect(m->id, 4, 3, EffectKind::kFortifyAttribute, 1, nullptr);
  const struct {
    u32 detail;
    const char* text;
  } cases[] = {
      {30, "Rat\rLevel: 3\rHp: 9/20\r"},
      {40, "Rat\rLevel: 3\rHp: 9/20\rXp: 12\r"},
      {50, "Rat\rLevel: 3\rHp: 9/20\rXp: 12\rStr:9, Dex:6, End:7, Int:8\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.detail);
    w.state.events.DeleteAll();
    w.state.ShowTargetInfo(w.area, m, c.detail);
    ASSERT_EQ(w.state.events.Count(), 1u);
    EXPECT_STREQ(w.state.events[0]->textA.CStr(), c.text);
    EXPECT_EQ(w.state.events[0]->buttons, SDialogMessage::kOk);
  }
  // Only a queued information holds the next back; a message waiting before it does not.
  w.state.events.DeleteAll();
  w.state.QueueMessage("Hello", SDialogMessage::kOk, nullptr);
  w.state.QueueTargetInfo(w.area, m, 30);
  ASSERT_EQ(w.state.events.Count(), 2u);
  EXPECT_EQ(w.state.events[1]->kind, u32(kEventTargetInfo));
}

// A map that denies the mark but not teleport magic: recall opens its list and the portal takes the
// player with the teleport's fade; a portal that finds no town says so with a click.
TEST(TownPortalRules, AMapDenyingOnlyTheMarkLeavesRecallAndThePortal) {
  PortalWorld w;
  w.core.player.Attach(&w.core);
  w.area->flags = 8;
  auto* mark = new SMarkedPosition;
  mark->worldName.Assign("base");
  mark->mapName.Assign("base_hand");
  w.core.player.markedPositions.Add(mark);
  w.state.BeginRecall();
  EXPECT_EQ(w.state.events.Count(), 0u);
  EXPECT_EQ(w.state.subDialog, &w.state.markRecall);
  EXPECT_EQ(w.state.subMode, SStateGame::kMarkRecall);
  w.core.player.markedPositions.DeleteAll();

  w.state.events.DeleteAll();
  w.state.BeginTownPortal();
  ASSERT_EQ(w.state.events.Count(), 1u);
  EXPECT_STREQ(w.state.events[0]->textA.CStr(), "Teleport failed.");
  EXPECT_STREQ(w.state.events[0]->sound.CStr(), "bsnd_click");

  w.Town(21, 21);
  w.state.events.DeleteAll();
  w.state.BeginTownPortal();
  ASSERT_EQ(w.state.events.Count(), 1u);
  EXPECT_EQ(w.state.events[0]->kind, u32(kEventTransition));
  EXPECT_STREQ(w.state.events[0]->textA.CStr(), PortalOf(21, 21).c_str());
  EXPECT_EQ(w.state.events[0]->numberA, 1u) << "the teleport's fade";
}

// The events the effects queue reach their own actions, the information with the detail it carries.
TEST(SpellActionEvents, EachKindRunsItsOwnAction) {
  PortalWorld w;
  w.core.player.Attach(&w.core);
  SMonster& t = w.Template();
  t.label = "Rat";
  SMapMonster* m = w.Place(t, 17, 15);
  ASSERT_NE(m, nullptr);
  w.state.QueueTargetInfo(w.area, m, 19);
  w.state.ProcessEvents(false);
  ASSERT_EQ(w.state.events.Count(), 1u);
  EXPECT_STREQ(w.state.events[0]->textA.CStr(), "Rat\rLevel: 0\rHp: 20\r");
  const struct {
    u32 kind;
    const char* message;  // "" when a dialog opens
  } cases[] = {
      {kEventRecall, "You haven't marked any positions to recall."},
      {kEventTownPortal, "Teleport failed."},
      {kEventMark, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    w.state.events.DeleteAll();
    w.state.QueueEventOfKind(c.kind, 0);
    w.state.ProcessEvents(false);
    EXPECT_EQ(std::string(w.state.events.Count() ? w.state.events[0]->textA.CStr() : ""), c.message);
  }
  EXPECT_EQ(w.state.subDialog, &w.state.markRecall);
  EXPECT_EQ(w.state.markRecall.mode, 1u) << "marking";
}

}  // namespace

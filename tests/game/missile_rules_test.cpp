// Missiles as a player meets them on the sample world: a thrown weapon flies larger than an arrow and from
// the hand's side; of two monsters in a cell each shoots from its own side with its own picture; a
// monster's missile strikes the player from the side it came from, spares people, takes the monster it
// kills out of the fight and off the view; and the player's arrow loses its force in rain and dark.
#include "WalkGame.h"
#include "core/SGameCore.h"
#include "game/SMonster.h"
#include "game/SSceneTables.h"
#include "player/SPlayer.h"
#include "script/SScriptContext.h"
#include "world/SItem.h"
#include "world/SItemTable.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct MissileGame : WalkGame {
  MissileGame() { EXPECT_TRUE(Enter("base_out0101", 17, 17, 0, 12 * 60)); }
  // A monster of the named template in window cell (x, y), numbered and drawn.
  SMapMonster* Monster(const char* name, i32 x, i32 y) {
    SMapMonster* m = PlaceMonster(name, x, y, 30);
    if (!m) return nullptr;
    state().window.ResolveCellObjects();
    state().RebuildAllCells();
    return m;
  }
  SItem* Equip(const char* type) {
    SItem* item = core().player.AddItems(core().world.items.FindType(type), 1);
    core().player.EquipItem(item, false);
    return item;
  }
  // Steps the action list until a record of the kind appears (null if none within 100 steps).
  SActionRecord* RunUntil(u32 kind) {
    for (int i = 0; i < 100; ++i) {
      for (SActionRecord* r : state().actions)
        if (r->kind == kind) return r;
      state().RunActions();
      Clock().Advance(41);
    }
    return nullptr;
  }
  void RunOut() {
    for (int i = 0; i < 200 && state().actions.Count(); ++i) {
      state().RunActions();
      Clock().Advance(41);
    }
  }
};

TEST(MissileRules, AThrownWeaponFliesLargerAndFromFurtherOutThanAnArrow) {
  const struct {
    const char* weapon;
    const char* ammunition;
    u16 size;
    i32 offset;
  } cases[] = {{"base_weap_shortbow", "base_weap_quiver", 4000, 20384}, {"base_weap_daggers", nullptr, 8000, 32767}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.weapon);
    MissileGame w;
    SStateGame& s = w.state();
    w.Equip(c.weapon)->count = 3;
    if (c.ammunition) w.Equip(c.ammunition)->count = 3;
    s.SetHandView(false, false);
    s.Attack();
    const SActionRecord* r = w.RunUntil(kActionMissile);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->size, c.size);
    // Facing north: the hand's side is east, (north + 1).
    EXPECT_EQ(r->posX, 32768 + c.offset);
  }
}

TEST(MissileRules, TwoMonstersOfACellShootFromTheirOwnSidesWithTheirOwnPictures) {
  MissileGame w;
  SStateGame& s = w.state();
  SMapMonster* first = w.Monster("base_spitter", 17, 13);
  SMapMonster* second = w.Monster("base_spitter", 17, 13);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  SMapArea& area = *s.window.BlockArea(17, 13);
  SFpsItem* spit = w.core().world.items.FindFpsItem("base_fpsspit");
  const struct {
    SMapMonster* monster;
    bool wide;
    i32 x;
    const char* picture;
  } cases[] = {{first, false, 32768 - 10000, "base_fpsspitleft"},
               {second, false, 32768 + 10000, "base_fpsspitright"},
               {first, true, 32768 - 16000, "base_fpsspitleft"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    const u8 wide = c.monster->monster->widePlacement;
    c.monster->monster->widePlacement = c.wide ? 1 : 0;
    s.actions.DeleteAll();
    s.LaunchMonsterMissile(17, 13, 2, area, *c.monster, spit, 0);  // south, at the player
    c.monster->monster->widePlacement = wide;
    ASSERT_EQ(s.actions.Count(), 1u);
    EXPECT_EQ(s.actions[0]->posX, c.x) << "the side west of its way is (south + 1)";
    EXPECT_EQ(s.actions[0]->firstPicture, w.core().world.items.FindFpsItem(c.picture));
  }
}

TEST(MissileRules, AMonstersMissileStrikesThePlayerFromTheSideItCameFrom) {
  MissileGame w;
  SStateGame& s = w.state();
  SMapMonster* spitter = w.Monster("base_spitter", 19, 17);  // east of the player
  ASSERT_NE(spitter, nullptr);
  s.LaunchMonsterMissile(19, 17, 3, *s.window.BlockArea(19, 17), *spitter, nullptr, 0);  // west
  const SActionRecord* hit = w.RunUntil(kActionHitIndicator);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->direction, 1) << "from the east";
}

TEST(MissileRules, AMonstersMissileSparesPeopleAndTakesTheMonsterItKillsOffTheView) {
  MissileGame w;
  SStateGame& s = w.state();
  SMapMonster* spitter = w.Monster("base_spitter", 17, 11);
  SMapMonster* guard = w.Monster("base_guard", 17, 13);
  ASSERT_NE(spitter, nullptr);
  ASSERT_NE(guard, nullptr);
  SMapArea& area = *s.window.BlockArea(17, 13);
  s.MonsterMissileHits(area, *s.window.Cell(17, 13), *spitter, 17, 13);
  EXPECT_EQ(guard->hp, 30) << "people are not struck";

  SMapMonster* rat = w.Monster("base_rat", 17, 14);
  ASSERT_NE(rat, nullptr);
  auto* r = new SFightRecord;
  r->monster = rat;
  r->area = &area;
  r->currentX = 17;
  r->currentY = 14;
  r->kind = kFightStay;
  s.fightList.Add(r);
  rat->hp = 200;
  s.MonsterMissileHits(area, *s.window.Cell(17, 14), *spitter, 17, 14);
  EXPECT_LT(rat->hp, 200);
  EXPECT_EQ(s.FindFightRecord(*rat), nullptr) << "struck, it leaves the turn";
  rat->hp = 1;
  const u8 id = rat->id;
  s.MonsterMissileHits(area, *s.window.Cell(17, 14), *spitter, 17, 14);
  ASSERT_EQ(area.FindMonsterById(id), nullptr) << "killed";
  EXPECT_EQ(s.scene.Cell(17 + 35 * 14)[RenderCell::kMonster1], 0) << "no longer drawn";
}

TEST(MissileRules, TheArrowLosesItsForceInRainAndDark) {
  MissileGame w;
  SStateGame& s = w.state();
  w.Equip("base_weap_shortbow");
  w.Equip("base_weap_quiver")->count = 30;
  s.SetHandView(false, false);
  s.window.minutes = 23 * 60;
  s.rainIntensity = 999;  // 49 + 50 percent
  SMapMonster* rat = w.Monster("base_rat", 17, 14);
  ASSERT_NE(rat, nullptr);
  SScriptContext* context = w.core().scriptContext;
  i32 most = 0;
  for (int shot = 0; shot < 12; ++shot) {
    rat->hp = 30;
    s.Attack();
    w.RunOut();
    most = std::max(most, context->damage);
  }
  EXPECT_LE(most, 1) << "a shot of 2 to 7 loses 99 percent";
}

}  // namespace

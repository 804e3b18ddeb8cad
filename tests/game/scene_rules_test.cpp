// Scene preparation at its edges, on a window filled by hand with the player at (17, 17) facing north:
// which monsters are drawn and when their records are rebuilt, the idle frames, the far distance by the
// hour and the sky's visibility, and what the faced label names (and where its panels stand).
#include "MonsterWindow.h"
#include "script/SScriptContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SceneWindow : MonsterWindow {
  u16* RenderCellOf(i32 x, i32 y) { return state.scene.Cell(u32(x + 35 * y)); }
  std::string Label() {
    state.UpdateFacedLabel();
    return state.labels[0].shown ? state.labels[0].text.CStr() : "";
  }
};

// A monster bound to a switched-off object is not drawn; switched on, it is.
TEST(SceneRules, AMonsterOfASwitchedOffObjectIsNotDrawn) {
  SceneWindow w;
  SMapMonster* m = w.Place(w.Template(), 17, 14);
  ASSERT_NE(m, nullptr);
  m->objectId = 5;
  SMapObjectInst* o = w.AddObject(5, 20, 20, 0);
  w.Number();
  EXPECT_EQ(w.RenderCellOf(17, 14)[RenderCell::kMonster1], 0);
  o->state = 1;
  w.state.RebuildCell(17, 14);
  EXPECT_EQ(w.RenderCellOf(17, 14)[RenderCell::kMonster1], m->displayIndex);
}

// A monster whose countdown is above 5 keeps its draw record when the records are rebuilt.
TEST(SceneRules, ABusyMonstersDrawRecordIsLeftAlone) {
  SceneWindow w;
  SMapMonster* m = w.Place(w.Template(), 17, 14);
  ASSERT_NE(m, nullptr);
  w.Number();
  ASSERT_EQ(w.Draw(*m)[MonsterDraw::kX], 32768);
  w.Draw(*m)[MonsterDraw::kX] = 1000;
  m->poisonShown = 6;
  w.state.BuildMonsterSprites();
  EXPECT_EQ(w.Draw(*m)[MonsterDraw::kX], 1000);
  m->poisonShown = 5;
  w.state.BuildMonsterSprites();
  EXPECT_EQ(w.Draw(*m)[MonsterDraw::kX], 32768);
}

// Idle frames run 1, 2, 3, 0 for creatures; people keep theirs.
TEST(SceneRules, IdleFramesRunRoundFourForCreaturesOnly) {
  SceneWindow w;
  SMapMonster* rat = w.Place(w.Template(), 17, 14);
  SMapMonster* person = w.Place(w.Template(4, 1, 0), 16, 14);
  ASSERT_NE(person, nullptr);
  w.Number();
  std::vector<u32> frames;
  const u16 personFrame = w.Draw(*person)[MonsterDraw::kFrame];
  for (int i = 0; i < 5; ++i) {
    w.state.AnimateMonsterSprites(true, false);
    frames.push_back((w.Draw(*rat)[MonsterDraw::kFrame] >> 8) & 7);
  }
  EXPECT_EQ(frames, (std::vector<u32>{1, 2, 3, 0, 1}));
  EXPECT_EQ(w.Draw(*person)[MonsterDraw::kFrame], personFrame);
}

// The monsters' draw records are rebuilt, and their idle frames run, within seven cells of the player on
// either axis; a monster eight off keeps its record as it was.
TEST(SceneRules, SpritesAndTheirFramesReachSevenCellsEachWay) {
  const struct {
    i32 x, y;
    bool reached;
  } cases[] = {{17, 10, true}, {17, 24, true}, {10, 17, true}, {24, 24, true},
               {17, 9, false}, {17, 25, false}, {9, 17, false}, {25, 10, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    SceneWindow w;
    SMapMonster* m = w.Place(w.Template(), c.x, c.y);
    ASSERT_NE(m, nullptr);
    w.Number();
    u16* draw = w.Draw(*m);
    draw[MonsterDraw::kX] = 1000;
    w.state.BuildMonsterSprites();
    EXPECT_EQ(draw[MonsterDraw::kX] != 1000, c.reached) << "the sprite placed again";
    const u16 frame = draw[MonsterDraw::kFrame];
    w.state.AnimateMonsterSprites(true, false);
    EXPECT_EQ(draw[MonsterDraw::kFrame] != frame, c.reached) << "an idle frame";
  }
}

// A lamp: an animated object that lights its cell brightly each time the cell is refreshed.
struct Lamp : SMapObjectType {
  Lamp() {
    classNumber = 26;
    animated = 1;
  }
  void RefreshCell(SMapObjectInst*, SMapCell*, u16*, u16& light) override { light = 1000; }
};

// A bright cell gives a fifth of its light to the open cells around it, but not round a wall's corner: a
// wall in the lamp's row shuts off the cells above and below it.
TEST(SceneRules, LightSpreadsToTheOpenCellsAroundButNotRoundAWall) {
  SceneWindow w;
  Lamp lamp;
  w.Cell(17, 14).centreType = &lamp;
  w.Cell(18, 14).centreType = w.Make(5, "wall");
  w.Number();
  w.state.CollectVisibleCells(true, false);
  EXPECT_EQ(w.RenderCellOf(16, 13)[RenderCell::kLight], 256 + 200);
  EXPECT_EQ(w.RenderCellOf(16, 15)[RenderCell::kLight], 256 + 200);
  EXPECT_EQ(w.RenderCellOf(17, 13)[RenderCell::kLight], 256 + 200);
  EXPECT_EQ(w.RenderCellOf(18, 13)[RenderCell::kLight], 256);
  EXPECT_EQ(w.RenderCellOf(18, 15)[RenderCell::kLight], 256);
  EXPECT_EQ(w.RenderCellOf(19, 14)[RenderCell::kLight], 256);
  w.Cell(17, 14).centreType = nullptr;
}

// Outdoors the far distance is (f * v / 100) * 336 cells' worth, f 2 from 6 to 21 o'clock, else 1.
TEST(SceneRules, TheFarDistanceByTheHourAndTheSkysVisibility) {
  SceneWindow w;
  w.Joined();
  const struct {
    u32 hour;
    u8 visibility;
    i32 far;
  } cases[] = {{21, 100, 672}, {22, 100, 336}, {6, 100, 672}, {5, 100, 336}, {12, 60, 336}, {23, 60, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "hour " << c.hour << ", visibility " << int(c.visibility));
    w.state.skyChoice.visibility = c.visibility;
    w.state.window.minutes = c.hour * 60 + 30;
    w.state.UpdateSkyAndLight(false);
    EXPECT_EQ(w.state.farDistance, c.far);
  }
}

// The label names the first monster ahead up to the visible cells; a wall or a door that is on stops the
// look, one that is off does not; a person on a wall's side is named only while its object is on.
TEST(SceneRules, TheFacedLabelLooksAheadToTheFirstThingSeen) {
  SceneWindow w;
  SMapMonster* m = w.Place(w.Template(), 17, 14);
  ASSERT_NE(m, nullptr);
  w.Number();
  w.state.visibleCells = 3;
  EXPECT_EQ(w.Label(), "Monster") << "three cells ahead";
  w.state.visibleCells = 2;
  EXPECT_EQ(w.Label(), "");
  w.state.visibleCells = 3;
  for (u32 number : {20u, 5u}) {
    SCOPED_TRACE(number);
    w.Cell(17, 15).centreType = w.Make(number, number == 5 ? "wall" : "door");
    w.Cell(17, 15).centreObjectId = 8;
    SMapObjectInst* o = w.AddObject(8, 17, 15, 1);
    EXPECT_EQ(w.Label(), "");
    o->state = 0;
    EXPECT_EQ(w.Label(), "Monster");
    w.area->objects.Remove(o);
    delete o;
    w.Cell(17, 15).centreType = nullptr;
  }
  // A person painted on the wall's south side, facing the player.
  w.Cell(17, 15).centreType = w.Make(5, "wall");
  w.Cell(17, 15).sideType[2] = w.Make(12, "npc");
  w.Cell(17, 15).sideObjectId[2] = 9;
  SMapObjectInst* npc = w.AddObject(9, 17, 15, 0);
  npc->targetText = "Hobb";
  EXPECT_EQ(w.Label(), "");
  npc->state = 1;
  EXPECT_EQ(w.Label(), "Hobb");
  EXPECT_EQ(w.state.labels[0].percent, 100);
}

// A person in the player's own cell is faced when it stands in front: facing south, from y = 32769 on.
TEST(SceneRules, APersonInThePlayersCellIsFacedOnlyInFront) {
  SceneWindow w;
  SMapMonster* p = w.Place(w.Template(4, 1, 0), 17, 17);
  ASSERT_NE(p, nullptr);
  w.Number();
  w.state.facing = 180;
  for (auto [y, faced] : {std::pair{32768, false}, std::pair{32769, true}}) {
    SCOPED_TRACE(y);
    w.Draw(*p)[MonsterDraw::kY] = u16(y);
    EXPECT_EQ(w.Label(), faced ? "Monster" : "");
  }
}

// A two-line panel is 2h + 11 high and ends 2 pixels above the view's bottom; a one-line panel h + 10, 1
// pixel above; each is 9/20 of the view wide, 2 pixels in from its side.
TEST(SceneRules, LabelPanelsByTheirLines) {
  SceneWindow w;
  w.state.viewX = 10;
  w.state.viewY = 20;
  w.state.viewWidth = 200;
  w.state.viewHeight = 100;
  w.state.labels[0].lines = 2;
  w.state.labels[1].lines = 1;
  w.state.LayoutLabelPanels();
  const SLabelPanel &two = w.state.labels[0], &one = w.state.labels[1];
  EXPECT_EQ(two.width, 90);
  EXPECT_EQ(two.x, 12);
  EXPECT_EQ(one.x + one.width, 208);
  const i32 h = two.height - 11;
  EXPECT_EQ(h % 2, 0);
  EXPECT_EQ(one.height, h / 2 + 10);
  EXPECT_EQ(two.y + two.height, 118);
  EXPECT_EQ(one.y + one.height, 119);
}

// A script's change of a second-layer cell rebuilds that layer; the list is then worked off.
TEST(SceneRules, AChangedCellIsRebuiltInItsLayer) {
  SceneWindow w;
  SScriptContext context;
  w.core.scriptContext = &context;
  w.Number();
  u16* layer2 = w.state.scene.Layer2(u32(5 + 35 * 6));
  const u16 index = layer2[RenderLayer2::kObject];
  ASSERT_EQ(index, 2 * (5 + 35 * 6) + 2);
  layer2[RenderLayer2::kObject] = 0;
  SChangedObject change;
  change.layer = 2;
  change.x = 5;
  change.y = 6;
  context.changedObjects.Add(change);
  w.state.RebuildChangedCells();
  EXPECT_EQ(layer2[RenderLayer2::kObject], index);
  EXPECT_EQ(context.changedObjects.Count(), 0u);
  w.core.scriptContext = nullptr;
}

// Entering a map ends the old window's fights: its records, the request for a turn, the standby and the
// cooldown, and the missiles and blows under way.
TEST(SceneRules, EnteringAMapEndsTheOldWindowsFights) {
  SceneWindow w;
  SMapMonster* m = w.Place(w.Template(), 17, 14);
  ASSERT_NE(m, nullptr);
  w.Number();
  w.state.ScanFightRange(false, 0, 0);
  ASSERT_FALSE(w.state.fightList.IsEmpty());
  w.state.fightFlag = w.state.standby = w.state.actCooldown = 1;
  for (u32 kind : {u32(kActionMissile), u32(kActionMonsterAttack)}) {
    auto* a = new SActionRecord;
    a->kind = kind;
    w.state.actions.Add(a);
  }
  w.state.EnterMap();
  EXPECT_TRUE(w.state.fightList.IsEmpty());
  EXPECT_EQ(w.state.fightFlag, 0u);
  EXPECT_EQ(w.state.standby, 0u);
  EXPECT_EQ(w.state.actCooldown, 0u);
  EXPECT_EQ(w.state.actions.Count(), 0u);
}

// Each step of an animated texture changes its frame wherever a ground record shows it, in any of the
// record's three entries.
TEST(SceneRules, AnAnimatedTextureStepsInEveryEntryOfTheGround) {
  SceneWindow w;
  SMapObjectType* water = w.Make(3, "water", {11, 12});
  water->frameCountA = 2;
  w.state.EnterMap();
  u16* ground = w.state.scene.Ground(u32(4 + 35 * 4));
  for (u32 k = 0; k < 3; ++k) ground[GroundRecord::kTexture + k] = 11;
  w.state.AnimateTextures();
  for (u32 k = 0; k < 3; ++k) EXPECT_EQ(ground[GroundRecord::kTexture + k], 12) << k;
}

// A door of either door kind near the player is ticked each frame.
struct TickedDoor : SMapObjectType {
  explicit TickedDoor(u8 number) { classNumber = number; }
  void AnimateTick(SMapObjectInst*, i32, i32, SMapCell*, u16*, u16&) override { ++ticks; }
  u32 ticks = 0;
};

TEST(SceneRules, DoorsOfBothKindsNearThePlayerAreTicked) {
  SceneWindow w;
  TickedDoor plain(20), other(22), far(22), below(20), farBelow(20);
  w.Cell(17, 12).centreType = &plain;
  w.Cell(23, 17).centreType = &other;
  w.Cell(24, 17).centreType = &far;
  w.Cell(16, 23).centreType = &below;
  w.Cell(16, 24).centreType = &farBelow;
  w.Number();
  w.state.CollectObjects();
  EXPECT_EQ(plain.ticks, 1u);
  EXPECT_EQ(other.ticks, 1u);
  EXPECT_EQ(far.ticks, 0u) << "seven cells off";
  EXPECT_EQ(below.ticks, 1u) << "six rows off";
  EXPECT_EQ(farBelow.ticks, 0u) << "seven rows off";
  for (auto [x, y] : {std::pair{17, 12}, std::pair{23, 17}, std::pair{24, 17}, std::pair{16, 23}, std::pair{16, 24}})
    w.Cell(x, y).centreType = nullptr;
}

}  // namespace

// A game that always comes to rest. A monster's turn is under way (walking, about to act, or winding up its
// blow) when the player jumps away within the map, time passes on its poison, or it has no draw number:
// its fight record ends all the same, and the game takes the next key. In the Old Cellars as a new game
// has them, the skeleton winds up beside the blue flame as the player steps onto it. Past the last draw
// number, monsters and bags take the free ones again.
#include "ScriptCompiler.h"
#include "WalkGame.h"
#include "app/DuskmireApp.h"
#include "core/SGameCore.h"
#include "dialogs/SDialogShipTravel.h"
#include "game/SMonster.h"
#include "game/SSceneTables.h"
#include "script/SScriptInterpreter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

namespace {

constexpr i32 kFlameX = 15, kFlameY = 3;

// Statements run by the game's interpreter, as a script of the map runs them.
void RunScript(WalkGame& w, const std::string& source) {
  scriptc::Options options;
  options.lineMarkers = false;
  const scriptc::Result r = scriptc::CompileStatements(source, options);
  ASSERT_TRUE(r.Ok() && !r.programs.empty()) << source;
  const scriptc::Bytes blob = scriptc::Serialize(r.programs[0], 0);
  SScriptInterpreter& interpreter = *w.core().scriptInterpreter;
  ASSERT_TRUE(interpreter.LoadProgram(blob.data(), u32(blob.size()), 0));
  EXPECT_EQ(interpreter.Execute(), 0u) << source;
}

// Waits until the game is idle; then, a frame later, a sidestep to the right must move the player one cell.
testing::AssertionResult ComesToRestAndSteps(WalkGame& w, u32 frames) {
  if (auto idle = w.game.waitUntil(GameHarness::gameIdle(), frames); !idle) return idle << "\n" << w.game.summary();
  const SStateGame& s = w.state();
  const i32 x = s.window.playerX, y = s.window.playerY;
  w.game.frame();  // a key in the frame of an arrival is not taken, by design
  w.game.press(kActionSideRight);
  if (auto idle = w.game.waitUntil(GameHarness::gameIdle(), frames); !idle) return idle << "\n" << w.game.summary();
  if (std::abs(s.window.playerX - x) + std::abs(s.window.playerY - y) != 1)
    return testing::AssertionFailure() << "the sidestep from " << x << "," << y << " did not move the player\n"
                                       << w.game.summary();
  return testing::AssertionSuccess();
}

enum Phase { kWalking, kActing, kWindingUp };

struct Fighter {
  const char* what;
  const char* name;
  i32 x, y;  // in the flame's column south of it: next to it, or farther for those who shoot and cast
};
const Fighter kFighters[] = {
    {"melee", "base_skeleton", kFlameX, kFlameY + 1},
    {"missile", "base_spitter", kFlameX, kFlameY + 3},
    {"caster", "base_shaman", kFlameX, kFlameY + 3},
};

// As a monster made when every draw number is held is: never drawn.
void Undrawn(WalkGame& w, SMapMonster& m) {
  m.displayIndex = 0;
  w.state().RebuildCell(m.cellX, m.cellY);
}

// What happens to the monster or the player while the turn is under way (the player stands on the flame):
// `before` readies the monster before its turn begins, `run` is the way itself.
struct Way {
  const char* what;
  std::function<void(WalkGame&, SMapMonster&)> before;  // before the turn starts (null: nothing)
  std::function<void(WalkGame&, SMapMonster&)> run;
};

const Way kWays[] = {
    {"the flame's own teleport", nullptr,
     [](WalkGame& w, SMapMonster&) {
       SStateGame& s = w.state();
       s.TriggerCellAction(MapEvent::kEnter, 1, nullptr, s.window.Cell(kFlameX, kFlameY), kFlameX, kFlameY, -1, false,
                           nullptr);
     }},
    {"a script's move", nullptr, [](WalkGame& w, SMapMonster&) { RunScript(w, "player.move(\"base_pos_cellar\");"); }},
    {"a script's move with the fade", nullptr,
     [](WalkGame& w, SMapMonster&) { RunScript(w, "player.movemode(\"base_pos_cellar\", \"teleport\");"); }},
    {"movequestion answered Yes", nullptr,
     [](WalkGame& w, SMapMonster&) {
       RunScript(w, "player.movequestion(\"base_pos_cellar\", \"Back to the stairs?\");");
       EXPECT_TRUE(w.Answer(SStateGame::kTransitionPrompt, kActionUse));
     }},
    {"movepos", nullptr, [](WalkGame& w, SMapMonster&) { RunScript(w, "player.movepos(2, 12);"); }},
    {"movebyship to the same map", nullptr,
     [](WalkGame& w, SMapMonster&) {
       RunScript(w, "player.movebyship(\"base_pos_cellar\", \"A raft across the cellar.\");");
       ASSERT_TRUE(w.game.waitUntil(GameHarness::subModeIs(SStateGame::kShipTravel), 10));
       w.game.frame();
       w.game.tapControl(SDialogShipTravel::kCloseCode);
     }},
    {"time passing on its poison",
     [](WalkGame& w, SMapMonster& m) { w.state().window.CurrentArea()->AddMonsterEffect(m.id, 5, 0, 26, 0, nullptr); },
     [](WalkGame& w, SMapMonster&) { RunScript(w, "passtime(0, 0, 10);"); }},
    {"no draw number", [](WalkGame& w, SMapMonster& m) { Undrawn(w, m); }, [](WalkGame&, SMapMonster&) {}},
    {"no draw number, a minute passing on its poison",
     [](WalkGame& w, SMapMonster& m) {
       Undrawn(w, m);
       w.state().window.CurrentArea()->AddMonsterEffect(m.id, 5, 0, 26, 0, nullptr);
     },
     [](WalkGame& w, SMapMonster&) { w.state().PassMinute(); }},
};

// One case of the table: the player on the flame facing south, the fighter where its phase wants it, its turn
// begun, and the way run.
void PlayCase(const GameHarness::Options& options, const Way& way, const Fighter& fighter, Phase phase) {
  WalkGame w(options);
  w.game.keepFrames = false;
  ASSERT_TRUE(w.Enter("base_dungeon1", kFlameX, kFlameY, 180));
  w.core().random->Seed(&w.core(), 7);
  SStateGame& s = w.state();
  // Walkers come at the player from a diagonal, two cells off.
  const i32 x = phase == kWalking ? kFlameX + 2 : fighter.x, y = phase == kWalking ? kFlameY + 2 : fighter.y;
  const SMonster* type = w.core().world.monsters.FindMonster(fighter.name);
  ASSERT_NE(type, nullptr);
  SMapMonster* m = w.PlaceMonster(fighter.name, x, y, type->maxHp);
  ASSERT_NE(m, nullptr);
  s.window.ResolveCellObjects();
  s.RebuildAllCells();
  s.BuildMonsterSprites();
  if (way.before) way.before(w, *m);
  s.ScanFightRange(false, kFlameX, kFlameY);
  const SFightRecord* r = s.FindFightRecord(*m);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(phase == kWalking, r->Moves()) << "kind " << u32(r->kind);
  if (phase != kActing) w.game.frame();
  r = s.FindFightRecord(*m);
  // An undrawn monster's blow never comes: its record ends as it would begin to wind up.
  if (phase == kWindingUp && m->displayIndex) {
    ASSERT_TRUE(r && r->kind == kFightActed && (m->flags & 96) == 32) << "not winding up";
  }
  way.run(w, *m);
  EXPECT_TRUE(ComesToRestAndSteps(w, 150));
}

// Every way, fighter and phase on one screen size (the large ones move and cool down in half the frames).
void PlayTable(i32 width, i32 height) {
  static const char* const kPhases[] = {"walking", "acting", "winding up"};
  GameHarness::Options options;
  options.width = width;
  options.height = height;
  for (const Way& way : kWays)
    for (const Fighter& fighter : kFighters)
      for (Phase phase : {kWalking, kActing, kWindingUp}) {
        SCOPED_TRACE(std::string(way.what) + ", " + fighter.what + ", " + kPhases[phase]);
        PlayCase(options, way, fighter, phase);
      }
}

TEST(ComesToRest, WhateverBecomesOfAMonsterInItsTurnAt240x320) { PlayTable(240, 320); }
TEST(ComesToRest, WhateverBecomesOfAMonsterInItsTurnAt800x600) { PlayTable(800, 600); }

// The Old Cellars as a new game has them, the player two cells east of the blue flame: a step west brings the
// skeleton out beside the flame, and the step onto the flame finds it there, winding up its blow while the
// flame sends the player to the cellar's entrance. Whether the blow lands before the jump depends on the
// frame the step begins in (one of them jumps first at 800x600): the game comes to rest either way.
TEST(ComesToRest, TheCellarsFlameWithTheSkeletonBesideIt) {
  for (const auto& [width, height] : {std::pair{240, 320}, std::pair{800, 600}})
    for (u32 wait : {0u, 1u, 2u}) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + ", the step " + std::to_string(wait) +
                   " frames later");
      GameHarness::Options options;
      options.width = width;
      options.height = height;
      WalkGame w(options);
      w.game.keepFrames = false;
      w.withMonsters = true;
      ASSERT_TRUE(w.Enter("base_dungeon1", kFlameX + 2, kFlameY, 90));
      SStateGame& s = w.state();
      SMapMonster* skeleton = s.window.CurrentArea()->FindMonsterById(2);
      ASSERT_TRUE(skeleton && skeleton->monster->name.Text() == std::string("base_skeleton"));
      ASSERT_TRUE(w.Move(kActionForward));
      ASSERT_EQ(std::pair(i32(skeleton->cellX), i32(skeleton->cellY)), std::pair(kFlameX, kFlameY + 1))
          << "the skeleton beside the flame";
      w.game.frame(wait);
      bool woundUp = false;
      w.game.onPass = [&] {
        const SFightRecord* r = s.FindFightRecord(*skeleton);
        woundUp = woundUp || (r && r->kind == kFightActed);
      };
      w.game.press(kActionForward);
      ASSERT_TRUE(w.game.waitUntil(GameHarness::gameIdle(), 150)) << w.game.summary();
      w.game.onPass = nullptr;
      EXPECT_TRUE(woundUp);
      EXPECT_EQ(std::pair(s.window.playerX, s.window.playerY), std::pair(2, 2)) << "at the cellar's entrance";
      EXPECT_TRUE(ComesToRestAndSteps(w, 150));
    }
}

// Draw numbers are handed out in turn, 1 to 255. Past the last, a monster a script makes (as the rats' nest
// makes them) and a bag that drops take a number no monster or bag of the window holds, one that a monster
// gone from the map gave back: they are drawn, and the monster's blow lands as any drawn monster's does.
TEST(ComesToRest, PastTheLastDrawNumberTheFreeOnesAreTakenAgain) {
  WalkGame w;
  ASSERT_TRUE(w.Enter("base_dungeon1", kFlameX, kFlameY, 180));
  SStateGame& s = w.state();
  SMapArea& cellar = *s.window.CurrentArea();
  SMapMonster* gone = w.PlaceMonster("base_rat", 2, 14, 8);
  ASSERT_TRUE(gone && w.PlaceMonster("base_rat", 18, 14, 8));
  s.window.ResolveCellObjects();
  s.RebuildAllCells();
  ASSERT_EQ(gone->displayIndex, 1);
  s.window.monsterCounter = s.window.containerCounter = SMapWindow::kLastNumber + 1;
  s.RemoveObjectAt(cellar, *gone);
  cellar.RemoveMonster(gone->id);

  RunScript(w, "createmonsterpos(\"base_skeleton\", 15, 4);");
  const SMapCell& cell = *s.window.Cell(kFlameX, kFlameY + 1);
  SMapMonster* made = cellar.FindMonsterById(u8(cell.monsterId[0]));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->displayIndex, 1) << "the number the gone rat gave back";
  s.RebuildChangedCells();  // as the cell action that ran the script does
  EXPECT_EQ(s.scene.Cell(kFlameX + SMapWindow::kSize * (kFlameY + 1))[RenderCell::kMonster1], made->displayIndex)
      << "drawn in its cell";
  bool struck = false;
  w.game.onPass = [&] { struck = struck || (made->flags & 96) == 64; };
  s.ScanFightRange(false, kFlameX, kFlameY);
  EXPECT_TRUE(w.game.waitUntil(GameHarness::gameIdle(), 100));
  w.game.onPass = nullptr;
  EXPECT_TRUE(struck) << "its blow";

  SItemContainer* bag = s.window.CreateBagAt(kFlameX + 1, kFlameY);
  ASSERT_NE(bag, nullptr);
  ASSERT_NE(bag->serial, 0);
  for (const SItemContainer* other : cellar.containers)
    EXPECT_TRUE(other == bag || other->serial != bag->serial) << "bag number " << bag->serial << " held twice";
}

}  // namespace

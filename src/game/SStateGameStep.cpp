// The player's step and turn: the tests a step passes, its animation over the frames with the bump and
// the cell and tile crossings, the work after it, the turn's animation and the footsteps.
#include "core/SGameCore.h"
#include "foundation/TimeUtil.h"
#include "game/SStateGame.h"
#include "player/SPlayer.h"
#include "script/SScriptContext.h"
#include "world/SMapObjectType.h"
#include "world/SSoundTable.h"
#include "world/SWorldModule.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Type numbers as SMapWindow::TypeNumber returns them; the step, the floor and the footsteps test
// cells against them.
constexpr u8 kWaterClass = 3, kTextureClass = 4, kWallClass = 5, kHoleClass = 15, kDoorClass = 20, kDoorClass2 = 22,
             kWebClass = 35, kTrapClass = 42;
// A centre object with this flag and a target text, or a touchable side of a wall facing the
// player, turns the step into a use of the hand.
constexpr u16 kUsedByTouch = 0x4000;  // type flags bit 14
// Offsets are fixed point within a cell, and the player rests at half a cell. With a large screen
// the speed is 16384: 32768, 49152, then 65536 wraps to 0 and enters the next cell, then 16384,
// then 32768 ends the step. That takes 4 frames, and 8 frames at 8192.
constexpr i32 kCentre = 32768, kCell = 65536;

u8 Number(const SMapObjectType* t) { return SMapWindow::TypeNumber(t); }

}  // namespace

// True when (x,y) lies in the window and is water. The second base slot decides over the first. A
// set slot that is not water gives false. With no slot set, the default ground decides and the
// region stays null.
bool SStateGame::RegionOf(i32 x, i32 y, const void*& region) const {
  region = nullptr;
  const SMapCell* c = SMapWindow::Inside(x, y) ? &window.cells[x + SMapWindow::kSize * y] : nullptr;
  if (!c) return false;
  if (c->base2Type || c->base1Type) {
    const bool second = c->base2Type != nullptr;
    if (Number(second ? c->base2Type : c->base1Type) != kWaterClass) return false;
    // The slot's parameter word (its palette) tells the region; none is region 0, as the default ground's.
    region = second ? static_cast<const void*>(c->base2Palette) : c->base1Palette;
    return true;
  }
  return Number(window.DefaultBase(x, y)) == kWaterClass;
}

// d indexes kDx/kDy and must be 0..3. The step either goes ahead, bumps, or becomes a use of the
// hand, whose result is the only nonzero return. It only arms the animation state that AnimateStep
// plays.
u32 SStateGame::StepPlayer(i32 d) {
  const i32 px = window.playerX, py = window.playerY;
  // A trap that has sprung holds the player while it runs.
  if (const SMapCell* own = window.Cell(px, py); own && Number(own->centreType) == kTrapClass) {
    const SMapObjectInst* trap = window.FindBlockObjectById(px, py, own->centreObjectId);
    // Any of bits 12..15 of the instance's low half word counts.
    if (trap && (u16(trap->packed) >> 12) != 0) return 0;
  }
  if (d < 0 || d > 3) return 0;
  const void* region = nullptr;
  // The player's own region is read before the target is tested, so the width test below can
  // compare against it.
  const bool inRegion = RegionOf(px, py, region);
  const i32 tx = px + SMapWindow::kDx[d], ty = py + SMapWindow::kDy[d];
  SMapCell* target = window.Cell(tx, ty);
  if (!target) return 0;

  bool refused = false, touch = false, hole = false;
  SPlayer* player = core ? &core->player : nullptr;
  if (player && player->IsParalyzed()) {
    refused = true;
  } else if (player && i64(player->GetInventoryWeight()) > i64(player->GetCarryCapacity()) * 3 / 2) {
    QueueMessage("You carry way too much - you can't move.", 1, nullptr);
    refused = true;
  } else if (!target->monsterId[0] && !target->monsterId[1]) {
    const bool passage = window.IsPassage(tx, ty);
    // This test applies only while the player is in water. Stepping back onto the cell just left
    // is always allowed here, so a swimmer can return the way he came.
    if (inRegion && !passage && !(tx == previousX && ty == previousY)) {
      // Water of the player's own region three cells wide across the step cannot be swum on into.
      bool across = true;
      for (i32 k = -1; k <= 1 && across; ++k) {
        const void* other = nullptr;
        // For odd d the three cells lie in a column through the target, for even d in a row. The
        // loop stops at the first one that fails.
        const i32 cx = (d & 1) ? tx : tx + k, cy = (d & 1) ? ty + k : ty;
        // Region pointers must be equal, so null (default ground) matches only null.
        across = RegionOf(cx, cy, other) && other == region;
      }
      refused = across;
    }
    if (!refused && window.IsWall(tx, ty) && !passage) refused = true;
    if (!refused && target->centreType) {
      SMapObjectInst* inst = window.FindBlockObjectById(tx, ty, target->centreObjectId);
      // An inactive instance never blocks. A missing instance still asks the type, with null.
      if (!inst || inst->IsActive()) {
        refused = target->centreType->IsBlocking(inst);
        if ((target->centreType->typeFlags & kUsedByTouch) && inst && inst->targetText) {
          touch = true;
          hole = Number(target->centreType) == kHoleClass;
        }
      }
      // This is the target's side that faces back at the player; a step with d = 1 tests side 3.
      const i32 facingSide = (d + 2) % 4;
      if (Number(target->centreType) == kWallClass && target->sideType[facingSide] &&
          (target->sideType[facingSide]->typeFlags & kUsedByTouch) &&
          window.FindBlockObjectById(tx, ty, target->sideObjectId[facingSide]))
        touch = true;
    }
  } else {
    // Only people stand aside: each decides again and moves on.
    for (u16 id : target->monsterId) {
      const SMapMonster* m = id ? window.FindBlockMonsterById(tx, ty, u8(id)) : nullptr;
      if (id && (!m || !m->monster || m->monster->kind != 4)) refused = true;
    }
    // This runs only when every occupant may stand aside. Each one found acts and moves before the
    // player does, which can free the cell.
    for (u32 slot = 0; slot < 2 && !refused; ++slot) {
      const SMapMonster* m = window.FindBlockMonsterById(tx, ty, u8(target->monsterId[slot]));
      if (SActiveMonster* walker = m ? FindActiveMonster(*m) : nullptr) {
        DecideMonsterAction(*walker);
        MoveMonster(*walker);
      }
    }
  }
  if (touch) {
    // A touchable hole still lets the step go on, and the use's result is dropped.
    const u32 result = UseHand(d, 0);
    if (!hole) return result;
  }
  // Set before ScanFightRange, which may clear it to cancel the step; then monsters don't run and
  // no minute passes.
  stepping = 1;
  if (refused) {
    // The bump creeps 4096 per frame: 2 frames out, 1 pause and 2 back on a large screen, 3, 3 and
    // 3 on a small one.
    bumpMoveFrames = largeScreen ? 2 : 3;
    bumpPauseFrames = largeScreen ? 1 : 3;
    stepSpeedX = SMapWindow::kDx[d] * 4096;
    stepSpeedY = SMapWindow::kDy[d] * 4096;
    bump = 1;
  } else {
    ++handBob;
    bobFrame = 0;
    // The cell left is used by the water test above and by the leave event in FinishStep.
    previousX = px;
    previousY = py;
    const i32 speed = largeScreen ? 16384 : 8192;
    stepSpeedX = SMapWindow::kDx[d] * speed;
    stepSpeedY = SMapWindow::kDy[d] * speed;
    if (!window.IsJoined()) {
      ScanFightRange(true, tx, ty);
      if (!stepping) return 0;
    }
  }
  // A bump records its direction too, so StepBack also reverses a bump.
  lastStepDirection = d;
  RunMonsters();
  // Monsters run after a bump as well, but only a real step passes a minute.
  if (!refused) PassMinute();
  return 0;
}

// The opposite direction is (d + 2) % 4, and the result of the step is dropped.
void SStateGame::StepBack() { StepPlayer((lastStepDirection + 2) % 4); }

void SStateGame::StartTurnTo(i32 quarter) {
  // Any integer is taken modulo 4, so -1 becomes 3, that is 270.
  const i32 target = PositiveMod(quarter, 4) * 90;
  // Already there: no turn (a "turn" to the own facing would spin all the way round).
  if (PositiveMod(facing, 360) == target) return;
  targetFacing = target;
  // Only a quarter turn to facing + 90 turns positive. Every other target, a half turn included,
  // turns by negative steps.
  const bool toLeft = PositiveMod(facing + 90, 360) == target;
  // From a multiple of 90, a quarter turn takes 5 frames at 18 degrees or 9 frames at 10 degrees.
  turnStep = (largeScreen ? 18 : 10) * (toLeft ? 1 : -1);
  turning = 1;
}

// Advances one frame of the turn. It returns true only on the frame that reaches targetFacing.
bool SStateGame::AnimateTurn() {
  if (!turning) return false;
  facing = PositiveMod(facing + turnStep, 360);
  compass.SetFacing(facing);
  compass.MarkDirty();
  compass.Redraw();
  if (facing != targetFacing) return false;
  turning = 0;
  MarkAutomapSeen();
  return true;
}

// Moves the player one cell within the window and plays a full footstep. On an unjoined map it
// arms a countdown of 2.
void SStateGame::EnterCellAt(i32 dx, i32 dy) {
  window.playerX += dx;
  window.playerY += dy;
  PlayFootstep(false);
  if (!window.IsJoined()) footstepCountdown = 2;
}

void SStateGame::CrossTile(i32 dx, i32 dy) {
  // The window moves over to the neighbouring tile: the player's cell (27 or 7) lands at the other edge.
  SMapArea* map = window.CurrentArea();
  SWorldModule* module = map ? map->module : nullptr;
  SMapArea* next = module ? module->FindNeighbourMap(dx, dy) : nullptr;
  // With no neighbouring map, the step stays inside the current window.
  if (!next) {
    EnterCellAt(dx, dy);
    return;
  }
  // For dx = 1 from edge 27, the player goes to 7, EnterMap runs, he is moved back to 6 for
  // RunMonsters, and EnterCellAt brings him to 7.
  const i32 shiftX = -20 * dx, shiftY = -20 * dy;
  module->SetCurrentMap(next);
  window.playerX += shiftX;
  window.playerY += shiftY;
  // Clamped so the leave test in FinishStep still reads a cell of the window.
  previousX = std::clamp(previousX + shiftX, 0, SMapWindow::kSize - 1);
  previousY = std::clamp(previousY + shiftY, 0, SMapWindow::kSize - 1);
  // Entered with the player already on the new tile's edge cell, then a cell back for the monsters. The
  // walkers keep their places in their cells across the move.
  SaveMonsterPositions();
  EnterMap();
  window.playerX -= dx;
  window.playerY -= dy;
  RunMonsters();
  if (SScriptContext* context = core ? core->scriptContext : nullptr) context->AddChangedObject(next, 0, 0, -1, 1);
  EnterCellAt(dx, dy);
}

// One frame of the step or bump. It returns true only on the frame the offset comes back to the
// centre. bumpFrame is only ever set here, never cleared.
bool SStateGame::AnimateStep(bool& bumpFrame) {
  if (!stepping) return false;
  if (bump) {
    if (bumpPauseFrames > 0 && bumpMoveFrames == 0) {
      --bumpPauseFrames;
      bumpFrame = true;
      return false;
    }
    // Out frames and pause are spent: the bump waits at its far point until ReverseBump.
    if (bumpMoveFrames <= 0) return false;
    --bumpMoveFrames;
    bumpFrame = true;
  }
  // A step moves along one axis only, X whenever stepSpeedX is nonzero.
  i32& offset = stepSpeedX ? offsetX : offsetY;
  const i32 speed = stepSpeedX ? stepSpeedX : stepSpeedY;
  offset += speed;
  // The centre is tested before the wrap, so the first frame away from it is not mistaken for
  // arrival.
  if (offset == kCentre) {
    stepping = 0;
    bump = 0;
    return true;
  }
  const i32 dx = stepSpeedX ? (speed > 0 ? 1 : -1) : 0, dy = stepSpeedX ? 0 : (speed > 0 ? 1 : -1);
  if (offset >= kCell || offset <= 0) {
    // The offset wraps to the opposite side of the new cell, 0 going forward and kCell going back.
    offset = offset >= kCell ? 0 : kCell;
    const i32 edge = dx > 0 || dy > 0 ? 27 : 7;
    const bool crossing = window.IsJoined() && ((dx && window.playerX == edge) || (dy && window.playerY == edge));
    if (crossing)
      CrossTile(dx, dy);
    else
      EnterCellAt(dx, dy);
  }
  return false;
}

// This only acts once the bump has used its out frames and its pause. It then returns the same
// number of frames, so the offset ends exactly on kCentre.
void SStateGame::ReverseBump() {
  if (!stepping || !bump || bumpMoveFrames || bumpPauseFrames) return;
  // The way out is spent: the same way back to the centre.
  stepSpeedX = -stepSpeedX;
  stepSpeedY = -stepSpeedY;
  bumpMoveFrames = largeScreen ? 2 : 3;
}

// The leave event of the cell left fires first, then the enter event of the new cell. A nonzero
// result of the enter event replaces that of the leave event.
u32 SStateGame::FinishStep() {
  MarkAutomapSeen();
  u32 next = 0;
  const i32 px = window.playerX, py = window.playerY;
  if (SMapCell* behind = window.Cell(previousX, previousY); behind && behind->centreType)
    next = TriggerCellAction(MapEvent::kLeave, 1, nullptr, behind, previousX, previousY, -1, false, nullptr);
  if (SMapCell* here = window.Cell(px, py); here && here->centreType) {
    const u8 n = Number(here->centreType);
    // These cells are rebuilt before their enter event runs.
    if (n == kDoorClass || n == kDoorClass2 || n == kWebClass) RebuildCell(px, py);
    if (const u32 r = TriggerCellAction(MapEvent::kEnter, 1, nullptr, here, px, py, -1, false, nullptr)) next = r;
  }
  window.StoreWorldPosition();
  ScanFightRange(false, window.playerX, window.playerY);
  RunMonsters();
  UpdateAmbient();
  return next;
}

// ---- footsteps

SMapObjectType* SStateGame::FloorType(i32 x, i32 y) const {
  // A texture centre with a nonempty second text is the floor while its instance is active or
  // absent. Otherwise the floor is the second base slot, then the first, then the default ground.
  const SMapCell* c = SMapWindow::Inside(x, y) ? &window.cells[x + SMapWindow::kSize * y] : nullptr;
  if (!c) return nullptr;
  if (Number(c->centreType) == kTextureClass && c->centreType->texts[1] && *c->centreType->texts[1]) {
    const SMapObjectInst* o = c->centreObjectId ? window.FindBlockObjectById(x, y, c->centreObjectId) : nullptr;
    if (!o || o->IsActive()) return c->centreType;
  }
  if (c->base2Type) return c->base2Type;
  if (c->base1Type) return c->base1Type;
  return window.DefaultBase(x, y);
}

void SStateGame::PlayFootstep(bool quiet) {
  const i32 x = window.playerX, y = window.playerY;
  const SMapObjectType* floor = FloorType(x, y);
  if (!floor || !core) return;
  const i32 volume = quiet ? 6 : 10;
  // The foot alternates with the cell's parity: (3,4) sums to 7 and plays the left one.
  const bool leftFoot = ((x + y) & 1) != 0;
  // Barefoot steps need a floor other than water and nothing equipped in slot 11. Water always
  // uses the floor's own sounds.
  if (Number(floor) != kWaterClass && !core->player.Equipped(11)) {
    core->world.sounds.PlayByName(leftFoot ? "bsnd_stepbarefoot-left" : "bsnd_stepbarefoot-right", volume);
    return;
  }
  const char* first = floor->texts[1];
  // An empty first text silences both feet.
  if (!first || !*first) return;
  const char* sound = leftFoot ? first : floor->texts[2];
  if (sound && *sound) core->world.sounds.PlayByName(sound, volume);
}

void SStateGame::PlayFloorSoundAt(i32 x, i32 y) {
  const SMapObjectType* floor = FloorType(x, y);
  const char* sound = floor ? floor->texts[3] : nullptr;
  if (core && sound && *sound) core->world.sounds.PlayByName(sound, VolumeByDistance(x, y));
}

i32 SStateGame::VolumeByDistance(i32 x, i32 y) const {
  // Manhattan distance: the own cell plays at 10, 3 cells away at 7, and 9 or more at 1.
  const i32 distance = std::abs(x - window.playerX) + std::abs(y - window.playerY);
  return std::clamp(10 - distance, 1, 10);
}

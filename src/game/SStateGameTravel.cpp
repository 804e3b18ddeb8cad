// The player changing place: teleports to a named position or a cell, the transition effects (the
// teleport's fade, falls, holes, ladders and stairs), the game state's reset before a new or loaded game,
// and its record in the saved game.
#include "core/SGameCore.h"
#include "core/ui/SDialogMessage.h"
#include "foundation/SStream.h"
#include "foundation/TimeUtil.h"
#include "game/SGameStateRecord.h"
#include "game/SStateGame.h"
#include "graphics/SDisplay.h"
#include "os/Clock.h"
#include "player/SPlayer.h"
#include "script/SScriptContext.h"
#include "world/SSoundTable.h"
#include "world/SWorldModule.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Type numbers that TakeArrivalFacing tests a cell's centre against.
constexpr u8 kTeleportClass = 25, kPositionClass = 39;

struct STransitionKind {
  // Frames the effect lasts, counted down by RunTransitionEffect.
  u32 length;
  const char* sound;      // null: none, or chosen by the player
  const char* bareSound;  // stairs without boots
};

// Indexed by transition kind. Kind 0, and any kind past 7, means an immediate move with no effect.
constexpr STransitionKind kKinds[8] = {
    {0, nullptr, nullptr},
    {10, nullptr, nullptr},  // the teleport's sound plays with its event
    {20, nullptr, nullptr},
    {20, nullptr, nullptr},  // the fall: by the player's sex
    {50, "bsnd_ladderdown", nullptr},
    {50, "bsnd_ladderup", nullptr},
    {40, "bsnd_stairdown", "bsnd_stairdownbare"},
    {40, "bsnd_stairup", "bsnd_stairupbare"},
};

}  // namespace

// Kinds outside the table last 0 frames.
u32 TransitionLength(u32 kind) { return kind < 8 ? kKinds[kind].length : 0; }

// Starts an effect that ends at the named position; kind 0 or a kind past 7 moves there at once.
// The name is stored before BeginCellTransition, which keeps it because no module or area is
// given.
void SStateGame::PlayTransitionSound(const char* position, u32 transition) {
  if (transition == 0 || transition > 7) {
    TeleportToPosition(position, 0);
    return;
  }
  transitionTarget.Assign(position ? position : "");
  BeginCellTransition(nullptr, nullptr, 0, 0, 0, transition);
}

void SStateGame::BeginCellTransition(SWorldModule* module, SMapArea* area, i32 x, i32 y, i32 quarter, u32 transition) {
  // Nothing to reach and no effect: the call does nothing.
  if (!module && !area && transitionTarget.IsEmpty() && transition == 0) return;
  // A cell target drops any stored name, since a stored name would win over the cell when the
  // effect ends.
  if (module || area) transitionTarget.Assign("");
  transitionModule = module;
  transitionArea = area;
  transitionX = x;
  transitionY = y;
  transitionFacing = quarter;
  if (transition == 0 || transition > 7) {
    if (!transitionTarget.IsEmpty())
      TeleportToPosition(transitionTarget.CStr(), 0);
    else
      TeleportToCell(module, area, x, y, quarter, 0);
    return;
  }
  transitionKind = transition;
  transitionFrames = kKinds[transition].length;
  subMode = kTransition;
  const STransitionKind& k = kKinds[transition];
  const SPlayer* player = core ? &core->player : nullptr;
  const char* sound = k.sound;
  // A nonzero sex gives the male fall sound.
  if (transition == 3 && player) sound = player->GetSex() ? "bsnd_fallmale" : "bsnd_fallfemale";
  // Only the stairs have bare sounds; they play when slot 11 is empty.
  if (k.bareSound && player && !player->Equipped(11)) sound = k.bareSound;
  if (sound && core) core->world.sounds.PlayByName(sound, 10);
  if (transition == 1) {
    // The fog fades to white over the effect's frames.
    const i32 e = nearDistance;
    const u16 fog = view.fogColor;
    // Unpacks the 5-6-5 fog colour to 8 bits per channel. 0x8410 gives 128, 128, 128 and so steps
    // of 12, 11 and 12.
    const i32 r = (fog >> 11) << 3, g = ((fog >> 5) & 63) << 2, b = (fog & 31) << 3;
    // Each StepTeleportFade subtracts the first of these from farDistance and the second from
    // nearDistance. Both are derived from the current nearDistance.
    fadeFogStartStep = e * 6 / 10;
    fadeFogEndStep = (e - 672) / 10;
    fadeRedStep = (255 - r) / 10;
    fadeGreenStep = (255 - g) / 11;
    fadeBlueStep = (255 - b) / 10;
  }
}

// One fade step. It reads the fog back to 8 bits, adds each channel's step, clamps to 255 and
// repacks to 5-6-5 with rounding. For example, red 128 plus 12 gives 140, which packs to 17 of 31.
void SStateGame::StepTeleportFade() {
  const u16 fog = view.fogColor;
  const i32 r = std::clamp(((fog >> 8) & 248) + fadeRedStep, 0, 255);
  const i32 g = std::clamp(((fog >> 3) & 252) + fadeGreenStep, 0, 255);
  const i32 b = std::clamp(((fog << 3) & 255) + fadeBlueStep, 0, 255);
  auto five = [](i32 c) { return ((c * 7936 / 255 + 128) >> 8) & 31; };
  const i32 six = ((g * 16128 / 255 + 128) >> 8) & 63;
  view.fogColor = u16((five(r) << 11) | (six << 5) | five(b));
  farDistance -= fadeFogStartStep;
  nearDistance -= fadeFogEndStep;
}

// Teleports paint nothing until their last frame, which is white; every other kind paints the view
// black on each frame. paintOnly only paints. Otherwise each call counts down, and at one frame
// left it ends the effect and moves the player.
void SStateGame::RunTransitionEffect(bool paintOnly) {
  if (display) {
    const bool white = transitionKind == 1 && transitionFrames == 1;
    if (transitionKind != 1 || white) display->FillRect(viewX, viewY, viewWidth, viewHeight, white ? 0xFFFF : 0);
  }
  if (paintOnly) return;
  if (transitionFrames > 1) {
    --transitionFrames;
    return;
  }
  transitionFrames = 0;
  Os::Clocks().Sleep(100);
  subMode = kWalking;
  const bool faded = transitionKind == 1;
  SMapArea* const from = window.CurrentArea();
  transitionKind = 0;
  // The effect's last frame (white or black) is the one shown; the new place paints from the next frame.
  paintOnArrival = 0;
  if (!transitionTarget.IsEmpty()) {
    // Copied before transitionTarget is emptied, so the name the teleport reads stays valid.
    SString target(transitionTarget.CStr());
    transitionTarget.Assign("");
    TeleportToPosition(target.CStr(), 0);
  } else {
    TeleportToCell(transitionModule, transitionArea, transitionX, transitionY, transitionFacing, 0);
  }
  // The fade whitened the fog and drew it in; entering a map sets them again, but a teleport within the map
  // (or to no place at all) enters none, and the view would stay white.
  if (faded && window.CurrentArea() == from) UpdateSkyAndLight(false);
  // Later arrivals paint at once again.
  paintOnArrival = 1;
}

// A nonzero transition only queues the effect. Otherwise the player moves to the object of that
// name anywhere in the current world. EnterMap runs only when the map changes.
void SStateGame::TeleportToPosition(const char* position, u32 transition) {
  if (transition) {
    QueueTransition(position, transition);
    return;
  }
  SWorldModule* module = core ? core->CurrentWorld() : nullptr;
  SMapArea* area = nullptr;
  const SMapObjectInst* target = module && position ? module->FindObjectByName(position, area) : nullptr;
  // A position no map of the world has changes nothing: the player stays where he is.
  if (!target || !area) return;
  SMapArea* current = window.CurrentArea();
  const bool changed = area != current;
  // The weather is updated only when leaving an indoor map for an outdoor one last visited more
  // than 60 minutes before.
  if (changed && current && !current->IsOutdoor() && area->IsOutdoor() && window.minutes - area->lastVisit > 60)
    UpdateWeather(true);
  module->SetCurrentMap(area);
  // Outdoor maps place their cell 0 at window cell 7. With the 20-cell shift of CrossTile, 7 and
  // 27 are their edges.
  const i32 offset = area->IsOutdoor() ? 7 : 0;
  window.playerX = std::clamp(i32(target->cellX) + offset, 0, SMapWindow::kSize - 1);
  window.playerY = std::clamp(i32(target->cellY) + offset, 0, SMapWindow::kSize - 1);
  if (changed) EnterMap();
  window.StoreWorldPosition();
  SMapCell* cell = window.Cell(window.playerX, window.playerY);
  TakeArrivalFacing(cell);
  ArriveAt(changed);
  // The position's event fires only for an active instance.
  if (cell && cell->centreType && cell->centreObjectId) {
    SMapObjectInst* here = window.FindBlockObjectById(window.playerX, window.playerY, cell->centreObjectId);
    if (here && here->IsActive())
      TriggerCellAction(MapEvent::kPutOnPosition, 1, nullptr, cell, window.playerX, window.playerY, -1, false, nullptr);
  }
}

// Unlike TeleportToPosition, this switches the world and always enters the map. The quarter's
// facing gives way to facing bits on the arrival cell.
void SStateGame::TeleportToCell(SWorldModule* module, SMapArea* area, i32 x, i32 y, i32 quarter, u32 transition) {
  if (transition) {
    QueueCellTransition(module, area, x, y, quarter, transition);
    return;
  }
  if (!core || !module || !area) return;
  core->SetCurrentWorld(module);
  module->SetCurrentMap(area);
  const i32 offset = area->IsOutdoor() ? 7 : 0;
  window.playerX = std::clamp(x + offset, 0, SMapWindow::kSize - 1);
  window.playerY = std::clamp(y + offset, 0, SMapWindow::kSize - 1);
  EnterMap();
  facing = PositiveMod(quarter, 4) * 90;
  TakeArrivalFacing(window.Cell(window.playerX, window.playerY));
  ArriveAt(true);
}

void SStateGame::TakeArrivalFacing(const SMapCell* cell) {
  // A teleport or position with facing bits f (1..4) turns the arriving player: 1 north, 2 east, 3 south,
  // 4 west.
  const u8 n = cell ? SMapWindow::TypeNumber(cell->centreType) : 0;
  const u32 f = cell ? cell->cellFlags & 7u : 0;
  // f = 1 gives (5 − 1) × 90 % 360 = 0, f = 2 gives 270, f = 3 gives 180 and f = 4 gives 90.
  if ((n == kTeleportClass || n == kPositionClass) && f >= 1 && f <= 4) facing = i32((5 - f) * 90 % 360);
}

// The tail shared by both teleports. It ends paralysis, rebuilds sprites and visible cells,
// repaints, and drops any step or turn in progress with the offsets back at the cell centre.
void SStateGame::ArriveAt(bool mapChanged) {
  MarkAutomapSeen();
  window.StoreWorldPosition();
  RunMonsters();
  UpdateAmbient();
  if (mapChanged)
    ArrivalScan();
  else
    ScanFightRange(false, window.playerX, window.playerY);
  if (core && core->player.IsParalyzed()) {
    core->player.effects[kCategoryParalysis].DeleteAll();
    QueueMessage("You're no longer paralyzed.", SDialogMessage::kOk, nullptr);
    SetHandView(false, false);
  }
  BuildMonsterSprites();
  CollectVisibleCells(true, true);
  SetFullRepaint();
  if (paintOnArrival) Paint();
  ResetInputGuard();
  stepping = bump = turning = 0;
  footstepCountdown = 0;
  offsetX = offsetY = 32768;
}

// Dialogs and ambient sounds stop first. The rest returns the walking state, weather, prison,
// transition and monster lists to a new game's values.
void SStateGame::ResetForNewGame() {
  DestroyEventDialog();
  if (subDialog) CloseSubDialog();
  StopAmbientSounds(false);
  facing = targetFacing = 0;
  window.playerX = window.playerY = 0;
  offsetX = offsetY = 32768;
  window.minutes = 0;
  weather = 0;
  forcedSky.Assign("");
  thunderPending = thunderAudible = 0;
  labelRefresh = 0;
  // The hand chosen in the last game (perhaps forced to the left by a lone monster) is not this game's.
  selectedHand = 1;
  forcedStep = 0;
  subMode = kWalking;
  imprisoned = sentenceBegan = 0;
  prisonMap.Assign("");
  soundPick = nullptr;
  ambientMarker = nullptr;
  lastAmbientSecond = 0;
  stepping = bump = turning = 0;
  footstepCountdown = 0;
  transitionTarget.Assign("");
  transitionKind = transitionFrames = 0;
  events.DeleteAll();
  actions.DeleteAll();
  ClearFightList();
  activeMonsters.DeleteAll();
  savedPositions.DeleteAll();
  fightFlag = standby = actCooldown = 0;
  dangerCountdown = 0;
}

// EnterMap runs with every visited map's lastVisit set to the current minutes. The real values are
// put back afterwards, whatever EnterMap returns. Maps never visited, with a lastVisit of 0, are
// left alone.
bool SStateGame::EnterMapAgain() {
  SWorldModule* module = core ? core->CurrentWorld() : nullptr;
  std::vector<std::pair<SMapArea*, u32>> visits;
  if (module)
    for (SMapArea* m : module->maps)
      if (m->lastVisit) {
        visits.emplace_back(m, m->lastVisit);
        m->lastVisit = window.minutes;
      }
  const bool entered = EnterMap();
  for (const auto& [m, visit] : visits) m->lastVisit = visit;
  return entered;
}

// ---- the saved record

bool SStateGame::WriteSaveRecord(SStream& s) {
  SGameStateRecord r;
  r.facing = facing;
  r.cellX = window.playerX;
  r.cellY = window.playerY;
  r.previousX = previousX;
  r.previousY = previousY;
  r.lastStepDirection = lastStepDirection;
  r.minutes = window.minutes;
  r.weather = weather;
  r.forcedSky.Assign(forcedSky.CStr() ? forcedSky.CStr() : "");
  r.rainIntensity = rainIntensity;
  r.rainTarget = rainTarget;
  r.rainCountdown = rainCountdown;
  r.rainStep = rainStep;
  r.subMode = subMode;
  r.imprisoned = imprisoned;
  r.sentenceBegan = sentenceBegan;
  r.prisonMap.Assign(prisonMap.CStr() ? prisonMap.CStr() : "");
  // Always written in the version that carries the rain fields.
  r.Serialize(s, SGameStateRecord::kRainFieldsVersion);
  return s.Ok();
}

// Returns false on a failed stream or a record that fails Validate, and then the game state is
// untouched. Only a good record is applied.
bool SStateGame::ReadSaveRecord(SStream& s, u32 dataVersion) {
  SGameStateRecord r;
  // An older record lacks the rain's target, countdown and step: they keep their values.
  r.rainTarget = rainTarget;
  r.rainCountdown = rainCountdown;
  r.rainStep = rainStep;
  r.Serialize(s, dataVersion);
  if (s.Failed() || !r.Validate()) return false;
  ApplySaveRecord(r);
  return true;
}

void SStateGame::ApplySaveRecord(const SGameStateRecord& r) {
  // targetFacing equals facing, so no turn is pending after a load.
  facing = targetFacing = r.facing;
  window.playerX = r.cellX;
  window.playerY = r.cellY;
  previousX = r.previousX;
  previousY = r.previousY;
  lastStepDirection = r.lastStepDirection;
  window.minutes = r.minutes;
  weather = r.weather;
  forcedSky.Assign(r.forcedSky.CStr() ? r.forcedSky.CStr() : "");
  rainIntensity = r.rainIntensity;
  rainTarget = r.rainTarget;
  rainCountdown = r.rainCountdown;
  rainStep = r.rainStep;
  subMode = r.subMode;
  imprisoned = r.imprisoned;
  sentenceBegan = r.sentenceBegan;
  prisonMap.Assign(r.prisonMap.CStr() ? r.prisonMap.CStr() : "");
}

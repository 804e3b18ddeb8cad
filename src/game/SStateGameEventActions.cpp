// The game state's event actions: resting, the prison and its sentence, potions, the magic book, lock
// picking, disarming and traps going off, bags, and services with their opening hours.
#include "core/SGameCore.h"
#include "core/ui/SDialogMessage.h"
#include "game/SMonster.h"
#include "game/SStateGame.h"
#include "graphics/SDraw2D.h"
#include "player/SPlayer.h"
#include "script/SDialogEntry.h"
#include "script/SScriptContext.h"
#include "world/SCharacterTables.h"
#include "world/SItemTable.h"
#include "world/SMapArea.h"
#include "world/SPeopleTables.h"
#include "world/SSoundTable.h"
#include "world/SSpell.h"
#include "world/SWorldModule.h"
#include "world/SWorldRules.h"
#include "world/kinds/SMapObjectDoor.h"

#include <algorithm>

namespace {

// The map flag bit that forbids resting, tested against the current area's flags in Rest.
constexpr u16 kRestForbidden = 16;
// Effect categories summed through SumEffects: hit points for the living, the unholy kind for the
// undead, and mana.
constexpr u32 kCategoryFortifyHp = 3, kCategoryFortifyUnholy = 4, kCategoryFortifyMana = 5;
// Type numbers that name a door in the disarm message; only kDoorClass is opened by
// OpenTrappedDoor.
constexpr u8 kDoorClass = 20, kDoorClass2 = 22;
// One skill index serves the disarm roll, its fortify effects and its practice count.
constexpr u32 kDisarmSkill = 19;

// Indexed by the trap kind kept in bits 4 to 6 of a cell's flags, so eight entries cover every
// kind; kind 0 has no spell and sets nothing off.
const char* const kTrapSpells[8] = {
    nullptr,           "base_spellfireball",    "base_spelllightningbolt", "base_spellharmundead", "base_spellplague",
    "base_spellwarrt", "base_spellpoisontouch", "base_spellcurse"};

// Clamps an i64 result into u16 before it is stored, so -5 becomes 0 and 70000 becomes 65535
// instead of wrapping.
u16 Saturate(i64 v) { return u16(std::clamp<i64>(v, 0, 65535)); }

}  // namespace

// ---- resting

void SStateGame::Rest() {
  // A busy state returns with no message; otherwise the first check that fails gives its message,
  // and only a player passing all of them is asked.
  if (!core || IsBusy()) return;
  SPlayer& player = core->player;
  const SMapArea* map = window.CurrentArea();
  if (map && (map->flags & kRestForbidden)) {
    QueueMessage("You cannot rest here.", SDialogMessage::kOk, nullptr);
  } else if (IsEnemyNear()) {
    QueueMessage("There are monsters around - you cannot rest here.", SDialogMessage::kOk, nullptr);
  } else if (player.GetPoisonStrength() != 0) {
    QueueMessage("You're poisoned - resting would be lethal.", SDialogMessage::kOk, nullptr);
  } else if (!player.HasFoodAndWater()) {
    QueueMessage(player.IsUndead()
                     ? "You need food and water to rest.\rAs an undead, you can eat rotten food and "
                       "drink even contaminated water."
                     : "You need food and water to rest.\rRotten food and contaminated water don't apply.",
                 SDialogMessage::kOk, nullptr);
  } else {
    QueueRestPrompt("Do you want to rest here?");
  }
}

// Eight hours pass and food and water are used up before any hit points or mana come back.
void SStateGame::RestAfterYes() {
  if (!core) return;
  SPlayer& player = core->player;
  rest.Open(nullptr);
  OpenSubDialog(&rest, kResting);
  PassHours(8);
  player.ConsumeFoodAndWater();
  ChangeDayAndNight();
  const i32 maxHp = player.GetMaxHp();
  // Rain counts only while the window is joined, the same test MissilePercent uses for being
  // outdoors.
  if (window.IsJoined() && rainIntensity != 0) {
    // The rain wakes the sleeper: half of what is missing comes back.
    rest.rained = 1;
    // The mana ceiling is attribute 4 times five plus mana fortify effects; with attribute 10 and
    // no effects it is 50, so mana 20 rises to 20 + 30 / 2 = 35.
    const i32 manaTop = player.GetAttribute(4) * 5 + player.SumEffects(kCategoryFortifyMana, 0, nullptr, nullptr);
    // Half the gap to the maximum, with the division truncating: hp 10 of 30 becomes 20; hp above
    // the maximum is pulled down by half the excess.
    player.SetHp(Saturate(i64(player.hp) + (i64(maxHp) - player.hp) / 2), false);
    player.SetMana(Saturate(i64(player.mana) + (i64(manaTop) - player.mana) / 2), false);
  } else {
    const u32 fortify = player.IsUndead() ? kCategoryFortifyUnholy : kCategoryFortifyHp;
    // A floor of attribute 3 times four plus fortify effects: with attribute 8, hp 10 rises to 32
    // while hp 40 stays; the floor is not capped at the maximum.
    const i64 least = i64(player.GetAttribute(3)) * 4 + player.SumEffects(fortify, 0, nullptr, nullptr);
    player.SetHp(Saturate(std::max<i64>(player.hp, least)), false);
    player.RestoreFullMana(false);
  }
}

// ---- the prison

void SStateGame::SendToJail(const char* text) {
  if (!core) return;
  SWorldModule* module = core->world.modules.current;
  SMapArea* current = window.CurrentArea();
  if (!module || !current) return;
  const bool named = text && *text;
  // The prison is looked up by a map name: the given text, or else the current map's name.
  SString base(named ? text : current->name.Text());
  auto entryExists = [&](const char* name) {
    SString entry(name);
    entry.Append("_jailentry");
    SMapArea* holder = nullptr;
    return module->FindObjectByName(entry.CStr(), holder) != nullptr;
  };
  SString message;
  // Without an entry object for that name, the first joined slot whose area has one is used
  // instead.
  if (!entryExists(base.CStr())) {
    const SMapArea* found = nullptr;
    if (window.IsJoined()) {
      for (const auto& slot : window.slots) {
        if (slot.area && slot.area->name.Text() && entryExists(slot.area->name.Text())) {
          found = slot.area;
          break;
        }
      }
    }
    // With no prison found nothing else changes: no sentence starts and no teleport happens.
    if (!found) {
      AppendToMessage("There's no prison nearby - you're free - at least for a while.", 1);
      return;
    }
    base.Assign(found->name.Text());
    message.Format("You're being transported to the prison of %s.", found->title ? found->title : found->name.Text());
  } else if (named) {
    const SMapArea* map = module->FindMap(text);
    if (map)
      message.Format("You're being transported to the prison of %s.", map->title ? map->title : map->name.Text());
    else
      message.Assign("You're being transported to a prison.");
  }
  if (!message.IsEmpty()) AppendToMessage(message.CStr(), 1);
  // The prison's name and the minute the sentence began are kept; ServeSentence builds the exit
  // name from prisonMap.
  prisonMap.Assign(base.CStr());
  imprisoned = 1;
  sentenceBegan = window.minutes;
  SString entry(base.CStr());
  entry.Append("_jailentry");
  TeleportToPosition(entry.CStr(), 3);
}

void SStateGame::ServeSentence() {
  if (!core) return;
  imprisoned = 0;
  SPlayer& player = core->player;
  SString exit(prisonMap.CStr());
  exit.Append("exit");
  TeleportToPosition(exit.CStr(), 0);
  // Days are crime divided by ten, at least one: crime 45 gives 4 days and 96 hours, crime 5 gives
  // one day. Crime is read here before it is cleared at 609.
  const u32 days = std::max<u32>(player.crime / 10, 1);
  PassHours(days * 24);
  // Fewer than 10 days costs one attribute and one skill, 10 to 19 days two of each, and 20 or
  // more three.
  const u32 losses = days < 10 ? 1 : days < 20 ? 2 : 3;
  SWorldRules& rules = core->world.rules;
  SRandom& random = Random();
  // Draws of attributes, then of skills: never one at 0, never the first drawn again. A draw is made only
  // while some candidate fits, so that a player with too few left loses fewer rather than hangs the game.
  auto draw = [&](u32 count, auto usable, u32* drawn) {
    u32 n = 0;
    for (u32 i = 0; i < losses; ++i) {
      auto fits = [&](u32 c) { return usable(c) && (i == 0 || c != drawn[0]); };
      bool any = false;
      // Scanning all candidates first ensures the rejection loop below has something that fits and
      // so ends.
      for (u32 c = 1; c <= count && !any; ++c) any = fits(c);
      if (!any) break;
      u32 c = 0;
      do c = u32(random.Next(i32(count))) + 1;
      while (!fits(c));
      drawn[n++] = c;
    }
    return n;
  };
  u32 attributes[3] = {}, skills[3] = {};
  const u32 na = draw(
      kAttributeCount, [&](u32 a) { return player.attributes[a] != 0; }, attributes);
  // The race's barred skill is never drawn.
  const u32 barred = BarredSkill(player.Race());
  const u32 ns = draw(
      kPlayerSkills, [&](u32 s) { return s != barred && player.skills[s] != 0; }, skills);
  SString text("You have served your sentence. Your ");
  for (u32 i = 0; i < na; ++i) {
    u16& value = player.attributes[attributes[i]];
    // An attribute at 1 is drawn and named but stays at 1.
    if (value > 1) --value;
    const char* name = rules.attributes.Name(attributes[i]);
    // Names are separated by commas, with a space after the last one before the skills follow.
    text.FormatAppend(i + 1 < na ? "%s," : "%s ", name ? name : "");
  }
  for (u32 i = 0; i < ns; ++i) {
    --player.skills[skills[i]];
    const char* name = rules.skills.FullName(skills[i]);
    text.FormatAppend(i + 1 < ns ? "%s skill, " : "and %s skill ", name ? name : "");
  }
  text.Append("have been decreased.");
  QueueMessage(text.CStr(), SDialogMessage::kOk, "bsnd_click");
  if (player.crime != 0) {
    player.crime = 0;
    AppendToMessage("Your crime records have been cleared.", 1);
  }
}

// ---- potions and the magic book

void SStateGame::DrinkPotion() { DrinkPotionItem(potions.GetSelectedItem()); }

void SStateGame::DrinkPotionItem(SItem* potion) {
  if (!core) return;
  SPlayer& player = core->player;
  // A potion is drunk only while it is in the player's inventory; any other pointer is ignored.
  if (!potion || !potion->type || player.inventory.items.IndexOf(potion) < 0) return;
  // A permanent potion needs the counter at zero and then raises it, so a second one is refused
  // with a click sound.
  if (potion->type->HasPermanentEffect(*potion)) {
    if (player.permanentPotionTaken != 0) {
      if (core->soundManager && core->clickSounds[1]) core->soundManager->PlaySound(core->clickSounds[1], 10);
      QueueMessage("You cannot drink more potions with permanent effects until your level advances.",
                   SDialogMessage::kOk, nullptr);
      return;
    }
    ++player.permanentPotionTaken;
  }
  core->world.sounds.PlayByName("bsnd_drink", 10);
  // A potion naming a spell in its effects shows that spell's picture in the hand.
  const SEffectList* list = potion->Enchantment();
  // Only the first effect whose spell has a known effect picture is shown.
  for (u32 i = 0; list && i < list->Count(); ++i) {
    const SEffect* e = list->Entry(i32(i));
    const SSpell* spell = e && e->name ? core->world.rules.spells.FindByName(e->name) : nullptr;
    SSpellEffect* picture =
        spell && spell->EffectPicture() ? core->world.rules.spellEffects.FindByName(spell->EffectPicture()) : nullptr;
    if (picture) {
      ShowDrinkPotion(picture, ResidentPalette(spell->EffectPalette()), spell->HitSound());
      break;
    }
  }
  // Effects are applied while the item still exists; it is removed from the player and deleted
  // last, so the pointer is dead afterwards.
  player.ApplyItemEffects(potion);
  player.UnequipAndRemoveItem(potion);
  delete potion;
  ScanFightRange(false, window.playerX, window.playerY);
}

// ---- locks and traps

void SStateGame::DisarmTrap() {
  if (!core || !trappedInst) return;
  SPlayer& player = core->player;
  // Skill level plus fortify effects for that skill.
  const i32 s =
      i32(player.SkillLevel(kDisarmSkill)) + player.SumEffects(kCategoryFortifySkill, kDisarmSkill, nullptr, nullptr);
  // Trap difficulty sits in bits 10 to 13 of the instance's packed word, 0 to 15.
  const i32 d = (u16(trappedInst->packed) >> 10) & 15;
  const i32 roll = s / 5 > 0 ? Random().Next(s / 5) : 0;
  // Success needs nine tenths of the skill plus a roll below a fifth of it to beat ten times the
  // difficulty: skill 50 always beats difficulty 4 (45 > 40), but against difficulty 5 only a roll
  // of 6 to 9 succeeds.
  if (s * 9 / 10 + roll > d * 10) {
    const u8 n = SMapWindow::TypeNumber(trappedType);
    SString text;
    text.Format("You have disarmed the %s.", n == kDoorClass || n == kDoorClass2 ? "door" : "object");
    AppendToMessage(text.CStr(), 1);
    core->world.sounds.PlayByName("bsnd_lockdisarmok", 10);
    // Clearing the difficulty bits and the cell's trap kind means a later TriggerTrap casts
    // nothing.
    trappedInst->packed = i16(u16(trappedInst->packed) & ~(15u << 10));
    if (trappedCell) trappedCell->cellFlags = u8(trappedCell->cellFlags & ~0x70);
    // Practice stops at 255 so the byte does not wrap.
    if (player.practice[kDisarmSkill] < 255) ++player.practice[kDisarmSkill];
    return;
  }
  core->world.sounds.PlayByName("bsnd_lockdisarmtry", 10);
  TriggerTrap();
}

void SStateGame::TriggerTrap() {
  if (!core || !trappedInst) return;
  // Without a cell the kind is 0 and no spell is cast.
  const u32 kind = trappedCell ? (trappedCell->cellFlags >> 4) & 7 : 0;
  const i32 d = (u16(trappedInst->packed) >> 10) & 15;
  // The lightning bolt casts at five per difficulty point, the others at ten: difficulty 3 gives
  // 15 against 30.
  if (kTrapSpells[kind]) CastSpellByName(kTrapSpells[kind], kind == 2 ? d * 5 : d * 10);
}

void SStateGame::OpenTrappedDoor() {
  // The trap goes off first; only kDoorClass types then start opening, kDoorClass2 does not.
  TriggerTrap();
  if (trappedType && SMapWindow::TypeNumber(trappedType) == kDoorClass && trappedInst)
    static_cast<SMapObjectDoor*>(trappedType)->StartOpening(trappedArea, trappedInst, window.playerX, window.playerY);
}

// ---- services

u32 SStateGame::EnterService(SMapObjectInst* object, const char* service, SMapArea* area, bool suppress) {
  const SNpc* person = core && service && *service ? core->world.rules.people.FindByName(service) : nullptr;
  if (!Answers(person)) {
    QueueMessage("No answer", 0, suppress ? "" : nullptr);
    return 0;
  }
  // Opening hours apply only when the person's fourth text is non-empty; otherwise the service is
  // open at any time.
  if (person->texts[3] && *person->texts[3]) {
    // The hours word: bit 2 open at night, bit 1 open by day.
    const bool night = IsNight();
    if (night && !(person->flag1 & 2)) {
      QueueMessage("It's closed in the night-time.", 0, suppress ? "" : nullptr);
      return 0;
    }
    if (!night && !(person->flag1 & 1)) {
      QueueMessage("It's closed in the day-time.", 0, suppress ? "" : nullptr);
      return 0;
    }
  }
  // 1 is returned only when the service was queued.
  QueueService(service, area, object);
  return 1;
}

// ---- scenes

u32 SStateGame::EnterScene(const char* name) {
  SSceneTable* scenes = core ? &core->world.rules.scenes : nullptr;
  SScene* found = scenes && name && *name ? scenes->FindByName(name) : nullptr;
  // A name not found gives -1 and so 0, leaving the state unchanged.
  const i32 at = found ? scenes->records.IndexOf(found) : -1;
  if (at < 0) return 0;
  params[0] = 1;
  // The scene index is stored plus one, so the third record gives 3 and 0 never names a scene.
  params[1] = u32(at) + 1;
  params[2] = params[3] = 0;
  keep = 1;
  return u32(kStateScene);
}

// The script functions of the player rows: the data's scripts read and change the player's quests, items,
// experience, money, skills, spells, abilities, attributes, hit and spell points, fame and crime, and ask
// the game for moves, prison and travel.
#include "core/SGameCore.h"
#include "game/SStateGame.h"
#include "player/SPlayer.h"
#include "script/SScriptValue.h"
#include "world/SCharacterTables.h"
#include "world/SSpell.h"
#include "world/SWorldRules.h"

#include <algorithm>

namespace {

// Written as a single character right after the amount in the found and received money messages.
constexpr char kCoin = 9;

}  // namespace

// The id selects what to run. Query ids set result to a new integer or string value, while command
// ids leave it null. Any id not listed, such as 142 or 150, does nothing. The return value is 0 in
// every case.
u32 SPlayer::CallScriptFunction(u32 id, const SScriptValue& first, const SScriptValue& second,
                                const SScriptValue& third, SScriptValue*& result) {
  result = nullptr;
  auto answer = [&](i32 n) { result = SScriptValue::MakeInt(n); };
  // flag turns a condition into the integer 1 or 0.
  auto flag = [&](bool b) { answer(b ? 1 : 0); };
  // state is null when there is no game, and the cases that need it then do nothing.
  SStateGame* state = game ? game->stateGame : nullptr;
  // The first argument is read once, both as text and as an integer, and each case uses whichever
  // it needs.
  const char* t1 = first.Text();
  const i32 n1 = first.Int();
  switch (id) {
    case 131: AddQuest(t1); break;
    case 132:
      // A quest is ended only if the player holds it. Id 132 passes true and id 133 passes false.
      if (HasQuest(t1)) EndQuest(t1, true);
      break;
    case 133:
      if (HasQuest(t1)) EndQuest(t1, false);
      break;
    case 134: flag(HasQuest(t1)); break;
    case 135: flag(IsQuestSolved(t1)); break;
    case 136: flag(IsQuestFailed(t1)); break;
    case 137: RemoveQuest(t1); break;
    case 138: FindItemsReported(t1, second.Int(), true); break;
    case 139: ReceiveItemsReported(t1, second.Int(), true); break;
    case 140: LoseItems(t1, second.Int()); break;
    // Both sides are widened to i64 before comparing. A negative second argument, such as -1,
    // therefore always passes, even with a count of 0.
    case 141: flag(i64(CountItems(t1)) >= i64(second.Int())); break;
    case 143: ChangeXp(n1, true); break;
    // Any nonzero second argument becomes true.
    case 144: LoseXp(n1, second.Int() != 0); break;
    case 145: RestoreLostXp(); break;
    case 146:
    case 147:
      // A negative amount adds nothing; a purse past its cap stays full and the whole amount is reported.
      if (n1 >= 0) {
        // The sum is taken in u64 so it cannot wrap before the cap applies. Example: money 100 and
        // n1 50 give 150.
        money = u32(std::min<u64>(u64(money) + u64(n1), kMoneyCap));
        // Id 146 says "found" and id 147 says "received"; otherwise the two are the same.
        messageText.Format("You have %s %ld%c.", id == 146 ? "found" : "received", long(n1), kCoin);
        Report(messageText.CStr());
      }
      break;
    case 148: LoseMoney(n1, true); break;
    // The clamp keeps the value a positive i32. Example: money 0x80000000 reads as 2147483647.
    case 149: answer(i32(std::min<u32>(money, 0x7FFFFFFF))); break;
    case 151: QueueTeleport(t1, second.Text()); break;
    case 152: answer(GetSkillByName(t1)); break;
    // If the skill name is not found, or there are no rules, skill 0 is passed.
    case 153: ChangeSkill(rules_ ? rules_->skills.FindByName(t1) : 0, second.Int(), true); break;
    case 154: LearnSpell(t1, true); break;
    case 155: ForgetSpell(t1); break;
    case 156: flag(KnowsSpell(t1)); break;
    case 157: AddAbility(t1, true); break;
    case 158: RemoveAbility(t1); break;
    case 159: flag(HasAbility(t1)); break;
    case 160: answer(GetAttributeByKey(t1)); break;
    // If the key is not found, or there are no rules, attribute 0 is passed.
    case 161: ChangeAttribute(rules_ ? rules_->attributes.FindByKey(t1) : 0, second.Int(), true); break;
    case 162: QueueTeleportPlain(t1); break;
    case 163:
      // The game state's transition is queued with both trailing arguments set to 0.
      if (state) state->QueueMapTransition(t1, second.Text(), 0, 0);
      break;
    case 164: QueueTurnTo(t1); break;
    case 165: QueueCellMove(n1, second.Int()); break;
    case 166: answer(i32(GetMapX())); break;
    case 167: answer(i32(GetMapY())); break;
    case 173: Infect(t1); break;
    case 174: CureDisease(t1); break;
    // An empty name asks whether the player has any disease; a non-empty name asks about that one
    // disease.
    case 175: flag(*t1 ? HasDisease(t1) : !diseases.IsEmpty()); break;
    case 176: result = SScriptValue::MakeString(GetRaceName()); break;
    case 177: answer(hp); break;
    case 178:
      // Without bounds above the maximum, but within what the field holds.
      SetHp(n1, true);
      break;
    case 179: ChangeHp(n1, true); break;
    case 180: RestoreFullHp(true); break;
    case 181: answer(GetMaxHp()); break;
    case 182: answer(mana); break;
    case 183: SetMana(n1, true); break;
    case 184: ChangeMana(n1, true); break;
    case 185: RestoreFullMana(true); break;
    case 186: answer(GetMaxMana()); break;
    // A fame of exactly 0 counts for 192, not for 193.
    case 192: flag(fame >= 0); break;
    case 193: flag(fame < 0); break;
    case 194: flag(race == 1); break;
    case 195: {
      const SSpell* spell = rules_ ? rules_->spells.FindByName(t1) : nullptr;
      // The spell is cast only if its name is found and a game state exists. The second argument
      // is passed through.
      if (spell && state) state->CastSpell(*spell, second.Int());
      break;
    }
    case 196: answer(fame); break;
    case 197: ChangeFame(n1); break;
    // Clamped the same way as money, so large values stay positive.
    case 198: answer(i32(std::min<u32>(crime, 0x7FFFFFFF))); break;
    case 199: ClearCrime(); break;
    case 200: ChangeCrime(n1); break;
    case 201: answer(GetOutfitScore(nullptr)); break;
    case 210: answer(level); break;
    case 213: answer(GetArmorClassPlain()); break;
    case 228: QueueMapTransition(t1, second.Text(), third.Text()); break;
    case 234: QueueJail(t1); break;
    case 235: QueueStepBack(); break;
    case 236:
      // Both the imprisonment word and the sentence start are set to 0.
      if (state) state->imprisoned = state->sentenceBegan = 0;
      break;
    case 237: flag(state && state->imprisoned != 0); break;
    case 239: flag(IsParalyzed()); break;
    case 240: flag(GetPoisonStrength() != 0); break;
    case 241: flag(IsCursed()); break;
    // Clamped the same way as money.
    case 242: answer(i32(std::min<u32>(restorableXp, 0x7FFFFFFF))); break;
    case 246: flag(sex != 0); break;  // any nonzero sex byte is male, as for the fall sound
    case 251: result = SScriptValue::MakeString(GetBestSkillOf(t1)); break;
    case 254: QueueTravel(t1, second.Text()); break;
    default: break;
  }
  return 0;
}

// The player's script functions by id: which argument each one reads, the result it answers, what it
// shows and what it changes, and the ids that answer nothing.
#include "PlayerFixture.h"
#include "support/ScriptArg.h"
#include "script/SScriptValue.h"

#include <functional>
#include <memory>
#include <optional>

namespace {

// A one-character string holding a tab. The gold messages put it straight after the amount, so
// "You have found 40" is followed by this character and then ".".
const std::string kCoin(1, '\t');

// Sets up a player whose numbers the case table relies on. All cases run in one test against this
// one player.
class PlayerScript : public PlayerTest {
 protected:
  // With every skill at 10, getskillvalue answers "10" before any change. hp and mana start at 30,
  // half of the 60 and 75 maxima, so the set, add and full cases each move them visibly. The
  // quest, spell, ability and disease keys registered here are the ones the cases name.
  PlayerScript() {
    player.race = 2;
    for (u32 a = 1; a <= 5; ++a) player.attributes[a] = 15;  // max hp 60, max mana 75
    for (u32 s = 1; s <= kPlayerSkills; ++s) player.skills[s] = 10;
    player.hp = 30;
    player.mana = 30;
    bread = Type({"base_bread", "Bread", 14, 1});
    Quest("base_cellar", "Clear the cellar");
    Spell("base_heal", "Heal", 2);
    Ability("base_eyes", "Night eyes", {});
    Disease("base_warts", "Warts", {});
  }
  // Runs the function; the result's text, or nothing when it set none.
  std::optional<std::string> Call(u32 id, const SScriptValue& a = {}, const SScriptValue& b = {},
                                  const SScriptValue& c = {}) {
    // The call may leave this null. That happens for every id that answers nothing.
    SScriptValue* result = nullptr;
    // Every id is expected to return 0, including those that answer nothing and those with no
    // player row. The id is streamed so a failure names it.
    EXPECT_EQ(player.CallScriptFunction(id, a, b, c, result), 0u) << id;
    // Ownership is taken before the text is copied, so a non-null result is freed on the way out.
    std::unique_ptr<SScriptValue> owned(result);
    // The case table writes "no result" as an empty optional, and this return matches it.
    if (!result) return std::nullopt;
    return std::string(result->Text());
  }
  // The state of the player's quest, -1 when the player has none.
  i32 QuestState(const char* key) {
    // -1 keeps a missing quest apart from state 0, which addquest sets. Failing gives 2 and
    // solving gives 1.
    const SQuestState* q = player.FindQuest(key);
    return q ? q->state : -1;
  }
  SItemType* bread = nullptr;
};

}  // namespace

// The cases run in table order on one shared player, and each depends on what earlier ones left
// behind. Bread goes 2, then 3 after finding one, then 1 after losing two. xp goes 100, 150, 130,
// then 100 with 30 restorable, then back to 130. Gold goes 10, 50, 55, 40.
TEST_F(PlayerScript, EachIdReadsItsArgumentsAndReportsItsChange) {
  // One call and what it must leave. before runs first and may be null. result is the expected
  // answer text, empty when the id sets none. shown lists the expected messages. holds, when set,
  // checks state after the call.
  struct Case {
    const char* what;
    std::function<void()> before;
    u32 id;
    SScriptValue a, b;
    std::optional<std::string> result;
    std::vector<std::string> shown;
    std::function<bool()> holds;
  };
  // Some cases have no state check and rely on order alone. gethighestskill raises skills[15] to
  // 40 over alchemy's 14, so the higher of the two listed keys is the one answered. isinjail
  // counts a sentence begun at minute 0. clearjail zeroes both imprisoned and sentenceBegan.
  const Case cases[] = {
      {"solvequest without the quest", nullptr, 132, Arg("base_cellar"), {}, {}, {}, [&] {
         // Solving or failing a quest the player lacks adds nothing and shows nothing.
         return !player.HasQuest("base_cellar");
       }},
      {"failquest without the quest", nullptr, 133, Arg("base_cellar"), {}, {}, {}, [&] {
         return !player.HasQuest("base_cellar");
       }},
      {"addquest", nullptr, 131, Arg("base_cellar"), {}, {}, {"You have a new quest: Clear the cellar."}, [&] {
         // A new quest starts in state 0, so isquestsolved and isquestfailed both answer "0" until
         // it changes.
         return player.HasQuest("base_cellar") && QuestState("base_cellar") == 0;
       }},
      {"hasquest", nullptr, 134, Arg("base_cellar"), {}, "1", {}, nullptr},
      {"hasquest of another", nullptr, 134, Arg("base_tower"), {}, "0", {}, nullptr},
      {"isquestsolved while open", nullptr, 135, Arg("base_cellar"), {}, "0", {}, nullptr},
      {"failquest", nullptr, 133, Arg("base_cellar"), {}, {}, {"The Clear the cellar quest has failed."}, [&] {
         // Failing sets 2. The solvequest that follows moves even a failed quest to 1.
         return QuestState("base_cellar") == 2;
       }},
      {"isquestfailed", nullptr, 136, Arg("base_cellar"), {}, "1", {}, nullptr},
      {"isquestsolved of a failed one", nullptr, 135, Arg("base_cellar"), {}, "0", {}, nullptr},
      {"solvequest", nullptr, 132, Arg("base_cellar"), {}, {}, {"The Clear the cellar quest has been solved."}, [&] {
         return QuestState("base_cellar") == 1;
       }},
      {"isquestsolved", nullptr, 135, Arg("base_cellar"), {}, "1", {}, nullptr},
      {"isquestfailed of a solved one", nullptr, 136, Arg("base_cellar"), {}, "0", {}, nullptr},
      {"removequest", nullptr, 137, Arg("base_cellar"), {}, {}, {"The Clear the cellar quest has been removed."}, [&] {
         // After removal, QuestState would answer -1.
         return !player.HasQuest("base_cellar");
       }},

      {"receiveitem", nullptr, 139, Arg("base_bread"), Arg(2), {}, {"You have received 2 items of Bread."}, [&] {
         return player.CountItems("base_bread") == 2;
       }},
      {"finditem", nullptr, 138, Arg("base_bread"), Arg(1), {}, {"You have found an item of Bread."}, [&] {
         // Finding adds to the two received before: 2 + 1 = 3. hasitem then answers "1" for
         // exactly 3 and "0" for 4, so its count is a minimum.
         return player.CountItems("base_bread") == 3;
       }},
      {"hasitem with as many as held", nullptr, 141, Arg("base_bread"), Arg(3), "1", {}, nullptr},
      {"hasitem with one more than held", nullptr, 141, Arg("base_bread"), Arg(4), "0", {}, nullptr},
      {"removeitem", nullptr, 140, Arg("base_bread"), Arg(2), {}, {"You have lost 2 items of Bread."}, [&] {
         // 3 - 2 = 1 left.
         return player.CountItems("base_bread") == 1;
       }},

      {"addxp", [&] { player.xp = 100; }, 143, Arg(50), {}, {}, {"You have received 50 xp."}, [&] {
         return player.xp == 150;
       }},
      {"removexp for good", nullptr, 144, Arg(20), Arg(0), {}, {"You have lost 20 xp."}, [&] {
         // A second argument of 0 loses the xp for good, so hassavedxp right after answers "0".
         return player.xp == 130 && player.restorableXp == 0;
       }},
      {"hassavedxp with none", nullptr, 242, {}, {}, "0", {}, nullptr},
      {"removexp restorable",
       nullptr,
       144,
       Arg(30),
       Arg(1),
       {},
       {"You have lost 30 xp.\rIt can be restored somehow."},
       [&] { return player.xp == 100 && player.restorableXp == 30; }},
      {"hassavedxp", nullptr, 242, {}, {}, "30", {}, nullptr},
      {"restoresavedxp", nullptr, 145, {}, {}, {}, {"30 xp has been restored."}, [&] {
         // The 30 saved by the restorable loss comes back: 100 + 30 = 130, and nothing is left
         // saved.
         return player.xp == 130 && player.restorableXp == 0;
       }},

      {"findgold of nothing", [&] { player.money = 10; }, 146, Arg(0), {}, {}, {"You have found 0" + kCoin + "."}, nullptr},
      {"findgold", nullptr, 146, Arg(40), {}, {}, {"You have found 40" + kCoin + "."}, [&] {
         // 10 + 40. The earlier findgold of 0 still shows its message but changes nothing.
         return player.money == 50;
       }},
      {"receivegold", nullptr, 147, Arg(5), {}, {}, {"You have received 5" + kCoin + "."}, [&] {
         return player.money == 55;
       }},
      {"removegold", nullptr, 148, Arg(15), {}, {}, {"You have lost 15" + kCoin + "."}, [&] {
         return player.money == 40;
       }},
      {"getgold", nullptr, 149, {}, {}, "40", {}, nullptr},

      {"getskillvalue by key", nullptr, 152, Arg("base_alchemy"), {}, "10", {}, nullptr},
      {"addskillvalue", nullptr, 153, Arg("base_alchemy"), Arg(4), {}, {"Your Alchemy skill has been increased by 4."},
       [&] { return player.skills[16] == 14; }},
      {"getskillvalue by name", nullptr, 152, Arg("Alchemy"), {}, "14", {}, nullptr},
      {"addskillvalue of no skill", nullptr, 153, Arg("base_luck"), Arg(4), {}, {}, nullptr},
      {"getattributevalue with its bonus",
       [&] {
         // The stored value 16 plus the effect's 2 gives the answer "18". addattributevalue then
         // changes only the stored value, accepts the short name "End", and gives 16 - 3 = 13.
         player.attributes[3] = 16;
         player.AddEffect(kSourceSpell, nullptr, 2, 0, 2, 3, nullptr);
       },
       160,
       Arg("base_endurance"),
       {},
       "18",
       {},
       nullptr},
      {"addattributevalue",
       nullptr,
       161,
       Arg("End"),
       Arg(-3),
       {},
       {"Your Endurance has been decreased by 3."},
       [&] { return player.attributes[3] == 13; }},
      {"addattributevalue of no attribute", nullptr, 161, Arg("base_luck"), Arg(2), {}, {}, nullptr},
      {"gethighestskill", [&] { player.skills[15] = 40; }, 251, Arg("base_alchemy,base_mercantile"), {}, "base_mercantile",
       {}, nullptr},

      {"knowsspell before", nullptr, 156, Arg("base_heal"), {}, "0", {}, nullptr},
      {"addspell", nullptr, 154, Arg("base_heal"), {}, {}, {"You have received the Heal knowledge."}, nullptr},
      {"knowsspell", nullptr, 156, Arg("base_heal"), {}, "1", {}, nullptr},
      {"removespell", nullptr, 155, Arg("base_heal"), {}, {}, {"You have lost the Heal knowledge."}, [&] {
         // Until this removal, knowsspell answers "1".
         return !player.KnowsSpell("base_heal");
       }},
      {"hasability before", nullptr, 159, Arg("base_eyes"), {}, "0", {}, nullptr},
      {"addability", nullptr, 157, Arg("base_eyes"), {}, {}, {"You have gained the Night eyes ability."}, nullptr},
      {"hasability", nullptr, 159, Arg("base_eyes"), {}, "1", {}, nullptr},
      {"removeability", nullptr, 158, Arg("base_eyes"), {}, {}, {"You have lost the Night eyes ability."}, [&] {
         // Until this removal, hasability answers "1".
         return !player.HasAbility("base_eyes");
       }},
      {"isdiseased of any, healthy", nullptr, 175, Arg(""), {}, "0", {}, nullptr},
      {"infectdisease", nullptr, 173, Arg("base_warts"), {}, {}, {"You have been infected by Warts."}, nullptr},
      {"isdiseased of any", nullptr, 175, Arg(""), {}, "1", {}, nullptr},
      {"isdiseased of another", nullptr, 175, Arg("base_plague"), {}, "0", {}, nullptr},
      {"isdiseased", nullptr, 175, Arg("base_warts"), {}, "1", {}, nullptr},
      {"curedisease", nullptr, 174, Arg("base_warts"), {}, {}, {"You have been cured of Warts."}, [&] {
         // A null key asks about any disease, as the empty argument does for isdiseased.
         return !player.HasDisease(nullptr);
       }},

      {"getrace", [&] { player.race = 3; }, 176, {}, {}, "Seiry", {}, nullptr},
      {"isundead of the living", nullptr, 194, {}, {}, "0", {}, nullptr},
      {"isundead", [&] { player.race = 1; }, 194, {}, {}, "1", {}, nullptr},
      {"gethp", [&] { player.race = 2, player.mana = 31; }, 177, {}, {}, "30", {}, nullptr},
      {"getmaxhp", nullptr, 181, {}, {}, "60", {}, nullptr},
      {"addhp", nullptr, 179, Arg(-4), {}, {}, {"Your hp has been decreased by 4."}, [&] { return player.hp == 26; }},
      {"sethp", nullptr, 178, Arg(80), {}, {}, {"Your hp is 80."}, [&] { return player.hp == 80; }},
      {"setfullhp", [&] { player.hp = 2; }, 180, {}, {}, {}, {"Your full health has been restored."}, [&] {
         // Full health is the maximum derived from the attributes, 60, not the 80 set by the case
         // before.
         return player.hp == 60;
       }},
      {"getsp", nullptr, 182, {}, {}, "31", {}, nullptr},
      {"getmaxsp", nullptr, 186, {}, {}, "75", {}, nullptr},
      {"addsp", nullptr, 184, Arg(5), {}, {}, {"Your mana has been increased by 5."}, [&] { return player.mana == 36; }},
      {"setsp", nullptr, 183, Arg(9), {}, {}, {"Your mana is 9."}, [&] { return player.mana == 9; }},
      {"setfullsp", nullptr, 185, {}, {}, {}, {"Your full mana has been restored."}, [&] { return player.mana == 75; }},

      {"getfame", [&] { player.fame = -7; }, 196, {}, {}, "-7", {}, nullptr},
      {"isgood below 0", nullptr, 192, {}, {}, "0", {}, nullptr},
      {"isevil below 0", nullptr, 193, {}, {}, "1", {}, nullptr},
      {"addfame", nullptr, 197, Arg(7), {}, {}, {"Your fame has been increased."}, [&] { return player.fame == 0; }},
      {"isgood at 0", nullptr, 192, {}, {}, "1", {}, nullptr},
      {"isevil at 0", nullptr, 193, {}, {}, "0", {}, nullptr},
      {"addcrime", [&] { player.crime = 3; }, 200, Arg(4), {}, {}, {"You have committed a crime."}, [&] {
         // Crime adds up: 3 + 4 = 7.
         return player.crime == 7;
       }},
      {"getcrime", nullptr, 198, {}, {}, "7", {}, nullptr},
      {"clearcrime", nullptr, 199, {}, {}, {}, {"Your crime records have been cleared."}, [&] {
         // Crime is reset to 0 rather than reduced.
         return player.crime == 0;
       }},
      {"getoutfit, naked", nullptr, 201, {}, {}, "1", {}, nullptr},
      {"getlevel", [&] { player.level = 4; }, 210, {}, {}, "4", {}, nullptr},
      {"getac", [&] { player.AddEffect(kSourceSpell, nullptr, 6, 0, 11, 0, nullptr); }, 213, {}, {}, "7", {}, nullptr},
      {"ismale", nullptr, 246, {}, {}, "1", {}, nullptr},
      {"ismale of a woman", [&] { player.sex = 0; }, 246, {}, {}, "0", {}, nullptr},
      {"ismale of any nonzero sex", [&] { player.sex = 2; }, 246, {}, {}, "1", {}, nullptr},

      {"isinjail while free", nullptr, 237, {}, {}, "0", {}, nullptr},
      {"isinjail from minute 0", [&] { state.imprisoned = 1, state.sentenceBegan = 0; }, 237, {}, {}, "1", {}, nullptr},
      {"clearjail", [&] { state.sentenceBegan = 500; }, 236, {}, {}, {}, {}, [&] { return state.imprisoned == 0 && state.sentenceBegan == 0; }},
      {"getposx", [&] { state.window.playerX = 3, state.window.playerY = 9; }, 166, {}, {}, "3", {}, nullptr},
      {"getposy", nullptr, 167, {}, {}, "9", {}, nullptr},

      {"an id with a global row", nullptr, 187, Arg("text"), {}, {}, {}, nullptr},
      {"an id with a monster row", nullptr, 150, {}, {}, {}, {}, nullptr},
      {"an id below the player's rows", nullptr, 130, Arg("base_bread"), {}, {}, {}, nullptr},
      {"an id past the catalogue", nullptr, 255, {}, {}, {}, {}, nullptr},
  };
  // SCOPED_TRACE tags every failure inside the loop with the case's description.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) c.before();
    // Discards whatever earlier steps queued, so only this call's messages are compared.
    TakeEvents();
    // Cases pass at most two arguments; the third is left at its default.
    EXPECT_EQ(Call(c.id, c.a, c.b), c.result);
    EXPECT_EQ(TakeMessages(), c.shown);
    if (c.holds) {
      EXPECT_TRUE(c.holds());
    }
  }
}

// These calls only queue events. Their results are ignored, and the whole queue is checked in call
// order afterwards.
TEST_F(PlayerScript, MovesAndTravelAreQueuedWithTheirArguments) {
  // The second argument "fall" arrives as numberA 3 on the teleport event.
  Call(151, Arg("base_tower"), Arg("fall"));
  Call(162, Arg("base_gate"));
  Call(163, Arg("base_cellar"), Arg("Go down?"));
  // "west" arrives as numberC 1.
  Call(164, Arg("west"));
  Call(165, Arg(12), Arg(30));
  // The third argument "stairup" arrives as numberA 7 on the transition.
  Call(228, Arg("base_hall"), Arg("Enter?"), Arg("stairup"));
  Call(234, Arg("You are arrested."));
  // Takes no arguments and queues a bare step-back event.
  Call(235);
  Call(254, Arg("base_port"), Arg("Over the sea"));
  const struct {
    u32 kind;
    const char* a;
    const char* b;
    // x and y are compared against the event's numberD and numberE.
    u32 numberA, numberC, x, y;
  } expected[] = {
      {kEventTeleport, "base_tower", "", 3, 0, 0, 0},
      {kEventTeleport, "base_gate", "", 0, 0, 0, 0},
      {kEventMapTransition, "base_cellar", "Go down?", 0, 0, 0, 0},
      {kEventTurnTo, "", "", 0, 1, 0, 0},
      {kEventCellMove, "", "", 0, 0, 12, 30},
      {kEventMapTransition, "base_hall", "Enter?", 7, 0, 0, 0},
      {kEventJail, "", "", 0, 0, 0, 0},
      {kEventStepBack, "", "", 0, 0, 0, 0},
      {kEventTravel, "base_port", "Over the sea", 0, 0, 0, 0},
  };
  // Stops the test on a wrong count, so the indexed loop below stays in range.
  ASSERT_EQ(state.events.Count(), i32(std::size(expected)));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const SGameEvent& e = *state.events[i32(i)];
    const auto& x = expected[i];
    EXPECT_EQ(e.kind, x.kind) << i;
    // A null text compares as the empty string the table uses.
    EXPECT_STREQ(e.textA.CStr() ? e.textA.CStr() : "", x.a) << i;
    EXPECT_STREQ(e.textB.CStr() ? e.textB.CStr() : "", x.b) << i;
    EXPECT_EQ(e.numberA, x.numberA) << i;
    EXPECT_EQ(e.numberC, x.numberC) << i;
    EXPECT_EQ(e.numberD, x.x) << i;
    EXPECT_EQ(e.numberE, x.y) << i;
  }
  // The jail event, seventh in the queue, carries its message in textD, a field the expected table
  // does not hold.
  EXPECT_STREQ(state.events[6]->textD.CStr(), "You are arrested.");
}

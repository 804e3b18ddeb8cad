// Stealing as a player meets it: the chance's words at their edges, the warning of people around only
// when someone besides the mark is near, the theft's roll below the chance, one item of the person's
// taken at random and named as one, and the person who turns round on a failure or a "No".
#include "ArrangedRolls.h"
#include "MonsterWindow.h"
#include "core/SGameCore.h"
#include "core/SGameObserver.h"
#include "core/ui/SDialogMessage.h"
#include "player/SPlayer.h"
#include "script/SScriptContext.h"
#include "world/SItem.h"
#include "world/SItemTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The texts of the boxes the game queues.
struct QueuedBoxes : SGameObserver {
  void OnMessage(const char* source, const char* destination, const char* text, u32) override {
    if (std::string(source) == "queued" && std::string(destination) == "message box") last = text ? text : "";
  }
  void OnSoundRequest(const SSoundRequest&) override {}
  std::string last;
};

struct StealWindow : MonsterWindow {
  StealWindow() : person(Template(4, 1, 8)) {
    core.observer = &boxes;
    core.scriptContext = &context;
    context.Bind(&core);
    core.player.Attach(&core);
    core.player.skills[20] = 50;  // above every difficulty here: a chance of 100 less 5 a person near
  }
  ~StealWindow() {
    core.player.inventory.DeleteAllItems();
    core.scriptContext = nullptr;
    core.observer = nullptr;
  }
  // The mark at (17, 16) with its walker's record, its back turned to the player facing north.
  SMapMonster* Mark() {
    SMapMonster* m = Place(person, 17, 16);
    EXPECT_NE(m, nullptr);
    m->flags = u8(m->flags & ~0x18);
    Number();
    state.RunMonsters();
    state.theftArea = area;
    state.theftPerson = m;
    return m;
  }
  // The person carries an item of each type.
  void Carry(SMapMonster& m, std::initializer_list<SItemType*> carried) {
    SItemContainer* bag = area->AddContainer();
    for (SItemType* t : carried) {
      auto* item = new SItem;
      item->type = t;
      bag->AddItem(item);
    }
    m.containerId = bag->id;
  }
  std::string LastMessage() {
    for (i32 i = i32(state.events.Count()) - 1; i >= 0; --i)
      if (state.events[u32(i)]->kind == kEventMessage) return state.events[u32(i)]->textA.CStr();
    return "";
  }
  SItemType* Kind(const char* name) {
    auto* t = new SItemType;
    t->text3 = name;
    kinds.emplace_back(t);
    return t;
  }
  QueuedBoxes boxes;
  SScriptContext context;
  SMonster& person;
  std::vector<std::unique_ptr<SItemType>> kinds;
};

TEST(StealRules, TheChanceInWordsAtItsEdges) {
  const struct {
    i32 chance;
    const char* word;
  } cases[] = {{91, "very good"}, {90, "good"}, {71, "good"}, {70, "average"}, {41, "average"}, {40, "slight"}};
  for (const auto& c : cases) EXPECT_STREQ(SStateGame::StealChanceWord(c.chance), c.word) << c.chance;
}

TEST(StealRules, PeopleAroundAreMentionedOnlyBesideTheMark) {
  StealWindow w;
  SMapMonster* mark = w.Mark();
  SGameEvent event;
  event.area = w.area;
  event.monster = mark;
  w.state.AskSteal(event);
  EXPECT_EQ(w.boxes.last, "Do you try to steal (chance: very good)?");
  w.Place(w.person, 18, 18);
  w.state.AskSteal(event);
  EXPECT_EQ(w.boxes.last, "There are people around.\rDo you try to steal (chance: good)?");
}

// Alone with the mark the chance is 95: a roll of 94 steals, 95 fails.
TEST(StealRules, TheTheftSucceedsOnARollBelowTheChance) {
  for (const auto& [roll, stolen] : {std::pair{94, true}, std::pair{95, false}}) {
    SCOPED_TRACE(roll);
    StealWindow w;
    SMapMonster* mark = w.Mark();
    w.Carry(*mark, {w.Kind("Pears")});
    ArrangeRolls(*w.core.random, {roll});
    w.state.Steal();
    EXPECT_EQ(w.LastMessage(), stolen ? "You have stolen an item of Pears." : "You failed!");
  }
}

TEST(StealRules, ATheftTakesAnyOneOfThePersonsItems) {
  StealWindow w;
  SMapMonster* mark = w.Mark();
  w.Carry(*mark, {w.Kind("Apples"), w.Kind("Pears"), w.Kind("Plums"), w.Kind("Figs"), w.Kind("Nuts")});
  w.core.player.skills[20] = 0;
  mark->monster->theftDifficulty = 0;
  std::set<std::string> stolen;
  for (int i = 0; i < 4; ++i) {
    ArrangeRolls(*w.core.random, {0});
    w.state.Steal();
    stolen.insert(w.LastMessage());
  }
  EXPECT_EQ(stolen.size(), 4u);
  EXPECT_FALSE(stolen.count("You have stolen an item of Apples.") && stolen.count("You have stolen an item of Pears.") &&
               stolen.count("You have stolen an item of Plums.") && stolen.count("You have stolen an item of Figs."))
      << "not simply the first item each time";
}

// Caught, or turned down with "No", the person turns round to face the player.
TEST(StealRules, ThePersonTurnsRoundOnAFailureOrANo) {
  for (const bool no : {false, true}) {
    SCOPED_TRACE(no ? "No" : "a failure");
    StealWindow w;
    SMapMonster* mark = w.Mark();
    SActiveMonster* r = w.state.FindActiveMonster(*mark);
    ASSERT_NE(r, nullptr);
    r->facing = 0;
    r->action = SActiveMonster::kWalk;
    if (no) {
      w.state.subMode = SStateGame::kStealing;
      w.state.OnSubDialogResult(SDialogMessage::kNo);
    } else {
      ArrangeRolls(*w.core.random, {99});
      w.state.Steal();
      ASSERT_EQ(w.LastMessage(), "You failed!");
    }
    EXPECT_EQ(r->facing, 2) << "south, toward the player";
    EXPECT_EQ(r->action, SActiveMonster::kStand);
  }
}

}  // namespace

namespace {

// A Stealth fortified by an effect reaches the better chance as the skill itself would; each outcome's
// box is one the player closes with Ok.
TEST(StealRules, AFortifiedStealthReachesTheBetterChanceAndEachOutcomeCloses) {
  StealWindow w;
  SMapMonster* mark = w.Mark();
  mark->monster->theftDifficulty = 30;
  w.core.player.skills[20] = 25;
  EXPECT_EQ(w.state.StealChance(*mark), 55);
  w.core.player.AddEffect(kSourceSpell, nullptr, 5, 10, 1, 20, nullptr);  // Stealth fortified by 5
  EXPECT_EQ(w.state.StealChance(*mark), 95);

  for (const auto& [roll, carried, text] :
       {std::tuple{0, true, "You have stolen an item of Pears."}, std::tuple{0, false, "There's nothing to steal!"},
        std::tuple{99, true, "You failed!"}}) {
    SCOPED_TRACE(text);
    w.state.events.DeleteAll();
    mark->containerId = 0;
    if (carried) w.Carry(*mark, {w.Kind("Pears")});
    ArrangeRolls(*w.core.random, {roll, 0});
    w.state.Steal();
    ASSERT_EQ(w.LastMessage(), text);
    EXPECT_EQ(w.state.events[w.state.events.Count() - 1]->buttons, SDialogMessage::kOk);
  }
}

}  // namespace

// Alchemy from a mortar and pestle, over the sample world's ingredients and recipes: the roll's limits,
// brewing on fixed seeds with the ingredients spent, the low-skill question, one ingredient in two slots,
// the last ingredient leaving its slot, and the mortar's condition word.
#include "GameDialogs.h"
#include "dialogs/SDialogAlchemy.h"
#include "foundation/SRandom.h"
#include "game/SStateGame.h"
#include "world/SEffect.h"
#include "world/SRulesContext.h"

namespace {

TEST(AlchemyRules, TheRollFailsAboveTheLimitOfTheSkillAgainstTheRecipe) {
  const struct {
    i32 skill, required, lowestFailing;  // 100: never fails
  } cases[] = {{30, 30, 91}, {31, 30, 100}, {29, 30, 96}, {10, 30, 1}, {9, 30, 0}, {0, 60, 0}};
  for (const auto& c : cases)
    for (i32 roll = 0; roll < 100; ++roll)
      EXPECT_EQ(SDialogAlchemy::Brews(c.skill, c.required, roll), roll < c.lowestFailing)
          << c.skill << " against " << c.required << ", roll " << roll;
}

struct AlchemyGame : DialogGame {
  AlchemyGame() {
    EXPECT_TRUE(Enter("base_dungeon2", 3, 3, 0));
    clearInventory();
    dialog.Attach(&core());
    recipe = core().world.rules.alchemy.FindByName("base_recipe_heal");
    EXPECT_NE(recipe, nullptr);
    if (recipe) kept = recipe->parameter;
  }
  ~AlchemyGame() {
    if (recipe) recipe->parameter = kept;
    state().CloseChild();
  }
  void Open(SItem* mortar, i32 skill) {
    player().skills[16] = u16(skill);
    state().OpenChild(&dialog);
    dialog.Open(mortar);
  }
  // Steps a slot forward to the ingredient of that type.
  void Put(u32 slot, const char* typeName) {
    for (u32 i = 0;
         i < 10 && !(dialog.slots[slot] >= 0 && dialog.ingredients[dialog.slots[slot]].type == type(typeName)); ++i)
      dialog.OnCommand(SDialogAlchemy::kSlotNextIds[slot]);
  }
  u32 Count(const char* typeName) { return player().inventory.CountItemsOfType(type(typeName)); }
  std::string LastMessage() { return game.messages().empty() ? "" : game.messages().back().text; }

  SDialogAlchemy dialog;
  SAlchemyRecipe* recipe = nullptr;
  u8 kept = 0;
};

TEST(Alchemy, BrewsOnTheRollOfAFixedSeedAndSpendsTheIngredientsEitherWay) {
  AlchemyGame g;
  SItem* mortar = g.give("base_alch_mortar", 1, 500);
  g.give("base_ingr_mushroom", 12);
  g.recipe->parameter = 30;
  g.Open(mortar, 30);
  g.Put(0, "base_ingr_mushroom");
  ASSERT_EQ(g.dialog.candidates.size(), 1u);
  EXPECT_EQ(g.dialog.list.Row(0)->text.CStr(), std::string("Healing"));
  EXPECT_TRUE(g.dialog.IsHighlighted(0));
  u32 brewed = 0, failed = 0;
  for (u32 seed = 1; seed <= 10; ++seed) {
    g.core().random->Seed(g.core().random->Owner(), seed);
    SRandom replica;
    replica.Seed(nullptr, seed);
    const bool expected = SDialogAlchemy::Brews(30, 30, replica.Next(100));
    const u32 mushrooms = g.Count("base_ingr_mushroom"), potions = g.Count("base_potion_homemade");
    const u16 practice = g.player().practice[16];
    g.dialog.OnCommand(SDialogAlchemy::kCreateId);
    EXPECT_EQ(g.Count("base_ingr_mushroom"), mushrooms - 1);
    EXPECT_EQ(g.Count("base_potion_homemade"), potions + (expected ? 1 : 0));
    EXPECT_EQ(g.player().practice[16], practice + 1);
    EXPECT_EQ(g.LastMessage(), expected ? "You have successfully created a potion of Healing."
                                        : "You have failed to create the potion.");
    (expected ? brewed : failed)++;
    ASSERT_EQ(g.dialog.child, &g.dialog.box);
    g.dialog.OnCommand(SDialogMessage::kOk);
    EXPECT_EQ(g.dialog.child, nullptr);
    // The same ingredient and recipe stay chosen.
    EXPECT_EQ(g.dialog.list.selected, 0);
  }
  EXPECT_GT(brewed, 0u);
}

TEST(Alchemy, ABrewTooHardAsksFirstAndFarBelowAlwaysFails) {
  AlchemyGame g;
  g.give("base_ingr_mushroom", 3);
  g.recipe->parameter = 60;
  g.Open(nullptr, 30);  // 30 below: the limit is -50
  g.Put(0, "base_ingr_mushroom");
  EXPECT_FALSE(g.dialog.IsHighlighted(0));
  g.dialog.OnCommand(SDialogAlchemy::kCreateId);
  ASSERT_EQ(g.dialog.child, &g.dialog.box);
  EXPECT_EQ(g.LastMessage(), "Your alchemy skill seems too low to create this potion. Do you want to try it anyway?");
  g.dialog.OnCommand(SDialogMessage::kNo);
  EXPECT_EQ(g.Count("base_ingr_mushroom"), 3u);
  g.dialog.OnCommand(SDialogAlchemy::kCreateId);
  g.dialog.OnCommand(SDialogMessage::kYes);
  EXPECT_EQ(g.Count("base_ingr_mushroom"), 2u);
  EXPECT_EQ(g.LastMessage(), "You have failed to create the potion.");
  g.dialog.OnCommand(SDialogMessage::kOk);
}

TEST(Alchemy, OneIngredientInTwoSlotsCountsOnceAndTheLastOneEmptiesItsSlot) {
  AlchemyGame g;
  g.give("base_ingr_mushroom", 1);
  g.give("base_ingr_nightshade", 2);
  g.recipe->parameter = 0;
  g.Open(nullptr, 100);  // never fails
  g.Put(0, "base_ingr_mushroom");
  g.Put(1, "base_ingr_mushroom");
  ASSERT_EQ(g.dialog.candidates.size(), 1u);
  EXPECT_TRUE(g.dialog.IsHighlighted(0) && g.dialog.IsHighlighted(1));
  g.dialog.OnCommand(SDialogAlchemy::kCreateId);
  g.dialog.OnCommand(SDialogMessage::kOk);
  EXPECT_EQ(g.Count("base_ingr_mushroom"), 0u);
  EXPECT_EQ(g.Count("base_potion_homemade"), 1u) << g.LastMessage();
  // The mushroom is gone: both slots are empty, the nightshade stays listed.
  EXPECT_EQ(g.dialog.slots[0], -1);
  EXPECT_EQ(g.dialog.slots[1], -1);
  ASSERT_EQ(g.dialog.ingredients.size(), 1u);
  EXPECT_TRUE(g.dialog.candidates.empty());
  // The slot tells the effects in the words of the ingredient's own description; a third effect is told
  // from skill 60, a second from 30.
  g.Put(2, "base_ingr_nightshade");
  EXPECT_EQ(std::string(g.dialog.slotTexts[2].text.CStr()), "Restore mana, Restore health, Resist poison");
  SString described;
  g.type("base_ingr_nightshade")->enchantment->Describe(g.core().world.rules, kItemKindIngredient, 0, described, true);
  EXPECT_EQ(std::string(g.dialog.slotTexts[2].text.CStr()), described.CStr());
  g.dialog.skill = 30;
  g.dialog.OnCommand(SDialogAlchemy::kSlotPreviousIds[2]);
  g.dialog.OnCommand(SDialogAlchemy::kSlotNextIds[2]);
  EXPECT_EQ(std::string(g.dialog.slotTexts[2].text.CStr()), "Restore mana, Restore health, ?");
}

// Nightshade and a mushroom make three recipes: resisting poison and mana from the nightshade alone, healing
// from both. Choosing a row moves the highlight to its ingredients; a brew keeps the chosen recipe and the
// mortar that was used.
TEST(Alchemy, ARowChosenMovesTheHighlightAndABrewKeepsItsRecipe) {
  AlchemyGame g;
  g.give("base_alch_mortar", 1, 500);
  SItem* used = g.give("base_alch_mortar", 1, 250);
  g.give("base_ingr_nightshade", 5);
  g.give("base_ingr_mushroom", 5);
  g.Open(used, 100);
  EXPECT_EQ(g.dialog.apparatusIndex, 1);
  g.Put(0, "base_ingr_nightshade");
  g.Put(1, "base_ingr_mushroom");
  const SAlchemyTable& table = g.core().world.rules.alchemy;
  ASSERT_EQ(g.dialog.candidates.size(), 3u);
  const struct {
    const SAlchemyRecipe* recipe;
    bool second;  // the mushroom's slot lit
  } recipes[] = {{table.FindByName("base_recipe_resistpoison"), false},
                 {g.recipe, true},
                 {table.FindByName("base_recipe_mana"), false}};
  auto row = [&](const SAlchemyRecipe* r) {
    for (size_t i = 0; i < g.dialog.candidates.size(); ++i)
      if (g.dialog.candidates[i].recipe == r) return i32(i);
    return -1;
  };
  for (u32 k : {1u, 0u, 1u, 2u}) {
    ASSERT_GE(row(recipes[k].recipe), 0) << k;
    g.dialog.list.Select(row(recipes[k].recipe));
    g.dialog.OnCommand(SDialogAlchemy::kListId);
    EXPECT_TRUE(g.dialog.IsHighlighted(0)) << k;
    EXPECT_EQ(g.dialog.IsHighlighted(1), recipes[k].second) << k;
  }
  // The last row brewed stays chosen.
  g.dialog.list.Select(2);
  g.dialog.OnCommand(SDialogAlchemy::kListId);
  const SAlchemyRecipe* chosen = g.dialog.SelectedCandidate()->recipe;
  g.dialog.OnCommand(SDialogAlchemy::kCreateId);
  EXPECT_EQ(g.LastMessage().rfind("You have successfully created a potion of ", 0), 0u) << g.LastMessage();
  g.dialog.OnCommand(SDialogMessage::kOk);
  ASSERT_EQ(g.dialog.candidates.size(), 3u);
  EXPECT_EQ(g.dialog.list.selected, 2);
  EXPECT_EQ(g.dialog.SelectedCandidate()->recipe, chosen);
  EXPECT_EQ(g.dialog.apparatusIndex, 1);
}

// The stepping buttons, a row and create click the first click; asking clicks the second; the brew plays
// its success or its failure; close clicks the second and hands 26 to the owner.
TEST(Alchemy, TheSoundsOfTheButtonsAndTheBrew) {
  AlchemyGame g;
  g.give("base_alch_mortar", 2, 500);
  g.give("base_ingr_mushroom", 5);
  g.Open(nullptr, 100);
  const std::vector<std::string> click = {"#4031"};
  const struct {
    const char* what;
    u16 code;
    i32 required;
    std::vector<std::string> sounds;
  } steps[] = {
      {"mortar", SDialogAlchemy::kApparatusNextId, 0, click},
      {"slot", SDialogAlchemy::kSlotNextIds[0], 0, click},
      {"row", SDialogAlchemy::kListId, 0, click},
      {"brewed", SDialogAlchemy::kCreateId, 0, {"#4031", "bsnd_fillpotion"}},
      {"answered", SDialogMessage::kOk, 0, {}},
      {"asked", SDialogAlchemy::kCreateId, 200, {"#4031", "#4032"}},
      {"failed", SDialogMessage::kYes, 200, {"bsnd_alchemyfailed"}},
      {"answered", SDialogMessage::kOk, 200, {}},
  };
  for (const auto& s : steps) {
    g.recipe->parameter = u8(s.required);
    g.MarkSounds();
    g.dialog.OnCommand(s.code);
    EXPECT_EQ(g.Sounds(), s.sounds) << s.what;
  }
  HandedOwner owner;
  owner.OpenChild(&g.dialog);
  g.MarkSounds();
  g.dialog.OnCommand(SDialogAlchemy::kCloseId);
  EXPECT_EQ(g.Sounds(), std::vector<std::string>{"#4032"});
  EXPECT_EQ(owner.handed, SDialogAlchemy::kCloseId);
  g.state().OpenChild(&g.dialog);
}

// A slot steps back to empty from the first ingredient; the skill is fortified by "Fortify skill" effects
// on alchemy, which tell more of an ingredient's effects.
TEST(Alchemy, ASlotEmptiesAgainAndFortifiedSkillTellsMore) {
  AlchemyGame g;
  g.give("base_ingr_nightshade", 1);
  g.Open(nullptr, 20);
  g.Put(0, "base_ingr_nightshade");
  EXPECT_EQ(std::string(g.dialog.slotTexts[0].text.CStr()), "Restore mana, ?, ?");
  ASSERT_FALSE(g.dialog.candidates.empty());
  EXPECT_TRUE(g.dialog.slotPrevious[0].IsEnabled());
  g.dialog.OnCommand(SDialogAlchemy::kSlotPreviousIds[0]);
  EXPECT_EQ(g.dialog.slots[0], -1);
  EXPECT_EQ(std::string(g.dialog.slotTexts[0].text.CStr()), "");
  EXPECT_TRUE(g.dialog.candidates.empty());
  EXPECT_FALSE(g.dialog.slotPrevious[0].IsEnabled());
  g.player().AddEffect(kSourceSpell, nullptr, 15, 10, 1, 16, nullptr);
  g.Open(nullptr, 20);
  g.Put(0, "base_ingr_nightshade");
  EXPECT_EQ(std::string(g.dialog.slotTexts[0].text.CStr()), "Restore mana, Restore health, ?");
  g.player().ClearEffects();
}

TEST(Alchemy, TheMortarsConditionWord) {
  const struct {
    u16 count;
    const char* word;
  } cases[] = {{500, "perfect"}, {499, "good"}, {250, "average"}, {100, "poor"}, {49, "broken"}};
  for (const auto& c : cases) {
    AlchemyGame g;
    SItem* mortar = g.give("base_alch_mortar", 1, c.count);
    g.Open(mortar, 10);
    const std::string text = g.dialog.apparatusText.text.CStr();
    EXPECT_NE(text.find(std::string("Condition: ") + c.word), std::string::npos) << text;
  }
}

// An ingredient in two slots gives its effects once: a recipe that needs the healing effect twice is not
// made from one mushroom put in two slots.
TEST(Alchemy, AnIngredientInTwoSlotsDoesNotGiveItsEffectTwice) {
  AlchemyGame g;
  g.give("base_ingr_mushroom", 2);
  g.recipe->parameter = 0;
  SAlchemyRecipe before = *g.recipe;
  g.recipe->kinds[1] = g.recipe->kinds[0];
  g.recipe->subs[1] = g.recipe->subs[0];
  g.recipe->names[1] = g.recipe->names[0];
  g.Open(nullptr, 100);
  g.Put(0, "base_ingr_mushroom");
  g.Put(1, "base_ingr_mushroom");
  for (const SMakeableRecipe& c : g.dialog.candidates) EXPECT_NE(c.recipe, g.recipe);
  *g.recipe = before;
}

// Each opening starts over: no mortar chosen unless one was used (the arrows then lead to the first), and
// the three slots empty with nothing to brew, whatever the last visit left.
TEST(Alchemy, EachOpeningStartsWithEmptySlotsAndTheMortarUsed) {
  AlchemyGame g;
  g.give("base_alch_mortar", 2, 500);
  g.give("base_ingr_mushroom", 3);
  g.Open(nullptr, 100);
  for (u32 visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    EXPECT_EQ(g.dialog.apparatusIndex, -1);
    EXPECT_STREQ(g.dialog.apparatusText.text.CStr(), "");
    EXPECT_FALSE(g.dialog.apparatusPrevious.IsEnabled());
    EXPECT_TRUE(g.dialog.apparatusNext.IsEnabled());
    for (u32 s = 0; s < SDialogAlchemy::kSlots; ++s) {
      EXPECT_EQ(g.dialog.slots[s], -1) << s;
      EXPECT_STREQ(g.dialog.slotTexts[s].text.CStr(), "") << s;
      EXPECT_FALSE(g.dialog.slotPrevious[s].IsEnabled()) << s;
      EXPECT_TRUE(g.dialog.slotNext[s].IsEnabled()) << s;
    }
    EXPECT_TRUE(g.dialog.candidates.empty());
    EXPECT_EQ(g.dialog.list.RowCount(), 0u);
    g.dialog.OnCommand(SDialogAlchemy::kApparatusNextId);
    EXPECT_EQ(g.dialog.apparatusIndex, 0);
    g.Put(0, "base_ingr_mushroom");
    g.Put(2, "base_ingr_mushroom");
    ASSERT_FALSE(g.dialog.candidates.empty());
    g.Open(nullptr, 100);
  }
}

// The second effect is told from skill 30 on, the third from 60 on.
TEST(Alchemy, TheSkillTellsTheSecondEffectAt30AndTheThirdAt60) {
  AlchemyGame g;
  g.give("base_ingr_nightshade", 1);
  const struct {
    i32 skill;
    const char* text;
  } cases[] = {{29, "Restore mana, ?, ?"},
               {30, "Restore mana, Restore health, ?"},
               {59, "Restore mana, Restore health, ?"},
               {60, "Restore mana, Restore health, Resist poison"}};
  for (const auto& c : cases) {
    g.Open(nullptr, c.skill);
    g.Put(0, "base_ingr_nightshade");
    EXPECT_STREQ(g.dialog.slotTexts[0].text.CStr(), c.text) << c.skill;
  }
}

}  // namespace

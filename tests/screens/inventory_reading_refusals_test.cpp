// What keeps the player from reading, learning or using: a threat refuses books, letters, spellbooks and
// tools by name (the title alone, with a click), a type marked unusable is refused by its kind, and a skill
// book cannot teach a skill barred for the player's race or raise one past twice its governing attribute
// (it says so, and does not count as read).
#include "InventoryGame.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The box over the reading dialog: its lines joined by blanks, wherever they were wrapped.
std::string BoxText(InventoryGame& g) {
  std::string text;
  for (u32 i = 0; i < g.inv().reading.boxText.page.Count(); ++i)
    text += std::string(text.empty() ? "" : " ") + g.inv().reading.boxText.page.At(i)->text.CStr();
  return text;
}

}  // namespace

TEST(InventoryReadingRefusals, AThreatRefusesEachKindByName) {
  InventoryGame g;
  ASSERT_TRUE(g.Open());
  const struct {
    const char* type;
    const char* title;
  } cases[] = {{"base_book_swords", "You cannot read books when there might be immediate threat."},
               {"base_book_letter", "You cannot read letters when there might be immediate threat."},
               {"base_spellbook_cure", "You cannot read spellbooks when there might be immediate threat."},
               {"base_alch_mortar", "You cannot mix potions when there might be immediate threat."},
               {"base_repair_hammer", "You cannot repair items when there might be immediate threat."}};
  for (const auto& c : cases) g.Make(c.type);
  g.Refresh();
  g.state().dangerCountdown = 2;
  for (const auto& c : cases) {
    ASSERT_TRUE(g.Select(c.type));
    g.MarkSounds();
    g.inv().UseSelected();
    EXPECT_EQ(g.Title(), c.title);
    EXPECT_EQ(g.inv().description.lines.Count(), 0u) << c.type;
    EXPECT_EQ(g.inv().page, SStateInventory::kItemsPage) << c.type;
    EXPECT_EQ(g.Sounds(), std::vector<std::string>{"#4031"}) << c.type;
  }
  EXPECT_FALSE(g.player().HasReadItem("base_book_swords"));
  // Written matter of the other kinds: a map, and a kind without a name of its own.
  SItemType* letter = g.Type("base_book_letter");
  ASSERT_NE(letter, nullptr);
  const u8 subtype = letter->subtype;
  for (const auto& [kind, title] : std::vector<std::pair<u8, std::string>>{
           {3, "You cannot examine maps when there might be immediate threat."},
           {4, "You cannot read anything when there might be immediate threat."}}) {
    letter->subtype = kind;
    ASSERT_TRUE(g.Select("base_book_letter"));
    g.inv().UseSelected();
    EXPECT_EQ(g.Title(), title);
  }
  letter->subtype = subtype;
}

// A book that cannot teach: the undead cannot learn Heal Magic, the living not Undead Magic, and no skill
// goes past twice its governing attribute. The skill stays and the book does not count as read.
TEST(InventoryReadingRefusals, ABookCannotTeachABarredSkillOrPastItsLimit) {
  InventoryGame g;
  ASSERT_TRUE(g.Open());
  SPlayer& p = g.player();
  SItemType* notes = g.Type("base_book_notes");
  ASSERT_NE(notes, nullptr);
  const struct {
    u8 race;
    const char* skillName;
    u32 skill;
    u16 value;
    const char* message;  // how it begins
  } cases[] = {{1, "base_healmagic", 8, 10, "You can't learn Heal Magic, because you're undead."},
               {2, "base_undeadmagic", 12, 10, "You can't learn Undead Magic, because you aren't undead."},
               {2, "base_lightweapon", 2, 80, "You can't learn from this book."}};
  for (const auto& c : cases) {
    p.race = c.race;
    p.attributes[2] = 40;
    p.attributes[4] = 40;
    p.skills[c.skill] = c.value;
    ASSERT_TRUE(g.NotesTeaching(c.skillName, 5));
    g.game.tapControl(SStateInventory::kUseId);
    ASSERT_EQ(g.game.openChild(), &g.inv().reading.box) << c.skillName;
    EXPECT_EQ(BoxText(g).rfind(c.message, 0), 0u) << BoxText(g);
    EXPECT_EQ(p.skills[c.skill], c.value) << c.skillName;
    EXPECT_FALSE(p.HasReadItem("base_book_notes")) << c.skillName;
    g.game.frame();
    g.game.press(3006);
    g.game.tapControl(SDialogItemRead::kCloseId);
  }
  delete notes->enchantment;
  notes->enchantment = nullptr;
}

// Using an item of a type marked unusable says so by its kind, and nothing opens.
TEST(InventoryReadingRefusals, AnUnusableTypeIsRefusedByItsKind) {
  InventoryGame g;
  ASSERT_TRUE(g.Open());
  const struct {
    const char* type;
    const char* title;
  } cases[] = {{"base_book_swords", "You cannot read this book."},
               {"base_book_letter", "You cannot read this letter."},
               {"base_spellbook_cure", "You cannot read this spellbook."},
               {"base_alch_mortar", "You cannot use this item."},
               {"base_repair_hammer", "You cannot use this item."},
               {"base_ingr_root", "You cannot eat this ingredient."},
               {"base_potion_heal", "You cannot quaff this potion."}};
  for (const auto& c : cases) {
    SItemType* type = g.Type(c.type);
    ASSERT_NE(type, nullptr);
    const u8 saved = type->flags;
    type->flags = u8(saved | 0x10);
    ASSERT_TRUE(g.SelectAlone(c.type));
    g.inv().UseSelected();
    EXPECT_EQ(g.Title(), c.title) << c.type;
    EXPECT_EQ(g.inv().page, SStateInventory::kItemsPage) << c.type;
    EXPECT_EQ(g.game.openChild(), nullptr) << c.type;
    type->flags = saved;
  }
}

// A spellbook teaches once: read again, it opens without a word about the spell.
TEST(InventoryReadingRefusals, ASpellbookReadAgainSaysNothingMore) {
  InventoryGame g;
  ASSERT_TRUE(g.Open());
  g.player().race = 2;
  ASSERT_TRUE(g.SelectAlone("base_spellbook_cure"));
  g.game.tapControl(SStateInventory::kUseId);
  ASSERT_EQ(g.game.openChild(), &g.inv().reading.box);
  g.game.frame();
  g.game.press(3006);
  g.game.tapControl(SDialogItemRead::kCloseId);
  ASSERT_EQ(g.inv().page, SStateInventory::kItemsPage);
  EXPECT_TRUE(g.player().HasReadItem("base_spellbook_cure"));
  g.game.tapControl(SStateInventory::kUseId);
  EXPECT_EQ(g.game.openChild(), &g.inv().reading);
}

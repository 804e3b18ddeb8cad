// Reading: each kind of reading opens and closes with its own sounds; the pack opens a map as it opens a
// letter; and the page shows whole again once the box that reports what a book taught is answered.
#include "GameDialogs.h"
#include "dialogs/SDialogItemRead.h"
#include "screens/InventoryGame.h"
#include "support/RepaintCheck.h"

#include <functional>

namespace {

TEST(ItemReading, EachKindOpensAndClosesWithItsSounds) {
  DialogGame g(true);
  ASSERT_TRUE(g.Enter("base_dungeon1", 5, 6, 180));
  SDialogItemRead dialog;
  dialog.Attach(&g.core());
  HandedOwner owner;
  const struct {
    u32 kind;
    const char* opened;
    const char* closed;
  } cases[] = {{1, "bsnd_bookopen", "bsnd_bookclose"},
               {2, "bsnd_bookopen", "bsnd_bookclose"},
               {SDialogItemRead::kLetter, "bsnd_letteropenclose", "bsnd_letteropenclose"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    owner.OpenChild(&dialog);
    g.MarkSounds();
    dialog.Open(c.kind);
    dialog.SetText("Title", "A line.");
    EXPECT_EQ(g.Sounds(), std::vector<std::string>{c.opened});
    g.MarkSounds();
    dialog.OnCommand(SDialogItemRead::kCloseId);
    EXPECT_EQ(g.Sounds(), std::vector<std::string>{c.closed});
    EXPECT_EQ(owner.handed, SDialogItemRead::kCloseId);
    owner.CloseChild();
  }
}

GameHarness::Options WithSound() {
  GameHarness::Options o;
  o.soundDevice = true;
  return o;
}

// The named sounds since the mark: the reading's own, without the buttons' clicks.
std::vector<std::string> NamedSounds(InventoryGame& g) {
  std::vector<std::string> out;
  for (const std::string& s : g.Sounds())
    if (s.rfind('#', 0) != 0) out.push_back(s);
  return out;
}

// Used from the pack, a book opens as a book (its layout, its title, the book's sounds); a letter and a map
// open as a letter, without a title and with the letter's sound both ways.
TEST(ItemReading, ThePackOpensAMapAsALetter) {
  InventoryGame g(WithSound());
  ASSERT_TRUE(g.Open());
  const struct {
    const char* type;
    u32 kind, layout;
    const char* title;
    const char* opened;
    const char* closed;
  } cases[] = {
      {"base_book_almanac", SDialogItemRead::kBook, SDialogItemRead::kBookLayout, "'Ferryman's almanac' book",
       "bsnd_bookopen", "bsnd_bookclose"},
      {"base_book_letter", SDialogItemRead::kLetter, SDialogItemRead::kLetterLayout, "", "bsnd_letteropenclose",
       "bsnd_letteropenclose"},
      {"base_book_mapvale", SDialogItemRead::kLetter, SDialogItemRead::kLetterLayout, "", "bsnd_letteropenclose",
       "bsnd_letteropenclose"},
  };
  SDialogItemRead& reading = g.inv().reading;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_TRUE(g.SelectAlone(c.type));
    g.MarkSounds();
    g.game.tapControl(SStateInventory::kUseId);
    ASSERT_EQ(g.game.openChild(), &reading);
    EXPECT_EQ(reading.kind, c.kind);
    EXPECT_EQ(reading.layoutId, c.layout);
    EXPECT_EQ(std::string(reading.text.title.CStr() ? reading.text.title.CStr() : ""), c.title);
    EXPECT_EQ(NamedSounds(g), (std::vector<std::string>{c.opened}));
    g.MarkSounds();
    g.game.tapControl(SDialogItemRead::kCloseId);
    EXPECT_EQ(g.game.openChild(), nullptr);
    EXPECT_EQ(NamedSounds(g), (std::vector<std::string>{c.closed}));
  }
}

// What a skill book teaches and what a spellbook teaches come in a box over the page; its "Ok" leaves
// the page as it shows when painted whole, with nothing of the box left on it.
TEST(ItemReading, ThePageShowsWholeAfterTheBoxOfWhatWasLearnt) {
  InventoryGame g;
  ASSERT_TRUE(g.Open());
  g.player().race = 2;
  const struct {
    const char* what;
    std::function<bool()> select;
  } cases[] = {{"a skill book", [&] { return g.NotesTeaching("base_lightweapon", 1); }},
               {"a spellbook", [&] { return g.SelectAlone("base_spbookcurse"); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.select());
    g.game.tapControl(SStateInventory::kUseId);
    ASSERT_EQ(g.game.openChild(), &g.inv().reading.box);
    g.game.frame();
    g.game.tapLabel("Ok");
    ASSERT_EQ(g.game.openChild(), &g.inv().reading);
    g.game.frame();
    for (const std::string& fault : RepaintCheck::Stale(g.game)) ADD_FAILURE() << fault;
    g.game.tapControl(SDialogItemRead::kCloseId);
    ASSERT_EQ(g.game.openChild(), nullptr);
  }
  delete g.Type("base_book_notes")->enchantment;
  g.Type("base_book_notes")->enchantment = nullptr;
}

}  // namespace

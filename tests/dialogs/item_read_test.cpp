// Reading: each kind of reading opens and closes with its own sounds.
#include "GameDialogs.h"
#include "dialogs/SDialogItemRead.h"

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

}  // namespace

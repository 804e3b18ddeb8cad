// The bet before a card game: every button clicks at the full volume step, the steppers with the first
// click and the answers with the second.
#include "GameDialogs.h"
#include "dialogs/SDialogCardBet.h"
#include "world/SPeopleTables.h"

namespace {

TEST(CardBetClicks, EveryButtonClicksAtTheFullStep) {
  DialogGame g(true);
  ASSERT_TRUE(g.Enter("base_dungeon1", 5, 6, 180));
  SDialogCardBet dialog;
  dialog.Attach(&g.core());
  HandedOwner owner;
  SNpc partner;
  partner.param16 = 150;
  const std::pair<u16, const char*> presses[] = {
      {SDialogCardBet::kRaise, "#4031"},   {SDialogCardBet::kMaximum, "#4031"}, {SDialogCardBet::kLower, "#4031"},
      {SDialogCardBet::kMinimum, "#4031"}, {SDialogCardBet::kAccept, "#4032"},  {SDialogCardBet::kCancel, "#4032"}};
  owner.OpenChild(&dialog);
  dialog.Open(&partner);
  for (auto [code, click] : presses) {
    const size_t mark = g.game.sounds().size();
    dialog.OnCommand(code);
    std::vector<std::pair<std::string, i32>> played;
    for (size_t i = mark; i < g.game.sounds().size(); ++i)
      if (g.game.sounds()[i].what == "sound") played.emplace_back(g.game.sounds()[i].name, g.game.sounds()[i].step);
    EXPECT_EQ(played, (std::vector<std::pair<std::string, i32>>{{click, 10}})) << code;
  }
  EXPECT_EQ(owner.handed, SDialogCardBet::kCancel);
  owner.CloseChild();
}

}  // namespace

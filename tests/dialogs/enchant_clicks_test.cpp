// The enchanting dialogs' sounds, the enchanting list's selection and the picker's paging: every button,
// and closing an entry editor or a message, plays its click; the selection stays where it was when an
// entry is added and goes back to the first row when the selected last entry is removed; the picker
// recalculates the equipment's effects whenever it or one of its dialogs ends; the entry editors' clicks,
// last pages and least values.
#include "EnchantRig.h"
#include "support/MakeEffect.h"

namespace {

const std::vector<std::string> kFirst = {"#4031"}, kSecond = {"#4032"};

TEST(EnchantingClicks, EveryButtonAndEveryEditorCloseClicksTheSecondSound) {
  EnchantRig rig(EnchantRig::WithSound());
  ASSERT_TRUE(rig.ready);
  SItem* mail = rig.Give("base_armor_chain");
  SDialogEnchant& e = rig.OpenEnchant(rig.Merchant(), mail, 300);
  EXPECT_EQ(rig.SoundsOf(e, SDialogEnchant::kAdd), kSecond);
  ASSERT_EQ(e.child, &e.otherEditor);
  EXPECT_EQ(rig.SoundsOf(e, SDialogEnchant::kOk), kSecond);  // the editor kept
  ASSERT_EQ(e.entries->Count(), 1u);
  e.list.Select(0);
  EXPECT_EQ(rig.SoundsOf(e, SDialogEnchant::kModify), kSecond);
  ASSERT_EQ(e.child, &e.otherEditor);
  EXPECT_EQ(rig.SoundsOf(e, SDialogEnchant::kCancel), kSecond);  // the editor discarded
  EXPECT_EQ(e.child, nullptr);
  e.list.Select(0);
  EXPECT_EQ(rig.SoundsOf(e, SDialogEnchant::kRemove), kSecond);
  EXPECT_EQ(e.entries->Count(), 0u);
  rig.AddOther(1, 0, 1);
  EXPECT_EQ(rig.SoundsOf(e, SDialogEnchant::kOk), kSecond);  // stored
  EXPECT_EQ(e.subMode, SDialogEnchant::kDone);
  e.OnCommand(SDialogMessage::kOk);

  rig.OpenEnchant(rig.Merchant(), rig.Give("base_armor_chain"), 300);
  EXPECT_EQ(rig.SoundsOf(e, SDialogEnchant::kCancel), kSecond);
}

TEST(EnchantingClicks, AddingKeepsTheSelectionAndRemovingTheLastRowSelectsTheFirst) {
  EnchantRig rig;
  ASSERT_TRUE(rig.ready);
  SDialogEnchant& e = rig.OpenEnchant(rig.Merchant(), rig.Give("base_armor_chain"), 300);
  rig.AddOther(1, 0, 1);
  EXPECT_EQ(e.list.selected, 0);
  rig.AddOther(11, -1, 1);
  rig.AddOther(5, -1, 1);
  ASSERT_EQ(e.list.RowCount(), 3u);
  EXPECT_EQ(e.list.selected, 0);
  e.list.Select(2);
  e.OnCommand(SDialogEnchant::kRemove);
  ASSERT_EQ(e.list.RowCount(), 2u);
  EXPECT_EQ(e.list.selected, 0);
}

// The picker: a row chosen and the page arrows click the first sound, OK and close the second. A page
// holds the row it selects described, and the down arrow stops on the last full page.
TEST(EnchantingClicks, ThePickersClicksPagesAndDescription) {
  EnchantRig rig(EnchantRig::WithSound());
  ASSERT_TRUE(rig.ready);
  rig.Open(rig.Merchant(), 30);
  const i32 page = rig.picker().items.PageSize();
  rig.picker().OnCommand(SDialogEnchantItem::kClose);
  const char* const types[] = {"base_armor_chain", "base_weap_shortswordcheap", "base_acc_copperring"};
  for (i32 i = 0; i < 2 * page; ++i) rig.Give(types[i % 3]);
  rig.Open(rig.Merchant(), 30);
  SDialogEnchantItem& p = rig.picker();
  ASSERT_EQ(i32(p.items.RowCount()), 2 * page);
  p.items.Select(0);
  EXPECT_EQ(rig.SoundsOf(p, SDialogEnchantItem::kItems), kFirst);
  EXPECT_EQ(std::string(p.description.title.CStr()), rig.Rows(p.items)[0]);
  EXPECT_TRUE(p.pageDown.IsEnabled());
  EXPECT_EQ(rig.SoundsOf(p, SDialogEnchantItem::kPageDown), kFirst);
  ASSERT_EQ(p.items.selected, page);
  EXPECT_EQ(std::string(p.description.title.CStr()), rig.Rows(p.items)[size_t(page)]);
  EXPECT_FALSE(p.pageDown.IsEnabled());
  EXPECT_TRUE(p.pageUp.IsEnabled());
  EXPECT_EQ(rig.SoundsOf(p, SDialogEnchantItem::kPageUp), kFirst);
  EXPECT_EQ(p.items.selected, 0);
  EXPECT_EQ(std::string(p.description.title.CStr()), rig.Rows(p.items)[0]);
  EXPECT_EQ(rig.SoundsOf(p, SDialogEnchantItem::kChoose), kSecond);
  ASSERT_EQ(p.child, &p.enchant);
  rig.enchant().OnCommand(SDialogEnchant::kCancel);
  EXPECT_EQ(rig.SoundsOf(p, SDialogEnchantItem::kClose), kSecond);
  EXPECT_EQ(rig.owner.closedWith, std::vector<u32>(2, SDialogEnchantItem::kClose));
}

// The enchanter's recharge: OK clicks the first sound, Cancel and the closing of either message the second.
TEST(EnchantingClicks, TheRechargesClicks) {
  EnchantRig rig(EnchantRig::WithSound());
  ASSERT_TRUE(rig.ready);
  SItem* fire = rig.Give("base_wand_fire", 3);
  rig.Open(rig.Merchant(), 30);
  ASSERT_TRUE(rig.Choose(fire));
  SDialogEnchantRechargeWand& r = rig.picker().recharge;
  ASSERT_EQ(rig.picker().child, &r);
  EXPECT_EQ(rig.SoundsOf(r, SDialogEnchantRechargeWand::kCancel), kSecond);
  ASSERT_TRUE(rig.Choose(fire));
  rig.core().player.money = 0;
  EXPECT_EQ(rig.SoundsOf(r, SDialogEnchantRechargeWand::kRecharge), kFirst);
  ASSERT_EQ(r.subMode, SDialogEnchantRechargeWand::kNoGold);
  EXPECT_EQ(rig.SoundsOf(r, SDialogMessage::kOk), kSecond);
  rig.core().player.money = 5000;
  EXPECT_EQ(rig.SoundsOf(r, SDialogEnchantRechargeWand::kRecharge), kFirst);
  ASSERT_EQ(r.subMode, SDialogEnchantRechargeWand::kResult);
  EXPECT_EQ(rig.SoundsOf(r, SDialogMessage::kOk), kSecond);
  EXPECT_EQ(rig.picker().child, nullptr);
  EXPECT_EQ(fire->count, 10u);
}

// An equipped ring whose enchantment changed: its effect counts once the picker, or a dialog of it, ends.
TEST(EnchantingClicks, ThePickerRecalculatesTheEquipmentWhenItOrItsDialogsEnd) {
  EnchantRig rig;
  ASSERT_TRUE(rig.ready);
  SPlayer& player = rig.core().player;
  SItem* ring = rig.Give("base_acc_copperring");
  player.equipment[8 - 1] = ring;
  player.RecalculateEquipment();
  const i32 block = player.GetSkill(1);
  // The picker's own close.
  ring->enchantments = new SEffectList;
  ring->enchantments->Add(MakeEffect(1, 2, 3, 1));
  rig.Open(nullptr, 10, 0);
  EXPECT_EQ(player.GetSkill(1), block);
  rig.picker().OnCommand(SDialogEnchantItem::kClose);
  EXPECT_EQ(player.GetSkill(1), block + 2);
  // The enchanting dialog's end.
  delete ring->enchantments;
  ring->enchantments = nullptr;
  player.RecalculateEquipment();
  rig.Open(rig.Merchant(), 30);
  ASSERT_TRUE(rig.Choose(ring));
  rig.AddOther(1, 0, 1);
  rig.enchant().OnCommand(SDialogEnchant::kOk);
  rig.enchant().OnCommand(SDialogMessage::kOk);
  EXPECT_EQ(player.GetSkill(1), block + 1);
  rig.picker().OnCommand(SDialogEnchantItem::kClose);
  // A free recharge's end.
  delete ring->enchantments;
  ring->enchantments = nullptr;
  SItem* fire = rig.Give("base_wand_fire", 3);
  rig.Open(nullptr, 0, 1);
  ASSERT_TRUE(rig.Choose(fire));
  EXPECT_EQ(player.GetSkill(1), block + 1);
  rig.picker().OnCommand(SDialogMessage::kOk);
  EXPECT_EQ(player.GetSkill(1), block);
}

// The wand entry: keep and discard click the second sound, the spell list, its arrows and the steppers the
// first. A page of spells selects its first spell for the entry; the arrows stop on the last page, and
// the charges' "-" on 1.
TEST(EnchantingClicks, TheWandEntrysClicksPagesAndLeastCharges) {
  EnchantRig rig(EnchantRig::WithSound());
  ASSERT_TRUE(rig.ready);
  SDialogEnchant& e = rig.OpenEnchant(nullptr, rig.Give("base_wand_empty", 0), 10000);
  rig.Learn("base_spellfireball");
  e.OnCommand(SDialogEnchant::kAdd);
  const i32 page = e.wandEditor.spells.PageSize();
  e.OnCommand(SDialogEnchant::kCancel);
  rig.core().player.ClearKnownSpells();
  // Whole pages of known spells, so that the last page ends the list.
  std::vector<SSpell*> learnable;
  for (SSpell* spell : rig.rules().spells.records)
    if (spell && spell->school >= 1 && spell->school <= 6) learnable.push_back(spell);
  ASSERT_GE(i32(learnable.size()), page);
  const i32 shown = i32(learnable.size()) / page * page;
  for (i32 i = 0; i < shown; ++i) rig.core().player.AddKnownSpell(learnable[size_t(i)]);
  e.OnCommand(SDialogEnchant::kAdd);
  SDialogEnchantEntryWandScroll& w = e.wandEditor;
  ASSERT_EQ(i32(w.spells.RowCount()), shown);
  EXPECT_FALSE(w.chargesDown.IsEnabled());  // one charge
  EXPECT_EQ(rig.SoundsOf(w, SDialogEnchantEntryWandScroll::kChargesUp), kFirst);
  EXPECT_TRUE(w.chargesDown.IsEnabled());
  EXPECT_EQ(rig.SoundsOf(w, SDialogEnchantEntryWandScroll::kChargesDown), kFirst);
  EXPECT_FALSE(w.chargesDown.IsEnabled());
  for (u16 code : {SDialogEnchantEntryWandScroll::kSkillUp, SDialogEnchantEntryWandScroll::kSkillUp10,
                   SDialogEnchantEntryWandScroll::kSkillDown, SDialogEnchantEntryWandScroll::kSkillDown10})
    EXPECT_EQ(rig.SoundsOf(w, code), kFirst) << code;
  w.spells.Select(0);
  EXPECT_EQ(rig.SoundsOf(w, SDialogEnchantEntryWandScroll::kSpells), kFirst);
  while (w.spells.firstRow + page < shown) {
    ASSERT_TRUE(w.spellsDown.IsEnabled()) << w.spells.firstRow;
    EXPECT_EQ(rig.SoundsOf(w, SDialogEnchantEntryWandScroll::kSpellsDown), kFirst);
    EXPECT_EQ(w.spells.selected, w.spells.firstRow);
    EXPECT_STREQ(w.edited->name, w.spells.SelectedKeyText());
  }
  EXPECT_FALSE(w.spellsDown.IsEnabled());
  if (shown > page) {
    EXPECT_EQ(rig.SoundsOf(w, SDialogEnchantEntryWandScroll::kSpellsUp), kFirst);
    EXPECT_STREQ(w.edited->name, w.spells.SelectedKeyText());
  }
  // The editor's click, then the enchanting dialog's as it closes the editor.
  const std::vector<std::string> both = {"#4032", "#4032"};
  EXPECT_EQ(rig.SoundsOf(w, SDialogEnchantEntryWandScroll::kDiscard), both);
  e.OnCommand(SDialogEnchant::kAdd);
  EXPECT_EQ(rig.SoundsOf(w, SDialogEnchantEntryWandScroll::kKeep), both);
  EXPECT_EQ(e.entries->Count(), 1u);
}

// The other entry: its arrows and steppers click the first sound; the kind list's down arrow stops on the
// last page, and the value's "-10" on the least value.
TEST(EnchantingClicks, TheOtherEntrysClicksLastPageAndLeastValue) {
  EnchantRig rig(EnchantRig::WithSound());
  ASSERT_TRUE(rig.ready);
  bool paged = false;
  for (const char* type : {"base_armor_chain", "base_acc_copperring", "base_weap_staff", "base_weap_shortbow"}) {
    SCOPED_TRACE(type);
    SDialogEnchant& e = rig.OpenEnchant(nullptr, rig.Give(type), 10000);
    e.OnCommand(SDialogEnchant::kAdd);
    SDialogEnchantEntryOther& o = e.otherEditor;
    ASSERT_EQ(e.child, &o);
    const i32 page = o.kinds.PageSize(), rows = i32(o.kinds.RowCount());
    while (o.kinds.firstRow + page < rows) {
      ASSERT_TRUE(o.kindsDown.IsEnabled());
      EXPECT_EQ(rig.SoundsOf(o, SDialogEnchantEntryOther::kKindsDown), kFirst);
      paged = true;
    }
    EXPECT_FALSE(o.kindsDown.IsEnabled()) << rows << " rows, " << page << " a page";
    if (o.kinds.firstRow > 0) {
      EXPECT_EQ(rig.SoundsOf(o, SDialogEnchantEntryOther::kKindsUp), kFirst);
    }
    // Fortify skill, 1 to 50.
    o.kinds.SelectByCode(1);
    o.OnCommand(SDialogEnchantEntryOther::kKinds);
    EXPECT_EQ(o.ShownValue(), 1);
    EXPECT_FALSE(o.valueDown.IsEnabled());
    EXPECT_FALSE(o.valueDown10.IsEnabled());
    for (u16 code : {SDialogEnchantEntryOther::kValueUp10, SDialogEnchantEntryOther::kValueDown10,
                     SDialogEnchantEntryOther::kValueUp, SDialogEnchantEntryOther::kValueDown})
      EXPECT_EQ(rig.SoundsOf(o, code), kFirst) << code;
    EXPECT_EQ(o.ShownValue(), 1);
    EXPECT_FALSE(o.valueDown10.IsEnabled());
    e.OnCommand(SDialogEnchant::kCancel);
    e.OnCommand(SDialogEnchant::kCancel);
  }
  EXPECT_TRUE(paged) << "some kind list needs more than one page";
}

}  // namespace

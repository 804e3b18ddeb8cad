// A question asked over whatever screen is up, in the game's message box: the core hands it every key and
// tap until it is answered, and the screens beneath stand still meanwhile (SGameCore::OpenOverlay). The
// pressed button's code goes to the function given with the question, once the question has closed.
#pragma once
#include "core/ui/SDialog.h"
#include "core/ui/SDialogMessage.h"
#include "core/ui/SDialogTextCtrl.h"

class SDialogQuestion : public SDialog {
 public:
  using AnswerFn = void (*)(void* context, u32 code);

  SDialogQuestion() { HideBackground(); }

  // Opens the question over the core's screens. False when the core has no screen to show it on, or a
  // question is open already (that one stays as it is).
  bool Ask(SGameCore* gameCore, const char* question, u32 buttons, AnswerFn answer, void* context);
  bool IsOpen() const;
  u32 OnCommand(u16 code) override;

  SDialogTextCtrl text;
  SDialogMessage box;

 private:
  AnswerFn answer_ = nullptr;
  void* context_ = nullptr;
};

/*
 * Shows a question as the core's overlay message box and, once a button is pressed, closes both
 * and hands the code to the stored answer function.
 */
#include "core/ui/SDialogQuestion.h"

#include "core/SGameCore.h"

bool SDialogQuestion::Ask(SGameCore* gameCore, const char* question, u32 buttons, AnswerFn answer, void* context) {
  if (!gameCore || !gameCore->display || gameCore->Overlay()) return false;
  if (core != gameCore) Attach(gameCore);
  answer_ = answer;
  context_ = context;
  child = nullptr;
  gameCore->ShowMessageBox(question, buttons, &text, &box, this);
  gameCore->OpenOverlay(this);
  return true;
}

bool SDialogQuestion::IsOpen() const { return core && core->Overlay() == this; }

u32 SDialogQuestion::OnCommand(u16 code) {
  if (!IsOpen()) return 0;
  // Closing first lets the answer Ask again, since Ask refuses while an overlay is open.
  CloseChild();
  core->CloseOverlay();
  if (answer_) answer_(context_, code);
  return 0;
}

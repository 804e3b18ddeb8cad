// Script arguments for tests that call script functions by id: a text or a number as the script would pass it.
#pragma once

#include "script/SScriptValue.h"

inline SScriptValue Arg(const char* text) {
  SScriptValue v;
  v.SetText(text);
  return v;
}

inline SScriptValue Arg(i32 n) {
  SScriptValue v;
  v.SetInt(n);
  return v;
}

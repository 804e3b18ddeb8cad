// The game's settings: 32-bit values kept under the registry key "SOFTWARE\Duskmire".
#pragma once
#include "os/Registry.h"
#include "os/Types.h"

inline constexpr char kSettingsKey[] = "SOFTWARE\\Duskmire";

// Keyboard devices (display modes 14 to 16) bind keys by character: their portrait table is kept under
// names of its own ("KeyboardKey1".."KeyboardKey12"), so that one settings file serves screens of both
// kinds. Each kind reads and writes only its own key tables; the other values are shared.
//
// The orientation ("StartMode") belongs to the screens whose settings offer one (display modes 3, 4, 6,
// 7, 9, 10), and they share it: a turn chosen on one of those sizes is the turn of all of them. Any other
// screen runs upright: it reads 0, and writes back the value it found, so that a turned choice made on
// another size of screen is still there when that size starts again.
struct SSettings {
  u32 startMode;    // the orientation in use: 0 portrait, 1 left, 2 right landscape
  u32 keys[12];     // portrait: up, down, left, right, action, app keys 1-4, 2 unused, stored marker;
                    // on keyboard devices the characters of forward, back, turns, use, spell, hit, strafes
  u32 lKeys[12];    // left landscape
  u32 rKeys[12];    // right landscape (entry 12 the stored marker)
  u32 soundVolume;  // 0..10
  u32 musicVolume;  // 0..10
  u32 viewSize;     // 0 largest, 1 moderate, 2 smallest
  u32 lViewSize;
  u32 rViewSize;
  bool keyboard = false;  // the kind of device the key tables were loaded for, and are saved for
  bool turnable = true;   // the screen loaded for offers an orientation
  u32 keptStartMode = 0;  // the stored "StartMode" on a screen that offers none, written back as found

  SSettings() { SetDefaults(); }
  void SetDefaults();
  static bool KeyboardMode(i32 displayMode) { return displayMode >= 14 && displayMode <= 16; }
  static bool TurnableMode(i32 displayMode) {
    return displayMode == 3 || displayMode == 4 || displayMode == 6 || displayMode == 7 || displayMode == 9 ||
           displayMode == 10;
  }
  // "StartMode" as the screens that offer an orientation read it: a value that names none of the three
  // (anything but 0, 1 and 2) is portrait, for the picture and the settings page alike.
  static u32 StoredStartMode();
  // Reads the values for the display mode's kind of device without writing them back, except that a
  // file from before the keyboard devices had their own names gets their table moved there (once).
  void Load(i32 displayMode);
  // Writes every value of this kind of device, in the record's order, as one batch of the registry.
  void Save() const;
  // The defaults of entries 0 to 8 of a key set: orientation 0 portrait, 1 left and 2 right landscape;
  // keyboard devices have one set, of characters, whatever the orientation.
  static const u32* DefaultKeys(u32 orientation, bool keyboard);
  // What the game core does at start-up: Load, then Save.
  void LoadAndStore(i32 displayMode) {
    Load(displayMode);
    Save();
  }

 private:
  void LoadKeyboardKeys();
  void LoadHardwareKeys();
};

// Under HKEY_LOCAL_MACHINE\SOFTWARE\Duskmire; any failure gives the default.
u32 RegGetDword(const char* name, u32 defaultValue);
bool RegSetDword(const char* name, u32 value);
Os::RegKey RegCreateKeyHandle(const char* path, Os::RegistryRoot root);

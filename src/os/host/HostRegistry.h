// The host registry: values kept in a small text file, one "<root>\<path>\<name>=<decimal>" a line.
// The file is $XDG_CONFIG_HOME/duskmire/registry (or ~/.config/duskmire/registry) unless set; a relative
// XDG_CONFIG_HOME counts as unset, and without HOME the home is the account's. A file that is not a
// settings file is never replaced.
#pragma once
#include "os/Registry.h"

#include <string>

namespace Os {

// Sets the registry file of the host default (the program's --registry option); "" restores the default.
void SetRegistryFile(const std::string& path);
// The file in use; "" when none is set and there is no home to hold the default.
const std::string& RegistryFile();

}  // namespace Os

#pragma once

// For tests that make the program's browser loader, the application object among them: the loader opens the
// resource pack when it is made.

namespace browser::testing {

// Copies the build's resource pack into the current prefix's program folder, under "Resources".
void InstallResourcePak();

// Installs it when made, for fixtures whose members make the loader: declared after the prefix, before them.
struct InstalledResourcePak {
  InstalledResourcePak() { InstallResourcePak(); }
};

}  // namespace browser::testing

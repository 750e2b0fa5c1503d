#pragma once

// Configures and starts the movies of a loaded page: the players of the elements "flash1" and "flash2".

class ZmHtm_Base;

// Each player is placed on its element's content box and given its movie and variables: "path" is the
// program's "flash\" folder (a remote movie's URL instead), "settings_file" and "data_file" that folder or,
// with "temp_settings" / "temp_data", the temporary folder followed by the "settings" / "data" value.
// Elements without a live player are skipped, as is a player whose automation call fails.
void HostFlash(const ZmHtm_Base& window);

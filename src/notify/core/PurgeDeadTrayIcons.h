#pragma once

// Icons of processes that ended without removing them stay in the notification area until the mouse passes
// over them; moving it over the whole toolbar of icons makes the shell drop them at once.

void PurgeDeadTrayIcons();

#pragma once

// The tutorial is the first page of the main window shortly after installation, once per program version; the
// tutorial's web-content window asks whether it was chosen in this run.

#include "engine/interfaces/IZemroCore.h"

// True when the installation is younger than the tutorial's expiry period and the tutorial was not yet offered
// for this version; the version is marked as offered either way.
bool ChooseTutorialAsFirstPage(IZemroCore& core);
// Set once the tutorial was chosen in this process, until its page has been shown.
bool WasTutorialChosen();
void ClearTutorialChosen();

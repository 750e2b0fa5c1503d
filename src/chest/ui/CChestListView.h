#pragma once

// The quarantine's list: a skinned report list a frame makes for its page element. Its columns and the
// chest's entries come with the quarantine page.

#include "behaviors/controls/CSkinListCtrl.h"

class CChestListView : public CSkinListCtrl {};

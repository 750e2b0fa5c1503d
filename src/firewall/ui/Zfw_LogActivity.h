#pragma once

// The firewall log's list of activity: a skinned report list a frame makes for its page element. Its
// columns and rows come with the firewall log page.

#include "behaviors/controls/CSkinListCtrl.h"

namespace fw_log_activity {

class Zfw_LogActivity : public CSkinListCtrl {};

}  // namespace fw_log_activity

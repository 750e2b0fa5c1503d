#pragma once

// The tree list of the firewall's network connections, shown in a page through a tree-list view. Its rows
// and columns come with the connections page; until then the list stays empty.

#include "behaviors/treelist/ZmTreeList.h"

namespace zfw_connection_list {

class Zfw_ConListCtrl : public ZmTreeList {
 public:
  void FillItems() override {}
  void InitColumns() override {}
};

}  // namespace zfw_connection_list

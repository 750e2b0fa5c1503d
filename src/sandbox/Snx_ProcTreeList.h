#pragma once

// The tree list of the processes running in the sandbox, shown in a page through a tree-list view. Its rows
// and columns come with the sandbox pages; until then the list stays empty.

#include "behaviors/treelist/ZmTreeList.h"

namespace snx_process_list {

class Snx_ProcTreeList : public ZmTreeList {
 public:
  void FillItems() override {}
  void InitColumns() override {}
};

}  // namespace snx_process_list

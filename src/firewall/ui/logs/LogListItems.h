#pragma once

// The fixed-size rows of the firewall log lists: a whole log is read into one vector of them, and the list
// control asks only for the texts of the rows it draws.

#include <cstdint>
#include <string_view>

#include "crt/WinTypes.h"

inline constexpr size_t kLogTextLength = 250;

template <int N>
struct CListItem {
  int32_t image = 0;
  uint32_t state = 0;
  char16_t text[N][kLogTextLength] = {};

  // Any column from N on has an empty text.
  std::u16string_view Text(int column) const {
    return column >= 0 && column < N ? std::u16string_view(text[column]) : std::u16string_view();
  }
  // Cut to what a column holds, so that no outside text can run past it.
  void SetText(int column, std::u16string_view value) {
    const size_t length = value.size() < kLogTextLength ? value.size() : kLogTextLength - 1;
    value.copy(text[column], length);
    text[column][length] = u'\0';
  }
};

static_assert(sizeof(CListItem<2>) == 1008);

namespace fw_log_connections {

struct ConLogItem : CListItem<9> {
  GUID ruleId;
  GUID applicationId;
};

static_assert(sizeof(ConLogItem) == 4540);

}  // namespace fw_log_connections

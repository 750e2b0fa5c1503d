#pragma once

// The mail accounts with their connection security: one row per account (name, protocol, port, security
// mode), stored as "name:name(protocol)-security(port)" entries joined by ";". The accounts come from the mail
// shield, so the list never offers a new row.

#include <string>
#include <string_view>

#include "settings/behaviors/list/ZmBehav_PropertyList.h"

class ZmBehav_PropertyListSSL : public ZmBehav_PropertyList {
 public:
  explicit ZmBehav_PropertyListSSL(ZmAppContext& application);

  // "IsEmpty" answers 0.
  BOOL handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) override;
  // The rows from the first after the header on, in the entry form; rows marked "empty" are left out but still
  // separated. The values list is not used.
  DWORD ListToText(HELEMENT list, std::u16string& text, Values* texts) override;
  // Replaces the rows by the entries of the text; malformed entries are skipped. An empty text marks the
  // page's "mail_accounts" element "empty".
  DWORD TextToList(HELEMENT list, std::u16string_view text) override;
  // None: the accounts are the mail shield's.
  htmlayout::dom::element AppendNewRow(HELEMENT list) override;
};

/*
 * Converts mail accounts between rows of four cells and text entries such as
 * "box:box(pop3)-ssl(995)". TextToList clears the rows, splits the text, parses each entry and
 * passes the accepted accounts on as one flat list. ListToText walks the table's rows and rebuilds
 * the entries from their cells. AppendNewRow is overridden to add nothing.
 */
#include "settings/behaviors/list/ZmBehav_PropertyListSSL.h"

#include <optional>
#include <string>
#include <string_view>

#include "crt/LeadingNumber.h"
#include "crt/Utf.h"
#include "hlengine/Value.h"
#include "settings/behaviors/list/DataRows.h"
#include "settings/behaviors/list/ListElementHelpers.h"

using htmlayout::dom::element;

namespace {

// Rows 0 and 1 are the header and the template, whatever the list says.
constexpr UINT kFirstAccountRow = 2;

// The member order is the order in which FillRows gets the values, with the port before the
// security although the text has them the other way round.
struct Account {
  std::u16string name;
  std::u16string protocol;
  std::u16string port;
  std::u16string security;
};

// Takes the non-empty text up to `stop` and the stop itself off the front of `rest`.
std::optional<std::u16string_view> TakeUntil(std::u16string_view& rest, char16_t stop) {
  // An empty field fails like a missing stop, and rest is then left as it was.
  const size_t at = rest.find(stop);
  if (at == 0 || at == std::u16string_view::npos) {
    return std::nullopt;
  }
  const std::u16string_view field = rest.substr(0, at);
  rest.remove_prefix(at + 1);
  return field;
}

std::optional<std::u16string_view> TakeDigits(std::u16string_view rest) {
  size_t end = 0;
  while (end < rest.size() && rest[end] >= u'0' && rest[end] <= u'9') {
    ++end;
  }
  return end == 0 ? std::nullopt : std::optional(rest.substr(0, end));
}

// "ignored:name(protocol)-security(port)"; what follows the port's digits does not matter.
std::optional<Account> ParseEntry(std::u16string_view entry) {
  std::u16string_view rest = entry;
  // Each step runs only if the one before it succeeded. For "a:box(pop3)-ssl(995)" the fields are
  // a, box, pop3, ssl and 995; the owner a must be there but is dropped.
  const auto owner = TakeUntil(rest, u':');
  const auto name = owner ? TakeUntil(rest, u'(') : std::nullopt;
  const auto protocol = name ? TakeUntil(rest, u')') : std::nullopt;
  if (!protocol || rest.empty() || rest.front() != u'-') {
    return std::nullopt;
  }
  rest.remove_prefix(1);
  const auto security = TakeUntil(rest, u'(');
  const auto port = security ? TakeDigits(rest) : std::nullopt;
  if (!port) {
    return std::nullopt;
  }
  return Account{std::u16string(*name), std::u16string(*protocol), std::u16string(*port), std::u16string(*security)};
}

std::u16string ValueOf(const element& row, const char16_t* selector) {
  const element he = row.find_first(selector);
  return he.is_valid() ? ZmBehav_PropertyList::GetCellValue(he) : std::u16string();
}

std::u16string EntryText(const element& row) {
  const std::u16string name = ValueOf(row, u".edit_cur_item");
  // The port cell goes through a number, so text after its leading number does not reach the
  // entry.
  const std::u16string port = crt::Utf8ToUtf16(std::to_string(crt::LeadingInt32(ValueOf(row, u".port"))));
  // The name also fills the part before the colon, which ParseEntry requires but does not keep.
  return name + u':' + name + u'(' + ValueOf(row, u".prot") + u")-" + ValueOf(row, u".ssl") + u'(' + port + u')';
}

}  // namespace

ZmBehav_PropertyListSSL::ZmBehav_PropertyListSSL(ZmAppContext& application)
    : ZmBehav_PropertyList(application, "ZmBehav_PropertyListSSL", kListEvents) {}

BOOL ZmBehav_PropertyListSSL::handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) {
  // IsEmpty is answered with 0 whatever the rows hold, and the base class is not asked.
  if (params.method_name != nullptr && std::string_view(params.method_name) == "IsEmpty") {
    ValueCopy(&params.retval, &json::value(0).raw());
    return TRUE;
  }
  return ZmBehav_PropertyList::handle_scripting_call(element, params);
}

DWORD ZmBehav_PropertyListSSL::ListToText(HELEMENT list, std::u16string& text, Values*) {
  const element table = GetTable(list);
  if (!table.is_valid()) {
    return kNoTable;
  }
  for (UINT i = kFirstAccountRow; i < table.children_count(); ++i) {
    const element row = table.child(i);
    if (listhelpers::Has(row, "empty")) {
      continue;
    }
    if (i > kFirstAccountRow) {
      text += u';';
    }
    text += EntryText(row);
  }
  return 0;
}

DWORD ZmBehav_PropertyListSSL::TextToList(HELEMENT list, std::u16string_view text) {
  ReleaseDataRows(GetTable(list));
  const Values entries = SplitEntries(text);
  // The page starts marked empty, for the engine that has no accounts to give; a read that finds some unmarks it.
  if (element marker = element(list).root().find_first(u"#mail_accounts"); marker.is_valid()) {
    if (entries.empty()) {
      marker.set_attribute("empty", u"");
    } else {
      marker.remove_attribute("empty");
    }
  }
  if (entries.empty()) {
    return 0;
  }
  Values values;
  for (const std::u16string& entry : entries) {
    // Malformed entries are dropped without an error. The marker above depends on the number of
    // entries, so it is removed even if none of them parses.
    if (const std::optional<Account> account = ParseEntry(entry)) {
      values.insert(values.end(), {account->name, account->protocol, account->port, account->security});
    }
  }
  return FillRows(list, values);
}

// Returns an invalid element, so no blank row appears and a caller has to check is_valid() before
// using the result.
element ZmBehav_PropertyListSSL::AppendNewRow(HELEMENT) { return {}; }

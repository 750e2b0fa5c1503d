/*
 * Keeps the process-wide style sheets: a built-in default and those added with Append. Sheets
 * returns the default first and then the added ones in order of arrival. Append and Reset also
 * raise a version number, so a caller can notice a change without taking the lock.
 */
#include "hlengine/MasterStyles.h"

#include <atomic>

#include "crt/Lock.h"
#include "hlengine/StyleSheet.h"

namespace hlengine {
namespace {

// Gives elements their default display and binds controls to behaviors by tag or type. Order
// counts between selectors of equal weight: a select with both multiple and type="select-dropdown"
// matches two such rules, and the later one, dropdown-select, wins.
constexpr std::string_view kDefaultSheet = R"css(
html, body, div, p, ul, ol, dl, dt, dd, h1, h2, h3, h4, h5, h6, form, fieldset, blockquote, pre, address,
center, hr, menu, popup, frame, frameset, header, footer, section, article, nav, aside, caption { display: block }
head, script, style, title, meta, link, base, template { display: none }
li { display: list-item }
table { display: table }
thead { display: table-header-group }
tbody { display: table-row-group }
tfoot { display: table-footer-group }
tr { display: table-row }
td, th { display: table-cell }
col { display: table-column }
colgroup { display: table-column-group }
table > caption { display: table-caption }
widget[type="select-dropdown"] > caption, select[type="select-dropdown"] > caption { display: inline }
button, input, select, textarea, widget, img { display: inline-block }
[hidden] { display: none }
button, input[type="button"], input[type="submit"], input[type="reset"], widget[type="button"] { behavior: button }
input[type="checkbox"], widget[type="checkbox"] { behavior: checkbox }
input[type="radio"], widget[type="radio"] { behavior: radio }
input:not([type]), input[type="text"], widget[type="text"], widget[type="edit"] { behavior: edit }
input[type="password"], widget[type="password"] { behavior: password }
input[type="number"], widget[type="number"] { behavior: number }
textarea, widget[type="textarea"] { behavior: textarea }
select, widget[type="select"] { behavior: select }
select[multiple], widget[type="select"][multiple] { behavior: select-multiple }
select[type="select-dropdown"], widget[type="select-dropdown"] { behavior: dropdown-select }
a[href] { behavior: hyperlink }
menu { behavior: menu }
progress, widget[type="progress"] { behavior: progress }
input[type="range"], widget[type="slider"] { behavior: slider }
widget[type="scrollbar"], widget[type="vscrollbar"], widget[type="hscrollbar"] { behavior: scrollbar }
frame { behavior: frame }
)css";

struct Registry {
  crt::Mutex mutex;
  std::vector<std::shared_ptr<const StyleSheet>> sheets ZM_GUARDED_BY(mutex);
  // Read for every element whose style is computed; moved only with the sheets, under the lock.
  std::atomic<uint64_t> version{1};
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Parsed on the first call and shared from then on; static initialization lets one thread parse
// while others wait.
std::shared_ptr<const StyleSheet> DefaultSheet() {
  static const auto sheet = StyleSheet::Parse(kDefaultSheet, u"", "screen");
  return sheet;
}

}  // namespace

void MasterStyles::Append(std::string_view css) {
  // Parsed before the lock is taken, so readers don't wait for it.
  auto sheet = StyleSheet::Parse(css, u"", "screen");
  Registry& registry = TheRegistry();
  crt::MutexLock lock(registry.mutex);
  registry.sheets.push_back(std::move(sheet));
  // Raised once the sheet is in the list and still under the lock, so a thread that sees the new
  // number finds a list at least that new in Sheets.
  registry.version.fetch_add(1, std::memory_order_release);
}

// Returns a copy whose shared pointers keep the sheets alive through a later Reset. Read Version
// before calling this; in the other order, a change in between would pair old sheets with the new
// number.
std::vector<std::shared_ptr<const StyleSheet>> MasterStyles::Sheets() {
  Registry& registry = TheRegistry();
  std::vector<std::shared_ptr<const StyleSheet>> sheets{DefaultSheet()};
  crt::MutexLock lock(registry.mutex);
  sheets.insert(sheets.end(), registry.sheets.begin(), registry.sheets.end());
  return sheets;
}

uint64_t MasterStyles::Version() { return TheRegistry().version.load(std::memory_order_acquire); }

// Drops the added sheets but not the default. The version goes up instead of back to 1, since a
// repeated number would hide the change.
void MasterStyles::Reset() {
  Registry& registry = TheRegistry();
  crt::MutexLock lock(registry.mutex);
  registry.sheets.clear();
  registry.version.fetch_add(1, std::memory_order_release);
}

}  // namespace hlengine

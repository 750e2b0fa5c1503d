/*
 * Keeps menus in a process-wide table and lets callers build, edit, query, load and show them. The
 * table owns every menu, a handle is the address of its menu, and items name their submenus by
 * handle, which forms the trees. Edits and queries by item first resolve a Place, by position or
 * by command. Showing a menu draws nothing here: TrackPopupMenuEx records a copy, obtains the pick
 * from the scripted choices or the tracker, and returns it or posts it to the owner. One mutex
 * guards all the shared state.
 */
#include "win32/Menus.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "win32/MenuTracking.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"

namespace {

// Serves both ways: as an answer it means no such item, and as an argument it means the end of the
// menu in InsertMenuW and no default in SetMenuDefaultItem.
constexpr UINT kNoItem = 0xFFFFFFFF;
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;

// MakeItem fills either the submenu or the id; an item with a submenu keeps id 0.
struct Item {
  UINT flags = 0;
  UINT id = 0;
  HMENU submenu = nullptr;
  std::u16string text;
};

struct Menu {
  std::vector<Item> items;
  // -1 means no default. Insert and Remove adjust it so that it keeps following the same item.
  int defaultPosition = -1;
};

// Recursive because InsertMenuW calls Insert while it already holds the lock.
std::recursive_mutex g_mutex;
std::map<HMENU, std::unique_ptr<Menu>> g_menus;
std::deque<UINT> g_choices;
std::vector<win32::ShownMenu> g_shown;
win32::MenuTracker g_tracker;

// Call with g_mutex held; the pointer is good only until the menu is destroyed.
Menu* FindMenu(HMENU handle) {
  auto found = g_menus.find(handle);
  if (found == g_menus.end()) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
  }
  return found->second.get();
}

HMENU NewMenu() {
  auto menu = std::make_unique<Menu>();
  // The address is unique while the menu lives, and InsertMenuW relies on it to turn a Menu
  // pointer back into a handle. A later menu may get the address of a destroyed one.
  HMENU handle = reinterpret_cast<HMENU>(menu.get());
  std::lock_guard guard(g_mutex);
  g_menus.emplace(handle, std::move(menu));
  return handle;
}

void DestroyTree(HMENU handle) {
  auto found = g_menus.find(handle);
  if (found == g_menus.end()) {
    return;
  }
  // The menu leaves the table before its children are visited, so a menu met twice in the tree is
  // simply not found the second time. The local pointer keeps the items alive for the loop. Plain
  // items pass a null submenu, which the lookup above ignores.
  std::unique_ptr<Menu> menu = std::move(found->second);
  g_menus.erase(found);
  for (const auto& item : menu->items) {
    DestroyTree(item.submenu);
  }
}

// Where an item lives: by position in this menu, or by command anywhere below it, as at home.
struct Place {
  // A bare pointer and index, usable only under g_mutex and until that menu is next changed.
  Menu* menu = nullptr;
  size_t position = 0;
};

// A position is looked up in this menu alone. A command is searched depth first in item order and
// the first match wins: with File (holding Open, id 1) followed by Exit, id 1 yields the File menu
// and position 0. Items with a submenu never match by command, and a submenu already destroyed is
// passed over.
bool FindItem(Menu* menu, UINT item, UINT flags, Place& place) {
  if (flags & MF_BYPOSITION) {
    if (item >= menu->items.size()) {
      return false;
    }
    place = {menu, item};
    return true;
  }
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const Item& candidate = menu->items[i];
    if (!candidate.submenu && candidate.id == item && !(candidate.flags & MF_SEPARATOR)) {
      place = {menu, i};
      return true;
    }
    Menu* sub = candidate.submenu ? FindMenu(candidate.submenu) : nullptr;
    if (sub && FindItem(sub, item, flags, place)) {
      return true;
    }
  }
  return false;
}

bool FindPlace(HMENU handle, UINT item, UINT flags, Place& place) {
  Menu* menu = FindMenu(handle);
  return menu && FindItem(menu, item, flags, place);
}

// `item` is a submenu handle with MF_POPUP and a command id otherwise. Flags that only steer the
// call, such as MF_BYPOSITION, are dropped rather than stored.
Item MakeItem(UINT flags, UINT_PTR item, LPCWSTR text) {
  Item made;
  made.flags = flags & (kStateBits | MF_POPUP | MF_SEPARATOR);
  if (flags & MF_POPUP) {
    made.submenu = reinterpret_cast<HMENU>(item);
  } else {
    made.id = static_cast<UINT>(item);
  }
  if (text && !(flags & MF_SEPARATOR)) {
    made.text = text;
  }
  return made;
}

bool ValidSubmenu(UINT flags, UINT_PTR item) {
  return !(flags & MF_POPUP) || g_menus.contains(reinterpret_cast<HMENU>(item));
}

BOOL Insert(HMENU handle, size_t position, UINT flags, UINT_PTR item, LPCWSTR text) {
  std::lock_guard guard(g_mutex);
  Menu* menu = FindMenu(handle);
  if (!menu || !ValidSubmenu(flags, item)) {
    return FALSE;
  }
  // Clamping is what makes SIZE_MAX mean append.
  position = std::min(position, menu->items.size());
  menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(position), MakeItem(flags, item, text));
  // With the default at 2, an insertion at 1 moves it to 3, while one at 3 leaves it. No default,
  // -1, is below every position and stays.
  if (menu->defaultPosition >= static_cast<int>(position)) {
    ++menu->defaultPosition;
  }
  return TRUE;
}

BOOL Remove(HMENU handle, UINT position, UINT flags, bool destroySubmenu) {
  std::lock_guard guard(g_mutex);
  Place place;
  if (!FindPlace(handle, position, flags, place)) {
    return FALSE;
  }
  // Read before the erase, which destroys the item. Without destroySubmenu the submenu stays in
  // the table, and its handle remains valid for the caller to reuse or destroy.
  HMENU submenu = place.menu->items[place.position].submenu;
  place.menu->items.erase(place.menu->items.begin() + static_cast<std::ptrdiff_t>(place.position));
  const int removed = static_cast<int>(place.position);
  // When position 1 goes, a default at 1 becomes -1, one at 2 becomes 1 and one at 0 stays.
  place.menu->defaultPosition = place.menu->defaultPosition == removed  ? -1
                                : place.menu->defaultPosition > removed ? place.menu->defaultPosition - 1
                                                                        : place.menu->defaultPosition;
  if (destroySubmenu) {
    DestroyTree(submenu);
  }
  return TRUE;
}

// Swaps the item's bits among `mask` for `value` and answers the previous ones.
DWORD SwapState(HMENU handle, UINT item, UINT flags, UINT mask, UINT value) {
  std::lock_guard guard(g_mutex);
  Place place;
  if (!FindPlace(handle, item, flags, place)) {
    return kNoItem;
  }
  // Bits outside the mask survive: graying a checked item keeps its check mark. EnableMenuItem and
  // CheckMenuItem pass one argument as both flags and value, so the mask also keeps MF_BYPOSITION
  // out of the stored bits.
  UINT& bits = place.menu->items[place.position].flags;
  const DWORD previous = bits & mask;
  bits = (bits & ~mask) | (value & mask);
  return previous;
}

// Copies the whole tree, so that the tracker and callers of ShownMenus can read it without the
// lock. Needs g_mutex held while it runs.
std::vector<win32::MenuItemCopy> CopyItems(const Menu& menu) {
  std::vector<win32::MenuItemCopy> copies;
  for (size_t i = 0; i < menu.items.size(); ++i) {
    const Item& item = menu.items[i];
    win32::MenuItemCopy copy;
    copy.id = item.id;
    copy.text = item.text;
    copy.state =
        (item.flags & (kStateBits | MF_SEPARATOR)) | (static_cast<int>(i) == menu.defaultPosition ? MF_DEFAULT : 0);
    if (const Menu* sub = item.submenu ? FindMenu(item.submenu) : nullptr) {
      copy.submenu = CopyItems(*sub);
    }
    copies.push_back(std::move(copy));
  }
  return copies;
}

// Reads a menu template level by level, bounded by its size.
class TemplateReader {
 public:
  TemplateReader(const BYTE* data, size_t size) : data_(data), size_(size) {}

  // Reads items until one carries MF_END. A submenu's level follows directly after its item's
  // text, and the nested call advances the same position, so the reader then stands at the next
  // sibling. On failure, submenus already appended are left to whoever destroys `menu`.
  bool ReadLevel(HMENU menu) {
    for (;;) {
      WORD option = 0;
      WORD id = 0;
      std::u16string text;
      // The order of these reads is the layout: the option word, an id only for items without a
      // submenu, then the text.
      if (!ReadWord(option) || (!(option & MF_POPUP) && !ReadWord(id)) || !ReadText(text)) {
        return false;
      }
      UINT_PTR item = id;
      if (option & MF_POPUP) {
        HMENU submenu = CreatePopupMenu();
        if (!ReadLevel(submenu)) {
          // This submenu is not yet attached to its parent, so destroying the parent would not
          // reach it.
          DestroyMenu(submenu);
          return false;
        }
        item = reinterpret_cast<UINT_PTR>(submenu);
      }
      AppendMenuW(menu, option & ~MF_END, item, text.c_str());
      if (option & MF_END) {
        return true;
      }
    }
  }

  bool ReadWord(WORD& value) {
    // position_ never passes size_, so the subtraction cannot wrap. With 5 bytes and position 4
    // one byte is left, and the read fails without moving.
    if (size_ - position_ < sizeof value) {
      return false;
    }
    // Copied bytewise because the template gives no promise of alignment.
    std::memcpy(&value, data_ + position_, sizeof value);
    position_ += sizeof value;
    return true;
  }

 private:
  // Reads up to the zero unit and leaves it out of the text; data that ends before it is a
  // failure.
  bool ReadText(std::u16string& text) {
    for (WORD unit = 0;;) {
      if (!ReadWord(unit)) {
        return false;
      }
      if (unit == 0) {
        return true;
      }
      text += static_cast<char16_t>(unit);
    }
  }

  const BYTE* data_;
  size_t size_;
  size_t position_ = 0;
};

// Takes the oldest choice and uses it up. An empty result means nothing was scripted, which
// differs from a scripted 0: that one closes the menu without a pick and without asking the
// tracker.
std::optional<UINT> TakeScriptedChoice() {
  std::lock_guard guard(g_mutex);
  if (g_choices.empty()) {
    return std::nullopt;
  }
  const UINT choice = g_choices.front();
  g_choices.pop_front();
  return choice;
}

}  // namespace

HMENU CreateMenu() { return NewMenu(); }

HMENU CreatePopupMenu() { return NewMenu(); }

// Takes the submenus down too. The handle is checked first because DestroyTree ignores unknown
// ones silently.
BOOL DestroyMenu(HMENU menu) {
  std::lock_guard guard(g_mutex);
  if (!FindMenu(menu)) {
    return FALSE;
  }
  DestroyTree(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  std::lock_guard guard(g_mutex);
  return g_menus.contains(menu) ? TRUE : FALSE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text) {
  return Insert(menu, SIZE_MAX, flags, item, text);
}

// By command, the new item goes in front of the one found, which may lie in a submenu.
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text) {
  if (flags & MF_BYPOSITION) {
    return Insert(menu, position == kNoItem ? SIZE_MAX : position, flags, item, text);
  }
  std::lock_guard guard(g_mutex);
  Place place;
  if (!FindPlace(menu, position, flags, place)) {
    return FALSE;
  }
  // Inserts into the menu that holds the found item, not necessarily the one passed in. The lock
  // has been held since the search, so the position still fits.
  return Insert(reinterpret_cast<HMENU>(place.menu), place.position, flags, item, text);
}

BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text) {
  std::lock_guard guard(g_mutex);
  Place place;
  if (!FindPlace(menu, position, flags, place) || !ValidSubmenu(flags, item)) {
    return FALSE;
  }
  Item& target = place.menu->items[place.position];
  // The replaced item's submenu is destroyed unless the same handle is passed again, as when only
  // the text changes.
  if (target.submenu && target.submenu != reinterpret_cast<HMENU>(item)) {
    DestroyTree(target.submenu);
  }
  target = MakeItem(flags, item, text);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, true); }

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, false); }

DWORD EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  return SwapState(menu, item, enable, MF_GRAYED | MF_DISABLED, enable);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) { return SwapState(menu, item, check, MF_CHECKED, check); }

BOOL SetMenuDefaultItem(HMENU handle, UINT item, UINT byPosition) {
  std::lock_guard guard(g_mutex);
  Menu* menu = FindMenu(handle);
  if (!menu) {
    return FALSE;
  }
  if (item == kNoItem) {
    menu->defaultPosition = -1;
    return TRUE;
  }
  for (size_t i = 0; i < menu->items.size(); ++i) {
    // Only this menu's own items are searched, not its submenus, and an item with a submenu can be
    // made the default by position only.
    const bool matches = byPosition ? i == item : (!menu->items[i].submenu && menu->items[i].id == item);
    if (matches) {
      menu->defaultPosition = static_cast<int>(i);
      return TRUE;
    }
  }
  SetLastError(ERROR_NOT_FOUND);
  return FALSE;
}

UINT GetMenuDefaultItem(HMENU handle, UINT byPosition, UINT flags) {
  std::lock_guard guard(g_mutex);
  Menu* menu = FindMenu(handle);
  if (!menu || menu->defaultPosition < 0) {
    return kNoItem;
  }
  const Item& item = menu->items[static_cast<size_t>(menu->defaultPosition)];
  // A grayed or disabled default is reported as none unless the caller asks for it with
  // GMDI_USEDISABLED.
  if ((item.flags & (MF_GRAYED | MF_DISABLED)) && !(flags & GMDI_USEDISABLED)) {
    return kNoItem;
  }
  return byPosition ? static_cast<UINT>(menu->defaultPosition) : item.id;
}

HMENU GetSubMenu(HMENU handle, int position) {
  std::lock_guard guard(g_mutex);
  Menu* menu = FindMenu(handle);
  if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size()) {
    return nullptr;
  }
  return menu->items[static_cast<size_t>(position)].submenu;
}

int GetMenuItemCount(HMENU handle) {
  std::lock_guard guard(g_mutex);
  Menu* menu = FindMenu(handle);
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

// An item that opens a submenu has no command, so it answers kNoItem like a position out of range.
UINT GetMenuItemID(HMENU handle, int position) {
  std::lock_guard guard(g_mutex);
  Menu* menu = FindMenu(handle);
  if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size() ||
      menu->items[static_cast<size_t>(position)].submenu) {
    return kNoItem;
  }
  return menu->items[static_cast<size_t>(position)].id;
}

UINT GetMenuState(HMENU handle, UINT item, UINT flags) {
  std::lock_guard guard(g_mutex);
  Place place;
  if (!FindPlace(handle, item, flags, place)) {
    return kNoItem;
  }
  const Item& found = place.menu->items[place.position];
  UINT state = found.flags & (kStateBits | MF_SEPARATOR | MF_POPUP);
  if (Menu* sub = found.submenu ? FindMenu(found.submenu) : nullptr) {
    // The number of items in the submenu goes above the low byte: three items add 0x300 to the
    // flags.
    state |= static_cast<UINT>(sub->items.size()) << 8;
  }
  return state;
}

int GetMenuStringW(HMENU handle, UINT item, LPWSTR text, int capacity, UINT flags) {
  std::lock_guard guard(g_mutex);
  Place place;
  if (!FindPlace(handle, item, flags, place)) {
    return 0;
  }
  const std::u16string& found = place.menu->items[place.position].text;
  // Without a usable buffer the answer is the full length, so a caller can size one.
  if (!text || capacity <= 0) {
    return static_cast<int>(found.size());
  }
  // One unit is reserved for the terminator: a capacity of 4 turns "Open" into "Ope" and answers
  // 3.
  const size_t copied = std::min(found.size(), static_cast<size_t>(capacity - 1));
  std::copy_n(found.begin(), copied, text);
  text[copied] = u'\0';
  return static_cast<int>(copied);
}

HMENU LoadMenuIndirectW(const void* menuTemplate) {
  // At home the template is read until its last MF_END; without a size, trust the caller for 64 KiB.
  return win32::MenuFromTemplate(static_cast<const BYTE*>(menuTemplate), 0xFFFF);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL TrackPopupMenuEx(HMENU handle, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
  win32::ShownMenu shown;
  win32::MenuTracker tracker;
  {
    std::lock_guard guard(g_mutex);
    Menu* menu = FindMenu(handle);
    if (!menu) {
      return FALSE;
    }
    // The copy, the log entry and the tracker are all taken under one lock, so they belong to the
    // same moment.
    shown = {handle, flags, POINT{x, y}, owner, CopyItems(*menu)};
    g_shown.push_back(shown);
    tracker = g_tracker;
  }
  // A scripted pick comes first, so a driven run never waits for a user; the tracker runs unlocked, as the
  // menu's owner may change menus while the user picks.
  const std::optional<UINT> scripted = TakeScriptedChoice();
  // 0 stands for no pick, whether it was scripted, came from the tracker or results from having no
  // tracker.
  const UINT choice = scripted ? *scripted : (tracker ? tracker(shown) : 0);
  if (choice == 0) {
    return FALSE;
  }
  // With TPM_RETURNCMD the id itself is the result and nothing is posted. Otherwise the owner gets
  // a WM_COMMAND with the low 16 bits of the id. As it is posted, it waits in the owner's queue
  // instead of running during this call.
  if (flags & TPM_RETURNCMD) {
    return static_cast<BOOL>(choice);
  }
  if (!(flags & TPM_NONOTIFY)) {
    PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(choice), 0), 0);
  }
  return TRUE;
}

namespace win32 {

// Expects two zero words ahead of the first level. If a level breaks off, the partly built menu is
// destroyed with the submenus attached to it, so the caller gets a complete menu or null.
HMENU MenuFromTemplate(const BYTE* data, size_t size) {
  TemplateReader reader(data, size);
  WORD version = 0;
  WORD headerSize = 0;
  if (!data || !reader.ReadWord(version) || !reader.ReadWord(headerSize) || version != 0 || headerSize != 0) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  HMENU menu = CreateMenu();
  if (!reader.ReadLevel(menu)) {
    DestroyMenu(menu);
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return menu;
}

void ScriptMenuChoice(UINT id) {
  std::lock_guard guard(g_mutex);
  g_choices.push_back(id);
}

std::vector<ShownMenu> ShownMenus() {
  std::lock_guard guard(g_mutex);
  return g_shown;
}

void SetMenuTracker(MenuTracker tracker) {
  std::lock_guard guard(g_mutex);
  g_tracker = std::move(tracker);
}

void ClearShownMenus() {
  std::lock_guard guard(g_mutex);
  g_shown.clear();
  // Unused choices go too, so they cannot answer a menu shown later.
  g_choices.clear();
}

}  // namespace win32

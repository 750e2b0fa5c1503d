#pragma once

// Page elements bound to settings by their "RW" attribute, loaded and saved through the application's
// settings adapters. The window's operations of the same names (ZmHtm_Base) call these.

#include <memory>
#include <string>
#include <vector>

#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"

class ZmConfigFactory;
class ZmCfg_Item;

namespace htmlui {

// Answered when no settings-adapter factory exists, when the factory makes no adapter for an element and
// when some bound value of a subtree was not saved.
inline constexpr DWORD kNoValueAdapterFactory = 10;
inline constexpr DWORD kNoValueAdapter = 11;
inline constexpr DWORD kBoundValueNotSaved = 1301;

// The elements of a subtree for a selector. Flag 0: the engine's selection below the element within its
// own document, leaving out the documents of frames below it (each is loaded on its own, and a value
// written twice into a list would show its rows twice); flag 1: the element itself and its descendants
// that match, depth first in document order, frame documents included.
std::vector<htmlayout::dom::element> SelectInSubtree(HELEMENT scope, int flag, const char16_t* selector);

// The element's "rw_context", else `windowContext`.
std::u16string BindingContext(const htmlayout::dom::element& element, const std::u16string& windowContext);
// The factory's adapter for a bound element in that context; null when it makes none.
std::unique_ptr<ZmCfg_Item> MakeBoundValueAdapter(ZmConfigFactory& factory, const htmlayout::dom::element& element,
                                                  const std::u16string& windowContext);

// `windowContext`: the binding context of elements without "rw_context". Each answers as its window
// operation does (0, or the adapter's or the framework's code).
DWORD LoadBoundValue(ZmConfigFactory* factory, HELEMENT element, const std::u16string& windowContext);
DWORD SaveBoundValue(ZmConfigFactory* factory, HELEMENT element, const std::u16string& windowContext);
// Elements that are disabled without "save_when_disabled", those that are "read_only" and those whose setting
// could not be read are skipped: a value the page never showed must not overwrite the stored one.
bool IsBoundValueSaved(const htmlayout::dom::element& element);
// Marks the element when its stored setting could not be read (`status` neither 0 nor "not stored"), clears
// the mark otherwise.
void MarkLoadResult(htmlayout::dom::element& element, DWORD status);

}  // namespace htmlui

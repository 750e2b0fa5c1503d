#pragma once

// One text value of the product's key (HKEY_LOCAL_MACHINE "Software\ZEMRO Software\Zemro") for the
// remote-content service.

#include <cstdint>
#include <string>

// `text` gets the value when it is a REG_SZ or REG_EXPAND_SZ (not expanded) of at most 255 characters ending
// in its terminator, else the empty text; it stays as it was when the key cannot be opened. Answers 0.
int32_t ReadProductRegistryString(const char16_t* name, std::u16string& text);

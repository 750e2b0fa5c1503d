#pragma once

// The request address of a numbered remote-content element: the service's base address, "?" and the
// request's parameters as key=value pairs joined by "&", in ordinal key order.

#include <cstdint>
#include <string>
#include <string_view>

// The service's own address, taken when the engine cannot be asked.
inline constexpr std::u16string_view kIpmDefaultUrl = u"https://ipm.zemro.com/api/";
// The answer of BuildIpmRequestUrl that put the default address into the text.
inline constexpr int kIpmNoEngine = 1610;
// The element number that names no particular element; it is sent as element 0.
inline constexpr int32_t kIpmNoElement = -1;

// "2" or "1": the group the service files the element under.
std::u16string_view GetIpmElementGroup(int32_t element);

// Replaces `url` with the request address of `element`; 0 when it was built, kIpmNoEngine (and the default
// address) while no application has registered its source or the engine is not connected.
int BuildIpmRequestUrl(std::u16string& url, int32_t element);

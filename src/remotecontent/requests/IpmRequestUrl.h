#pragma once

// The request address of a numbered remote-content element: the service's base address in the scheme its
// element asks for, "?", the request's parameters as key=value pairs joined by "&" in ordinal key order, then
// the text of the setting "ZemroComCookies" when there is one. While "UseGPBInIPMRequests" of "Common" is on
// (its default), and always for kIpmNoElement, that plain address goes to the remote-content page log and the
// request carries its pairs as one message instead: the base address, "?data=" and the message's escaped
// Base64 text, unless the engine's UI extensions answer with an address of their own.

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

// Switches the address between "http://" and "https://" by the lists "IpmProtocolHttp2015" and
// "IpmProtocolHttps2015" of "Common": HTTPS unless a non-empty HTTP list names the element, or, with that list
// empty, a non-empty HTTPS list does not. True when a list named the element (or the HTTPS list begins with "*").
bool ApplyIpmProtocol(std::u16string& url, int32_t element);

// Replaces `url` with the request address of `element`; 0 when it was built, kIpmNoEngine (and the default
// address) while no application has registered its source or the engine is not connected.
int BuildIpmRequestUrl(std::u16string& url, int32_t element);

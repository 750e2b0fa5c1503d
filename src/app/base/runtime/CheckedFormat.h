#pragma once

// Filling texts of the language module or the page pool that are printf-style formats. Such a text comes from
// outside the program, so its placeholders are counted and their kinds checked against the values the program
// has: a text that does not match them is shown unfilled rather than read past the values. A doubled percent
// sign always reaches the output as one.

#include <span>
#include <string>

#include "crt/Format.h"

std::u16string FormatChecked(const std::u16string& format, std::span<const crt::FormatArg> values);

template <typename... Values>
std::u16string FormatCheckedW(const std::u16string& format, const Values&... values) {
  const crt::FormatArg list[] = {crt::FormatArg(values)..., crt::FormatArg(0)};
  return FormatChecked(format, std::span<const crt::FormatArg>(list, sizeof...(Values)));
}

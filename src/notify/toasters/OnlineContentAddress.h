#pragma once

// The placeholders remote content writes into its addresses, for the program to fill in before they are
// fetched: "{SCREEN-RESOLUTION}", "{GA-RANDOM}" and, in analytics addresses that name their account
// ("utmac"), "{utmvid}".

#include <functional>
#include <string>
#include <string_view>

// The account text between "&utmac=" and the next "&"; empty when either is missing.
std::u16string UtmAccount(std::u16string_view address);

// Ten decimal digits from the program's generator.
std::u16string TenRandomDigits();

// The address with every placeholder replaced: the screen as "<width>x<height>", fresh random digits, and the
// visitor digest of the address's account (only when it has "utmac").
std::u16string FillOnlineContentAddress(std::u16string address, int screenWidth, int screenHeight,
                                        const std::function<std::u16string(const std::u16string&)>& visitorDigest);

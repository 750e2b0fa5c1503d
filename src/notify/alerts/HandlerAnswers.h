#pragma once

// What a notification handler answers the engine when it shows nothing: the event carried nothing worth
// showing, or the tray window that would show it is not up yet.
inline constexpr int kNothingToShow = 160;
inline constexpr int kTrayNotUp = 21;

#pragma once

// Start-up waits for the engine service to say it is ready, as long as the suite's settings ask (30 s
// unless "WaitForZmvxReady" of "UserInterface" says otherwise, 0 not at all).

inline constexpr unsigned long kEngineReadyEventId = 0x40008;

void WaitForEngineReady();

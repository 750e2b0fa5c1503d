#pragma once

// The windowed controls of the subsystems that pages embed in the application's frames, by element type.

class WindowedControls;

void AddSubsystemControls(WindowedControls& controls);

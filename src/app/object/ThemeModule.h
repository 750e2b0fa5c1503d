#pragma once

// The theme module a consumer edition may be given in the data folder's "themes" folder: it is taken only when it
// is signed, not banned by the settings and not the theme loaded already, and it is loaded from a verified copy
// beside it, so the offered file can be replaced while the program runs.

class ZmAppContext;
class Zm5_MainWnd;

// True when a new theme module was loaded and kept; `reloaded`, when given, then reloads its page.
bool LoadThemeModule(ZmAppContext& context, Zm5_MainWnd* reloaded);

#include "htmlui/OnWmGetObject.h"

// The accessible objects of the page come with the accessibility behaviours; until they are there no
// request is answered.
LRESULT OnWmGetObject(HWND, WPARAM, LPARAM, bool&) { return 0; }

#pragma once

// The skin the program gives its report-view lists (the firewall logs and the quarantine list): the bars'
// bitmaps and the 24-pixel header bitmaps, all resources of the program's module. The tree lists bring
// their own header bitmaps.

class CSkinListCtrl;

// Sets the bitmap ids of the list's bars and loads its header's bitmaps for the current UI language; the
// owner calls InitSkin after it.
void ApplyStandardListSkin(CSkinListCtrl& list);

#pragma once

class CWnd;

// Sends the window a WM_WINDOWPOSCHANGED with its current size that moves nothing (0x216: no move, no
// z-order, no activation), which has a list measure its rows again after a font change.
void AskToMeasureRowsAgain(CWnd& window);

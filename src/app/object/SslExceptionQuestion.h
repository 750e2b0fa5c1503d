#pragma once

// The web shield's certificate question as the alert dialog takes it: the SSL exception block of alert kind 8,
// run modally on the tray window's thread while the engine's thread waits.

#include "crt/WinTypes.h"

struct SslQuestion;

// Fills the question's answer and remember cells from the dialog; nothing without a tray window.
void AskSslExceptionViaTray(HWND trayWindow, SslQuestion& question);

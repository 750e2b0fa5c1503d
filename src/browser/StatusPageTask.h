#pragma once

// The main window's way back to its status page when a start page of the web-content windows cannot be shown.

#include "browser/WebContentWindowHost.h"

// The command "load_page:page_status" runs on the UI thread after the report being handled has returned.
void PostStatusPageTask(WebContentWindowHost& host);

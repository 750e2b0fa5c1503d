#pragma once

// A failing statistics call shown in place of an element's content: string 186 followed by the suite's text
// of the error.

#include "hlengine/DomElement.h"

class CZemroUtil;

void ShowStatisticsError(htmlayout::dom::element target, CZemroUtil& util, DWORD error);

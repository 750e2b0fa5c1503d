#include "browser/ZmChromiumTutorialWnd.h"

ZmChromiumTutorialWnd::ZmChromiumTutorialWnd(const CefWindowParams& params) : ZmChromiumWnd(params) {}

ZmChromiumTutorialWnd::~ZmChromiumTutorialWnd() = default;

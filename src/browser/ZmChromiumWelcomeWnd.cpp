#include "browser/ZmChromiumWelcomeWnd.h"

ZmChromiumWelcomeWnd::ZmChromiumWelcomeWnd(const CefWindowParams& params) : ZmChromiumWnd(params) {}

ZmChromiumWelcomeWnd::~ZmChromiumWelcomeWnd() = default;

#include "browser/ZmChromiumAccountWndOwner.h"

ZmChromiumAccountWndOwner::ZmChromiumAccountWndOwner(const CefWindowParams& params) : ZmChromiumWnd(params) {}

ZmChromiumAccountWndOwner::~ZmChromiumAccountWndOwner() = default;

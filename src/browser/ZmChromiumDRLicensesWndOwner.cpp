/*
 * Passes its parameters to the general web-content window and changes none of its behaviour.
 */
#include "browser/ZmChromiumDRLicensesWndOwner.h"

ZmChromiumDRLicensesWndOwner::ZmChromiumDRLicensesWndOwner(const CefWindowParams& params) : ZmChromiumWnd(params) {}

ZmChromiumDRLicensesWndOwner::~ZmChromiumDRLicensesWndOwner() = default;

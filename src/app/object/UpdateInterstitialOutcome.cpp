#include "app/object/UpdateInterstitialOutcome.h"

void UpdateInterstitialOutcome::OnResult(const ZmPopupResult&, int) { shown_ = true; }

void UpdateInterstitialOutcome::OnClosed(int) { shown_ = false; }

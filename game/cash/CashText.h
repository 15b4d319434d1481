#pragma once
// Texts the cash dialogs and the cash tutorial step share.
#include <string>

namespace tt::cash {

// The balance that can be redeemed, as shown: the currency sign and CurrencyRate x 100
// ("$100" at the default sign and rate).
std::string RedeemTarget();

}  // namespace tt::cash

#pragma once

namespace strovik {

// The user's decimal separator, as typed numbers and shown numbers use it. One that is not a
// single ASCII character cannot be put into the number rules, so the point stands in for it.
char userDecimalSeparator();

} // namespace strovik

#pragma once

#include <string>

// Rounding on the shortest decimal form of a double (the digits it prints as), so that
// 2.675 and 1.005 round up as written instead of down as stored in binary.
namespace Format::Decimal {

struct Rounded
{
    std::string whole;    // ASCII digits, no leading zeros ("0" for none)
    std::string fraction; // exactly the requested number of ASCII digits
    bool IsZero() const;
};

// value must be finite and not negative; halves go away from zero.
Rounded Round(double value, int decimals);

} // namespace Format::Decimal

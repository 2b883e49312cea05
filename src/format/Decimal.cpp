/*
 * Rounds a double to a number of decimals by working on its shortest decimal text and carrying
 * digit by digit, which avoids binary arithmetic on the value.
 */
#include "format/Decimal.h"

#include <charconv>
#include <system_error>

namespace Format::Decimal {

bool Rounded::IsZero() const
{
    // An empty fraction, as with 0 decimals, counts as zero.
    return whole.find_first_not_of('0') == std::string::npos
            && fraction.find_first_not_of('0') == std::string::npos;
}

Rounded Round(double value, int decimals)
{
    // Must come before the casts to size_t, where a negative count would become a huge one.
    if (decimals < 0)
        decimals = 0;
    // The largest double has 309 whole digits; its shortest fixed form fits easily.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    const std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0");

    const size_t point = text.find('.');
    Rounded r;
    r.whole = text.substr(0, point);
    std::string rest = point == std::string::npos ? std::string() : text.substr(point + 1);

    // Only the first dropped digit decides, and it must be read before resize cuts it off or pads
    // with zeros.
    const bool up = rest.size() > size_t(decimals) && rest[size_t(decimals)] >= '5';
    rest.resize(size_t(decimals), '0');
    r.fraction = rest;
    if (up) {
        // Carry through the fraction and into the whole part.
        std::string digits = r.whole + r.fraction;
        size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
                if (i == 0)
                    digits.insert(digits.begin(), '1');
            } else {
                ++digits[i];
                break;
            }
        }
        // Measured from the right because the carry may have lengthened the whole part: "1000"
        // splits into "10" and "00".
        const size_t wholeSize = digits.size() - r.fraction.size();
        r.whole = digits.substr(0, wholeSize);
        r.fraction = digits.substr(wholeSize);
    }
    if (r.whole.empty())
        r.whole.push_back('0');
    return r;
}

} // namespace Format::Decimal

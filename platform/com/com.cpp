/*
 * Turns GUIDs into text and back, and coerces late-bound values. The integer coercion goes through
 * the double one, so the rules for booleans, texts and empty values sit in one place. Input that
 * does not convert gives nullopt.
 */
#include "platform/com/com.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace com {

std::string guidToString(const GUID& g)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.data1, g.data2, g.data3,
        g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
    return buf;
}

std::optional<GUID> guidFromString(std::string_view text)
{
    // Braces come off only as a pair around 36 characters; one brace alone leaves 37, which the
    // next test refuses.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    if (text.size() != 36)
        return std::nullopt;
    std::uint8_t bytes[16];
    int n = 0;
    for (size_t i = 0; i < text.size();) {
        // The groups between the hyphens have 8, 4, 4, 4 and 12 digits, all even, so no pair of
        // digits straddles a hyphen and n ends at 16.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        };
        int hi = hex(text[i]), lo = i + 1 < text.size() ? hex(text[i + 1]) : -1;
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes[n++] = static_cast<std::uint8_t>(hi * 16 + lo);
        i += 2;
    }
    if (n != 16)
        return std::nullopt;
    GUID g;
    g.data1
        = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) | bytes[3];
    g.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    g.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i)
        g.data4[i] = bytes[8 + i];
    return g;
}

std::optional<double> Variant::toDouble() const
{
    return std::visit(
        [](const auto& v) -> std::optional<double> {
            using T = std::decay_t<decltype(v)>;
            // bool is an arithmetic type too: tested after the numbers, true would come out as 1
            // instead of -1.
            if constexpr (std::is_same_v<T, bool>)
                return v ? -1.0 : 0.0;
            else if constexpr (std::is_arithmetic_v<T>)
                return static_cast<double>(v);
            else
                return std::nullopt;
        },
        m_value);
}

std::optional<std::int32_t> Variant::toInt32() const
{
    auto d = toDouble();
    // NaN has to stop here, as it compares false in both range tests below and would reach the
    // cast.
    if (!d || !std::isfinite(*d))
        return std::nullopt;
    // Banker's rounding, as automation converts doubles to integers.
    double r = std::nearbyint(*d);
    // The rounded value is tested, since casting one out of range is undefined: 2147483647.4
    // rounds into range, 2147483647.5 rounds to 2147483648 and gives nullopt.
    if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

std::optional<std::u16string> Variant::toString() const
{
    if (auto s = std::get_if<std::u16string>(&m_value))
        return *s;
    return std::nullopt;
}

} // namespace com

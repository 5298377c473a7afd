// SPDX-License-Identifier: GPL-3.0-or-later
#include "SysUtils.h"

#include "Controls.h"
#include "Hooks.h"

#include <limits>

namespace {

// Converts between text and 32-bit integers, adds with overflow checks and sounds a replaceable
// beep. StrToInt and TryStrToInt share one parser that reports failure as false, and StrToInt
// turns that into an exception. The beep is a function held in one static slot, which MessageBeep
// calls and setBeep swaps.
int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// Digits are accumulated in 64 bits and checked after each one, so a long
// run of digits can never wrap back into range.
bool parse(QStringView s, int32_t &value)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';

    bool hex = false;
    if (i < n && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Empty text fails here, and so do blanks, a sign or a prefix with no digit after them.
    if (i == n)
        return false;

    uint64_t magnitude = 0;
    if (hex) {
        for (; i < n; ++i) {
            const int d = hexDigit(s[i].unicode());
            if (d < 0)
                return false;
            magnitude = magnitude * 16 + uint64_t(d);
            if (magnitude > 0xFFFFFFFFu)
                return false;
        }
        const auto pattern = uint32_t(magnitude);
        // Negation wraps modulo 2^32: "-$1" becomes 0xFFFFFFFF, which is -1, the same value as
        // "$FFFFFFFF".
        value = int32_t(negative ? 0u - pattern : pattern);
        return true;
    }

    // The negative side reaches one further: -2147483648 passes, 2147483648 does not.
    const uint64_t limit = negative ? uint64_t(1) << 31 : (uint64_t(1) << 31) - 1;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        magnitude = magnitude * 10 + uint64_t(c - u'0');
        if (magnitude > limit)
            return false;
    }
    // Negated in 64 bits, because 2147483648 does not fit a positive int32_t.
    value = negative ? int32_t(-int64_t(magnitude)) : int32_t(magnitude);
    return true;
}

std::function<void()> &beepHook()
{
    static std::function<void()> hook = systemBeep;
    return hook;
}

} // namespace

bool TryStrToInt(const QString &text, int32_t &value)
{
    // On failure the caller's value is left as it was.
    return parse(text, value);
}

int32_t StrToInt(const QString &text)
{
    int32_t value = 0;
    if (!parse(text, value))
        throw EConvertError(QStringLiteral("''%1'' is not a valid integer value").arg(text));
    return value;
}

QString IntToStr(int32_t value)
{
    return QString::number(value);
}

int32_t addChecked(int32_t a, int32_t b)
{
    int32_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        throw EIntOverflow(QStringLiteral("Integer overflow"));
    return sum;
}

int32_t SumInt(std::span<const int32_t> values)
{
    int32_t sum = 0;
    // Every partial sum must fit, so the order of the values can decide whether this throws. An
    // empty span gives 0.
    for (int32_t v : values)
        sum = addChecked(sum, v);
    return sum;
}

void MessageBeep(unsigned)
{
    beepHook()();
}

std::function<void()> setBeep(std::function<void()> beep)
{
    // Hands back the previous beep, so that the caller can restore it later.
    return std::exchange(beepHook(), std::move(beep));
}

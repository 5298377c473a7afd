// SPDX-License-Identifier: GPL-3.0-or-later
#include "SysUtils.h"

#include "Controls.h"

#include <QApplication>

#include <limits>

#ifdef Q_OS_WASM
#include <emscripten.h>
#endif

namespace {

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
        value = int32_t(negative ? 0u - pattern : pattern);
        return true;
    }

    const uint64_t limit = negative ? uint64_t(1) << 31 : (uint64_t(1) << 31) - 1;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        magnitude = magnitude * 10 + uint64_t(c - u'0');
        if (magnitude > limit)
            return false;
    }
    value = negative ? int32_t(-int64_t(magnitude)) : int32_t(magnitude);
    return true;
}

#ifdef Q_OS_WASM
// Qt's beep is silent in the browser: a short tone through Web Audio. The
// context is made at the first beep, after a key or a click, since browsers
// keep audio shut until the page has had one.
//
// A context may not run at once (Firefox starts every new one suspended) or
// ever (no sound device, audio held by the browser): the tone waits for one
// resume() at a time, and is dropped if it comes late. That promise is
// rejected when the page is left or reloaded before it runs, so its
// rejection is handled here, where it is made.
void systemBeep()
{
    EM_ASM({
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context)
            return;
        const ctx = Module.zarvendiAudio || (Module.zarvendiAudio = new Context());
        function tone() {
            const osc = ctx.createOscillator();
            const gain = ctx.createGain();
            osc.type = 'sine';
            osc.frequency.value = 880;
            const t = ctx.currentTime;
            gain.gain.setValueAtTime(0.0001, t);
            gain.gain.exponentialRampToValueAtTime(0.3, t + 0.01);
            gain.gain.exponentialRampToValueAtTime(0.0001, t + 0.18);
            osc.connect(gain).connect(ctx.destination);
            osc.start(t);
            osc.stop(t + 0.2);
        }
        if (ctx.state === 'running') {
            tone();
            return;
        }
        if (Module.zarvendiWaking)
            return;
        const asked = performance.now();
        Module.zarvendiWaking = ctx.resume().then(function() {
            if (performance.now() - asked < 500)
                tone();
        }, function() {}).then(function() { Module.zarvendiWaking = null; });
    });
}
#else
void systemBeep()
{
    QApplication::beep();
}
#endif

std::function<void()> &beepHook()
{
    static std::function<void()> hook = systemBeep;
    return hook;
}

} // namespace

bool TryStrToInt(const QString &text, int32_t &value)
{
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
    return std::exchange(beepHook(), std::move(beep));
}

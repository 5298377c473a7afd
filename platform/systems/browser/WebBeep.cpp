// SPDX-License-Identifier: GPL-3.0-or-later
#include "Hooks.h"
#include "PageProtocol.h"

#include <emscripten.h>

// Qt's beep is silent in the browser: a short tone through Web Audio. The
// context is made at the first beep, after a key or a click, since browsers
// keep audio shut until the page has had one.
//
// A context may not run at once (Firefox starts every new one suspended) or
// ever (no sound device, audio held by the browser): the tone waits for one
// resume() at a time, and is dropped if it comes late. That promise is
// rejected when the page is left or reloaded before it runs, so its
// rejection is handled here, where it is made. What it keeps on the
// instance is named beside the page's calls there (web/protocol.json).

// EM_ASM turns its code into text as written: through this, the names in it
// are the protocol's own first.
#define PROTOCOL_EM_ASM(...) EM_ASM(__VA_ARGS__)

void systemBeep()
{
    PROTOCOL_EM_ASM({
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context)
            return;
        const ctx = Module.PROTOCOL_INSTANCE_AUDIO_JS || (Module.PROTOCOL_INSTANCE_AUDIO_JS = new Context());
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
        if (Module.PROTOCOL_INSTANCE_WAKING_JS)
            return;
        const asked = performance.now();
        Module.PROTOCOL_INSTANCE_WAKING_JS = ctx.resume().then(function() {
            if (performance.now() - asked < 500)
                tone();
        }, function() {}).then(function() { Module.PROTOCOL_INSTANCE_WAKING_JS = null; });
    });
}

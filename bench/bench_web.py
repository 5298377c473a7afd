#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The web page against a bare Qt page of the same widgets, in headless
Chromium, run by turns:

    bench_web.py OURS_DIR BARE_DIR BARE_PAGE [--runs N] [--before DIR]

Ours is held to a first visit of at most 1.6 MB and a first frame within
1.05 times the bare page's. With --before, our page as an earlier build left
it (its dist/web) is run by turns too, and ours is set against it: the first
visit's transfer; the cold first frame on a school's network (Chromium's
throttling: 100 ms round trip, 20 Mbit/s down, as a class on the school's
Wi-Fi shares it) with its target of 0.75 times the earlier one's, and on
loopback; and, as a phone opens it, what the transfer grew by (at most
15 KB) and the first frame (at most 1.05 times the earlier one's).

- transfer: what a first visit fetches, counted at its brotli size (the .br
  twin where there is one, else compressed here at quality 11);
- first frame: from the start of the navigation to the first frame the page
  draws through WebGL, which in Qt for WebAssembly is the compositor showing
  the window (a hook put into the page before its own scripts marks the first
  WebGL draw call and reads the clock at the next animation frame);
- cold: a fresh browser profile (no HTTP cache, no compiled code, no service
  worker); warm: the next visit in the same browser, after a visit to a blank
  page."""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

from support import browser
from support.checking import Failure

FIRST_FRAME_HOOK = """
(() => {
  let seen = false;
  const mark = () => {
    if (seen) return;
    seen = true;
    requestAnimationFrame(() => { window.__firstFrameMs = performance.now(); });
  };
  for (const kind of [self.WebGLRenderingContext, self.WebGL2RenderingContext]) {
    if (!kind) continue;
    for (const name of ['drawArrays', 'drawElements']) {
      const original = kind.prototype[name];
      kind.prototype[name] = function (...args) {
        const result = original.apply(this, args);
        mark();
        return result;
      };
    }
  }
})();
"""

TIMEOUT = 120


def brotli_size(path, scratch):
    if os.path.isfile(path + '.br'):
        return os.path.getsize(path + '.br')
    out = os.path.join(scratch, 'size.br')
    subprocess.run(['brotli', '-f', '-q', '11', '-o', out, path], check=True)
    return os.path.getsize(out)


def first_frame(page, url):
    page.call('Page.navigate', url=url)
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        try:
            value = page.evaluate('window.__firstFrameMs || 0', timeout=10)
        except Failure:
            value = 0  # between documents
        if value:
            return value
        time.sleep(0.02)
    raise Failure(f'{url}: no frame drawn within {TIMEOUT} s')


def settle(page):
    """Lets a service worker finish installing, so a warm visit finds it."""
    page.evaluate("'serviceWorker' in navigator ? navigator.serviceWorker.getRegistration()"
                  ".then(r => r ? navigator.serviceWorker.ready.then(() => true) : false) : false",
                  await_promise=True, timeout=60)
    time.sleep(1)


# A school's network as a pupil's browser sees it: the round trip and the
# share of the Wi-Fi a class leaves each child (bytes per second).
SCHOOL = {'latency': 100, 'downloadThroughput': 20e6 / 8, 'uploadThroughput': -1}


def visit(root, page_name, log, phone=False, network=None):
    """One cold and one warm visit in a fresh browser, as a desktop or as a
    phone (390 x 844, touch), on loopback or on the given network:
    (cold ms, warm ms, files fetched)."""
    server = browser.Server(root, cache='no-cache')
    chromium = None
    try:
        chromium = browser.Chromium(log)
        page = chromium.page
        page.call('Page.enable')
        if network:
            page.call('Network.enable')
            page.call('Network.emulateNetworkConditions', offline=False, **network)
        if phone:
            page.call('Emulation.setDeviceMetricsOverride', width=390, height=844, deviceScaleFactor=2, mobile=True)
            page.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
        page.call('Page.addScriptToEvaluateOnNewDocument', source=FIRST_FRAME_HOOK)
        url = server.url + page_name
        cold = first_frame(page, url)
        settle(page)
        fetched = sorted(set(server.requested))
        page.call('Page.navigate', url='about:blank')
        time.sleep(0.5)
        warm = first_frame(page, url)
        return cold, warm, fetched
    finally:
        if chromium:
            chromium.close()
        server.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('ours')
    parser.add_argument('bare')
    parser.add_argument('bare_page')
    parser.add_argument('--runs', type=int, default=7)
    parser.add_argument('--before')
    args = parser.parse_args()
    pages = {'ours': (os.path.abspath(args.ours), 'index.html'),
             'bare': (os.path.abspath(args.bare), args.bare_page)}
    if args.before:
        pages['before'] = (os.path.abspath(args.before), 'index.html')
    with tempfile.TemporaryDirectory() as scratch:
        log = os.path.join(scratch, 'chromium.log')
        times = {name: {'cold': [], 'warm': [], 'phone cold': [], 'phone warm': [], 'school cold': [],
                        'school warm': []} for name in pages}
        fetched = {}
        try:
            for run in range(args.runs):
                # By turns, the first of each pair alternating, so a slow
                # spell of the shared machine hits both alike.
                order = list(pages) if run % 2 == 0 else list(reversed(pages))
                for name in order:
                    cold, warm, files = visit(*pages[name], log)
                    times[name]['cold'].append(cold)
                    times[name]['warm'].append(warm)
                    fetched[name] = files
                    # A touch screen lays out the keypad and the large buttons
                    # too; on a school's network the bytes count most.
                    if name != 'bare':
                        cold, warm, _ = visit(*pages[name], log, network=SCHOOL)
                        times[name]['school cold'].append(cold)
                        times[name]['school warm'].append(warm)
                        cold, warm, _ = visit(*pages[name], log, phone=True)
                        times[name]['phone cold'].append(cold)
                        times[name]['phone warm'].append(warm)
        except Failure as e:
            sys.stdout.flush()
            with open(log, errors='replace') as f:
                tail = f.read()[-2000:]
            sys.exit(f'error: {e}\n{tail}')

        size = {name: sum(brotli_size(os.path.join(pages[name][0], f), scratch) for f in fetched[name])
                for name in pages}
        raw = {name: sum(os.path.getsize(os.path.join(pages[name][0], f)) for f in fetched[name]) for name in pages}

    def verdict(what, ours, bare, unit, target=1.05, against='bare'):
        ratio = ours / bare
        print(f'{what:<28} ours {ours:9.1f} {unit:<2}  {against} {bare:9.1f} {unit:<2}  ratio {ratio:.3f} '
              f'(target <= {target:.2f}) {"ok" if ratio <= target else "OVER"}')

    print(f'files of a first visit: ours {", ".join(fetched["ours"])}; bare {", ".join(fetched["bare"])}')
    print(f'uncompressed: ours {raw["ours"] / 1e6:.2f} MB, bare {raw["bare"] / 1e6:.2f} MB')
    verdict('transfer, brotli', size['ours'] / 1e6, size['bare'] / 1e6, 'MB', 1.15)
    print(f'{"transfer, brotli":<28} ours {size["ours"] / 1e6:9.3f} MB  (target <= 1.6 MB) '
          f'{"ok" if size["ours"] <= 1.6e6 else "OVER"}')
    print(f'median of {args.runs} runs, {" and ".join(pages)} by turns, each in a fresh profile')
    for kind in ('cold', 'warm'):
        verdict(f'first frame, {kind}', statistics.median(times['ours'][kind]),
                statistics.median(times['bare'][kind]), 'ms')
    if 'before' in pages:
        print(f'against the earlier build in {pages["before"][0]}:')
        verdict('transfer, brotli', size['ours'] / 1e6, size['before'] / 1e6, 'MB', 1.0, 'before')
        verdict('first frame, school cold', statistics.median(times['ours']['school cold']),
                statistics.median(times['before']['school cold']), 'ms', 0.75, 'before')
        verdict('first frame, school warm', statistics.median(times['ours']['school warm']),
                statistics.median(times['before']['school warm']), 'ms', 1.05, 'before')
        verdict('first frame, cold', statistics.median(times['ours']['cold']),
                statistics.median(times['before']['cold']), 'ms', 1.05, 'before')
        verdict('first frame, warm', statistics.median(times['ours']['warm']),
                statistics.median(times['before']['warm']), 'ms', 1.05, 'before')
        # What a change to the page may add, as a phone opens it.
        growth = (size['ours'] - size['before']) / 1e3
        print(f'{"transfer, brotli, added":<28} ours {growth:+9.1f} KB  (target <= 15 KB) '
              f'{"ok" if growth <= 15 else "OVER"}')
        for kind in ('phone cold', 'phone warm'):
            verdict(f'first frame, {kind}', statistics.median(times['ours'][kind]),
                    statistics.median(times['before'][kind]), 'ms', 1.05, 'before')


if __name__ == '__main__':
    main()

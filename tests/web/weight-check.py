#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the page stays light: what a first visit fetches, every file
a fresh browser asks for until the window is up and the service worker has
stored the build, counted at its brotli size (the .br twin the page ships),
as a desktop and as a phone (which fetches the large buttons too), in
headless Chromium. A class on a school's Wi-Fi pays it thirty times.

    weight-check.py DIST [--limit BYTES] [--shots FOLDER]

One line per check, then "N passed, N failed"; exit code 1 when any check
fails. The browser's log goes to FOLDER (build-web-check/ at the top of
the repository unless given)."""

import os
import sys

from support import browser, checking
from support.checking import Failure, wait_until
from support.window import LOAD_TIMEOUT

RUN_TIMEOUT = 300
# A first visit's bytes, at most: every pupil of a class fetches them.
LIMIT = 1_600_000


class Checks(browser.Run):
    def __init__(self, dist, shots, limit):
        super().__init__(shots)
        self.dist, self.limit = dist, limit
        self.chromium = self.server = None

    def first_visit(self, phone):
        """The files a fresh browser fetched for the page, by name."""
        self.server = browser.Server(self.dist, cache='no-cache')
        self.chromium = browser.Chromium(os.path.join(self.shots, 'weight-chromium.log'))
        page = self.chromium.page
        if phone:
            page.call('Emulation.setDeviceMetricsOverride', width=390, height=844, deviceScaleFactor=2, mobile=True)
            page.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
        page.call('Page.navigate', url=self.server.url)
        # Up when the status has gone (the window's first state); done when
        # the service worker is active, which it is once its install has
        # fetched and stored the whole build.
        wait_until('the window up', lambda: page.evaluate(
            "document.getElementById('status') && document.getElementById('status').hidden"), LOAD_TIMEOUT)
        page.evaluate("navigator.serviceWorker.ready.then(() => true)", await_promise=True, timeout=60)
        fetched = sorted(set(self.server.requested))
        self.chromium.close()
        self.server.stop()
        self.chromium = self.server = None
        return fetched

    def weighed(self, phone):
        fetched = self.first_visit(phone)
        sizes = {}
        for name in fetched:
            path = os.path.join(self.dist, name)
            sizes[name] = os.path.getsize(path + '.br' if os.path.isfile(path + '.br') else path)
        total = sum(sizes.values())
        largest = ', '.join(f'{n} {s / 1e3:.0f} KB' for n, s in sorted(sizes.items(), key=lambda i: -i[1])[:3])
        print(f'      {len(fetched)} files, {total:,} bytes brotli ({largest})', flush=True)
        if not any(n.endswith('.wasm') for n in fetched):
            raise Failure(f'the program was not among the files fetched: {fetched}')
        if phone and not any(n.startswith('touch.') for n in fetched):
            raise Failure(f'a phone fetched no large buttons: {fetched}')
        if total > self.limit:
            raise Failure(f'a first visit is {total:,} bytes brotli, over {self.limit:,}')


def main():
    args = browser.page_arguments(__doc__, (['--limit'], {'type': int, 'default': LIMIT,
                                                          'help': 'most bytes a first visit may fetch'}))
    checks = Checks(os.path.abspath(args.dist), args.shots, args.limit)

    def body():
        for phone in (False, True):
            checks.run(f'a first visit {"as a phone" if phone else "on a desktop"}: at most '
                       f'{args.limit:,} bytes brotli', lambda: checks.weighed(phone))

    return checking.run_checks(checks, body, RUN_TIMEOUT)


if __name__ == '__main__':
    sys.exit(main())

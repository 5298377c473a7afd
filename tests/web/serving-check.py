#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the web build as a school's server gives it to a pupil's browser,
in headless Chromium: a new build reaching a pupil whole through caches
that keep files an hour, the page's Content-Security-Policy refusing
another origin, and a session that keeps nothing and asks nothing but its
own server.

    serving-check.py DIST [--second DIR] [--shots FOLDER]

DIST is the folder with index.html. The second build is DIST with every
file changed and stamped again (web/stamp.sh) unless --second gives one.
One line per check, then "N passed, N failed"; exit code 1 when any check
fails. The browser's log goes to FOLDER (build-web-check/ at the top of
the repository unless given)."""

import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from support import browser, checking
from support.checking import Failure, wait_until
from support.protocol import FIELD, PAGE, node_js
from support.window import LOAD_TIMEOUT, TOP

RUN_TIMEOUT = 600
# What an ordinary static server lets browsers keep.
CACHING = 'max-age=3600'
# The worker's fetch of a whole build, and its store written.
UPDATE_TIMEOUT = 60
# What the second build says of itself, in its index.html.
SECOND = b'<meta name="build" content="second">\n'


def built_files(folder):
    """The files of a build: all but the worker and the compressed twins."""
    return sorted(f for f in os.listdir(folder) if os.path.isfile(os.path.join(folder, f))
                  and f != 'sw.js' and not f.endswith(('.br', '.gz')) and f != 'SHA256SUMS')


def plain(name):
    """A file's name without the digest of its content the build put in it."""
    return re.sub(r'\.[0-9a-f]{16}(?=\.[^.]+(\.br|\.gz)?$)', '', name)


def digests(folder):
    return {f: hashlib.sha256(open(os.path.join(folder, f), 'rb').read()).hexdigest() for f in built_files(folder)}


def make_second(first, out):
    """first with every file changed as a rebuild changes it, the page still
    working: a comment in the text, a custom section in the .wasm, bytes
    after a PNG's end, and stamped as a build of its own."""
    for name in built_files(first):
        with open(os.path.join(first, name), 'rb') as f:
            data = f.read()
        if name.endswith('.html'):
            data = data.replace(b'<head>\n', b'<head>\n' + SECOND, 1)
        elif name.endswith(('.js', '.css')):
            data += b'\n/* second build */\n'
        elif name.endswith('.wasm'):
            data += b'\x00\x07\x06second'
        else:
            data += b'\n'  # after a PNG's end, or in JSON, nothing reads it
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)
    subprocess.run(['sh', os.path.join(TOP, 'web', 'stamp.sh'), out], check=True)


def put_in_place(build, site, age, only=None, leave=()):
    """A build copied over the site's files, as a school would, the files
    made age seconds ago (the server's Last-Modified, and so whole seconds
    apart); only those named in only, if given, and never those in leave:
    a copy not yet done."""
    made = time.time() - age
    for name in os.listdir(build):
        if (only is None or name in only) and name not in leave:
            shutil.copyfile(os.path.join(build, name), os.path.join(site, name))
            os.utime(os.path.join(site, name), (made, made))


# Every store of the page's origin, each file's SHA-256 by name.
STORES = """(async () => {
  const hex = b => Array.from(new Uint8Array(b), x => x.toString(16).padStart(2, '0')).join('');
  const out = {};
  for (const name of await caches.keys()) {
    const store = await caches.open(name);
    out[name] = {};
    for (const request of await store.keys()) {
      const body = await (await store.match(request)).arrayBuffer();
      out[name][new URL(request.url).pathname.slice(1) || 'index.html'] = hex(await crypto.subtle.digest('SHA-256', body));
    }
  }
  return out;
})()"""

# Settled: the page done asking which build the server holds, then a worker
# active and none installing or waiting, or no worker at all.
SETTLED = f"""(window.{PAGE} && {PAGE}.kept || Promise.resolve())
  .then(() => navigator.serviceWorker.getRegistration()).then(r =>
  !r ? 'none' : (r.installing || r.waiting || !r.active || r.active.state !== 'activated') ? '' : r.active.scriptURL)"""


# The browser asked for the worker again; what became of the worker it found
# new, if any: installed, activated or, refused, redundant.
UPDATE = """navigator.serviceWorker.getRegistration().then(r => r.update().catch(() => {}).then(() => {
  const w = r.installing;
  if (!w) return 'none new';
  return new Promise(done => {
    const ended = () => { if (w.state !== 'installing') done(w.state); };
    w.addEventListener('statechange', ended);
    ended();
  });
}))"""


def updated(page):
    """The page's worker looked for anew, and all it did about it done."""
    page.evaluate(UPDATE, await_promise=True, timeout=UPDATE_TIMEOUT)
    wait_until('the worker settled', lambda: page.evaluate(SETTLED, await_promise=True), UPDATE_TIMEOUT)


class Checks(browser.Run):
    def __init__(self, dist, second, shots):
        super().__init__(shots)
        self.dist, self.second = dist, second
        self.chromium = self.server = None

    def run(self, title, check):
        """check(), each in browsers of its own."""
        try:
            super().run(title, check)
        finally:
            self.close_browser()

    def close_browser(self):
        if self.chromium:
            self.chromium.close()
            self.chromium = None

    def visit(self, url, profile=None):
        """A browser started on the profile, the page opened in it and its
        program running."""
        self.close_browser()
        self.chromium = browser.Chromium(os.path.join(self.shots, 'serving-chromium.log'), profile=profile)
        page = self.chromium.page
        page.call('Network.enable')
        page.open(url)
        wait_until('the program running', lambda: page.evaluate(f'!!(window.{PAGE} && {PAGE}.qt)'),
                   LOAD_TIMEOUT)
        return page

    # a new build put in place

    def update(self):
        """A pupil has the first build; a school puts the second in place over
        it, first half (the copy under way) and then whole, served to be
        kept an hour. Until the second is whole she has the first whole;
        the visit after it is whole, the second, online and offline."""
        first, second = digests(self.dist), digests(self.second)
        same = sorted(set(first.values()) & set(second.values()))
        if same or sorted(map(plain, first)) != sorted(map(plain, second)):
            raise Failure(f'the second build is not the first with every file changed: {same or sorted(second)}')
        site = tempfile.mkdtemp(prefix='zarvendi-site-')
        profile = tempfile.mkdtemp(prefix='zarvendi-profile-')
        try:
            put_in_place(self.dist, site, 7200)
            self.server = browser.Server(site, cache=CACHING)
            url = self.server.url

            def visit():
                page = self.visit(url, profile)
                wait_until('the worker settled', lambda: page.evaluate(SETTLED, await_promise=True), UPDATE_TIMEOUT)
                return page

            def kept(shown, stored, when):
                """The page open is the build shown, and the one store is the
                build stored, byte for byte."""
                page = self.chromium.page
                name = {id(first): 'first', id(second): 'second'}
                marked = page.evaluate('!!document.querySelector("meta[name=build]")')
                if marked != (shown is second):
                    raise Failure(f'{when}: the page open is the {"second" if marked else "first"} build, '
                                  f'not the {name[id(shown)]}')
                stores = page.evaluate(STORES, await_promise=True)
                if len(stores) != 1 or next(iter(stores.values())) != stored:
                    wrong = {store: sorted(f for f, d in files.items() if d != stored.get(f))
                             for store, files in stores.items()}
                    raise Failure(f'{when}: the stores are not the {name[id(stored)]} build alone; '
                                  f'files not of it, by store: {wrong}')

            visit()
            kept(first, first, 'after the first visit')
            # Everything of the second build but its .wasm: the worker that
            # comes with it finds a file of another build, and keeps the first.
            wasm = [f for f in os.listdir(self.second) if plain(f).startswith('zarvendi.wasm')]
            put_in_place(self.second, site, 3600, leave=wasm)
            updated(visit())
            kept(first, first, 'with the second build half in place')
            put_in_place(self.second, site, 3600, only=wasm)
            updated(visit())
            kept(first, second, 'at the visit that finds the second build whole')
            visit()
            kept(second, second, 'at the visit after')
            self.server.stop()
            self.server = None
            visit()
            kept(second, second, 'with the network off')
        finally:
            self.close_browser()
            if self.server:
                self.server.stop()
                self.server = None
            shutil.rmtree(site, ignore_errors=True)
            shutil.rmtree(profile, ignore_errors=True)

    # the page's promise

    def policy(self):
        """The policy the page declares is the header docs/web.md gives; a
        fetch, a script and an image from another origin (another port of
        the loopback) and a script written into the page: each refused by
        the page's own policy, and nothing reaches the other server."""
        with open(os.path.join(self.dist, 'index.html'), encoding='utf-8') as f:
            declared = re.search(r'http-equiv="Content-Security-Policy" content="([^"]*)"', f.read())
        with open(os.path.join(TOP, 'docs', 'web.md'), encoding='utf-8') as f:
            given = re.search(r'^ +Content-Security-Policy: (.*)$', f.read(), re.M)
        if not declared:
            raise Failure('index.html declares no Content-Security-Policy')
        if not given or given.group(1) != declared.group(1):
            raise Failure(f'docs/web.md gives the header as {given and given.group(1)!r}, '
                          f'the page declares {declared.group(1)!r}')
        other = browser.Server(self.dist)
        other.refuse()
        self.server = browser.Server(self.dist)
        try:
            page = self.visit(self.server.url)
            tried = page.evaluate(browser.attempts(other.url), await_promise=True, timeout=30)
            problems = browser.refusals(tried, other.refused)
            if problems:
                raise Failure('; '.join(problems))
        finally:
            other.stop()
            self.server.stop()
            self.server = None

    def nothing_kept(self):
        """Ten answers, right and wrong, typed as keys: then no cookie, no
        storage, no database, no store but the page's own offline copy, and
        every request the page made to its own server."""
        self.server = browser.Server(self.dist)
        try:
            page = self.visit(self.server.url)
            origin = self.server.url.rstrip('/')
            before = score(page)
            for i in range(10):
                answer = question(page)
                for ch in str(answer + i % 2):
                    page.press(ch)
                page.press('Enter')
                wait_until('the answer counted', lambda: sum(score(page)) > sum(before) + i, 10)
            wait_until('the worker settled', lambda: page.evaluate(SETTLED, await_promise=True), UPDATE_TIMEOUT)
            kept = page.evaluate(KEPT, await_promise=True)
            cookies = page.call('Network.getCookies', urls=[self.server.url]).get('cookies', [])
            if cookies:
                kept['cookies'] = [c['name'] for c in cookies]
            usage = page.call('Storage.getUsageAndQuota', origin=origin).get('usageBreakdown', [])
            kept.update({u['storageType']: u['usage'] for u in usage
                         if u['usage'] and u['storageType'] not in ('cache_storage', 'service_workers')})
            if kept:
                raise Failure(f'the page kept {kept}')
            elsewhere = sorted({e['params']['request']['url'] for e in page.log('performance')
                                if e['method'] == 'Network.requestWillBeSent'
                                and not e['params']['request']['url'].startswith(self.server.url)})
            if elsewhere:
                raise Failure(f'the page asked {elsewhere}')
        finally:
            self.server.stop()
            self.server = None


KEPT = """(async () => {
  const kept = {};
  if (document.cookie) kept.cookie = document.cookie;
  if (localStorage.length) kept.localStorage = Object.keys(localStorage);
  if (sessionStorage.length) kept.sessionStorage = Object.keys(sessionStorage);
  const databases = indexedDB.databases ? await indexedDB.databases() : [];
  if (databases.length) kept.indexedDB = databases.map(d => d.name);
  const stores = (await caches.keys()).filter(n => !/^zarvendi-[0-9a-f]{16}$/.test(n));
  if (stores.length || (await caches.keys()).length > 1) kept.caches = await caches.keys();
  if (navigator.storage && navigator.storage.getDirectory) {
    const names = [];
    for await (const name of (await navigator.storage.getDirectory()).keys()) names.push(name);
    if (names.length) kept.files = names;
  }
  return kept;
})()"""


def field(page, what):
    return page.evaluate(node_js('ED_Rez', what)) or None


def question(page):
    """The answer to the question, read from the answer field's description."""
    m = re.match(r'(\d+) (умножить|разделить) на (\d+)\.', field(page, FIELD.description) or '')
    if not m:
        raise Failure(f'the answer field is described as {field(page, FIELD.description)!r}')
    a, b = int(m.group(1)), int(m.group(3))
    return a * b if m.group(2) == 'умножить' else a // b


def score(page):
    m = re.search(r'Правильных ответов: (\d+)\. Неправильных ответов: (\d+)\.', field(page, FIELD.description) or '')
    if not m:
        raise Failure(f'no score in the answer field\'s description {field(page, FIELD.description)!r}')
    return int(m.group(1)), int(m.group(2))


def main():
    args = browser.page_arguments(__doc__, (['--second'], {'help': 'a second build of it, every file changed'}))
    dist = args.dist
    made = None
    if args.second:
        second = os.path.abspath(args.second)
    else:
        made = second = tempfile.mkdtemp(prefix='zarvendi-second-')
        make_second(dist, second)
    checks = Checks(dist, second, args.shots)

    def body():
        try:
            checks.run('a new build put in place under max-age: the old whole until the new is, '
                       'then the new, offline too', checks.update)
            checks.run('another origin refused by the page\'s own policy: fetch, script, image; '
                       'no inline script', checks.policy)
            checks.run('ten answers: nothing kept, nothing asked of another origin', checks.nothing_kept)
        finally:
            if made:
                shutil.rmtree(made, ignore_errors=True)

    return checking.run_checks(checks, body, RUN_TIMEOUT)


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks a new build reaching pupils behind a school's caching proxy:
Debian's Squid between headless Chromium and a server that lets everything
be kept a day, once as it comes (its own refresh_patterns) and once as an
aggressive filter sets it (override-expire ignore-reload). A pupil who had
the old build runs the new one whole within two visits of it being served,
and whole offline; a pupil who comes after the switch never gets a page of
two builds; a visit that finds no new build moves a few KB. Through the
proxy too: a client that takes only gzip never gets brotli, and the .wasm
travels compressed.

    proxy-check.py DIST [--shots FOLDER]

DIST is the folder with index.html; the second build is DIST with every file
changed and stamped again (web/stamp.sh), as serving-check.py makes it.
One line per check and the bytes of each visit, then "N passed, N failed";
exit code 1 when any check fails."""

import base64
import hashlib
import importlib.util
import os
import pwd
import shutil
import socket
import subprocess
import sys
import tempfile
import urllib.request

from support import browser, checking
from support import services
from support.checking import Failure, wait_until
from support.protocol import PAGE
from support.window import LOAD_TIMEOUT

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location('serving_check', os.path.join(HERE, 'serving-check.py'))
serving = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(serving)

SQUID = '/usr/sbin/squid'
RUN_TIMEOUT = 900
# A server that lets every file be kept a day, as one with no word on
# caching in its config leaves it to the caches.
CACHING = 'max-age=86400'
# What a visit that finds no new build may move, in bytes: the question for
# the build the server holds, and no file of the build.
FEW = 32 * 1024
# Debian's own refresh_patterns, and a filter's that keeps everything a day
# and more whatever the client asks.
POLITE = r"""refresh_pattern ^ftp:		1440	20%	10080
refresh_pattern -i (/cgi-bin/|\?) 0	0%	0
refresh_pattern .		0	20%	4320"""
AGGRESSIVE = r"""refresh_pattern .		1440	100%	10080	override-expire ignore-reload"""

CONFIG = """http_port 127.0.0.1:{port}
visible_hostname zarvendi-check
acl pupils src 127.0.0.1/32
http_access allow pupils
http_access deny all
pid_filename {dir}/squid.pid
cache_dir ufs {dir}/cache 256 16 256
maximum_object_size 64 MB
cache_mem 64 MB
access_log stdio:{dir}/access.log
cache_log {dir}/cache.log
cache_store_log none
coredump_dir {dir}
netdb_filename none
pinger_enable off
shutdown_lifetime 0 seconds
{refresh}
"""

# The bodies of what the page loaded, by request, for their digests.
PAGE_TYPES = ('Document', 'Script', 'Stylesheet', 'Image', 'Fetch')


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


class Squid:
    """Debian's Squid on a free port of 127.0.0.1, with a folder of its own
    for its cache, logs and pid, and the refresh_patterns given."""

    def __init__(self, refresh):
        self.dir = tempfile.mkdtemp(prefix='zarvendi-squid-')
        self.port = free_port()
        self.conf = os.path.join(self.dir, 'squid.conf')
        with open(self.conf, 'w') as f:
            f.write(CONFIG.format(port=self.port, dir=self.dir, refresh=refresh))
        if os.geteuid() == 0:
            # Squid run by root works as its own user, who must write here.
            proxy = pwd.getpwnam('proxy')
            os.chown(self.dir, proxy.pw_uid, proxy.pw_gid)
        self.log = open(os.path.join(self.dir, 'squid.out'), 'wb')
        subprocess.run([SQUID, '-N', '-z', '-f', self.conf], stdout=self.log, stderr=subprocess.STDOUT,
                       check=True, timeout=60)
        self.proc = subprocess.Popen([SQUID, '-N', '-f', self.conf], stdout=self.log, stderr=subprocess.STDOUT,
                                     stdin=subprocess.DEVNULL, start_new_session=True)
        self.seen = 0

        def listening():
            if self.proc.poll() is not None:
                raise Failure(f'squid ended: {self.tail()}')
            try:
                socket.create_connection(('127.0.0.1', self.port), timeout=1).close()
                return True
            except OSError:
                return False
        wait_until('squid listening', listening, 30)

    def tail(self):
        with open(os.path.join(self.dir, 'cache.log'), errors='replace') as f:
            return f.read()[-1500:]

    def moved(self):
        """What went to the pupils since the last call: bytes in all, and of
        them those the server sent (every answer not from the cache)."""
        with open(os.path.join(self.dir, 'access.log'), errors='replace') as f:
            lines = f.read().splitlines()
        new, self.seen = lines[self.seen:], len(lines)
        total = fetched = 0
        for line in new:
            fields = line.split()
            if len(fields) > 4 and fields[4].isdigit():
                total += int(fields[4])
                if 'HIT' not in fields[3]:
                    fetched += int(fields[4])
        return total, fetched

    def stop(self):
        services.stop(self.proc)
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def kb(n):
    return f'{n / 1024:.0f} KB' if n < 1024 * 1024 else f'{n / 1024 / 1024:.2f} MB'


class Checks(browser.Run):
    def __init__(self, dist, second, shots):
        super().__init__(shots)
        self.dist, self.second = dist, second
        self.first_digests, self.second_digests = serving.digests(dist), serving.digests(second)
        self.chromium = self.server = None
        self.squid = None

    def grab_page(self):
        return self.chromium.page.screenshot() if self.chromium else None

    def close_browser(self):
        if self.chromium:
            self.chromium.close()
            self.chromium = None

    def visit(self, profile):
        """A pupil's browser on her profile, through the proxy, the page opened
        and its program running, its worker settled: which build the page
        is, by the digests of every file it loaded ('first', 'second', or
        'mixed' with what came from where)."""
        self.close_browser()
        self.chromium = browser.Chromium(os.path.join(self.shots, 'proxy-chromium.log'), profile=profile, flags=[
            f'--proxy-server=http://127.0.0.1:{self.proxy_port}', '--proxy-bypass-list=<-loopback>'])
        page = self.chromium.page
        page.call('Network.enable', maxTotalBufferSize=256 * 1024 * 1024, maxResourceBufferSize=64 * 1024 * 1024)
        page.log('performance')
        page.open(self.server.url)
        wait_until('the program running', lambda: page.evaluate(f'!!(window.{PAGE} && {PAGE}.qt)'),
                   LOAD_TIMEOUT)
        wait_until('the worker settled', lambda: page.evaluate(serving.SETTLED, await_promise=True),
                   serving.UPDATE_TIMEOUT)
        builds = {}
        for event in page.log('performance'):
            params = event['params']
            if event['method'] != 'Network.responseReceived' or params.get('type') not in PAGE_TYPES:
                continue
            url = params['response']['url']
            # The page's question for the build the server holds is no file of it.
            if '?' in url:
                continue
            try:
                body = page.call('Network.getResponseBody', requestId=params['requestId'])
            except Failure as e:
                raise Failure(f'{url}: its body is not kept to compare: {e}') from None
            data = base64.b64decode(body['body']) if body.get('base64Encoded') else body['body'].encode()
            digest = hashlib.sha256(data).hexdigest()
            name = url[len(self.server.url):] or 'index.html'
            builds[name] = ('first' if digest in self.first_digests.values() else
                            'second' if digest in self.second_digests.values() else 'neither')
        kinds = set(builds.values())
        if len(kinds) != 1:
            return 'mixed: ' + ', '.join(f'{n} of the {b}' for n, b in sorted(builds.items()))
        return kinds.pop()

    def stored(self):
        """Which build the one store of the page's origin holds whole, or what it holds."""
        stores = self.chromium.page.evaluate(serving.STORES, await_promise=True)
        for name, files in (('first', self.first_digests), ('second', self.second_digests)):
            if len(stores) == 1 and next(iter(stores.values())) == files:
                return name
        return f'not one build whole: {sorted(stores)} with {[sorted(s) for s in stores.values()]}'

    def update(self, refresh):
        """The first build served and kept by the proxy, then the second put
        in place over it: a returning pupil runs it whole within two visits
        and offline, a new one never runs two builds at once, and a visit
        that finds no new build moves a few KB."""
        site = tempfile.mkdtemp(prefix='zarvendi-site-')
        returning = tempfile.mkdtemp(prefix='zarvendi-returning-')
        new = tempfile.mkdtemp(prefix='zarvendi-new-')
        problems = []
        try:
            serving.put_in_place(self.dist, site, 7200)
            self.server = browser.Server(site, cache=CACHING, compressed=True)
            self.squid = Squid(refresh)
            # With the proxy gone, the pupil's browser still asks it: the network is off.
            self.proxy_port = self.squid.port

            def visit(who, profile, when, want=None):
                build = self.visit(profile)
                total = 0
                if self.squid:
                    total, fetched = self.squid.moved()
                    moved = f'{kb(total)} moved, {kb(fetched)} of it from the server'
                else:
                    moved = 'no network'
                print(f'      {who}, {when}: the page is the {build} build; {moved}', flush=True)
                if build.startswith('mixed') or (want and build != want):
                    problems.append(f'{who}, {when}: the page is the {build} build, not the {want or "one"}')
                return build, total

            visit('returning pupil', returning, 'first visit', 'first')
            serving.put_in_place(self.second, site, 3600)
            visit('returning pupil', returning, 'first visit after the switch')
            visit('returning pupil', returning, 'second visit after the switch', 'second')
            if self.stored() != 'second':
                problems.append(f'the returning pupil keeps {self.stored()}, not the second build')
            _, total = visit('returning pupil', returning, 'a visit with no new build', 'second')
            if total > FEW:
                problems.append(f'a visit that found no new build moved {kb(total)}')
            visit('new pupil', new, 'first visit after the switch')
            visit('new pupil', new, 'second visit', 'second')
            self.squid.stop()
            self.squid = None
            visit('returning pupil', returning, 'with the network off', 'second')
            if self.stored() != 'second':
                problems.append(f'offline, the returning pupil keeps {self.stored()}')
            if problems:
                raise Failure('; '.join(problems))
        finally:
            self.close_browser()
            if self.squid:
                self.squid.stop()
                self.squid = None
            if self.server:
                self.server.stop()
                self.server = None
            for folder in (site, returning, new):
                shutil.rmtree(folder, ignore_errors=True)

    def encodings(self):
        """Each file asked for through the proxy, first by a client that takes
        brotli (so that the proxy keeps that copy), then by one that takes
        gzip alone and one that takes nothing compressed: each gets only what
        it takes, and the .wasm goes compressed to the one that takes gzip."""
        self.server = browser.Server(self.dist, cache=CACHING, compressed=True)
        self.squid = Squid(POLITE)
        proxy = urllib.request.build_opener(urllib.request.ProxyHandler({'http': f'http://127.0.0.1:{self.squid.port}'}))
        problems = []
        try:
            names = [n for n in os.listdir(self.dist) if os.path.isfile(os.path.join(self.dist, n) + '.br')]
            for accepts in ('br, gzip', 'gzip, deflate', 'identity'):
                for name in names:
                    request = urllib.request.Request(self.server.url + name, headers={'Accept-Encoding': accepts})
                    with proxy.open(request, timeout=30) as answer:
                        encoding = answer.headers.get('Content-Encoding', 'identity')
                        answer.read()
                    if encoding not in accepts:
                        problems.append(f'{name}: {encoding} to a client that takes {accepts}')
                    elif accepts.startswith('gzip') and name.endswith('.wasm') and encoding != 'gzip':
                        problems.append(f'{name}: {encoding} to a client that takes gzip')
            if problems:
                raise Failure('; '.join(problems))
        finally:
            self.squid.stop()
            self.squid = None
            self.server.stop()
            self.server = None


def main():
    args = browser.page_arguments(__doc__, programs=((browser.CHROMIUM, 'chromium'),
                                                     (browser.CHROMEDRIVER, 'chromium-driver'), (SQUID, 'squid')))
    second = tempfile.mkdtemp(prefix='zarvendi-second-')
    serving.make_second(args.dist, second)
    checks = Checks(args.dist, second, args.shots)

    def body():
        try:
            checks.run('behind Squid as it comes: a new build reaches every pupil whole within two visits',
                       lambda: checks.update(POLITE))
            checks.run('behind Squid set to ignore reloads: a new build reaches every pupil whole within two visits',
                       lambda: checks.update(AGGRESSIVE))
            checks.run('through Squid: gzip alone never gets brotli, nothing compressed gets it plain, '
                       'the .wasm goes gzipped', checks.encodings)
        finally:
            shutil.rmtree(second, ignore_errors=True)

    return checking.run_checks(checks, body, RUN_TIMEOUT)


if __name__ == '__main__':
    sys.exit(main())

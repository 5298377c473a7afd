#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page on the servers schools run: Debian's nginx, Apache and lighttpd,
each started on 127.0.0.1 with its recipe from web/servers/ included as it
ships, every file of the page asked for as browsers and proxies ask.

    servers-check.py DIST [--shots DIR]

For each server: Chromium runs the page from it; every file goes as its brotli twin to a browser that takes
brotli, as its gzip twin to one that takes only gzip, as itself to one that
takes neither, the same through a proxy, with Vary telling caches so; each
with its type (application/wasm, application/manifest+json among them);
the files named by their content kept a year, the entry points asked for
afresh; the page's own Content-Security-Policy on every answer. Each
server runs with a configuration of the check's own around the recipe,
in a folder of its own, at a free port. Exit 0 when every check passed.
"""

import http.client
import os
import re
import shutil
import socket
import subprocess
import tempfile

from support import browser, checking
from support.checking import Failure, wait_until
from support.protocol import FIELD, PAGE
from support.services import stop
from support.window import LOAD_TIMEOUT

RECIPES = os.path.join(browser.TOP, 'web', 'servers')
# The page's entry points keep their names, and are asked for afresh.
ENTRY_POINTS = ('index.html', 'sw.js', 'manifest.webmanifest')
CONTENT_NAMED = re.compile(r'\.[0-9a-f]{16}\.[a-z]+$')
TYPES = {'.html': ('text/html',), '.css': ('text/css',), '.js': ('text/javascript', 'application/javascript'),
         '.wasm': ('application/wasm',), '.png': ('image/png',), '.webmanifest': ('application/manifest+json',)}
BROWSER = 'br, gzip, deflate'
START_TIMEOUT = 20


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


class Site:
    """One of Debian's servers serving the page's folder with our recipe."""

    def __init__(self, name, dist, work):
        self.name, self.dist = name, dist
        self.work = os.path.join(work, name)
        os.makedirs(self.work)
        # The server's own user, where it drops root, reads and writes here.
        os.chmod(self.work, 0o755)
        self.port = free_port()
        self.log = open(os.path.join(self.work, 'server.log'), 'w')
        argv = getattr(self, f'_{name}')()
        self.proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT,
                                     start_new_session=True)
        def answers():
            if self.proc.poll() is not None:
                raise Failure(f'{name} did not start: {self.logged()}')
            try:
                socket.create_connection(('127.0.0.1', self.port), timeout=1).close()
                return True
            except OSError:
                return False
        try:
            wait_until(f'{name} answering', answers, START_TIMEOUT, every=0.1)
        except Failure:
            if self.proc.poll() is not None:
                raise
            raise Failure(f'{name} did not answer within {START_TIMEOUT} s: {self.logged()}') from None

    def logged(self):
        self.log.flush()
        found = []
        for root, _, files in os.walk(self.work):
            for f in files:
                if f.endswith('.log'):
                    with open(os.path.join(root, f), errors='replace') as log:
                        found.append(log.read()[-800:])
        return ' | '.join(t.strip() for t in found if t.strip())

    def write(self, name, text):
        path = os.path.join(self.work, name)
        with open(path, 'w') as f:
            f.write(text)
        return path

    def _nginx(self):
        os.makedirs(os.path.join(self.work, 'temp'))
        conf = self.write('nginx.conf', f'''
daemon off;
worker_processes 1;
pid {self.work}/nginx.pid;
error_log {self.work}/error.log;
include /etc/nginx/modules-enabled/*.conf;
events {{ }}
http {{
    include /etc/nginx/mime.types;
    default_type application/octet-stream;
    access_log off;
    client_body_temp_path {self.work}/temp/body;
    proxy_temp_path {self.work}/temp/proxy;
    fastcgi_temp_path {self.work}/temp/fastcgi;
    uwsgi_temp_path {self.work}/temp/uwsgi;
    scgi_temp_path {self.work}/temp/scgi;
    server {{
        listen 127.0.0.1:{self.port};
        root {self.dist};
        include {RECIPES}/nginx.conf;
    }}
}}
''')
        # Debian's module lines name the modules from its own prefix.
        return ['nginx', '-c', conf, '-e', os.path.join(self.work, 'error.log')]

    def _apache(self):
        modules = ['mpm_event', 'authz_core', 'mime', 'dir', 'env', 'headers', 'rewrite', 'filter', 'deflate']
        loads = '\n'.join(f'LoadModule {m}_module /usr/lib/apache2/modules/mod_{m}.so' for m in modules)
        user = 'User www-data\nGroup www-data' if os.geteuid() == 0 else ''
        conf = self.write('apache2.conf', f'''
ServerRoot {self.work}
ServerName 127.0.0.1
DefaultRuntimeDir {self.work}
PidFile {self.work}/apache2.pid
ErrorLog {self.work}/error.log
Listen 127.0.0.1:{self.port}
{user}
{loads}
TypesConfig /etc/mime.types
# Debian's own, as every Debian Apache has them.
Include /etc/apache2/mods-available/mime.conf
Include /etc/apache2/mods-available/deflate.conf
Include /etc/apache2/mods-available/dir.conf
DocumentRoot {self.dist}
<Directory />
    Require all denied
</Directory>
<Directory {self.dist}>
    Require all granted
    Include {RECIPES}/apache.conf
</Directory>
''')
        return ['apache2', '-f', conf, '-DFOREGROUND']

    def _lighttpd(self):
        conf = self.write('lighttpd.conf', f'''
server.document-root = "{self.dist}"
server.bind = "127.0.0.1"
server.port = {self.port}
server.pid-file = "{self.work}/lighttpd.pid"
server.errorlog = "{self.work}/error.log"
server.modules = ( "mod_indexfile", "mod_staticfile" )
index-file.names = ( "index.html" )
include_shell "/usr/share/lighttpd/create-mime.conf.pl"
include "{RECIPES}/lighttpd.conf"
''')
        return ['lighttpd', '-D', '-f', conf]

    def get(self, path, encoding=None, via=False):
        """(status, headers as a dict of lower-case names, body) of a GET."""
        headers = {}
        if encoding is not None:
            headers['Accept-Encoding'] = encoding
        if via:
            headers['Via'] = '1.1 school-proxy'
        connection = http.client.HTTPConnection('127.0.0.1', self.port, timeout=20)
        try:
            connection.request('GET', path, headers=headers)
            response = connection.getresponse()
            got = {}
            for name, value in response.getheaders():
                got[name.lower()] = f'{got[name.lower()]}, {value}' if name.lower() in got else value
            return response.status, got, response.read()
        finally:
            connection.close()

    def close(self):
        stop(self.proc)
        self.log.close()


class Checks(browser.Run):
    def __init__(self, dist, shots):
        super().__init__(shots)
        self.dist = dist
        self.chromium = self.server = None
        self.files = sorted(f for f in os.listdir(dist)
                            if os.path.isfile(os.path.join(dist, f)) and not f.endswith(('.br', '.gz')))
        with open(os.path.join(dist, 'index.html')) as f:
            found = re.search(r'http-equiv="Content-Security-Policy" content="([^"]*)"', f.read())
        self.policy = found.group(1) if found else None

    def body(self, name, twin=''):
        with open(os.path.join(self.dist, name + twin), 'rb') as f:
            return f.read()

    def twin(self, name, ext):
        return os.path.exists(os.path.join(self.dist, name + ext))

    def each_file(self, site, encoding, via=False):
        """Every file as a client taking encoding gets it: the twin it takes
        where there is one, with its encoding named, and Vary."""
        takes = [e for e in ('br', 'gzip') if re.search(rf'\b{e}\b', encoding or '')]
        for name in self.files:
            status, headers, body = site.get('/' + name, encoding, via)
            if status != 200:
                raise Failure(f'/{name}: {status}')
            ext = '.' + name.rsplit('.', 1)[-1]
            kind = headers.get('content-type', '').split(';')[0].strip()
            if kind not in TYPES.get(ext, (kind,)):
                raise Failure(f'/{name} sent as {kind!r}')
            twins = [e for e in takes if self.twin(name, {'br': '.br', 'gzip': '.gz'}[e])]
            want = twins[0] if twins else None
            sent = headers.get('content-encoding')
            if sent != want:
                raise Failure(f'/{name} to a client taking {encoding!r}: Content-Encoding {sent!r}, not {want!r}')
            if body != self.body(name, {'br': '.br', 'gzip': '.gz', None: ''}[want]):
                raise Failure(f'/{name} to a client taking {encoding!r}: not the bytes of its twin')
            if (self.twin(name, '.br') or self.twin(name, '.gz')) \
                    and 'accept-encoding' not in headers.get('vary', '').lower():
                raise Failure(f'/{name}: no Vary: Accept-Encoding, so a cache may give its twin to anyone')

    def caching(self, site):
        named = [n for n in self.files if CONTENT_NAMED.search(n)]
        unnamed = [n for n in self.files if n not in named and n not in ENTRY_POINTS]
        if unnamed or not named:
            raise Failure(f'files neither entry points nor named by their content: {unnamed}')
        for name in named:
            cache = site.get('/' + name, BROWSER)[1].get('cache-control', '')
            if 'immutable' not in cache or 'max-age=31536000' not in cache:
                raise Failure(f'/{name}, named by its content: Cache-Control {cache!r}')
        for path in ['/'] + ['/' + n for n in ENTRY_POINTS]:
            cache = site.get(path, BROWSER)[1].get('cache-control', '')
            if cache != 'no-cache':
                raise Failure(f'{path}, an entry point: Cache-Control {cache!r}, not no-cache')

    def front(self, site):
        status, headers, body = site.get('/', None)
        if status != 200 or body != self.body('index.html'):
            raise Failure(f'/ gave {status}, not index.html')
        for path in ['/'] + ['/' + n for n in self.files]:
            given = site.get(path, BROWSER)[1].get('content-security-policy')
            if given != self.policy:
                raise Failure(f'{path}: Content-Security-Policy {given!r}, not the page\'s {self.policy!r}')

    def runs(self, site):
        """Chromium, afresh, runs the page from the server: the window up and
        its copy for screen readers filled."""
        chromium = browser.Chromium(os.path.join(self.shots, f'servers-{site.name}-chromium.log'))
        try:
            page = chromium.page
            page.open(f'http://127.0.0.1:{site.port}/')
            wait_until('the window up', lambda: page.evaluate(
                f'!!(window.{PAGE} && {PAGE}.state && {PAGE}.state.{FIELD.nodes}.length)'), LOAD_TIMEOUT)
        finally:
            chromium.close()

    def serve_with(self, name, work):
        self.label = f'{name}: '
        site = None

        def start():
            nonlocal site
            site = Site(name, self.dist, work)
        try:
            if not self.run('started on 127.0.0.1 with the recipe as it ships', start):
                return
            self.run('/ is the page, every answer with its policy', lambda: self.front(site))
            self.run('Chromium runs the page from it', lambda: self.runs(site))
            self.run('a browser taking brotli gets each twin, with Vary and its type',
                     lambda: self.each_file(site, BROWSER))
            self.run('one taking only gzip gets gzip', lambda: self.each_file(site, 'gzip'))
            self.run('one taking neither gets the files themselves', lambda: self.each_file(site, None))
            self.run('through a proxy, the same twins', lambda: self.each_file(site, BROWSER, via=True))
            self.run('through a proxy, gzip to one taking only gzip', lambda: self.each_file(site, 'gzip', via=True))
            self.run('the files named by their content kept a year, the entry points asked afresh',
                     lambda: self.caching(site))
        finally:
            if site:
                site.close()
            self.label = ''


def main():
    args = browser.page_arguments(__doc__, programs=(
        (browser.CHROMIUM, 'chromium'), (browser.CHROMEDRIVER, 'chromium-driver'),
        ('nginx', 'nginx-light'), ('apache2', 'apache2'), ('lighttpd', 'lighttpd')))
    checks = Checks(args.dist, args.shots)
    work = tempfile.mkdtemp(prefix='zarvendi-servers-')
    os.chmod(work, 0o755)

    def body():
        for name in ('nginx', 'apache', 'lighttpd'):
            checks.serve_with(name, work)
    code = checking.run_checks(checks, body, 300)
    if code == 0:
        shutil.rmtree(work)
    else:
        print(f'the servers\' logs are in {work}')
    raise SystemExit(code)


if __name__ == '__main__':
    main()

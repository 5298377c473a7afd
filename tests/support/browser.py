# SPDX-License-Identifier: GPL-3.0-or-later
"""Headless Chromium over the DevTools protocol, a static server for the page
and images of it: what the browser checks and the web benchmark share.

Python's standard library, Debian's python3-selenium (with chromium-driver)
and python3-pil only."""

import argparse
import base64
import email.utils
import hashlib
import http.server
import importlib
import io
import json
import os
import shutil
import sys
import threading

from . import checking
from .checking import Failure, wait_until
from .protocol import DECLARED, PAGE

CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'
# The longest any call to ChromeDriver may take: a browser that hangs fails its check.
CALL_TIMEOUT = 120
TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEBIAN_PYTHON = '/usr/bin/python3'


def debian_module(name, package):
    """A module of one of Debian's python3-* packages. They live in Debian's
    own interpreter; a python3 from elsewhere that comes first on PATH lacks
    them, so run again under Debian's."""
    try:
        return importlib.import_module(name)
    except ImportError:
        if os.path.realpath(sys.executable) != os.path.realpath(DEBIAN_PYTHON) and os.path.exists(DEBIAN_PYTHON):
            os.execv(DEBIAN_PYTHON, [DEBIAN_PYTHON] + sys.argv)
        sys.exit(f'error: {package} is missing: apt-get install {package}')


# At import, so that a run under another python3 starts again before it does anything.
pil = debian_module('PIL.Image', 'python3-pil')
webdriver = debian_module('selenium.webdriver', 'python3-selenium')
from selenium.common.exceptions import WebDriverException  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.remote.remote_connection import RemoteConnection  # noqa: E402


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        '.html': 'text/html; charset=utf-8',
        '.js': 'text/javascript',
        '.mjs': 'text/javascript',
        '.wasm': 'application/wasm',
        '.json': 'application/json',
        '.webmanifest': 'application/manifest+json',
        '.svg': 'image/svg+xml',
        '.png': 'image/png',
        '.ico': 'image/x-icon',
    }

    def log_message(self, *args):
        pass

    def send_head(self):
        if self.server.offline:
            self.server.refused.append(self.path)
            self.send_error(503)
            return None
        bare = self.path.split('?', 1)[0].split('#', 1)[0]
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not bare.endswith('/'):
                return super().send_head()  # the redirect to the folder
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            self.send_error(404)
            return None
        self.server.requested.append(os.path.relpath(path, self.directory))
        ctype = self.guess_type(path)
        if self.server.probe and os.path.relpath(path, self.directory) in ('index.html', 'sw.js'):
            return self._probed(path, ctype)
        encoding = None
        if self.server.compressed:
            accepted = self.headers.get('Accept-Encoding', '')
            for name, ext in (('br', '.br'), ('gzip', '.gz')):
                if name in accepted and os.path.isfile(path + ext):
                    path, encoding = path + ext, name
                    break
        f = open(path, 'rb')
        stat = os.fstat(f.fileno())
        since = self.headers.get('If-Modified-Since')
        if since and self.server.cache != 'no-store':
            try:
                if int(stat.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp():
                    f.close()
                    self.send_response(304)
                    self.send_header('Cache-Control', self.server.cache)
                    self.end_headers()
                    return None
            except (TypeError, ValueError):
                pass
        self.send_response(200)
        self.send_header('Content-Type', ctype)
        self.send_header('Content-Length', str(stat.st_size))
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Last-Modified', self.date_time_string(stat.st_mtime))
        self.send_header('Cache-Control', self.server.cache)
        self.end_headers()
        return f

    def _probed(self, path, ctype):
        with open(os.path.join(self.directory, 'index.html'), 'rb') as f:
            page = f.read()
        if b'<head>' not in page:
            self.send_error(500, 'no <head> to put the probe in')
            return None
        probed = page.replace(b'<head>', b'<head>\n' + self.server.probe, 1)
        if os.path.basename(path) == 'index.html':
            page = probed
        else:
            # The worker keeps only the bytes it was built with: the page
            # with the probe is the one it is given.
            with open(path, 'rb') as f:
                page = f.read().replace(hashlib.sha256(page).hexdigest().encode(),
                                        hashlib.sha256(probed).hexdigest().encode())
        self.send_response(200)
        self.send_header('Content-Type', ctype)
        self.send_header('Content-Length', str(len(page)))
        self.send_header('Cache-Control', self.server.cache)
        self.end_headers()
        return io.BytesIO(page)

    def do_POST(self):
        # What a probe in the page tells the check.
        if not self.path.startswith(REPORTS):
            self.send_error(405)
            return
        length = int(self.headers.get('Content-Length') or 0)
        self.server.reports.append((self.path[len(REPORTS):], self.rfile.read(length).decode('utf-8', 'replace')))
        self.send_response(204)
        self.end_headers()


# Where a probe posts its reports; answered even while the page is refused.
REPORTS = '/.check/'


def page_arguments(doc, *extra, programs=((CHROMIUM, 'chromium'), (CHROMEDRIVER, 'chromium-driver'))):
    """The command line of a check of the page: the page's folder, where
    screenshots of failures and the logs go (--shots), and extra arguments,
    each (names, keywords) as argparse takes them. The folder's path made
    absolute, its index.html and the programs (path, package) there, the
    shots' folder made."""
    parser = argparse.ArgumentParser(description=doc.split('\n\n')[0])
    parser.add_argument('dist', help='the folder of the web page (index.html, .js, .wasm)')
    parser.add_argument('--shots', default=os.path.join(TOP, 'build-web-check'),
                        help='where screenshots of failures and the logs go')
    for names, keywords in extra:
        parser.add_argument(*names, **keywords)
    args = parser.parse_args()
    args.dist = os.path.abspath(args.dist)
    if not os.path.isfile(os.path.join(args.dist, 'index.html')):
        sys.exit(f'error: no index.html in {args.dist}')
    for program, package in programs:
        if not shutil.which(program):
            sys.exit(f'error: {program} is missing: apt-get install {package}')
    os.makedirs(args.shots, exist_ok=True)
    return args


class Run(checking.Run):
    """A run that holds a Chromium and a server of the page, closed at its end."""

    chromium = server = None

    def close(self):
        if self.chromium:
            self.chromium.close()
        if self.server:
            self.server.stop()


class Server:
    """Serves a folder on 127.0.0.1 at a free port. cache is the
    Cache-Control every answer carries; compressed sends the .br/.gz twin
    where the browser accepts it. probe, a <script> element, goes first
    into index.html's head, and sw.js is given that page's digest; what it
    posts to REPORTS lands in reports as
    (name, text). With offline set, every request for the page's files is
    answered 503 and kept in refused."""

    def __init__(self, root, cache='no-store', compressed=False, probe=None):
        handler = lambda *a, **k: _Handler(*a, directory=root, **k)  # noqa: E731
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.httpd.daemon_threads = True
        self.httpd.handle_error = self._handle_error
        self.httpd.cache = cache
        self.httpd.compressed = compressed
        self.httpd.probe = probe
        self.httpd.offline = False
        self.httpd.refused = []
        self.httpd.reports = []
        self.httpd.requested = []
        self.port = self.httpd.server_address[1]
        self.url = f'http://127.0.0.1:{self.port}/'
        self._thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self._thread.start()
        self._running = True

    def _handle_error(self, request, address):
        # A browser closed while a download ran: nothing to tell.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            http.server.ThreadingHTTPServer.handle_error(self.httpd, request, address)

    @property
    def requested(self):
        return self.httpd.requested

    @property
    def reports(self):
        return self.httpd.reports

    @property
    def refused(self):
        return self.httpd.refused

    def refuse(self, on=True):
        """Every request for the page's files answered 503 from now on, or no more."""
        self.httpd.offline = on

    def stop(self):
        if self._running:
            self._running = False
            self.httpd.shutdown()
            self.httpd.server_close()


# --- the page's policy ----------------------------------------------------

# Three ways to reach another origin and one to run code not named by the
# policy; what each did, and the policy's violations seen.
_ATTEMPTS = """(async () => {
  const seen = [];
  document.addEventListener('securitypolicyviolation', e => seen.push(e.effectiveDirective + ' ' + e.blockedURI));
  const other = '@OTHER@';
  const result = {};
  try { await fetch(other + 'fetch', { mode: 'no-cors' }); result.fetch = 'sent'; }
  catch (e) { result.fetch = 'refused'; }
  result.script = await new Promise(done => {
    const s = document.createElement('script');
    s.src = other + 'script.js';
    s.onload = () => done('ran');
    s.onerror = () => done('refused');
    document.head.appendChild(s);
  });
  result.image = await new Promise(done => {
    const i = new Image();
    i.onload = () => done('shown');
    i.onerror = () => done('refused');
    i.src = other + 'image.png';
  });
  window.zarvendiInline = 'refused';
  const s = document.createElement('script');
  s.textContent = 'window.zarvendiInline = "ran";';
  document.head.appendChild(s);
  result.inline = window.zarvendiInline;
  // Reported a task later; four where the policy refuses them all, and
  // within a second anyway.
  await new Promise(done => {
    const waited = setTimeout(done, 1000);
    document.addEventListener('securitypolicyviolation', () => {
      if (seen.length >= 4) { clearTimeout(waited); setTimeout(done, 0); }
    });
  });
  result.violations = seen;
  return result;
})()"""


def attempts(other):
    """A page script: the attempts on the other origin (an address ending
    in /), and what came of them."""
    return _ATTEMPTS.replace('@OTHER@', other)


def refusals(tried, reached):
    """What was wrong with what attempts() did; reached, what the other
    origin was asked for."""
    problems = [f'{what} from another origin {tried.get(what)}' for what in ('fetch', 'script', 'image')
                if tried.get(what) != 'refused']
    if tried.get('inline') != 'refused':
        problems.append('a script written into the page ran')
    # WebKit may name script-src where the others name its part for elements.
    wanted = ['connect-src', 'img-src', 'script-src', 'script-src']
    directives = sorted(v.split(' ')[0].replace('script-src-elem', 'script-src') for v in tried.get('violations', []))
    if directives != sorted(wanted):
        problems.append(f'the policy reported {tried.get("violations")}, not a violation of each of {wanted}')
    if reached:
        problems.append(f'the other server was asked for {reached}')
    return problems


# --- Chromium, driven by ChromeDriver -------------------------------------

class Page:
    """The page in Chromium: WebDriver to open it and read its logs, the
    DevTools protocol, through the driver, for what WebDriver has no verb for
    (emulated devices, touch, the accessibility tree, screenshots of a clip)."""

    def __init__(self, driver):
        self.driver = driver

    def call(self, method, timeout=30, **params):
        # timeout: what the caller allows; every call to the driver is
        # bounded by CALL_TIMEOUT, which is above all of them.
        try:
            return self.driver.execute_cdp_cmd(method, params)
        except WebDriverException as e:
            raise Failure(f'{method}: {e.msg}') from None

    def open(self, url=None):
        """url, or the page afresh, once it has loaded."""
        try:
            self.driver.get(url) if url else self.driver.refresh()
        except WebDriverException as e:
            raise Failure(f'{url or "reload"}: {e.msg}') from None

    def press(self, name, shift=False):
        """A key as a keyboard gives it to the focused element: a character,
        or one of KEYS by the page's name for it."""
        keys = ActionChains(self.driver)
        if shift:
            keys.key_down(Keys.SHIFT)
        keys.send_keys(getattr(Keys, KEYS[name]) if name in KEYS else name)
        if shift:
            keys.key_up(Keys.SHIFT)
        try:
            keys.perform()
        except WebDriverException as e:
            raise Failure(f'the key {name}: {e.msg}') from None

    def log(self, kind):
        """What the browser logged since the last call: 'browser' gives the
        console and what the page threw ({'source', 'message'}), 'performance'
        the DevTools events ({'method', 'params'})."""
        entries = self.driver.get_log(kind)
        if kind == 'performance':
            return [json.loads(e['message'])['message'] for e in entries]
        return entries

    def evaluate(self, expression, await_promise=False, timeout=30):
        result = self.call('Runtime.evaluate', timeout=timeout, expression=expression,
                           returnByValue=True, awaitPromise=await_promise)
        if 'exceptionDetails' in result:
            details = result['exceptionDetails']
            raise Failure(f'page script failed: {details.get("exception", {}).get("description") or details.get("text")}')
        return result['result'].get('value')

    def screenshot(self, clip=None, scale=1):
        """The page, or the clip (x, y, w, h) of it in CSS pixels, at scale
        image pixels to a CSS pixel times the device pixel ratio."""
        params = {'format': 'png', 'optimizeForSpeed': True}
        if clip:
            x, y, w, h = clip
            params['clip'] = {'x': x, 'y': y, 'width': w, 'height': h, 'scale': scale}
        return base64.b64decode(self.call('Page.captureScreenshot', **params)['data'])


class Chromium:
    """Debian's Chromium, headless, through Debian's ChromeDriver, with a
    fresh profile that goes with it, or the one given, and flags of the
    caller's (a proxy) after ours. WebGL 2 works headless
    with no GPU flag: Chromium falls back to SwiftShader."""

    FLAGS = ['--headless', '--no-first-run', '--no-default-browser-check',
             '--disable-background-networking', '--disable-component-update', '--disable-sync',
             '--disable-default-apps', '--mute-audio', '--window-size=1280,800']

    def __init__(self, log_path, width=1280, height=800, profile=None, flags=()):
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        # Root has no sandbox to give Chromium; anybody else keeps it.
        for flag in self.FLAGS + ['--no-sandbox'] * (os.geteuid() == 0) + list(flags):
            options.add_argument(flag)
        if profile:
            options.add_argument(f'--user-data-dir={profile}')
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL', 'performance': 'ALL'})
        try:
            driver = webdriver.Chrome(service=webdriver.chrome.service.Service(CHROMEDRIVER, log_path=log_path),
                                      options=options)
        except WebDriverException as e:
            raise Failure(f'Chromium did not start: {e.msg} (see {log_path})') from None
        driver.set_page_load_timeout(90)
        RemoteConnection.set_timeout(CALL_TIMEOUT)
        self.page = Page(driver)
        try:
            self.page.call('Emulation.setDeviceMetricsOverride', width=width, height=height,
                           deviceScaleFactor=1, mobile=False)
        except BaseException:
            self.close()
            raise

    def close(self):
        try:
            self.page.driver.quit()
        except Exception:  # noqa: BLE001 - a browser that died has nothing left to close
            pass


# --- pixels ---------------------------------------------------------------

# What the page is told by the browsers children's tablets and phones run:
# Chrome on Android, and Safari on an iPad, which calls itself a Mac.
ANDROID = ('Mozilla/5.0 (Linux; Android 13; SM-X200) AppleWebKit/537.36 (KHTML, like Gecko) '
           'Chrome/120.0.0.0 Safari/537.36')
IPAD = ('Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) '
        'Version/17.2 Safari/605.1.15')


class Device:
    """What the page runs on: viewport in CSS pixels, device pixel ratio,
    touch, and the browser's name for itself (None: Chromium's own)."""

    def __init__(self, name, width, height, dpr=1, touch=False, agent=None):
        self.name, self.width, self.height = name, width, height
        self.dpr, self.touch, self.agent = dpr, touch, agent


# The keypad's keys by the keyboard's names; digits are their own.
KEYPAD_NAMES = {'Enter': 'Ввод', 'Backspace': 'Стереть', 'Escape': 'Esc'}
# WebDriver's names of the keys that are no character, by the page's.
KEYS = {'Enter': 'RETURN', 'Escape': 'ESCAPE', 'Backspace': 'BACKSPACE', 'End': 'END', 'Delete': 'DELETE',
        'Tab': 'TAB', 'ArrowLeft': 'LEFT', 'ArrowRight': 'RIGHT', 'ArrowUp': 'UP', 'ArrowDown': 'DOWN'}


class ChromiumScreen:
    """Keys, clicks and screenshots over the DevTools protocol. On a touch
    screen clicks are taps and keys are taps on the page's keypad."""

    def __init__(self, page, device):
        self.page = page
        self.touch, self.dpr = device.touch, device.dpr

    def grab(self, clip=None, scale=1):
        return read_picture(self.page.screenshot(clip, scale))

    def page_scale(self, timeout):
        """The scale the page fitted the program's window at, once the
        program runs."""
        return wait_until('the program starting', lambda: self.page.evaluate(
            f"document.getElementById('status').hidden && window.{PAGE} ? {PAGE}.{DECLARED['page']['scale']} : null"),
            timeout, every=0.25)

    def click(self, x, y):
        if self.touch:
            self.page.call('Input.dispatchTouchEvent', type='touchStart', touchPoints=[{'x': x, 'y': y}])
            self.page.call('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])
            return
        self.page.call('Input.dispatchMouseEvent', type='mouseMoved', x=x, y=y)
        self.page.call('Input.dispatchMouseEvent', type='mousePressed', x=x, y=y, button='left', buttons=1, clickCount=1)
        self.page.call('Input.dispatchMouseEvent', type='mouseReleased', x=x, y=y, button='left', buttons=0, clickCount=1)

    def keypad(self):
        """The keypad's keys on the page, by accessible name: their rectangles."""
        return self.page.evaluate("""
            Object.fromEntries([...document.querySelectorAll('#keypad button')]
              .filter(b => b.offsetParent !== null)
              .map(b => { const r = b.getBoundingClientRect();
                          return [b.getAttribute('aria-label') || b.textContent.trim(), [r.x, r.y, r.width, r.height]]; }))""")

    def key(self, name):
        if self.touch:
            # A tap leaves the cursor at the end of the field's short text:
            # the keypad needs no End.
            if name != 'End':
                x, y, w, h = self.keypad()[KEYPAD_NAMES.get(name, name)]
                self.click(x + w / 2, y + h / 2)
            return
        self.page.press(name)


def read_picture(data, kind='PNG'):
    """A picture's bytes as PIL's RGB image; Chromium's alpha channel, fully
    opaque, dropped, and of a 16-bit PPM the high byte kept."""
    try:
        picture = pil.open(io.BytesIO(data), formats=[kind])
        return picture.convert('RGB')
    except (OSError, SyntaxError) as e:  # PIL's words for a broken or foreign file
        raise Failure(f'not a {kind}: {e}') from None


def cut(image, box):
    """The part of image inside box (x, y, w, h), clipped to it."""
    x, y, w, h = (round(v) for v in box)
    return image.crop((max(0, x), max(0, y), min(image.width, x + w), min(image.height, y + h)))


def png(image):
    out = io.BytesIO()
    image.save(out, 'PNG')
    return out.getvalue()

#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the web build in headless Chromium as a learner would use it: keys
and clicks on the page, the verdict read from the pixels of the window.

    browser-check.py DIST [--shots FOLDER]

DIST is the folder with index.html. One line per check, then "N passed,
N failed"; exit code 1 when any check fails. Screenshots of failures, the
browser's log and the page's console go to FOLDER (build-web-check/ at the
top of the repository unless given)."""

import argparse
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import window  # noqa: E402
from browser import Failure  # noqa: E402
from window import BLINKING, LAYOUT, LOAD_TIMEOUT, RED, TOP, lit, same  # noqa: E402

browser.import_websocket()

# The whole run, whatever hangs.
RUN_TIMEOUT = 600


class Abort(BaseException):
    """Ends the whole run, past the checks' own handling of failures."""


KEYS = {
    'Enter': (13, 'Enter', '\r'),
    'Escape': (27, 'Escape', ''),
    'Backspace': (8, 'Backspace', ''),
    'End': (35, 'End', ''),
    'Delete': (46, 'Delete', ''),
}


class ChromiumScreen:
    """Keys, clicks and screenshots over the DevTools protocol."""

    def __init__(self, page):
        self.page = page

    def grab(self, clip=None):
        return browser.decode_png(self.page.screenshot(clip))

    def click(self, x, y):
        self.page.call('Input.dispatchMouseEvent', type='mouseMoved', x=x, y=y)
        self.page.call('Input.dispatchMouseEvent', type='mousePressed', x=x, y=y, button='left', buttons=1, clickCount=1)
        self.page.call('Input.dispatchMouseEvent', type='mouseReleased', x=x, y=y, button='left', buttons=0, clickCount=1)

    def key(self, name):
        if name in KEYS:
            code, dom_code, text = KEYS[name]
            dom_key = name
        else:
            dom_key = text = name
            code = ord(name.upper())
            dom_code = f'Digit{name}' if name.isdigit() else f'Key{name.upper()}'
        down = {'type': 'keyDown', 'key': dom_key, 'code': dom_code,
                'windowsVirtualKeyCode': code, 'nativeVirtualKeyCode': code}
        if text:
            down.update(text=text, unmodifiedText=text)
        self.page.call('Input.dispatchKeyEvent', **down)
        self.page.call('Input.dispatchKeyEvent', type='keyUp', key=dom_key, code=dom_code,
                       windowsVirtualKeyCode=code, nativeVirtualKeyCode=code)


# --- the checks ---------------------------------------------------------------

class Checks(window.Checks):
    def __init__(self, dist, shots):
        super().__init__(None, shots)
        self.dist = dist
        self.server = None
        self.chromium = None
        self.console = []

    # page life

    def load(self):
        page = self.chromium.page
        self.screen = ChromiumScreen(page)
        page.events.clear()
        page.call('Page.navigate', url=self.server.url)
        page.wait_event('Page.loadEventFired', timeout=LOAD_TIMEOUT)
        self.located()

    def page_errors(self):
        page = self.chromium.page
        page.call('Runtime.evaluate', expression='0')  # draws in pending events
        errors = []
        for event in page.events:
            if event['method'] == 'Runtime.exceptionThrown':
                d = event['params']['exceptionDetails']
                errors.append(d.get('exception', {}).get('description') or d.get('text'))
            elif event['method'] == 'Runtime.consoleAPICalled':
                self.console.append(' '.join(str(a.get('value', a.get('description', ''))) for a in event['params']['args']))
        page.events.clear()
        return errors

    def grab_page(self):
        return self.chromium.page.screenshot()

    # the checks themselves

    def first_question(self):
        self.drawn_whole()
        title = self.chromium.page.evaluate('document.title')
        if 'таблицы умножения' not in title:
            raise Failure(f'the page title is {title!r}')

    def range_error(self):
        self.lower_bound_not_a_number()
        # «до» below «от»: 2..1, refused by the check. The box completes a
        # typed 1 to the list's 10, selected; Delete takes that back.
        self.retype('ComboBox2', '1')
        self.key('Delete')
        self.one_box('«до» below «от»', lambda: self.window.click('BitBtn1'), BLINKING + ('BitBtn1',))
        # Mended, the drill goes on with the same question.
        self.retype('ComboBox2', '9')
        self.window.click('ED_Rez')
        self.expect_right(str(self.drill.answer))

    def timed_test(self):
        # Nothing typed: the time-out checks an empty answer, which is wrong.
        self.retype('ED_Rez', '')
        before = self.window.shot()
        self.window.click('CheckBox1', dx=7)
        # «СТОП» is the taller of the two buttons in one place: its lower edge goes.
        x, y, w, h = LAYOUT['bb_start']
        below_start = (x, y + h + 2, w, 4)
        self.window.wait_for('«СТАРТ» in place of «СТОП»', lambda i: not same(before, i, below_start))
        # Level "1", the first of four items.
        group = self.window.wait_for('the level group enabled', lambda i: not same(before, i, 'RadioGroup1'))
        self.window.click('RadioGroup1', dx=8 + 8, dy=LAYOUT['RadioGroup1'][3] - 12)
        self.window.wait_for('level 1 chosen', lambda i: not same(group, i, 'RadioGroup1'))
        column = self.drill.column
        before = self.window.shot()
        self.window.click('bb_start')
        started = time.monotonic()
        self.window.wait_for('the countdown bar moving', lambda i: not same(before, i, 'ProgressBar1'))
        timed_out = self.window.wait_for(
            'a time-out counted', lambda i: lit(i, 'Panel_NO', RED) and not same(before, i, 'LB_No_Sum'), timeout=10)
        took = time.monotonic() - started
        self.key('Escape')
        time.sleep(0.3)
        problem = self.counted(before, timed_out, 'no', column)
        if problem:
            raise Failure(f'at the time-out: {problem}')
        # Level 1 gives a question 41 ticks of 50 ms; level 3 would take 8.2 s.
        if not 1.5 <= took <= 6:
            raise Failure(f'the first time-out came after {took:.1f} s, not about 2 s')
        stopped = self.window.shot()
        time.sleep(3)
        if not same(stopped, self.window.shot(), 'LB_No_Sum'):
            raise Failure('Esc did not end the test: time-outs go on counting')

    def offline(self):
        page = self.chromium.page
        ready = page.evaluate(
            "'serviceWorker' in navigator ? Promise.race([navigator.serviceWorker.ready.then(r => !!r.active),"
            " new Promise(r => setTimeout(() => r(false), 30000))]) : false", await_promise=True, timeout=40)
        if not ready:
            raise Failure('no active service worker within 30 s of loading')
        self.server.stop()
        page.call('Network.enable')
        page.call('Network.emulateNetworkConditions', offline=True, latency=0,
                  downloadThroughput=-1, uploadThroughput=-1)
        page.events.clear()
        page.call('Page.reload')
        page.wait_event('Page.loadEventFired', timeout=LOAD_TIMEOUT)
        self.located()
        self.first_question()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('dist', help='the folder of the web page (index.html, .js, .wasm)')
    parser.add_argument('--shots', default=os.path.join(TOP, 'build-web-check'),
                        help='where screenshots of failures and the logs go')
    args = parser.parse_args()
    dist = os.path.abspath(args.dist)
    if not os.path.isfile(os.path.join(dist, 'index.html')):
        sys.exit(f'error: no index.html in {dist}')
    if not os.access(browser.CHROMIUM, os.X_OK):
        sys.exit(f'error: {browser.CHROMIUM} is missing: apt-get install chromium')
    os.makedirs(args.shots, exist_ok=True)
    checks = Checks(dist, args.shots)
    start = time.monotonic()

    def give_up(signum, _):
        raise Abort(f'the run took over {RUN_TIMEOUT} s' if signum == signal.SIGALRM else 'stopped by a signal')
    signal.signal(signal.SIGALRM, give_up)
    signal.signal(signal.SIGTERM, give_up)
    signal.alarm(RUN_TIMEOUT)
    try:
        checks.server = browser.Server(dist)
        checks.chromium = browser.Chromium(os.path.join(args.shots, 'chromium.log'))
        page = checks.chromium.page
        page.call('Runtime.enable')
        page.call('Page.enable')
        checks.first_load(checks.load)
        checks.run('the first question and the window drawn whole', checks.first_question)
        checks.run('a right answer counted in green', checks.right_answer)
        checks.run('a wrong answer counted in red', checks.wrong_answer)
        checks.run('an unusable range: one box, OK closes it, the drill goes on', checks.range_error)
        checks.run('a level-1 timed test times out and counts', checks.timed_test)
        checks.run('the page loads again with the network off', checks.offline)
    except (Failure, Abort) as e:
        print(f'FAIL  {e}', flush=True)
        checks.failed += 1
    finally:
        signal.alarm(0)
        with open(os.path.join(args.shots, 'console.log'), 'w') as f:
            f.write('\n'.join(checks.console) + '\n')
        if checks.chromium:
            checks.chromium.close()
        if checks.server:
            checks.server.stop()
    print(f'in {time.monotonic() - start:.0f} s; logs in {args.shots}')
    print(f'{checks.passed} passed, {checks.failed} failed')
    return 1 if checks.failed or not checks.passed else 0


if __name__ == '__main__':
    sys.exit(main())

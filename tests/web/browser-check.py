#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the web build in headless Chromium as a learner would use it: keys
and clicks on the page, the verdict read from the pixels of the window.

    browser-check.py DIST [--shots FOLDER]

DIST is the folder with index.html. One line per check, then "N passed,
N failed"; exit code 1 when any check fails. Screenshots of failures, the
browser's log and the page's console go to FOLDER (build-web-check/ at the
top of the repository unless given)."""

import os
import sys
import time

from support import browser, checking, verdicts
from support.browser import ANDROID, IPAD, KEYPAD_NAMES, ChromiumScreen, Device
from support.checking import Failure, wait_until
from support.protocol import FIELD, node_js
from support.verdicts import changed_box, changed_outside, lit, same
from support.window import BLINKING, LAYOUT, LOAD_TIMEOUT, RED, WINDOW_SIZE, score_label
from support.window_checks import WindowChecks

# The whole run, whatever hangs.
RUN_TIMEOUT = 600



DESKTOP = Device('desktop', 1280, 800)
TABLET_LANDSCAPE = Device('tablet 1024x768', 1024, 768, 2, True, IPAD)
TABLET_PORTRAIT = Device('tablet 768x1024', 768, 1024, 2, True, ANDROID)
PHONE_LANDSCAPE = Device('phone 844x390', 844, 390, 2, True, IPAD)
PHONE_PORTRAIT = Device('phone 390x844', 390, 844, 2, True, ANDROID)
# The error box's OK from the box's lower right corner, in window pixels.
OK_FROM_CORNER = (50, 25)
# Smallest key a child's finger hits reliably, in CSS pixels.
KEY_MIN = 44



# «СТОП» is the taller of the two buttons in one place: its lower edge,
# which «СТАРТ» leaves bare.
BELOW_START = (LAYOUT['bb_start'][0], LAYOUT['bb_start'][1] + LAYOUT['bb_start'][3] + 2, LAYOUT['bb_start'][2], 4)


# --- the checks ---------------------------------------------------------------

class Checks(WindowChecks):
    def __init__(self, dist, shots):
        super().__init__(None, shots)
        self.dist = dist
        self.server = None
        self.chromium = None
        self.device = DESKTOP
        self.agent = None  # Chromium's own name for itself
        self.console = []

    # page life

    def described(self):
        return self.chromium.page.evaluate(node_js('ED_Rez', FIELD.description))

    def load(self):
        page = self.chromium.page
        self.screen = ChromiumScreen(page, self.device)
        page.open(self.server.url)
        self.located(scale=self.screen.page_scale(LOAD_TIMEOUT))

    def use(self, device):
        """Emulates a device: its viewport, pixel ratio, touch and browser
        name; then the page afresh."""
        page = self.chromium.page
        self.device = device
        page.call('Emulation.setDeviceMetricsOverride', width=device.width, height=device.height,
                  deviceScaleFactor=device.dpr, mobile=device.touch)
        page.call('Emulation.setTouchEmulationEnabled', enabled=device.touch, maxTouchPoints=5 if device.touch else 1)
        page.call('Emulation.setUserAgentOverride', userAgent=device.agent or self.agent)
        self.load()

    def page_errors(self):
        errors = []
        for entry in self.chromium.page.log('browser'):
            (errors if entry['source'] == 'javascript' else self.console).append(entry['message'])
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
        self.learner.retype('ComboBox2', '1')
        self.learner.key('Delete')
        self.one_box('«до» below «от»', lambda: self.window.click('BitBtn1'), BLINKING + ('BitBtn1',))
        # Mended, the drill goes on with the same question.
        self.learner.retype('ComboBox2', '9')
        self.window.click('ED_Rez')
        self.expect_right(str(self.learner.answer_now()))

    def timed_test_on(self):
        """Ticks «Включить проверку» and chooses level 1."""
        before = self.window.shot()
        self.window.click('CheckBox1', dx=7)
        self.window.wait_for('«СТАРТ» in place of «СТОП»', lambda i: not same(before, i, BELOW_START))
        # Level "1", the first of four items.
        group = self.window.wait_for('the level group enabled', lambda i: not same(before, i, 'RadioGroup1'))
        self.window.click('RadioGroup1', dx=8 + 8, dy=LAYOUT['RadioGroup1'][3] - 12)
        return self.window.wait_for('level 1 chosen', lambda i: not same(group, i, 'RadioGroup1'))

    def timed_test(self):
        # Nothing typed: the time-out checks an empty answer, which is wrong.
        self.learner.retype('ED_Rez', '')
        self.timed_test_on()
        before = self.window.shot()
        self.window.click('bb_start')
        started = time.monotonic()
        self.window.wait_for('the countdown bar moving', lambda i: not same(before, i, 'ProgressBar1'))
        timed_out = self.window.wait_for(
            'a time-out counted', lambda i: lit(i, 'Panel_NO', RED) and not same(before, i, 'LB_No_Sum'), timeout=10)
        took = time.monotonic() - started
        self.learner.key('Escape')
        problem = verdicts.counted(before, timed_out, 'no')
        if problem:
            raise Failure(f'at the time-out: {problem}')
        # Level 1 gives a question 41 ticks of 50 ms; level 2 would take 4.1 s.
        if not 1.5 <= took <= 3.5:
            raise Failure(f'the first time-out came after {took:.1f} s, not about 2 s')
        # «СТАРТ» back in place of «СТОП»; then a bound on the real timer:
        # another time-out would come within 2 s.
        stopped = self.window.wait_for('the test ended by Esc', lambda i: same(before, i, BELOW_START))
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
        page.open()
        self.located()
        self.first_question()

    # the window on any screen

    def fitted(self):
        d = self.device
        x, y, w, h = self.window.rect()
        if x < -0.5 or y < -0.5 or x + w > d.width + 0.5 or y + h > d.height + 0.5:
            raise Failure(f'the window ({x:.0f}, {y:.0f}, {w:.0f} x {h:.0f}) is not whole in the {d.width} x {d.height} view')
        keys = self.screen.keypad()
        if not d.touch:
            fits = min(1, (d.width - 16) / WINDOW_SIZE[0], (d.height - 16) / WINDOW_SIZE[1])
            if abs(self.window.scale - fits) > 0.01:
                raise Failure(f'drawn at {self.window.scale:.3f} of its size where {fits:.3f} fits')
            if abs(x - (d.width - x - w)) > 2 or abs(y - (d.height - y - h)) > 2:
                raise Failure(f'the window ({x:.0f}, {y:.0f}, {w:.0f} x {h:.0f}) is not in the middle of the page')
            if keys:
                raise Failure('a keypad shows without a touch screen')
            return
        wanted = set('0123456789') | set(KEYPAD_NAMES.values())
        if set(keys) != wanted:
            raise Failure(f'the keypad has the keys {sorted(keys)}, not {sorted(wanted)}')
        for name, (kx, ky, kw, kh) in keys.items():
            if kx < 0 or ky < 0 or kx + kw > d.width or ky + kh > d.height:
                raise Failure(f'the key «{name}» is not whole in the view')
            if kx < x + w and x < kx + kw and ky < y + h and y < ky + kh:
                raise Failure(f'the key «{name}» lies over the window')
            if min(kw, kh) < KEY_MIN:
                raise Failure(f'the key «{name}» is {kw:.0f} x {kh:.0f}, too small for a finger')
        # A tap on a field calls up no system keyboard: nothing text-editable
        # takes the focus unless it asks for no keyboard.
        self.window.click('ED_Rez')
        editable = self.chromium.page.evaluate("""
            [...document.querySelectorAll('input, textarea, [contenteditable]'), document.activeElement]
              .filter(e => e && (e.isContentEditable || /^(INPUT|TEXTAREA)$/.test(e.tagName)))
              .filter(e => e.getAttribute('inputmode') !== 'none')
              .map(e => e.tagName.toLowerCase() + (e === document.activeElement ? ' (focused)' : ''))""")
        if editable:
            raise Failure('text-editable without inputmode="none", so a tap calls up the system keyboard: '
                          + ', '.join(editable))

    def turned(self):
        """The screen turned: the window fitted again, and taps still land.
        From a fresh page, where both panels are lit to find the window by."""
        self.load()
        d = self.device
        self.device = Device(d.name, d.height, d.width, d.dpr, d.touch, d.agent)
        self.chromium.page.call('Emulation.setDeviceMetricsOverride', width=d.height, height=d.width,
                                deviceScaleFactor=d.dpr, mobile=True)
        # Found and fitted once the page has drawn it anew; till then the
        # old drawing fails, and the last failure is the one told.
        why = []

        def fitted_again():
            try:
                self.window.locate(0, self.screen.page_scale(1))
                self.fitted()
                return True
            except Failure as e:
                why[:] = [e]
                return False
        try:
            wait_until('the window fitted to the turned screen', fitted_again, 10)
        except Failure:
            raise why[0] from None
        self.learner.retype('ED_Rez', '')
        self.expect_right(str(self.learner.answer_now()))

    def answers_by_taps(self):
        self.right_answer()
        self.wrong_answer()

    def focus_regained(self):
        # As after a click in the address bar or a visit to another tab.
        self.chromium.page.evaluate('document.activeElement && document.activeElement.blur(), 0')
        self.window.click('ED_Rez')
        self.learner.retype('ED_Rez', '')
        self.expect_right(str(self.learner.answer_now()))

    def range_by_keypad(self):
        # «до» 5: the questions drawn from now on come from the tables 2 to 5.
        self.learner.retype('ComboBox2', '5')
        self.window.click('ED_Rez')
        self.learner.retype('ED_Rez', '')
        # The question on show was drawn before the change.
        changed = self.expect_right(str(self.learner.answer_now()))
        for _ in range(4):
            last = self.expect_right(str(self.learner.answer_now()))
        # Read from the score board as drawn.
        outside = [score_label('yes', c) for c in range(6, 20) if not same(changed, last, score_label('yes', c))]
        if outside:
            raise Failure('a question from outside the tables 2 to 5 was counted: ' + ', '.join(outside) + ' changed')

    def limited_test(self):
        unlocked = self.timed_test_on()
        self.window.click('Edit_Check')
        self.learner.type_text('9')
        self.learner.key('Enter')
        started = self.window.wait_for('the board cleared for the limited test',
                                       lambda i: not same(unlocked, i, 'ComboBox1'))
        timed_out = self.window.wait_for(
            'a time-out counted', lambda i: lit(i, 'Panel_NO', RED) and not same(started, i, 'LB_No_Sum'), timeout=10)
        self.learner.key('Escape')
        ended = self.window.wait_for('the range unlocked by Esc: the limited test ended',
                                     lambda i: not same(timed_out, i, 'ComboBox1'))
        # A bound on the real timer: another time-out would come within 2 s.
        time.sleep(3)
        if not same(ended, self.window.shot(), 'LB_No_Sum'):
            raise Failure('Esc did not end the limited test: time-outs go on counting')

    def box_closed_by_tap(self):
        # «до» 1, below «от»: a typed 1 completes to the list's 10, and
        # «Стереть» takes the completion back.
        self.learner.retype('ComboBox2', '1')
        self.learner.key('Backspace')
        before = self.window.shot()
        self.window.click('BitBtn1')
        opened = self.window.wait_for('an error box', lambda i: changed_outside(before, i, BLINKING + ('BitBtn1',)) > 2000)
        _, _, right, bottom = changed_box(before, opened)
        # OK is the box's one button, at its lower right.
        self.screen.click(*self.window.at(right - OK_FROM_CORNER[0], bottom - OK_FROM_CORNER[1]))
        # Scaled, the fields' and the button's frames bleed a pixel or two
        # past their rectangles.
        self.window.wait_for('the box closed by a tap on OK',
                             lambda i: changed_outside(before, i, BLINKING + ('BitBtn1',), grow=2) < 50)
        self.learner.retype('ComboBox2', '9')
        self.window.click('ED_Rez')
        self.learner.retype('ED_Rez', '')
        self.expect_right(str(self.learner.answer_now()))


def main():
    args = browser.page_arguments(__doc__)
    dist = args.dist
    checks = Checks(dist, args.shots)

    def body():
        try:
            checks.server = browser.Server(dist)
            checks.chromium = browser.Chromium(os.path.join(args.shots, 'chromium.log'))
            page = checks.chromium.page
            checks.agent = page.evaluate('navigator.userAgent')
            for device, runs in (
                (Device('desktop 1366x768', 1366, 768), [
                    ('the window whole in the middle of the page', checks.fitted),
                    ('the first question and the window drawn whole', checks.first_question)]),
                (Device('desktop 1920x1080', 1920, 1080), [
                    ('the window whole in the middle of the page', checks.fitted)]),
                (TABLET_LANDSCAPE, [
                    ('the window whole beside the keypad; no system keyboard', checks.fitted),
                    ('a right and a wrong answer by taps', checks.answers_by_taps)]),
                (TABLET_PORTRAIT, [
                    ('the window whole beside the keypad; no system keyboard', checks.fitted),
                    ('the first question and the window drawn whole', checks.first_question),
                    ('a right and a wrong answer by taps', checks.answers_by_taps),
                    ('an unusable range: the box closed by a tap on OK', checks.box_closed_by_tap),
                    ('turned to landscape: the window fitted again, taps land', checks.turned)]),
                (PHONE_LANDSCAPE, [
                    ('the window whole beside the keypad; no system keyboard', checks.fitted),
                    ('a right and a wrong answer by taps', checks.answers_by_taps)]),
                (PHONE_PORTRAIT, [
                    ('the window whole beside the keypad; no system keyboard', checks.fitted),
                    ('a right and a wrong answer by taps', checks.answers_by_taps),
                    ('«до» typed on the keypad limits the questions', checks.range_by_keypad),
                    ('a limited test by taps, ended by the keypad\'s Esc', checks.limited_test)]),
                (DESKTOP, [
                    ('the first question and the window drawn whole', checks.first_question),
                    ('a right answer counted in green', checks.right_answer),
                    ('the keyboard back to the program by a click, after a blur', checks.focus_regained),
                    ('a wrong answer counted in red', checks.wrong_answer),
                    ('an unusable range: one box, OK closes it, the drill goes on', checks.range_error),
                    ('a level-1 timed test times out and counts', checks.timed_test),
                    ('the page loads again with the network off', checks.offline)]),
            ):
                checks.label = device.name + ': '
                checks.run('the page loaded', lambda: checks.use(device), on_window=False)
                for title, check in runs:
                    checks.run(title, check)
        finally:
            with open(os.path.join(args.shots, 'console.log'), 'w') as f:
                f.write('\n'.join(checks.console) + '\n')

    return checking.run_checks(checks, body, RUN_TIMEOUT)


if __name__ == '__main__':
    sys.exit(main())

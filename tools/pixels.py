#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Screenshots of the program's window in five states, and a comparison of two
sets of them pixel for pixel: to show that a change to how Qt is built
(features switched off, optimised for size) leaves the window drawn as it was.

From the top of the checkout, with the checks' support package on the path
(PYTHONPATH=tests /usr/bin/python3 tools/pixels.py ...):

    pixels.py wine EXE OUTDIR          zarvendi.exe under Wine on a private X server
    pixels.py chromium DISTWEB OUTDIR  the page of a dist/web folder in headless
                                       Chromium, 1280x800 at device pixel ratio 1
    pixels.py compare DIR_A DIR_B      per state: identical, or how many pixels
                                       differ and where, with DIR_B/diff-STATE.png
                                       (differing pixels in magenta); exit code 1
                                       when any state differs or is missing

It reads and writes pictures with Debian's python3-pil, and runs again under
Debian's /usr/bin/python3 where another python3 lacks it. Chromium needs
chromium, chromium-driver and python3-selenium, Wine wine, xvfb, xdotool, x11-apps, x11-utils
and netpbm.
Each state goes to OUTDIR/STATE.png, cut to the window:

  first  the window as it first appears, before any key or click
  right  after a right answer typed and Enter: the green panel lit
  wrong  after a wrong answer typed and Enter: the red panel lit
  error  «от» 2x: the error box open over the window
  timed  a timed test running, at level 4

Under Wine the program runs in a Wine desktop of the screen's size, so Wine
draws the frames and title bars, stacks and focuses the windows itself, as
Windows does, with no window manager needed; the pictures take in the frame.
On the X screen the error box shows as a black rectangle, though its own
window holds its picture (so with and without a Wine desktop): each of the
program's windows is read by itself and they are laid one over another in
their stacking order, in the rectangle holding them all. The pointer starts
off the window, so no control is drawn hovered before the first click.

The cursor of the focused field blinks, 500 ms on and 500 ms off, in both.
Each state is therefore watched until, for 1.6 s of screenshots no more than
0.45 s apart, it shows one picture, or two taking turns (cursor shown and
not); of two, the one whose bytes sort first is kept, the same one in every
run.

timed: the progress bar's rectangle (ProgressBar1 in resources/U_main.ui) is
painted over in grey (128, 128, 128) in every picture before it is watched or
kept, so in both sets alike. The bar moves by the wall clock, a step every
400 ms, and no moment of a running test is tied to the moment of a screenshot
on a busy machine; stopped, the test would no longer be the running one.
Level 4 leaves 16 s to a question's time-out, so nothing else of the window
changes while it is watched: «СТОП» in place of «СТАРТ», the ticked box and
the level group are compared as they are."""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from PIL import ImageChops
from support import browser
from support.checking import Abort, Failure, give_up_after
from support.services import Xvfb, stop
from support.verdicts import changed_outside, same
from support.window import BLINKING, LAYOUT, LOAD_TIMEOUT, Learner, Window
from support.window_checks import WindowChecks
from support.xscreen import XScreen

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

STATES = ('first', 'right', 'wrong', 'error', 'timed')
SCREEN = (1280, 800)
# A run, whatever hangs: Wine's first start in a new prefix included.
RUN_TIMEOUT = 300

# Watching a state: longer than three half-periods of the cursor's blink,
# with no gap in which one could pass unseen.
SPAN = 1.6
MAX_GAP = 0.45
# Under a time-out of the level-4 test.
SETTLE_TIMEOUT = 12

MASK = 'ProgressBar1'
MASK_COLOUR = (128, 128, 128)
DIFF_COLOUR = (255, 0, 255)
# The level "4", the last of the group's four items, each (147 - 10) / 4 px wide from 8 px in.
LEVEL_4 = (8 + 3 * 34 + 8, LAYOUT['RadioGroup1'][3] - 12)
# Pixels of a diff that agree, faded to a third of their strength.
FADE = [255 - (255 - v) // 3 for v in range(256)]


# --- pictures -------------------------------------------------------------------

def painted_over(image, rect, colour):
    x, y, w, h = rect
    image = image.copy()
    image.paste(colour, (x, y, x + w, y + h))
    return image


def settle(grab, what):
    """The state's picture once it stands still but for the cursor's blink."""
    frames = []
    deadline = time.monotonic() + SETTLE_TIMEOUT
    while True:
        frames.append((time.monotonic(), grab()))
        last = frames[-1][0]
        while len(frames) > 2 and last - frames[1][0] >= SPAN:
            del frames[0]
        if last - frames[0][0] >= SPAN and all(b[0] - a[0] <= MAX_GAP for a, b in zip(frames, frames[1:])):
            pictures = [image.tobytes() for _, image in frames]
            turns = sum(a != b for a, b in zip(pictures, pictures[1:]))
            # Two pictures seen once each side of a change are a state
            # that gave way to another, not a blink.
            if len(set(pictures)) == 1 or (len(set(pictures)) == 2 and turns >= 2):
                return min((image for _, image in frames), key=lambda i: i.tobytes())
        if time.monotonic() > deadline:
            raise Failure(f'{what}: the window did not stand still within {SETTLE_TIMEOUT} s '
                          f'({len(set(i.tobytes() for _, i in frames))} different pictures in the last {SPAN} s)')


# --- the states -------------------------------------------------------------------

class Session:
    """A learner's way through the five states. checks: WindowChecks on the
    target's screen; the target gives picture(boxes) -> (image, x, y),
    the picture and where it lies in the coordinates the window is found in."""

    def __init__(self, checks, picture, out):
        self.checks, self.picture, self.out = checks, picture, out

    def keep(self, state, boxes=0, mask=False):
        window = self.checks.window

        def grab():
            image, x, y = self.picture(boxes)
            if mask:
                mx, my, mw, mh = LAYOUT[MASK]
                ox, oy = window.origin
                image = painted_over(image, (ox - x + mx, oy - y + my, mw, mh), MASK_COLOUR)
            return image
        start = time.monotonic()
        image = settle(grab, state)
        image.save(os.path.join(self.out, state + '.png'))
        print(f'{state:6} {image.width}x{image.height} ({time.monotonic() - start:.1f} s)', flush=True)

    def run(self, scale=1.0):
        c = self.checks
        c.window = Window(c.screen)
        c.window.locate(LOAD_TIMEOUT, scale)
        self.keep('first')
        # The keyboard to the program, from its empty corner, as the checks do.
        c.screen.click(*c.window.at(8, 8))
        c.learner = Learner(c.screen, c.window, c.described)

        # Nothing here reads the question: the 4 the field starts with,
        # typed over itself, answers the first, 2 x 2; no question's answer
        # is 0.
        c.expect_right('4')
        self.keep('right')
        c.wrong_answer('0')
        self.keep('wrong')

        before = c.window.shot()
        c.window.click('ComboBox1')
        c.learner.key('End')
        c.learner.type_text('x')
        c.window.wait_for('«от» 2x: the error box', lambda i: changed_outside(before, i, BLINKING) > 2000)
        self.keep('error', boxes=1)
        c.learner.key('Enter')
        c.window.wait_for('the box closed by Enter', lambda i: changed_outside(before, i, BLINKING) < 50)
        c.window.click('ComboBox1')
        c.learner.key('End')
        c.learner.key('Backspace')

        shown = c.window.shot()
        c.window.click('CheckBox1', dx=7)
        unlocked = c.window.wait_for('the level group enabled', lambda i: not same(shown, i, 'RadioGroup1'))
        c.window.click('RadioGroup1', *LEVEL_4)
        chosen = c.window.wait_for('level 4 chosen', lambda i: not same(unlocked, i, 'RadioGroup1'))
        c.window.click('bb_start')
        c.window.wait_for('the bar moving', lambda i: not same(chosen, i, MASK))
        self.keep('timed', mask=True)


# --- Wine -------------------------------------------------------------------------

# '0x600004 "title": ("class" "class")  892x472+194+164  +194+164', the last pair on the screen.
TREE_LINE = re.compile(r'^\s*(0x[0-9a-f]+) .*\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$')


class WineScreen(XScreen):
    """The X screen of the Wine desktop, and the program's windows on it."""

    def __init__(self, display, program):
        super().__init__(display)
        # Wine names the windows' class after the program's file.
        self.program = '^' + re.escape(program) + '$'

    def pointer_off(self):
        """The pointer to the screen's corner, which no window covers."""
        self._run('xdotool', 'mousemove', '0', '0')

    def windows(self):
        """The program's windows on show, bottom first: (id, x, y, w, h)."""
        found = subprocess.run(['xdotool', 'search', '--onlyvisible', '--class', self.program],
                               env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=20)
        shown = {int(w) for w in found.stdout.split()}
        listed = []
        # The tree lists each parent's children topmost first.
        for line in self._run('xwininfo', '-root', '-tree').decode('utf-8', 'replace').splitlines():
            m = TREE_LINE.match(line)
            if m and int(m.group(1), 16) in shown:
                wid, w, h, x, y = int(m.group(1), 16), *map(int, m.group(2, 3, 4, 5))
                if w > 1 and h > 1:  # Wine's own stand-ins
                    listed.append((wid, x, y, w, h))
        return listed[::-1]

    def picture(self, boxes):
        windows = self.windows()
        if len(windows) != 1 + boxes:
            raise Failure(f'{len(windows)} windows of the program on show, not {1 + boxes}')
        x0, y0 = min(w[1] for w in windows), min(w[2] for w in windows)
        x1, y1 = max(w[1] + w[3] for w in windows), max(w[2] + w[4] for w in windows)
        canvas = browser.pil.new('RGB', (x1 - x0, y1 - y0))
        for wid, x, y, _, _ in windows:
            xwd = self._run('xwd', '-id', str(wid), '-silent')
            ppm = subprocess.run(['xwdtopnm'], input=xwd, check=True, timeout=20,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
            canvas.paste(browser.read_picture(ppm, 'PPM'), (x - x0, y - y0))
        return canvas, x0, y0


def capture_wine(exe, out, work):
    for tool in ('wine', 'wineserver', 'wineboot', 'Xvfb', 'xdotool', 'xwd', 'xwininfo', 'xwdtopnm'):
        if not shutil.which(tool):
            raise Failure(f'{tool} is missing: apt-get install wine xvfb xdotool x11-apps x11-utils netpbm')
    prefix = os.path.join(work, 'wine')
    os.makedirs(prefix)
    log = open(os.path.join(work, 'wine.log'), 'wb')
    # No Mono or Gecko for the prefix: their installers would ask on the screen.
    env = {**os.environ, 'WINEPREFIX': prefix, 'WINEDEBUG': '-all', 'WINEDLLOVERRIDES': 'mscoree,mshtml='}
    xvfb = proc = screen = None
    try:
        xvfb = Xvfb(log, SCREEN)
        env['DISPLAY'] = xvfb.display
        screen = WineScreen(xvfb.display, os.path.basename(exe))
        screen.pointer_off()
        start = time.monotonic()
        subprocess.run(['wineserver', '-p'], env=env, stdout=log, stderr=log, check=True, timeout=30)
        # Unrandomised addresses: windows/wine-run.sh says why.
        subprocess.run(['setarch', '-R', 'wineboot', '-i'], env=env, stdout=log, stderr=log, timeout=180)
        print(f'       the Wine prefix made ({time.monotonic() - start:.1f} s)', flush=True)
        proc = subprocess.Popen(['setarch', '-R', 'wine', 'explorer', f'/desktop=zarvendi,{SCREEN[0]}x{SCREEN[1]}', exe],
                                env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
        Session(WindowChecks(screen, work), screen.picture, out).run()
    except Failure:
        if screen:
            save_failure(screen.grab(), out)
        raise
    finally:
        if xvfb:
            subprocess.run(['wineserver', '-k'], env=env, stdout=log, stderr=log, timeout=30)
            stop(proc)
            xvfb.close()
        log.close()


# --- Chromium -------------------------------------------------------------------

def capture_page(dist, out, work):
    if not os.path.isfile(os.path.join(dist, 'index.html')):
        raise Failure(f'no index.html in {dist}')
    server = chromium = None
    try:
        server = browser.Server(dist)
        chromium = browser.Chromium(os.path.join(work, 'chromium.log'), *SCREEN)
        page = chromium.page
        page.open(server.url)
        c = WindowChecks(browser.ChromiumScreen(page, browser.Device('desktop', *SCREEN)), work)
        scale = c.screen.page_scale(LOAD_TIMEOUT)
        if scale != 1:
            raise Failure(f'the page draws the window at {scale}, not at its size')

        def picture(_):
            return c.window.shot(), *c.window.origin
        try:
            Session(c, picture, out).run(scale)
        except Failure:
            save_failure(c.screen.grab(), out)
            raise
    finally:
        if chromium:
            chromium.close()
        if server:
            server.stop()


def save_failure(image, out):
    path = os.path.join(out, 'failed.png')
    try:
        image.save(path)
        print(f'       the screen at the failure: {path}', flush=True)
    except Exception as e:  # noqa: BLE001 - what failed may be the screen itself
        print(f'       (no screenshot of the failure: {e})', flush=True)


def capture(kind, source, out):
    source, out = os.path.abspath(source), os.path.abspath(out)
    if not os.path.exists(source):
        return f'error: {source} does not exist'
    os.makedirs(out, exist_ok=True)
    # An older set must not pass for this one.
    for name in STATES:
        for stale in (f'{name}.png', f'diff-{name}.png'):
            if os.path.exists(os.path.join(out, stale)):
                os.remove(os.path.join(out, stale))
    if os.path.exists(os.path.join(out, 'failed.png')):
        os.remove(os.path.join(out, 'failed.png'))
    work = tempfile.mkdtemp(prefix='zarvendi-pixels-')
    start = time.monotonic()

    give_up_after(RUN_TIMEOUT)
    failed = None
    try:
        (capture_wine if kind == 'wine' else capture_page)(source, out, work)
    except (Failure, Abort, OSError, subprocess.SubprocessError) as e:
        failed = f'FAIL  {e}'
    finally:
        signal.alarm(0)
        if failed:
            # The logs, to see what went wrong.
            for name in ('wine.log', 'chromium.log'):
                if os.path.exists(os.path.join(work, name)):
                    shutil.copy(os.path.join(work, name), out)
        shutil.rmtree(work, ignore_errors=True)
    print(f'in {time.monotonic() - start:.0f} s: {out}')
    return failed or 0


# --- comparing --------------------------------------------------------------------

def difference(a, b):
    """Pixels that differ (a pixel only one image has among them), their
    bounding box (x0, y0, x1, y1) and a picture of them over b, faded."""
    size = max(a.width, b.width), max(a.height, b.height)
    padded, has = [], []
    for image in (a, b):
        padded.append(browser.pil.new('RGB', size, (255, 255, 255)))
        padded[-1].paste(image)
        has.append(browser.pil.new('L', size, 0))
        has[-1].paste(255, (0, 0, image.width, image.height))
    mask = ImageChops.lighter(ImageChops.difference(*padded).convert('L', (1000, 1000, 1000, 0)),
                              ImageChops.difference(*has))
    picture = padded[0]
    picture.paste(b)
    picture = picture.point(FADE * 3)
    picture.paste(DIFF_COLOUR, mask=mask)
    box = mask.getbbox()
    return mask.histogram()[255], box and (box[0], box[1], box[2] - 1, box[3] - 1), picture


def compare(dir_a, dir_b):
    differing = 0
    for state in STATES:
        paths = [os.path.join(d, state + '.png') for d in (dir_a, dir_b)]
        diff_path = os.path.join(dir_b, f'diff-{state}.png')
        if os.path.exists(diff_path):
            os.remove(diff_path)
        missing = [p for p in paths if not os.path.isfile(p)]
        if missing:
            print(f'{state:6} MISSING {" and ".join(missing)}')
            differing += 1
            continue
        a, b = (browser.read_picture(open(p, 'rb').read()) for p in paths)
        count, box, picture = difference(a, b)
        if not count:
            print(f'{state:6} identical ({a.width}x{a.height})')
            continue
        differing += 1
        picture.save(diff_path)
        sizes = '' if (a.width, a.height) == (b.width, b.height) else \
            f', sizes {a.width}x{a.height} and {b.width}x{b.height}'
        print(f'{state:6} DIFFERS: {count} pixels within x {box[0]}..{box[2]}, y {box[1]}..{box[3]}{sizes}; '
              f'see {diff_path}')
    print(f'{len(STATES) - differing} of {len(STATES)} states identical')
    return 1 if differing else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    sub = parser.add_subparsers(dest='command', required=True)
    for kind, what in (('wine', 'zarvendi.exe'), ('chromium', 'the dist/web folder')):
        p = sub.add_parser(kind, help=f'screenshots of {what}')
        p.add_argument('source', help=what)
        p.add_argument('out', help='where the STATE.png files go')
    p = sub.add_parser('compare', help='two sets of screenshots, pixel for pixel')
    p.add_argument('a')
    p.add_argument('b', help='gets the diff-STATE.png files')
    args = parser.parse_args()
    if args.command == 'compare':
        return compare(args.a, args.b)
    return capture(args.command, args.source, args.out)


if __name__ == '__main__':
    sys.exit(main())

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
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
from browser import Failure  # noqa: E402

browser.import_websocket()

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

GREEN = (0, 128, 0)
RED = (255, 0, 0)
# How long the page may take to show its window: a cold WebAssembly compile
# on a busy two-core machine.
LOAD_TIMEOUT = 90
# The whole run, whatever hangs.
RUN_TIMEOUT = 600


class Device:
    """What the page runs on: viewport in CSS pixels, device pixel ratio,
    touch, and the browser's name for itself (None: Chromium's own)."""

    def __init__(self, name, width, height, dpr=1, touch=False, agent=None):
        self.name, self.width, self.height = name, width, height
        self.dpr, self.touch, self.agent = dpr, touch, agent


# What the page is told by the browsers children's tablets and phones run:
# Chrome on Android, and Safari on an iPad, which calls itself a Mac.
ANDROID = ('Mozilla/5.0 (Linux; Android 13; SM-X200) AppleWebKit/537.36 (KHTML, like Gecko) '
           'Chrome/120.0.0.0 Safari/537.36')
IPAD = ('Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) '
        'Version/17.2 Safari/605.1.15')
DESKTOP = Device('desktop', 1280, 800)
TABLET_LANDSCAPE = Device('tablet 1024x768', 1024, 768, 2, True, IPAD)
TABLET_PORTRAIT = Device('tablet 768x1024', 768, 1024, 2, True, ANDROID)
PHONE_LANDSCAPE = Device('phone 844x390', 844, 390, 2, True, IPAD)
PHONE_PORTRAIT = Device('phone 390x844', 390, 844, 2, True, ANDROID)
# The keypad's keys by the keyboard's names; digits are their own.
KEYPAD_NAMES = {'Enter': 'Ввод', 'Backspace': 'Стереть', 'Escape': 'Esc'}
# The error box's OK from the box's lower right corner, in window pixels.
OK_FROM_CORNER = (50, 25)
# Smallest key a child's finger hits reliably, in CSS pixels.
KEY_MIN = 44


class Abort(BaseException):
    """Ends the whole run, past the checks' own handling of failures."""


def read_layout():
    """Every widget's rectangle in window coordinates, from the form."""
    rects = {}

    def walk(node, ox, oy):
        for child in node.findall('widget'):
            g = child.find("property[@name='geometry']/rect")
            if g is None:
                continue
            x, y, w, h = (int(g.find(k).text) for k in ('x', 'y', 'width', 'height'))
            rects[child.get('name')] = (ox + x, oy + y, w, h)
            walk(child, ox + x, oy + y)

    form = ET.parse(os.path.join(TOP, 'resources', 'U_main.ui')).getroot().find('widget')
    g = form.find("property[@name='geometry']/rect")
    size = (int(g.find('width').text), int(g.find('height').text))
    walk(form, 0, 0)
    return size, rects


WINDOW_SIZE, LAYOUT = read_layout()
# Fields whose cursor blinks; a change there says nothing.
BLINKING = ('ED_Rez', 'ComboBox1', 'ComboBox2', 'Edit_Check')


def score_label(row, column):
    """Name of the count label of a score column (2..19); row 'yes' or 'no'."""
    return f'Lb_Yes{column}' if row == 'yes' else f'Lb_no{column}'


def column_of(table):
    return table if table < 10 else (9 + table // 10 if table < 100 else 19)


class Drill:
    """What the page must be showing: the random source starts from 0 at
    every start, so the questions come in a known order."""

    def __init__(self):
        self.state = 0
        self.asked = [[False] * 8 for _ in range(99)]
        self.question = (2, 2)
        self.lower, self.upper = 2, 9

    def below(self, n):
        self.state = (self.state * 134775813 + 1) & 0xFFFFFFFF
        return (n * self.state) >> 32

    def next_question(self):
        lower, upper = self.lower, self.upper
        while True:
            table = lower
            if lower != upper:
                table = self.below(upper + 1)
                while table < lower:
                    table = self.below(upper + 1)
            factor = self.below(10)
            while factor < 2:
                factor = self.below(10)
            if not self.asked[table - 2][factor - 2]:
                self.asked[table - 2][factor - 2] = True
                self.question = (table, factor)
                return
            if all(all(row) for row in self.asked[lower - 2:upper - 1]):
                self.asked = [[False] * 8 for _ in range(99)]

    @property
    def answer(self):
        return self.question[0] * self.question[1]

    @property
    def column(self):
        return column_of(self.question[0])


# --- keys and clicks --------------------------------------------------------

KEYS = {
    'Enter': (13, 'Enter', '\r'),
    'Escape': (27, 'Escape', ''),
    'Backspace': (8, 'Backspace', ''),
    'End': (35, 'End', ''),
    'Delete': (46, 'Delete', ''),
}


def key(page, name):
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
    page.call('Input.dispatchKeyEvent', **down)
    page.call('Input.dispatchKeyEvent', type='keyUp', key=dom_key, code=dom_code,
              windowsVirtualKeyCode=code, nativeVirtualKeyCode=code)
    # Qt reads the page's events on its own next turn.
    time.sleep(0.03)


def type_text(page, text):
    for ch in text:
        key(page, ch)


# --- the window on the page ---------------------------------------------------

class Window:
    """The program's window as drawn on the page, found by its two lit
    panels, which are there at every start. origin is its top left corner
    and scale its CSS pixels per design pixel; images of it are taken at
    its design size, whatever the scale."""

    def __init__(self, page, touch=False, dpr=1):
        self.page = page
        self.touch, self.dpr = touch, dpr
        self.origin = None
        self.scale = 1.0

    def full(self):
        return browser.decode_png(self.page.screenshot())

    def rect(self):
        """The window's rectangle on the page, in CSS pixels."""
        return (*self.origin, WINDOW_SIZE[0] * self.scale, WINDOW_SIZE[1] * self.scale)

    def shot(self):
        """The window alone, in window coordinates."""
        image = browser.decode_png(self.page.screenshot(self.rect(), scale=1 / (self.scale * self.dpr)))
        return image.crop(0, 0, *WINDOW_SIZE)

    def locate(self, timeout, scale=1.0):
        """Finds the window drawn at scale (the page's own figure, checked
        against the panels' size in the pixels)."""
        deadline = time.monotonic() + timeout
        while True:
            image = self.full()
            green, red = find_block(image, GREEN, run=40), find_block(image, RED, run=40)
            if green and red:
                gx, gy = centre(green)
                rx, ry = centre(red)
                px, py, pw, ph = LAYOUT['Panel_Yes']
                qx, qy, _, _ = LAYOUT['Panel_NO']
                unit = scale * self.dpr  # image pixels per design pixel
                # The panels' insides: their size less a bevel of about 2 px a side.
                drawn = (green[2] - green[0] + 1) / (pw - 4)
                if abs(drawn / unit - 1) > 0.03:
                    raise Failure(f'the window is drawn at {drawn / self.dpr:.3f} of its size, '
                                  f'not at the page\'s {scale:.3f}')
                if abs((ry - gy) - (qy - py) * unit) > 1 + unit or abs(rx - gx) > 1:
                    raise Failure(f'the panels are not where the form puts them (green at {green}, red at {red}): '
                                  'the window is distorted or its layout differs')
                self.scale = scale
                self.origin = (round(gx / self.dpr - (px + pw / 2) * scale, 2),
                               round(gy / self.dpr - (py + ph / 2) * scale, 2))
                if self.origin[0] < -1 or self.origin[1] < -1:
                    raise Failure(f'the window starts off the page, at {self.origin}')
                return
            if time.monotonic() > deadline:
                raise Failure(f'no window with its two lit panels within {timeout} s')
            time.sleep(0.25)

    def at(self, x, y):
        """Where on the page a point of the window is, in design pixels."""
        return (self.origin[0] + x * self.scale, self.origin[1] + y * self.scale)

    def point(self, name, dx=None, dy=None):
        """Where on the page a point of a widget is: its centre unless dx,
        dy from its top left corner are given, in design pixels."""
        x, y, w, h = LAYOUT[name]
        return (self.origin[0] + (x + (w / 2 if dx is None else dx)) * self.scale,
                self.origin[1] + (y + (h / 2 if dy is None else dy)) * self.scale)

    def click(self, name, dx=None, dy=None):
        """A click, or on a touch screen a tap."""
        at = self.point(name, dx, dy)
        if self.touch:
            tap(self.page, *at)
        else:
            mouse_click(self.page, *at)

    def wait_for(self, what, test, timeout=5):
        """Screenshots until test(image) holds; the last image otherwise."""
        deadline = time.monotonic() + timeout
        while True:
            image = self.shot()
            if test(image):
                return image
            if time.monotonic() > deadline:
                raise Failure(f'{what}: not seen within {timeout} s')
            time.sleep(0.1)


def mouse_click(page, x, y):
    page.call('Input.dispatchMouseEvent', type='mouseMoved', x=x, y=y)
    page.call('Input.dispatchMouseEvent', type='mousePressed', x=x, y=y, button='left', buttons=1, clickCount=1)
    page.call('Input.dispatchMouseEvent', type='mouseReleased', x=x, y=y, button='left', buttons=0, clickCount=1)
    time.sleep(0.05)


def tap(page, x, y):
    page.call('Input.dispatchTouchEvent', type='touchStart', touchPoints=[{'x': x, 'y': y}])
    page.call('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])
    time.sleep(0.05)


def find_block(image, colour, run=100):
    """Bounding box (x0, y0, x1, y1) of the pixels of colour that stand in
    rows of at least run such pixels: a panel, not a word in that colour."""
    pattern = bytes(colour) * run
    rows = []
    stride = image.width * 3
    for y in range(image.height):
        row = image.rgb[y * stride:(y + 1) * stride]
        at = row.find(pattern)
        while at >= 0 and at % 3:
            at = row.find(pattern, at + 1)
        if at < 0:
            continue
        end = at + len(pattern)
        while row[end:end + 3] == bytes(colour):
            end += 3
        rows.append((y, at // 3, end // 3 - 1))
    if not rows:
        return None
    # The largest run of consecutive rows is the panel.
    best, current = [], [rows[0]]
    for r in rows[1:]:
        if r[0] == current[-1][0] + 1:
            current.append(r)
        else:
            best, current = max(best, current, key=len), [r]
    best = max(best, current, key=len)
    return (min(r[1] for r in best), best[0][0], max(r[2] for r in best), best[-1][0])


def centre(box):
    return ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)


def region(image, name, margin=0):
    """A widget's rectangle, by name, or any rectangle (x, y, w, h)."""
    x, y, w, h = LAYOUT[name] if isinstance(name, str) else name
    return image.crop(x + margin, y + margin, w - 2 * margin, h - 2 * margin)


def mean(image):
    n = image.width * image.height
    return tuple(sum(image.rgb[c::3]) / n for c in range(3))


def near(a, b, tolerance=24):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def lit(image, panel, colour):
    return near(mean(region(image, panel, margin=6)), colour)


def ink(image, name, background):
    """Pixels of a widget's rectangle that stand out from the window's background."""
    part = region(image, name)
    rgb, count = part.rgb, 0
    for i in range(0, len(rgb), 3):
        if abs(rgb[i] - background[0]) + abs(rgb[i + 1] - background[1]) + abs(rgb[i + 2] - background[2]) > 60:
            count += 1
    return count


def has_colour(image, name, colour):
    part = region(image, name)
    return any(near(part.rgb[i:i + 3], colour, 30) for i in range(0, len(part.rgb), 3))


def alike(a, b, exact=True):
    """The same picture; drawn scaled, the same up to how its edges fall on
    the pixels."""
    if exact:
        return a.rgb == b.rgb
    return sum(abs(p - q) for p, q in zip(a.rgb, b.rgb)) / len(a.rgb) < 4


def same(a, b, name):
    return region(a, name).rgb == region(b, name).rgb


def changed_outside(a, b, skip):
    """Pixels that differ between two window images outside the named rectangles."""
    boxes = [LAYOUT[n] for n in skip]
    count = 0
    for y in range(a.height):
        ra = a.rgb[y * a.width * 3:(y + 1) * a.width * 3]
        rb = b.rgb[y * b.width * 3:(y + 1) * b.width * 3]
        if ra == rb:
            continue
        for x in range(a.width):
            if ra[x * 3:x * 3 + 3] != rb[x * 3:x * 3 + 3] and not any(
                    bx <= x < bx + bw and by <= y < by + bh for bx, by, bw, bh in boxes):
                count += 1
    return count


def changed_box(a, b):
    """The smallest rectangle (x0, y0, x1, y1) holding every pixel that
    differs between two window images."""
    box = None
    for y in range(a.height):
        ra = a.rgb[y * a.width * 3:(y + 1) * a.width * 3]
        rb = b.rgb[y * b.width * 3:(y + 1) * b.width * 3]
        if ra == rb:
            continue
        xs = [x for x in range(a.width) if ra[x * 3:x * 3 + 3] != rb[x * 3:x * 3 + 3]]
        box = (xs[0], y, xs[-1], y) if box is None else (min(box[0], xs[0]), box[1], max(box[2], xs[-1]), y)
    return box


def background(image):
    # The top left corner of the window holds no widget.
    return image.pixel(8, 8)


# --- the checks ---------------------------------------------------------------

class Checks:
    def __init__(self, dist, shots):
        self.dist, self.shots = dist, shots
        self.passed = self.failed = 0
        self.server = None
        self.chromium = None
        self.window = None
        self.drill = None
        self.device = DESKTOP
        self.agent = None  # Chromium's own name for itself
        self.console = []

    # page life

    def load(self):
        page = self.chromium.page
        page.events.clear()
        page.call('Page.navigate', url=self.server.url)
        page.wait_event('Page.loadEventFired', timeout=LOAD_TIMEOUT)
        self.window = Window(page, self.device.touch, self.device.dpr)
        self.window.locate(LOAD_TIMEOUT, self.page_scale(LOAD_TIMEOUT))
        self.drill = Drill()
        # A first click on the window's empty corner gives the page the
        # keyboard without moving Qt's focus from the answer field.
        self.window.click('Lb1', dx=-24, dy=-16)

    def page_scale(self, timeout):
        """The scale the page fitted the window at, once the program runs."""
        deadline = time.monotonic() + timeout
        while True:
            scale = self.chromium.page.evaluate(
                "document.getElementById('status').hidden && window.zarvendiPage ? zarvendiPage.scale : null")
            if scale:
                return scale
            if time.monotonic() > deadline:
                raise Failure(f'the program did not start within {timeout} s')
            time.sleep(0.25)

    def use(self, device):
        """Emulates a device: its viewport, pixel ratio, touch and browser name."""
        page = self.chromium.page
        self.device = device
        page.call('Emulation.setDeviceMetricsOverride', width=device.width, height=device.height,
                  deviceScaleFactor=device.dpr, mobile=device.touch)
        page.call('Emulation.setTouchEmulationEnabled', enabled=device.touch, maxTouchPoints=5 if device.touch else 1)
        page.call('Emulation.setUserAgentOverride', userAgent=device.agent or self.agent)
        self.load()

    def press(self, name):
        """A key: typed on the keyboard, or on a touch screen tapped on the
        page's keypad (Enter, Escape, Backspace and digits)."""
        if not self.device.touch:
            key(self.chromium.page, name)
            return
        x, y, w, h = self.keypad()[KEYPAD_NAMES.get(name, name)]
        tap(self.chromium.page, x + w / 2, y + h / 2)
        time.sleep(0.03)

    def keypad(self):
        """The keypad's keys on the page, by accessible name: their rectangles."""
        return self.chromium.page.evaluate("""
            Object.fromEntries([...document.querySelectorAll('#keypad button')]
              .filter(b => b.offsetParent !== null)
              .map(b => { const r = b.getBoundingClientRect();
                          return [b.getAttribute('aria-label') || b.textContent.trim(), [r.x, r.y, r.width, r.height]]; }))""")

    def type(self, text):
        for ch in text:
            self.press(ch)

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

    def run(self, title, check):
        start = time.monotonic()
        try:
            if self.window is None or self.window.origin is None:
                raise Failure('not run: the page never showed the window')
            check()
            errors = self.page_errors()
            if errors:
                raise Failure('the page threw: ' + errors[0].splitlines()[0])
            self.passed += 1
            print(f'ok    {title} ({time.monotonic() - start:.1f} s)', flush=True)
        except Exception as e:  # noqa: BLE001 - whatever breaks, the check fails and the run goes on
            if not isinstance(e, Failure):
                e = f'{type(e).__name__}: {e}'
            self.failed += 1
            shot = self.save_shot(title)
            print(f'FAIL  {title}: {e}{shot}', flush=True)
            if self.window and self.window.origin is not None:
                self.restart()

    def save_shot(self, title):
        try:
            os.makedirs(self.shots, exist_ok=True)
            name = ''.join(c if c.isalnum() else '-' for c in title.lower()).strip('-')
            path = os.path.join(self.shots, f'{self.passed + self.failed:02d}-{name}.png')
            with open(path, 'wb') as f:
                f.write(self.chromium.page.screenshot())
            return f' (screenshot: {path})'
        except Exception as e:  # the browser may be the thing that failed
            return f' (no screenshot: {e})'

    def restart(self):
        """After a failure the drill's state is unknown: start afresh."""
        try:
            self.load()
        except Failure as e:
            print(f'      (the page did not come back: {e})', flush=True)
            self.window.origin = None

    # helpers

    def answer(self, text):
        self.type(text)
        self.press('Enter')

    def counted(self, before, after, row, column):
        """The count label of column in row and the row's total changed,
        nothing else of the board did."""
        other = 'no' if row == 'yes' else 'yes'
        total = {'yes': 'LB_Yes_Sum', 'no': 'LB_No_Sum'}
        if same(before, after, score_label(row, column)):
            return f'{score_label(row, column)} did not change'
        if same(before, after, total[row]):
            return f'{total[row]} did not change'
        for c in range(2, 20):
            if c != column and not same(before, after, score_label(row, c)):
                return f'{score_label(row, c)} changed too'
            if not same(before, after, score_label(other, c)):
                return f'{score_label(other, c)} changed'
        if not same(before, after, total[other]):
            return f'{total[other]} changed'
        return None

    def expect_right(self, text):
        before = self.window.shot()
        column = self.drill.column
        self.answer(text)
        self.window.wait_for(f'the right answer {text or "4"} counted', lambda i: not same(before, i, 'LB_Yes_Sum'))
        time.sleep(0.2)
        after = self.window.shot()
        if not lit(after, 'Panel_Yes', GREEN) or lit(after, 'Panel_NO', RED):
            raise Failure(f'after the right answer {text or "4"}: not the green panel alone lit')
        problem = self.counted(before, after, 'yes', column)
        if problem:
            raise Failure(f'after the right answer {text}: {problem}')
        self.drill.next_question()
        return after

    # the checks themselves

    def first_question(self):
        image = self.window.shot()
        bg = background(image)
        bare = [n for n in LAYOUT if n not in ('Panel_Yes', 'Panel_NO') and ink(image, n, bg) < 10]
        if bare:
            raise Failure('drawn empty: ' + ', '.join(bare))
        # The support line ends at the window's right edge, inside it.
        x, y, w, h = LAYOUT['Label28']
        if ink(image, (x, y, w // 3, h), bg):
            raise Failure('the support line is not at the window\'s bottom right')
        if not lit(image, 'Panel_Yes', GREEN) or not lit(image, 'Panel_NO', RED):
            raise Failure('both panels should be lit at the start')
        for name, colour in (('Label1', GREEN), ('Lb_Yes2', GREEN), ('Label3', RED), ('Lb_no2', RED)):
            if not has_colour(image, name, colour):
                raise Failure(f'{name} is not written in {colour}')
        # The question at every start is two times two: both operands the same glyph.
        if not alike(region(image, 'Lb1'), region(image, 'Lb2'), exact=self.window.scale == 1):
            raise Failure('the question is not 2 x 2 (the two operands differ)')
        if region(image, 'Lb1').rgb == region(image, 'Label2').rgb:
            raise Failure('the sign looks like an operand')
        title = self.chromium.page.evaluate('document.title')
        if 'таблицы умножения' not in title:
            raise Failure(f'the page title is {title!r}')

    def right_answer(self):
        # Enter straight away: the pre-filled 4 answers 2 x 2.
        self.expect_right('')
        # Then the first drawn question, in the order the random source fixes.
        self.expect_right(str(self.drill.answer))

    def wrong_answer(self):
        before = self.window.shot()
        column = self.drill.column
        self.answer(str(self.drill.answer + 1))
        self.window.wait_for('the wrong answer counted', lambda i: not same(before, i, 'LB_No_Sum'))
        time.sleep(0.2)
        after = self.window.shot()
        if not lit(after, 'Panel_NO', RED) or lit(after, 'Panel_Yes', GREEN):
            raise Failure('after a wrong answer: not the red panel alone lit')
        problem = self.counted(before, after, 'no', column)
        if problem:
            raise Failure(f'after a wrong answer: {problem}')
        if not same(before, after, 'Lb1') or not same(before, after, 'Lb2'):
            raise Failure('a wrong answer changed the question')

    def retype(self, box, text):
        self.window.click(box)
        if not self.device.touch:
            self.press('End')
        for _ in range(4):
            self.press('Backspace')
        self.type(text)

    def one_box(self, what, trigger, skip):
        """trigger opens one error box, which OK (Enter) closes; nothing
        else of the window changes, and no other box follows."""
        before = self.window.shot()
        trigger()
        self.window.wait_for(f'{what}: an error box', lambda i: changed_outside(before, i, skip) > 2000)
        self.press('Enter')
        self.window.wait_for(f'{what}: the box closed by OK', lambda i: changed_outside(before, i, skip) < 50)
        time.sleep(1)
        after = self.window.shot()
        # Outside the fields and the button used, all as before: no second
        # box, no panel lit, nothing counted, the same question.
        if changed_outside(before, after, skip) >= 50:
            raise Failure(f'{what}: after OK the window is not as before (another box, a panel, a count)')

    def range_error(self):
        page = self.chromium.page

        def not_a_number():
            self.window.click('ComboBox1')
            key(page, 'End')
            type_text(page, 'x')
        self.one_box('«от» 2x', not_a_number, BLINKING)
        self.window.click('ComboBox1')
        key(page, 'End')
        key(page, 'Backspace')  # «от» 2 again, and «до» follows it

        # «до» below «от»: 2..1, refused by the check. The box completes a
        # typed 1 to the list's 10, selected; Delete takes that back.
        self.retype('ComboBox2', '1')
        key(page, 'Delete')
        self.one_box('«до» below «от»', lambda: self.window.click('BitBtn1'), BLINKING + ('BitBtn1',))
        # Mended, the drill goes on with the same question.
        self.retype('ComboBox2', '9')
        self.window.click('ED_Rez')
        self.expect_right(str(self.drill.answer))

    def timed_test_on(self):
        """Ticks «Включить проверку» and chooses level 1."""
        before = self.window.shot()
        self.window.click('CheckBox1', dx=7)
        # «СТОП» is the taller of the two buttons in one place: its lower edge goes.
        x, y, w, h = LAYOUT['bb_start']
        below_start = (x, y + h + 2, w, 4)
        self.window.wait_for('«СТАРТ» in place of «СТОП»', lambda i: not same(before, i, below_start))
        # Level "1", the first of four items.
        group = self.window.wait_for('the level group enabled', lambda i: not same(before, i, 'RadioGroup1'))
        self.window.click('RadioGroup1', dx=8 + 8, dy=LAYOUT['RadioGroup1'][3] - 12)
        return self.window.wait_for('level 1 chosen', lambda i: not same(group, i, 'RadioGroup1'))

    def timed_test(self):
        page = self.chromium.page
        # Nothing typed: the time-out checks an empty answer, which is wrong.
        self.retype('ED_Rez', '')
        self.timed_test_on()
        column = self.drill.column
        before = self.window.shot()
        self.window.click('bb_start')
        started = time.monotonic()
        self.window.wait_for('the countdown bar moving', lambda i: not same(before, i, 'ProgressBar1'))
        timed_out = self.window.wait_for(
            'a time-out counted', lambda i: lit(i, 'Panel_NO', RED) and not same(before, i, 'LB_No_Sum'), timeout=10)
        took = time.monotonic() - started
        self.press('Escape')
        time.sleep(0.3)
        problem = self.counted(before, timed_out, 'no', column)
        if problem:
            raise Failure(f'at the time-out: {problem}')
        # Level 1 gives a question 41 ticks of 50 ms; level 3 would take 8.2 s.
        if not 1.5 <= took <= 3.5:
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
        self.window.origin = None
        self.window.locate(LOAD_TIMEOUT)
        self.drill = Drill()
        self.first_question()

    # the window on any screen

    def fitted(self):
        d = self.device
        x, y, w, h = self.window.rect()
        if x < -0.5 or y < -0.5 or x + w > d.width + 0.5 or y + h > d.height + 0.5:
            raise Failure(f'the window ({x:.0f}, {y:.0f}, {w:.0f} x {h:.0f}) is not whole in the {d.width} x {d.height} view')
        keys = self.keypad()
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
        """The screen turned: the window fitted again, and taps still land."""
        d = self.device
        self.device = Device(d.name, d.height, d.width, d.dpr, d.touch, d.agent)
        self.chromium.page.call('Emulation.setDeviceMetricsOverride', width=d.height, height=d.width,
                                deviceScaleFactor=d.dpr, mobile=True)
        time.sleep(0.5)
        self.window.locate(10, self.page_scale(10))
        self.fitted()
        self.retype('ED_Rez', '')
        self.expect_right(str(self.drill.answer))

    def answers_by_taps(self):
        self.right_answer()
        self.wrong_answer()

    def focus_regained(self):
        # As after a click in the address bar or a visit to another tab.
        self.chromium.page.evaluate('document.activeElement && document.activeElement.blur(), 0')
        self.window.click('ED_Rez')
        self.retype('ED_Rez', '')
        self.expect_right(str(self.drill.answer))

    def range_by_keypad(self):
        # «до» 5: the next questions come from the tables 2 to 5.
        self.retype('ComboBox2', '5')
        self.drill.upper = 5
        self.window.click('ED_Rez')
        self.retype('ED_Rez', '')
        self.expect_right(str(self.drill.answer))
        self.expect_right(str(self.drill.answer))
        if not 2 <= self.drill.question[0] <= 5:
            raise Failure(f'the model drew {self.drill.question} outside 2..5')

    def limited_test(self):
        unlocked = self.timed_test_on()
        self.window.click('Edit_Check')
        self.type('9')
        self.press('Enter')
        started = self.window.wait_for('the board cleared for the limited test',
                                       lambda i: not same(unlocked, i, 'ComboBox1'))
        timed_out = self.window.wait_for(
            'a time-out counted', lambda i: lit(i, 'Panel_NO', RED) and not same(started, i, 'LB_No_Sum'), timeout=10)
        self.press('Escape')
        time.sleep(0.5)
        ended = self.window.shot()
        if same(timed_out, ended, 'ComboBox1'):
            raise Failure('after Esc the range is still locked: the limited test goes on')
        time.sleep(3)
        if not same(ended, self.window.shot(), 'LB_No_Sum'):
            raise Failure('Esc did not end the limited test: time-outs go on counting')

    def box_closed_by_tap(self):
        # «до» 1, below «от»: a typed 1 completes to the list's 10, and
        # «Стереть» takes the completion back.
        self.retype('ComboBox2', '1')
        self.press('Backspace')
        before = self.window.shot()
        self.window.click('BitBtn1')
        opened = self.window.wait_for('an error box', lambda i: changed_outside(before, i, BLINKING + ('BitBtn1',)) > 2000)
        _, _, right, bottom = changed_box(before, opened)
        # OK is the box's one button, at its lower right.
        tap(self.chromium.page, *self.window.at(right - OK_FROM_CORNER[0], bottom - OK_FROM_CORNER[1]))
        self.window.wait_for('the box closed by a tap on OK',
                             lambda i: changed_outside(before, i, BLINKING + ('BitBtn1',)) < 50)
        self.retype('ComboBox2', '9')
        self.window.click('ED_Rez')
        self.retype('ED_Rez', '')
        self.expect_right(str(self.drill.answer))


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
            try:
                checks.use(device)
            except Failure as e:
                print(f'FAIL  {device.name}: loading the page: {e}{checks.save_shot("loading")}', flush=True)
                checks.failed += 1
                continue
            for title, check in runs:
                checks.run(f'{device.name}: {title}', check)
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

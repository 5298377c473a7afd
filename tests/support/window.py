# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's window on the page as a learner meets it: the form's
layout, the window found in the page's pixels, and what she does on it.
How keys, clicks and screenshots reach the browser is a Screen's business:
the checks only call grab(), click() and key() on it."""

import os
import re
import xml.etree.ElementTree as ET

from .checking import Failure, wait_until
from .browser import TOP, cut


GREEN = (0, 128, 0)
RED = (255, 0, 0)
# How long the page may take to show its window: a cold WebAssembly compile
# on a busy two-core machine.
LOAD_TIMEOUT = 90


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


# --- the window on the page ---------------------------------------------------

class Window:
    """The program's window as drawn on the page, found by its two lit
    panels, which are there at every start. origin is its top left corner
    and scale its page pixels per design pixel; images of it are taken at
    its design size, whatever the scale. screen.grab(clip) gives pixels in
    the coordinates screen.click(x, y) takes, times screen.dpr."""

    def __init__(self, screen):
        self.screen = screen
        self.origin = None
        self.scale = 1.0

    def full(self):
        return self.screen.grab()

    def rect(self):
        """The window's rectangle on the page."""
        if self.scale == 1:
            return (*self.origin, *WINDOW_SIZE)
        return (*self.origin, WINDOW_SIZE[0] * self.scale, WINDOW_SIZE[1] * self.scale)

    def shot(self):
        """The window alone, in window coordinates."""
        unit = self.scale * getattr(self.screen, 'dpr', 1)
        if unit == 1:
            return self.screen.grab(self.rect())
        return cut(self.screen.grab(self.rect(), 1 / unit), (0, 0, *WINDOW_SIZE))

    def locate(self, timeout, scale=1.0):
        """Finds the window drawn at scale (the page's own figure, checked
        against the panels' size in the pixels)."""
        dpr = getattr(self.screen, 'dpr', 1)
        unit = scale * dpr  # image pixels per design pixel

        def found():
            image = self.full()
            green, red = find_block(image, GREEN, run=40), find_block(image, RED, run=40)
            if green and red:
                gx, gy = centre(green)
                rx, ry = centre(red)
                px, py, pw, ph = LAYOUT['Panel_Yes']
                qx, qy, _, _ = LAYOUT['Panel_NO']
                # The panels' insides: their size less a bevel of about 2 px a side.
                drawn = (green[2] - green[0] + 1) / (pw - 4)
                if abs(drawn / unit - 1) > 0.03:
                    raise Failure(f'the window is drawn at {drawn / dpr:.3f} of its size, not at the page\'s {scale:.3f}')
                if abs((ry - gy) - (qy - py) * unit) > 1 + unit or abs(rx - gx) > 1:
                    raise Failure(f'the panels are not where the form puts them (green at {green}, red at {red}): '
                                  'the window is distorted or its layout differs')
                self.scale = scale
                x, y = gx / dpr - (px + pw / 2) * scale, gy / dpr - (py + ph / 2) * scale
                # Whole pixels where the window is drawn at its size.
                self.origin = (round(x), round(y)) if unit == 1 else (round(x, 2), round(y, 2))
                x, y, w, h = self.rect()
                if x < -1 or y < -1:
                    raise Failure(f'the window starts off the page, at {self.origin}')
                if (x + w) * dpr > image.width + 1 or (y + h) * dpr > image.height + 1:
                    raise Failure(f'the window at {self.origin} runs past the page\'s {image.width} x {image.height}')
                return True
        wait_until('a window with its two lit panels', found, timeout, every=0.25)

    def at(self, x, y):
        """Where on the page a point of the window is, in design pixels."""
        if self.scale == 1:
            return (self.origin[0] + x, self.origin[1] + y)
        return (self.origin[0] + x * self.scale, self.origin[1] + y * self.scale)

    def point(self, name, dx=None, dy=None):
        """A point of a widget: its centre unless dx, dy from its top left
        corner are given, in design pixels."""
        x, y, w, h = LAYOUT[name]
        return self.at(x + (w // 2 if dx is None else dx), y + (h // 2 if dy is None else dy))

    def click(self, name, dx=None, dy=None):
        self.screen.click(*self.point(name, dx, dy))

    def wait_for(self, what, test, timeout=5):
        """Screenshots until test(image) holds: that image."""
        def seen():
            image = self.shot()
            return (image,) if test(image) else None
        return wait_until(f'{what}: not seen', seen, timeout, every=0.1)[0]


# --- pixels -------------------------------------------------------------------

def find_block(image, colour, run=100):
    """Bounding box (x0, y0, x1, y1) of the pixels of colour that stand in
    rows of at least run such pixels: a panel, not a word in that colour."""
    pattern = bytes(colour) * run
    rows = []
    stride = image.width * 3
    rgb = image.tobytes()
    for y in range(image.height):
        row = rgb[y * stride:(y + 1) * stride]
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


class Learner:
    """What a learner does on the page's window: keys, answers, the fields
    typed anew; and what she reads there, the question on show. No rule is
    judged here. described() gives what the page's copy of the window for
    screen readers holds for the answer field: the question and the score."""

    def __init__(self, screen, window, described):
        self.screen, self.window, self.described = screen, window, described

    def key(self, name):
        """name: a character, or Enter, Escape, Backspace, End, Delete."""
        # The page takes events in the order they come; whatever a check
        # looks at after them, it waits for.
        self.screen.key(name)

    def type_text(self, text):
        for ch in text:
            self.key(ch)

    def answer(self, text):
        self.type_text(text)
        self.key('Enter')

    def retype(self, box, text):
        self.window.click(box)
        self.key('End')
        for _ in range(4):
            self.key('Backspace')
        self.type_text(text)

    def answer_now(self):
        """The answer to the question on show."""
        text = self.described()
        m = re.match(r'(\d+) (умножить|разделить) на (\d+)\.', text or '')
        if not m:
            raise Failure(f'the answer field is described as {text!r}')
        a, b = int(m.group(1)), int(m.group(3))
        return a * b if m.group(2) == 'умножить' else a // b

# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's window on the page, read from its pixels: the form's layout
and the checks every browser shares.
How keys, clicks and screenshots reach the browser is a Screen's business:
the checks only call grab(), click() and key() on it."""

import os
import re
import time
import xml.etree.ElementTree as ET

from browser import TOP, Failure, Run, cut, pil
from PIL import ImageChops, ImageStat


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
        deadline = time.monotonic() + timeout
        while True:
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
                return
            if time.monotonic() > deadline:
                raise Failure(f'no window with its two lit panels within {timeout} s')
            time.sleep(0.25)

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
        """Screenshots until test(image) holds; the last image otherwise."""
        deadline = time.monotonic() + timeout
        while True:
            image = self.shot()
            if test(image):
                return image
            if time.monotonic() > deadline:
                raise Failure(f'{what}: not seen within {timeout} s')
            time.sleep(0.1)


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


def region(image, name, margin=0):
    """A widget's rectangle, by name, or any rectangle (x, y, w, h)."""
    x, y, w, h = LAYOUT[name] if isinstance(name, str) else name
    return cut(image, (x + margin, y + margin, w - 2 * margin, h - 2 * margin))


def near(a, b, tolerance=24):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def lit(image, panel, colour):
    return near(ImageStat.Stat(region(image, panel, margin=6)).mean, colour)


def away_from(image, colour):
    """Each pixel's distance from colour, its three channels' differences
    added up, as a grey image (at most 255)."""
    return ImageChops.difference(image, pil.new('RGB', image.size, colour)).convert('L', (1, 1, 1, 0))


def count(mask, test):
    """How many pixels of a grey image pass test."""
    return mask.point(lambda v: 255 if test(v) else 0).histogram()[255]


def ink(image, name, background):
    """Pixels of a widget's rectangle that stand out from the window's background."""
    return count(away_from(region(image, name), background), lambda v: v > 60)


def has_colour(image, name, colour):
    part = region(image, name)
    return any(max(p) <= 30 for p in ImageChops.difference(part, pil.new('RGB', part.size, colour)).getdata())


def alike(a, b, exact=True):
    """The same picture; drawn scaled, the same up to how its edges fall on
    the pixels."""
    if exact:
        return a.tobytes() == b.tobytes()
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3 < 4


def same(a, b, name):
    return region(a, name).tobytes() == region(b, name).tobytes()


def changed_outside(a, b, skip, grow=0):
    """Pixels that differ between two window images outside the named
    rectangles, each grown by grow pixels a side."""
    mask = away_from(ImageChops.difference(a, b), (0, 0, 0))
    for x, y, w, h in (LAYOUT[n] for n in skip):
        mask.paste(0, (x - grow, y - grow, x + w + grow, y + h + grow))
    return count(mask, bool)


def changed_box(a, b):
    """The smallest rectangle (x0, y0, x1, y1) holding every pixel that
    differs between two window images."""
    box = ImageChops.difference(a, b).getbbox()
    return box and (box[0], box[1], box[2] - 1, box[3] - 1)


def background(image):
    # The top left corner of the window holds no widget.
    return image.getpixel((8, 8))


# --- the checks every browser shares -------------------------------------------

class Checks(Run):
    """A learner's session on the page, one check at a time. A browser's
    own checks add load() (the page afresh, the window located),
    grab_page() (the whole page as a PNG, for failures) and described()
    (what the answer field holds for a screen reader, as the page's copy of
    the window for them has it: the question on show and the score)."""

    def __init__(self, screen, shots):
        super().__init__(shots)
        self.screen = screen
        self.window = None

    def page_errors(self):
        """What the page threw since the last call; none where the browser
        tells only at the end."""
        return []

    def run(self, title, check, on_window=True):
        """on_window: the check works on the window, which must be there,
        and is loaded afresh after a failure."""
        def checked():
            if on_window and (self.window is None or self.window.origin is None):
                raise Failure('not run: the page never showed the window')
            check()
            errors = self.page_errors()
            if errors:
                raise Failure('the page threw: ' + errors[0].splitlines()[0])
        if not super().run(title, checked) and on_window and self.window and self.window.origin is not None:
            self.restart()

    def restart(self):
        """After a failure the drill's state is unknown: start afresh."""
        try:
            self.load()
        except Failure as e:
            print(f'      (the page did not come back: {e})', flush=True)
            self.window.origin = None

    def located(self, timeout=LOAD_TIMEOUT, scale=1.0):
        """The page's window found afresh at the page's scale, and the
        keyboard given to the page."""
        self.window = Window(self.screen)
        self.window.locate(timeout, scale)
        # A first click on the window's empty corner gives the page the
        # keyboard without moving Qt's focus from the answer field.
        self.screen.click(*self.window.at(8, 8))

    # keys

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

    # the score

    def counted(self, before, after, row):
        """One count label of row and the row's total were drawn anew,
        nothing else of the board was. (Which column counts a table is the
        program's rule, tested with it; here, that the drawing follows.)"""
        other = 'no' if row == 'yes' else 'yes'
        total = {'yes': 'LB_Yes_Sum', 'no': 'LB_No_Sum'}
        if same(before, after, total[row]):
            return f'{total[row]} did not change'
        changed = [score_label(row, c) for c in range(2, 20) if not same(before, after, score_label(row, c))]
        if len(changed) != 1:
            return f'{len(changed)} count labels of the row changed: {", ".join(changed) or "none"}'
        for c in range(2, 20):
            if not same(before, after, score_label(other, c)):
                return f'{score_label(other, c)} changed'
        if not same(before, after, total[other]):
            return f'{total[other]} changed'
        return None

    def answer_now(self):
        """The answer to the question on show, as the page's copy of the
        window for screen readers describes the answer field."""
        text = self.described()
        m = re.match(r'(\d+) (умножить|разделить) на (\d+)\.', text or '')
        if not m:
            raise Failure(f'the answer field is described as {text!r}')
        a, b = int(m.group(1)), int(m.group(3))
        return a * b if m.group(2) == 'умножить' else a // b

    def shown(self, what, problem, timeout=5):
        """Screenshots until problem(image) finds nothing wrong: that image;
        a failure with the last problem seen otherwise."""
        seen = []

        def fine(image):
            seen.append(problem(image))
            return seen[-1] is None
        try:
            return self.window.wait_for(what, fine, timeout)
        except Failure:
            raise Failure(f'{what}: {seen[-1]}') from None

    def verdict(self, before, image, row):
        """What is wrong with the window after an answer counted in row."""
        shines, dark = ('Panel_Yes', GREEN), ('Panel_NO', RED)
        if row == 'no':
            shines, dark = dark, shines
        if not lit(image, *shines) or lit(image, *dark):
            return f'not the {"green" if row == "yes" else "red"} panel alone lit'
        return self.counted(before, image, row)

    def expect_right(self, text):
        before = self.window.shot()
        self.answer(text)
        return self.shown(f'after the right answer {text or "4"}', lambda i: self.verdict(before, i, 'yes'))

    # the checks themselves

    def drawn_whole(self):
        """The window at its start: every widget drawn, both panels lit,
        the question 2 x 2."""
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
        if alike(region(image, 'Lb1'), region(image, 'Label2')):
            raise Failure('the sign looks like an operand')

    def right_answer(self):
        # Enter straight away: the pre-filled 4 answers 2 x 2.
        self.expect_right('')
        # Then the question drawn next.
        self.expect_right(str(self.answer_now()))

    def wrong_answer(self, typed=None):
        """typed: the wrong answer to type, one more than the right one
        unless given."""
        before = self.window.shot()
        self.answer(typed or str(self.answer_now() + 1))
        self.shown('after a wrong answer', lambda i: self.verdict(before, i, 'no') or (
            None if same(before, i, 'Lb1') and same(before, i, 'Lb2') else 'the question changed'))

    def one_box(self, what, trigger, skip):
        """trigger opens one error box, which OK (Enter) closes; nothing
        else of the window changes, and no other box follows."""
        before = self.window.shot()
        trigger()
        self.window.wait_for(f'{what}: an error box', lambda i: changed_outside(before, i, skip) > 2000)
        self.key('Enter')
        self.window.wait_for(f'{what}: the box closed by OK', lambda i: changed_outside(before, i, skip) < 50)
        time.sleep(1)
        after = self.window.shot()
        # Outside the fields and the button used, all as before: no second
        # box, no panel lit, nothing counted, the same question.
        if changed_outside(before, after, skip) >= 50:
            raise Failure(f'{what}: after OK the window is not as before (another box, a panel, a count)')

    def lower_bound_not_a_number(self):
        """«от» 2x: one box, and «от» 2 again after it."""
        def not_a_number():
            self.window.click('ComboBox1')
            self.key('End')
            self.type_text('x')
        self.one_box('«от» 2x', not_a_number, BLINKING)
        self.window.click('ComboBox1')
        self.key('End')
        self.key('Backspace')  # «от» 2 again, and «до» follows it

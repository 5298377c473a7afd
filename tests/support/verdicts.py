# SPDX-License-Identifier: GPL-3.0-or-later
"""What a picture of the window tells: a panel lit, a widget drawn or
changed, a count counted. Pictures are in window coordinates, as
window.Window.shot() gives them."""

from PIL import ImageChops, ImageStat

from .browser import cut, pil
from .window import GREEN, LAYOUT, RED, score_label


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


def counted(before, after, row):
    """What is wrong, if anything, with the score after one answer counted
    in row ('yes' or 'no'): one count label of the row and the row's total
    drawn anew, nothing else of the board. (Which column counts a table is
    the program's rule, tested with it; here, that the drawing follows.)"""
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


def after_answer(before, image, row):
    """What is wrong with the window after an answer counted in row."""
    shines, dark = ('Panel_Yes', GREEN), ('Panel_NO', RED)
    if row == 'no':
        shines, dark = dark, shines
    if not lit(image, *shines) or lit(image, *dark):
        return f'not the {"green" if row == "yes" else "red"} panel alone lit'
    return counted(before, image, row)

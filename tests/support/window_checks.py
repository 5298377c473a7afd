# SPDX-License-Identifier: GPL-3.0-or-later
"""The checks every browser shares: a learner's session on the page's
window, judged from its pictures. browser-check.py runs them in Chromium,
engines-check.py in Firefox and WebKit."""

import time

from . import browser, verdicts
from .checking import Failure
from .verdicts import alike, background, changed_outside, has_colour, ink, lit, region, same
from .window import BLINKING, GREEN, LAYOUT, LOAD_TIMEOUT, RED, Learner, Window


class WindowChecks(browser.Run):
    """A learner's session on the page, one check at a time. A browser's
    own checks add load() (the page afresh, the window located),
    grab_page() (the whole page as a PNG, for failures) and described()
    (what the answer field holds for a screen reader, as the page's copy of
    the window for them has it: the question on show and the score)."""

    def __init__(self, screen, shots):
        super().__init__(shots)
        self.screen = screen
        self.window = self.learner = None

    def described(self):
        """What the answer field holds for a screen reader: each browser's own."""
        raise NotImplementedError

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
        self.learner = Learner(self.screen, self.window, self.described)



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

    def expect_right(self, text):
        before = self.window.shot()
        self.learner.answer(text)
        return self.shown(f'after the right answer {text or "4"}', lambda i: verdicts.after_answer(before, i, 'yes'))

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
        self.expect_right(str(self.learner.answer_now()))

    def wrong_answer(self, typed=None):
        """typed: the wrong answer to type, one more than the right one
        unless given."""
        before = self.window.shot()
        self.learner.answer(typed or str(self.learner.answer_now() + 1))
        self.shown('after a wrong answer', lambda i: verdicts.after_answer(before, i, 'no') or (
            None if same(before, i, 'Lb1') and same(before, i, 'Lb2') else 'the question changed'))

    def one_box(self, what, trigger, skip):
        """trigger opens one error box, which OK (Enter) closes; nothing
        else of the window changes, and no other box follows."""
        before = self.window.shot()
        trigger()
        self.window.wait_for(f'{what}: an error box', lambda i: changed_outside(before, i, skip) > 2000)
        self.learner.key('Enter')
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
            self.learner.key('End')
            self.learner.type_text('x')
        self.one_box('«от» 2x', not_a_number, BLINKING)
        self.window.click('ComboBox1')
        self.learner.key('End')
        self.learner.key('Backspace')  # «от» 2 again, and «до» follows it

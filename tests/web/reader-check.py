#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the page as a screen reader gets it in headless Chromium: its
accessibility tree over the DevTools protocol (roles, names, states, the
focus, the live region), driven by the keyboard alone.

    reader-check.py DIST [--shots FOLDER]

One line per check, then "N passed, N failed"; exit code 1 when any check
fails. The browser's log goes to FOLDER (build-web-check/ unless given)."""

import os
import re
import sys
import time

from support import browser, checking
from support.checking import Failure, wait_until
from support.browser import ChromiumScreen, Device
from support.window import LOAD_TIMEOUT

RUN_TIMEOUT = 300

# The controls in tab order, as a screen reader names them.
CONTROLS = [
    ('textbox', 'Ответ'), ('button', 'Проверка'), ('textbox', 'от'), ('checkbox', 'Включить проверку'),
    ('textbox', 'до'), ('radiogroup', 'Уровень сложности'), ('button', 'Сброс'), ('button', 'СТАРТ'),
    ('button', 'СТОП'), ('textbox', 'Ограничение'), ('radiogroup', 'Действие'),
]
COLUMN_HEADERS = ['2', '3', '4', '5', '6', '7', '8', '9', '10', '20', '30', '40', '50', '60', '70', '80', '90',
                  '100', 'Итого']
QUESTION = re.compile(r'^(\d+) (умножить|разделить) на (\d+)\. Правильных ответов: (\d+)\. Неправильных ответов: (\d+)\.$')

class Reader:
    """What the page tells a screen reader, and keys pressed as a blind
    learner presses them."""

    def __init__(self, page):
        self.page = page

    def nodes(self):
        nodes = self.page.call('Accessibility.getFullAXTree')['nodes']
        return {n['nodeId']: n for n in nodes}

    @staticmethod
    def value(node, field):
        return node.get(field, {}).get('value')

    @staticmethod
    def prop(node, name):
        for p in node.get('properties', []):
            if p['name'] == name:
                return p['value'].get('value')
        return None

    def shown(self):
        """The tree as read: unignored nodes in document order."""
        nodes = self.nodes()
        root = next(n for n in nodes.values() if 'parentId' not in n)
        out = []

        def walk(node):
            if not node.get('ignored'):
                out.append(node)
            for child in node.get('childIds', []):
                if child in nodes:
                    walk(nodes[child])
        walk(root)
        return out

    @staticmethod
    def control_name(name):
        """A control's own name. The answer field's name goes on with the
        question and the score, «Ответ. 2 умножить на 2. …», which a screen
        reader reads with it and does not speak as they change."""
        return (name or '').split('. ', 1)[0]

    def held(self, node):
        """What a field's name holds after its own name, or ''."""
        name = self.value(node, 'name') or ''
        return name.split('. ', 1)[1] if '. ' in name else ''

    def controls(self):
        roles = {r for r, _ in CONTROLS}
        return [(self.value(n, 'role'), self.control_name(self.value(n, 'name'))) for n in self.shown()
                if self.value(n, 'role') in roles]

    def focused(self):
        hits = [n for n in self.shown() if self.prop(n, 'focused') and self.value(n, 'role') != 'RootWebArea']
        if len(hits) != 1:
            raise Failure(f'{len(hits)} focused nodes in the tree')
        n = hits[0]
        return self.value(n, 'role'), self.control_name(self.value(n, 'name'))

    def find(self, role, name):
        for n in self.shown():
            if self.value(n, 'role') == role and self.control_name(self.value(n, 'name')) == name:
                return n
        raise Failure(f'no {role} «{name}» in the tree')

    def spoken(self):
        """The texts of the live region's messages, oldest first."""
        shown = self.shown()
        regions = [n for n in shown if self.prop(n, 'live') == 'polite' and self.value(n, 'role') != 'StaticText'
                   and not self.prop(n, 'atomic') and n.get('childIds')]
        if not regions:
            return []
        nodes = self.nodes()
        region = regions[0]
        texts = []
        for child in region.get('childIds', []):
            c = nodes.get(child)
            if c and not c.get('ignored'):
                texts.append(self.value(c, 'name') or self.text(c, nodes))
        return texts

    def text(self, node, nodes):
        parts = []
        for child in node.get('childIds', []):
            c = nodes.get(child)
            if c and self.value(c, 'role') == 'StaticText':
                parts.append(self.value(c, 'name') or '')
        return ''.join(parts)

    def key(self, name, shift=False):
        self.page.press(name, shift)

    def wait(self, what, test, timeout=5):
        return wait_until(what, test, timeout)

    def answer_field(self):
        n = self.find('textbox', 'Ответ')
        m = QUESTION.match(self.held(n))
        if not m:
            raise Failure(f'the answer field reads {self.value(n, "name")!r}')
        a, op, b = int(m.group(1)), m.group(2), int(m.group(3))
        return (a * b if op == 'умножить' else a // b), int(m.group(4)), int(m.group(5))


class Checks(browser.Run):
    def __init__(self, dist, shots):
        super().__init__(shots)
        self.dist = dist
        self.server = self.chromium = self.reader = None

    def grab_page(self):
        return self.chromium.page.screenshot()

    def load(self):
        page = self.chromium.page
        page.open(self.server.url)
        ChromiumScreen(page, Device('desktop', 1280, 800)).page_scale(LOAD_TIMEOUT)
        self.reader.wait('the answer field focused', lambda: self.reader.focused() == ('textbox', 'Ответ'))

    def tree(self):
        r = self.reader
        if r.controls() != CONTROLS:
            raise Failure(f'the controls read {r.controls()}')
        shown = r.shown()
        if any(r.value(n, 'role') == 'Canvas' for n in shown):
            raise Failure('the canvas is in the tree')
        answer, _, _ = r.answer_field()
        if answer != 4:
            raise Failure('the answer field does not describe the first question, 2 × 2')
        headers = [r.value(n, 'name') for n in shown if r.value(n, 'role') == 'columnheader']
        rows = [r.value(n, 'name') for n in shown if r.value(n, 'role') == 'rowheader']
        if headers != COLUMN_HEADERS or rows != ['Правильных ответов:', 'Не правильных ответов:']:
            raise Failure(f'the score board reads columns {headers}, rows {rows}')
        counts = [r.value(n, 'name') for n in shown if r.value(n, 'role') == 'cell' and r.value(n, 'name')]
        if counts != ['0'] * 2 * len(COLUMN_HEADERS):
            raise Failure(f'the score board\'s counts read {counts}')
        levels = [(r.value(n, 'name'), r.prop(n, 'checked'), r.prop(n, 'disabled')) for n in shown
                  if r.value(n, 'role') == 'radio'][:4]
        if levels != [('1', 'false', True), ('2', 'false', True), ('3', 'true', True), ('4', 'false', True)]:
            raise Failure(f'the levels read {levels}')
        bar = r.find('timer', 'Время на вопрос')
        if r.prop(bar, 'live') not in (None, 'off'):
            raise Failure('the time bar speaks as it moves')

    def tab_order(self):
        r = self.reader
        # Switch off: the test's controls are greyed, and Tab passes them.
        expected = [('button', 'Проверка'), ('textbox', 'от'), ('checkbox', 'Включить проверку'), ('textbox', 'до'),
                    ('button', 'Сброс'), ('radio', 'Умножение'), ('textbox', 'Ответ')]
        seen = []
        for _ in expected:
            before = r.focused()
            r.key('Tab')
            seen.append(r.wait('the focus moved', lambda: r.focused() != before and r.focused()))
        if seen != expected:
            raise Failure(f'Tab went {seen}')
        r.key('Tab', shift=True)
        back = r.wait('the focus moved back', lambda: r.focused() != ('textbox', 'Ответ') and r.focused())
        if back != ('radio', 'Умножение'):
            raise Failure(f'Shift+Tab went to {back}')
        r.key('Tab')
        r.wait('the focus back on the answer field', lambda: r.focused() == ('textbox', 'Ответ'))

    def focus_moved_by_reader(self):
        """A screen reader moving to a field moves the program's focus there,
        and keys go on to it; a move the program refuses (a greyed field)
        leaves the focus where the program has it."""
        r = self.reader
        self.page_focus('до')
        r.wait('the focus on «до»', lambda: r.focused() == ('textbox', 'до'))
        r.key('Backspace')
        r.key('5')
        r.wait('«до» reads 5', lambda: r.value(r.find('textbox', 'до'), 'value') == '5')
        self.page_focus('Ограничение')
        time.sleep(0.5)
        if r.focused() != ('textbox', 'до'):
            raise Failure(f'after a move the program refused the focus is on {r.focused()}')
        self.page_focus('Ответ')
        r.wait('the focus back on the answer field', lambda: r.focused() == ('textbox', 'Ответ'))

    def page_focus(self, name):
        """Moves the page's focus to the control so named, as a screen
        reader's own keys do."""
        self.reader.page.evaluate(f"""[...document.querySelectorAll('#mirror [tabindex]')]
            .find(e => (e.getAttribute('aria-label') || e.textContent).split('. ')[0] === {name!r}).focus(), 0""")

    def type_answer(self, text):
        r = self.reader
        for ch in text:
            r.key(ch)
        r.key('Enter')

    def announcements(self):
        r = self.reader
        before = r.spoken()
        answer, right, wrong = r.answer_field()
        self.type_answer(str(answer))
        said = r.wait('a right answer announced', lambda: r.spoken() != before and r.spoken())
        # A right answer is heard as the next question.
        if not re.match(r'^\d+ (умножить|разделить) на \d+\.$', said[-1]) \
                or not QUESTION.match(r.held(r.find('textbox', 'Ответ'))):
            raise Failure(f'after a right answer the page said {said[-1]!r}')
        _, right_now, _ = r.answer_field()
        if right_now != right + 1:
            raise Failure('the right answer is not in the answer field\'s name')
        answer, _, _ = r.answer_field()
        for n in (1, 2):
            count = len([t for t in r.spoken() if t == 'Неверно.'])
            self.type_answer(str(answer + 1))
            said = r.wait(f'wrong answer {n} announced',
                          lambda: len([t for t in r.spoken() if t == 'Неверно.']) > count and r.spoken())
        wrongs = said[-2:]
        if wrongs != ['Неверно.', 'Неверно.']:
            raise Failure(f'the same wrong answer twice was said as {wrongs}')

    def level_by_arrows(self):
        r = self.reader
        def tabbed_to():
            if r.focused() == ('checkbox', 'Включить проверку'):
                return True
            r.key('Tab')
            return False
        wait_until('Tab on to «Включить проверку»', tabbed_to, 10, every=0.1)
        r.key(' ')
        r.wait('the switch on', lambda: r.prop(r.find('checkbox', 'Включить проверку'), 'checked') == 'true')
        r.key('Tab')
        r.key('Tab')
        r.wait('the level «3» focused', lambda: r.focused() == ('radio', '3'))
        r.key('ArrowRight')
        # Choosing a level sends the learner back to the answer.
        r.wait('the level «4» chosen, the focus back on the answer field',
               lambda: r.prop(r.find('radio', '4'), 'checked') == 'true' and r.focused() == ('textbox', 'Ответ'))
        if r.prop(r.find('radio', '3'), 'checked') != 'false':
            raise Failure('two levels chosen')
        # A screen reader's browse mode steps onto a level not chosen, and
        # activates it there.
        self.page_focus('2')
        r.wait('the level «2» focused', lambda: r.focused() == ('radio', '2'))
        self.reader.page.evaluate("document.activeElement.click(), 0")
        r.wait('the level «2» chosen by a click, the focus back on the answer field',
               lambda: r.prop(r.find('radio', '2'), 'checked') == 'true' and r.focused() == ('textbox', 'Ответ'))

    def error_box(self):
        r = self.reader
        self.load()
        # «до» 1, below «от»: the check refuses the range. A typed 1
        # completes to 10, and Delete takes the completion back.
        for _ in range(4):
            r.key('Tab')
        r.wait('«до» focused', lambda: r.focused() == ('textbox', 'до'))
        r.key('1')
        r.key('Delete')
        r.wait('«до» reads 1', lambda: r.value(r.find('textbox', 'до'), 'value') == '1')
        r.key('Tab', shift=True)
        r.key('Tab', shift=True)
        r.key('Tab', shift=True)
        r.key('Tab', shift=True)
        r.wait('the answer field focused', lambda: r.focused() == ('textbox', 'Ответ'))
        r.key('Enter')
        box = r.wait('an alert dialog', lambda: [n for n in r.shown() if r.value(n, 'role') == 'alertdialog'])[0]
        if r.value(box, 'name') != 'Zarvendi' or not r.prop(box, 'modal'):
            raise Failure(f'the dialog is {r.value(box, "name")!r}, modal {r.prop(box, "modal")}')
        if 'Диапазон' not in (r.value(box, 'description') or '') and 'диапазон' not in (r.value(box, 'description') or ''):
            raise Failure(f'the dialog is described as {r.value(box, "description")!r}')
        if r.focused() != ('button', 'OK'):
            raise Failure(f'in the box the focus is on {r.focused()}')
        if any(r.value(n, 'role') == 'textbox' for n in r.shown()):
            raise Failure('the window behind the box can be reached')
        r.key('Enter')
        r.wait('the box closed, the focus back on the answer field',
               lambda: not any(r.value(n, 'role') == 'alertdialog' for n in r.shown())
               and r.focused() == ('textbox', 'Ответ'))


def main():
    args = browser.page_arguments(__doc__)
    checks = Checks(args.dist, args.shots)

    def body():
        checks.server = browser.Server(checks.dist)
        checks.chromium = browser.Chromium(os.path.join(args.shots, 'chromium-reader.log'))
        page = checks.chromium.page
        page.call('Accessibility.enable')
        checks.reader = Reader(page)
        checks.load()
        for title, check in (
                ('the controls named in tab order, the board a table, the canvas hidden', checks.tree),
                ('Tab and Shift+Tab move the focus in tab order', checks.tab_order),
                ('a screen reader moving the focus moves the program\'s', checks.focus_moved_by_reader),
                ('a right answer and the same wrong answer twice announced', checks.announcements),
                ('the switch by Space, a level chosen by an arrow key, one by a click', checks.level_by_arrows),
                ('the error box: an alert dialog, the focus on OK, then back', checks.error_box)):
            checks.run(title, check)

    return checking.run_checks(checks, body, RUN_TIMEOUT)


if __name__ == '__main__':
    sys.exit(main())

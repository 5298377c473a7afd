#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks in headless Chromium, touch emulated, that a finger reaches every
control of the window on phones and tablets: each control's target (the
control as drawn where it is that large, else the large button named as it
is) measured at 44 x 44 CSS pixels or more, apart from every other target,
and tapped, its effect read from what the program itself reports of its
window (the state it sends the page).

    touch-check.py DIST [--shots FOLDER]

One line per check, then "N passed, N failed"; exit code 1 when any check
fails."""

import json
import os
import sys

from support import browser, checking
from support.checking import Failure, wait_until
from support.protocol import FIELD, PAGE, ROLE, SIGN, group_of, item_id
from support.browser import ANDROID, IPAD, Device
from support.window import LOAD_TIMEOUT

RUN_TIMEOUT = 600
TARGET = 44
DEVICES = [
    Device('phone 320x480', 320, 480, 2, True, ANDROID),
    Device('phone 480x320', 480, 320, 2, True, ANDROID),
    Device('phone 390x844', 390, 844, 3, True, ANDROID),
    Device('phone 844x390', 844, 390, 3, True, IPAD),
    Device('tablet 768x1024', 768, 1024, 2, True, ANDROID),
    Device('tablet 1024x768', 1024, 768, 2, True, IPAD),
]
# Every control a finger must reach, by the program's own ids.
CONTROLS = ['CheckBox1', *(item_id('RadioGroup1', n) for n in range(4)), item_id('RG2', 0), item_id('RG2', 1),
            'BitBtn2', 'bb_start', 'bb_Stop', 'ComboBox1', 'ComboBox2', 'Edit_Check', 'BitBtn1', 'ED_Rez']

# Rectangles on the page, in CSS pixels, of what the page shows for a
# control: its copy over the drawn widget, and the visible large buttons
# named as it is (a level inside the group named as the level group).
FIND = """(([id, name, group]) => {
  const rect = e => { const r = e.getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; };
  const drawn = document.querySelector(`#mirror [data-id="${id}"]`);
  const shown = e => !e.hidden && e.offsetParent !== null && getComputedStyle(e).visibility !== 'hidden';
  const buttons = [...document.querySelectorAll('#touch button:not(.item)')].filter(shown)
    .filter(b => b.getAttribute('aria-label') === name)
    .filter(b => !group || (b.closest('[role=radiogroup]') || {getAttribute: () => null}).getAttribute('aria-label') === group);
  return { drawn: drawn ? rect(drawn) : null, large: buttons.map(rect) };
})"""


def overlap(a, b):
    return a[0] < b[0] + b[2] - 0.5 and b[0] < a[0] + a[2] - 0.5 and a[1] < b[1] + b[3] - 0.5 and b[1] < a[1] + a[3] - 0.5


class Checks(browser.Run):
    def __init__(self, dist, shots):
        super().__init__(shots)
        self.dist = dist
        self.server = self.chromium = None
        self.device = None

    @property
    def page(self):
        return self.chromium.page

    def run(self, title, check):
        """check() on the page loaded afresh on the device."""
        super().run(f'{self.device.name}: {title}', lambda: (self.load(), check()))

    def grab_page(self):
        return self.page.screenshot()

    # the page and the program

    def load(self):
        """The page afresh on the device."""
        device = self.device
        page = self.page
        page.call('Emulation.setDeviceMetricsOverride', width=device.width, height=device.height,
                  deviceScaleFactor=device.dpr, mobile=True)
        page.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
        page.call('Emulation.setUserAgentOverride', userAgent=device.agent)
        page.open(self.server.url)
        page.call('DOM.getDocument', depth=0)
        wait_until('the program running', lambda: page.evaluate(
            f"document.getElementById('status').hidden && !!(window.{PAGE} && {PAGE}.state)"), LOAD_TIMEOUT)
        # The large buttons follow the window's first frame.
        wait_until('the large buttons shown', lambda: page.evaluate(
            "!!document.querySelector('#touch button:not([hidden])')"), 10)

    def state(self):
        """What the program last told the page of its window, by id."""
        nodes = {}
        state = self.page.evaluate(f'JSON.stringify({PAGE}.state)')
        state = json.loads(state)
        for node in state[FIELD.nodes]:
            nodes[node[FIELD.id]] = node
            for item in node.get(FIELD.items, []):
                nodes[item[FIELD.id]] = item
            for row in node.get(FIELD.rows, []):
                for cell in row:
                    if cell:
                        nodes[cell[FIELD.id]] = cell
        nodes[FIELD.focus] = state.get(FIELD.focus)
        return nodes

    def wait(self, what, condition, timeout=5):
        return wait_until(what, lambda: condition(self.state()), timeout)

    def target(self, control, nodes=None, drawn_too=False):
        """The rectangle a finger operates control through; with drawn_too,
        and whether it is the control as drawn."""
        nodes = nodes or self.state()
        node = nodes[control]
        group = nodes[group_of(control)][FIELD.name] if group_of(control) else None
        found = self.page.evaluate(f'{FIND}({json.dumps([control, node[FIELD.name], group])})')
        drawn = found['drawn']
        if drawn and min(drawn[2], drawn[3]) >= TARGET:
            return (drawn, True) if drawn_too else drawn
        if len(found['large']) != 1:
            raise Failure(f'«{node[FIELD.name]}» is drawn {drawn[2]:.0f} x {drawn[3]:.0f} and has '
                          f'{len(found["large"])} large buttons named so, not one')
        return (found['large'][0], False) if drawn_too else found['large'][0]

    def tap(self, control):
        x, y, w, h = self.target(control)
        self.tap_at(x + w / 2, y + h / 2)

    def tap_at(self, x, y):
        self.page.call('Input.dispatchTouchEvent', type='touchStart', touchPoints=[{'x': x, 'y': y}])
        self.page.call('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])

    def key(self, name):
        keys = self.page.evaluate("""Object.fromEntries([...document.querySelectorAll('#keypad button')]
            .map(b => { const r = b.getBoundingClientRect(); return [b.textContent.trim(), [r.x, r.y, r.width, r.height]]; }))""")
        x, y, w, h = keys[name]
        self.tap_at(x + w / 2, y + h / 2)

    # the checks

    def measured(self):
        """Each control shown has a target of 44 x 44 or more, whole in the
        view; no target overlaps another, a key of the keypad, or (a large
        button) the window, and a large button is found by touch under its
        control's name; in three states, so that «СТАРТ» and «СТОП» are
        each measured where they show."""
        d = self.device
        self.measure()
        self.tap('CheckBox1')
        self.wait('the switch on', lambda s: s['CheckBox1'][FIELD.checked] and not s['bb_start'][FIELD.hidden])
        self.measure()
        self.tap('bb_start')
        self.wait('a test running', lambda s: s['bb_start'][FIELD.hidden] and not s['bb_Stop'][FIELD.hidden])
        self.measure()
        window = self.page.evaluate("(r => [r.x, r.y, r.width, r.height])(document.getElementById('screen').getBoundingClientRect())")
        if window[0] < -0.5 or window[1] < -0.5 or window[0] + window[2] > d.width + 0.5 or window[1] + window[3] > d.height + 0.5:
            raise Failure(f'the window {window} is not whole in the view')

    def measure(self):
        d = self.device
        nodes = self.state()
        window = self.page.evaluate("(r => [r.x, r.y, r.width, r.height])(document.getElementById('screen').getBoundingClientRect())")
        shown = {c: self.target(c, nodes, drawn_too=True) for c in CONTROLS
                 if not nodes[c][FIELD.hidden] and not (c == 'bb_start' and not nodes['bb_Stop'][FIELD.hidden])}
        keys = self.page.evaluate("""Object.fromEntries([...document.querySelectorAll('#keypad button')]
            .map(b => { const r = b.getBoundingClientRect(); return ['key ' + b.textContent.trim(), [r.x, r.y, r.width, r.height]]; }))""")
        for control, ((x, y, w, h), drawn) in shown.items():
            name = nodes[control][FIELD.name]
            if min(w, h) < TARGET:
                raise Failure(f'«{name}» is reached through {w:.0f} x {h:.0f}, less than {TARGET} x {TARGET}')
            if x < -0.5 or y < -0.5 or x + w > d.width + 0.5 or y + h > d.height + 0.5:
                raise Failure(f'«{name}» at ({x:.0f}, {y:.0f}) is not whole in the view')
            if not drawn and overlap((x, y, w, h), window):
                raise Failure(f'«{name}»\'s large button lies over the window')
            if not drawn:
                self.explored(control, nodes, x + w / 2, y + h / 2)
        every = {**{nodes[c][FIELD.name] + ' (' + c + ')': r for c, (r, _) in shown.items()}, **keys}
        names = list(every)
        for i, a in enumerate(names):
            for b in names[i + 1:]:
                if overlap(every[a], every[b]):
                    raise Failure(f'the targets of {a} and {b} overlap')

    def explored(self, control, nodes, x, y):
        """What a screen reader's explore-by-touch finds at (x, y): the
        accessible node hit there, and its group, named as the control and
        its group are."""
        hit = self.page.call('DOM.getNodeForLocation', x=int(x), y=int(y))
        found = [(n.get('role', {}).get('value'), n.get('name', {}).get('value'))
                 for n in self.page.call('Accessibility.getPartialAXTree', backendNodeId=hit['backendNodeId'],
                                         fetchRelatives=True)['nodes'] if not n.get('ignored')]
        roles = {ROLE.check: 'checkbox', ROLE.radio: 'radio'}
        want = [(roles.get(nodes[control][FIELD.role], 'button'), nodes[control][FIELD.name])]
        if group_of(control):
            want.append(('radiogroup', nodes[group_of(control)][FIELD.name]))
        if found[:len(want)] != want:
            raise Failure(f'explored by touch, «{nodes[control][FIELD.name]}»\'s large button is {found[:len(want)]}, '
                          f'not {want}')

    def tapped(self):
        """Each target tapped does what a tap on its control does: read from
        the program's own state. A child's session: a check, the board
        reset, the switch, level 1, a test started and stopped, the limit 3
        typed on the keypad, a limited test answered to its end, the modes,
        the range 10 to 20 from the lists, the answer field again."""
        self.tap('BitBtn1')  # 4 for 2 x 2, typed in at the start
        self.wait('«Проверка» counting the answer', lambda s: s['LB_Yes_Sum'][FIELD.value] == '1')
        self.tap('BitBtn2')
        self.wait('«Сброс» clearing the board', lambda s: s['LB_Yes_Sum'][FIELD.value] == '0')
        self.tap('CheckBox1')
        self.wait('the switch on', lambda s: s['CheckBox1'][FIELD.checked] and not s['RadioGroup1'][FIELD.disabled])
        self.tap(item_id('RadioGroup1', 0))
        self.wait('level 1 chosen',
                  lambda s: s[item_id('RadioGroup1', 0)][FIELD.checked] and s[FIELD.focus] == 'ED_Rez')
        self.tap('bb_start')
        self.wait('a test started', lambda s: s['bb_start'][FIELD.hidden] and not s['bb_Stop'][FIELD.hidden]
                  and not s['bb_Stop'][FIELD.disabled])
        self.tap('bb_Stop')
        self.wait('the test stopped', lambda s: not s['bb_start'][FIELD.hidden] and s['bb_Stop'][FIELD.hidden])
        self.tap('Edit_Check')
        self.wait('the limit field focused', lambda s: s[FIELD.focus] == 'Edit_Check')
        self.key('3')
        self.wait('3 typed as the limit', lambda s: s['Edit_Check'][FIELD.value] == '3')
        self.tap('bb_start')
        self.wait('a limited test', lambda s: s['ComboBox1'][FIELD.disabled] and s['CheckBox1'][FIELD.disabled]
                  and s['bb_Stop'][FIELD.disabled])
        for control in ('BitBtn2', 'CheckBox1', 'ComboBox1', 'Edit_Check', item_id('RadioGroup1', 3)):
            if not self.page.evaluate(f"""[...document.querySelectorAll('#touch button')]
                  .some(b => b.dataset.for === {json.dumps(control)} && b.getAttribute('aria-disabled') === 'true')"""):
                raise Failure(f'{control}\'s large button is not greyed in a limited test')
        self.answer_until(3)
        self.wait('the limited test ended by a time-out', lambda s: not s['CheckBox1'][FIELD.disabled]
                  and not s['bb_start'][FIELD.hidden], timeout=10)
        self.tap(item_id('RG2', 1))
        self.wait('division chosen',
                  lambda s: s[item_id('RG2', 1)][FIELD.checked] and s['Label2'][FIELD.value] == SIGN.division)
        self.tap(item_id('RG2', 0))
        self.wait('multiplication chosen',
                  lambda s: s[item_id('RG2', 0)][FIELD.checked] and s['Label2'][FIELD.value] == SIGN.multiplication)
        self.choose('ComboBox1', '10')
        self.wait('«от» 10 from the list',
                  lambda s: s['ComboBox1'][FIELD.value] == '10' and s['ComboBox2'][FIELD.value] == '10')
        self.choose('ComboBox2', '20')
        self.wait('«до» 20 from the list', lambda s: s['ComboBox2'][FIELD.value] == '20')
        # Typed instead: the list opened and closed by the box's own button,
        # then the keypad, as «до» completes 1 to the list's 10.
        self.tap('ComboBox2')
        self.wait('the list of «до» open', lambda s: self.page.evaluate("!!document.querySelector('#touch-list')"))
        self.tap('ComboBox2')
        self.wait('the list of «до» closed', lambda s: not self.page.evaluate("!!document.querySelector('#touch-list')"))
        for digit in '15':
            self.key(digit)
        self.wait('«до» 15 typed on the keypad', lambda s: s['ComboBox2'][FIELD.value] == '15')
        self.tap('ED_Rez')
        self.wait('the answer field focused', lambda s: s[FIELD.focus] == 'ED_Rez')
        logs = [e['message'] for e in self.page.log('browser') if e['source'] in ('intervention', 'javascript')]
        if logs:
            raise Failure('the console is not clean: ' + logs[0])

    def answer_until(self, total):
        """Right answers typed on the keypad until the board counts total."""
        def one_more():
            s = self.state()
            if int(s['LB_Yes_Sum'][FIELD.value]) >= total:
                return True
            a, b = int(s['Lb1'][FIELD.value]), int(s['Lb2'][FIELD.value])
            answer = a * b if s[item_id('RG2', 0)][FIELD.checked] else a // b
            for digit in str(answer):
                self.key(digit)
            self.key('Ввод')
            # The check's own count, or a time-out's, before the next.
            counted = (s['LB_Yes_Sum'][FIELD.value], s['LB_No_Sum'][FIELD.value])
            self.wait('the answer checked',
                      lambda t: (t['LB_Yes_Sum'][FIELD.value], t['LB_No_Sum'][FIELD.value]) != counted)
            return False
        wait_until(f'{total} right answers counted', one_more, 30, every=0)

    def choose(self, box, text):
        self.tap(box)
        self.wait(f'the list of «{self.state()[box][FIELD.name]}» open', lambda s: s[FIELD.focus] == box
                  and self.page.evaluate("!!document.querySelector('#touch-list')"))
        items = self.page.evaluate("""[...document.querySelectorAll('#touch-list button')]
            .map(b => { const r = b.getBoundingClientRect(); return [b.textContent, [r.x, r.y, r.width, r.height]]; })""")
        small = [t for t, r in items if min(r[2], r[3]) < TARGET]
        if small:
            raise Failure(f'the list\'s items {small} are smaller than {TARGET} x {TARGET}')
        rects = dict(items)
        if text not in rects:
            raise Failure(f'the list offers {[t for t, _ in items]}, not {text}')
        x, y, w, h = rects[text]
        self.tap_at(x + w / 2, y + h / 2)


def main():
    args = browser.page_arguments(__doc__)
    dist = args.dist
    checks = Checks(dist, args.shots)

    def body():
        checks.server = browser.Server(dist)
        checks.chromium = browser.Chromium(os.path.join(args.shots, 'chromium-touch.log'))
        for method in ('DOM.enable', 'Accessibility.enable'):
            checks.page.call(method)
        for device in DEVICES:
            checks.device = device
            for title, check in (('every control through a target of 44 x 44 or more, apart', checks.measured),
                                 ('every target tapped does its control\'s work; the console clean', checks.tapped)):
                checks.run(title, check)

    return checking.run_checks(checks, body, RUN_TIMEOUT)


if __name__ == '__main__':
    sys.exit(main())

#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the web build in Firefox ESR and in WebKitGTK (Safari's engine), each
a real window on a virtual X screen, driven by xdotool's keys and clicks, the
verdict read from screenshots of the screen; then Firefox again as on a touch
screen, its large buttons found and clicked as a screen reader reads them.

    engines-check.py DIST [--shots FOLDER] [--engine firefox|webkit]... [--tree]

DIST is the folder with index.html. One line per check and engine, then
"N passed, N failed"; exit code 1 when any check fails. Screenshots
of failures and each browser's log go to FOLDER (build-web-check/ at the top
of the repository unless given). With --tree, the page's accessible tree
in each engine, as a screen reader gets it, printed instead. Needs Debian's
firefox-esr, python3-gi, gir1.2-webkit2-4.1, xvfb, xdotool, x11-apps and
netpbm."""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from support import atspi
from support import browser
from support import window
from support.window_checks import WindowChecks
from support.checking import Abort, Failure, give_up_after, wait_until
from support.window import LOAD_TIMEOUT
from support.services import Xvfb, stop
from support.xscreen import XScreen

HERE = os.path.dirname(os.path.abspath(__file__))
# Large enough that the page draws the window at its design size.
SCREEN = (1280, 800)
# The whole run, whatever hangs.
RUN_TIMEOUT = 480
# A browser's first start on a cold machine: profile, fonts, GL.
START_TIMEOUT = 60

def probe(other):
    """Put first into the page by the check's server, before the page's
    policy: the page tells when a service worker is at work for it, which
    the check cannot see otherwise, and once loaded, under its policy, what
    came of reaching the other origin."""
    return PROBE.replace('@ATTEMPTS@', browser.attempts(other)).encode()


PROBE = '''<script>
(function () {
  function tell(what, text) { navigator.sendBeacon("/.check/" + what, text); }
  if (!("serviceWorker" in navigator))
    tell("service-worker", "none");
  else
    navigator.serviceWorker.ready.then(function () { tell("service-worker", "active"); });
  addEventListener("load", function () {
    @ATTEMPTS@.then(function (result) { tell("policy", JSON.stringify(result)); });
  });
})();
</script>'''


# --- the browsers -----------------------------------------------------------------

class Engine:
    """A browser showing one address on a display, its output in a log."""

    name = ''

    def __init__(self, display, url, log_path, session):
        self.home = tempfile.mkdtemp(prefix=f'zarvendi-{self.name}-')
        self.log_path = log_path
        self._log = open(log_path, 'wb')
        # On the checks' own accessibility bus, where they read the page
        # as a screen reader does.
        self.proc = subprocess.Popen(self.command(url), env=session.environment(self.environment(display)),
                                     stdin=subprocess.DEVNULL, stdout=self._log, stderr=subprocess.STDOUT,
                                     start_new_session=True)

    def environment(self, display):
        return {'DISPLAY': display}

    def alive(self):
        if self.proc.poll() is not None:
            raise Failure(f'{self.name} ended with code {self.proc.returncode} (see {self.log_path})')

    def console_errors(self):
        """Uncaught errors, unhandled rejections and console.error of the
        page, as the browser wrote them, from its start on."""
        self._log.flush()
        with open(self.log_path, encoding='utf-8', errors='replace') as f:
            return [m for m in map(self.error_of, f.read().splitlines()) if m]

    def close(self):
        stop(self.proc)
        self._log.close()
        shutil.rmtree(self.home, ignore_errors=True)


class Firefox(Engine):
    name = 'firefox'
    PREFS = {
        # The page's console on standard output.
        'devtools.console.stdout.content': True,
        'devtools.console.stdout.chrome': False,
        'browser.dom.window.dump.enabled': True,
        # No first-run pages, questions or updates in the way.
        'browser.shell.checkDefaultBrowser': False,
        'browser.startup.homepage_override.mstone': 'ignore',
        'browser.aboutwelcome.enabled': False,
        'datareporting.policy.dataSubmissionEnabled': False,
        'toolkit.telemetry.reportingpolicy.firstRun': False,
        'browser.sessionstore.resume_from_crash': False,
        'app.update.disabledForTesting': True,
    }
    # Errors of the browser's own code, which reach the same output.
    OWN = ('resource:', 'chrome:', 'moz-extension:', 'about:', 'jar:')

    def command(self, url):
        with open(os.path.join(self.home, 'user.js'), 'w') as f:
            for name, value in self.PREFS.items():
                f.write(f'user_pref("{name}", {str(value).lower() if isinstance(value, bool) else repr(value)});\n')
        # Kiosk: the page alone, with no toolbars.
        return ['firefox-esr', '--new-instance', '--no-remote', '--kiosk', '--profile', self.home,
                '-width', str(SCREEN[0]), '-height', str(SCREEN[1]), url]

    def environment(self, display):
        return {'DISPLAY': display, 'MOZ_CRASHREPORTER_DISABLE': '1'}

    def error_of(self, line):
        # "JavaScript error: SOURCE, line N: MESSAGE": thrown and not caught,
        # or a promise rejected with no handler; the source is empty where it
        # came from no script of the page, as at leaving it.
        m = re.match(r'JavaScript error: (.*?), line \d+: (.*)', line)
        if m:
            return None if m.group(1).startswith(self.OWN) else m.group(2)
        # The page's arguments come quoted or bracketed; the browser's own
        # modules write "console.error: prefix: ".
        if line.startswith('console.error: ') and not re.match(r'console\.error: [A-Za-z][\w.-]*:( |$)', line):
            return line
        return None


class WebKit(Engine):
    name = 'webkit'

    def command(self, url):
        return [browser.DEBIAN_PYTHON, os.path.join(HERE, 'webkit-window.py'), url, self.home,
                str(SCREEN[0]), str(SCREEN[1])]

    def error_of(self, line):
        # "SOURCE:LINE:COLUMN: CONSOLE JS ERROR ..." for what was thrown or
        # rejected unhandled, "CONSOLE ERROR" for console.error.
        m = re.search(r'\bCONSOLE (?:JS )?ERROR (.*)', line)
        return m.group(1) if m else None


class TouchFirefox(Firefox):
    """Firefox told it has a touch screen, as on a tablet: the page then
    shows its keypad and large buttons. WebKitGTK has no such setting."""
    name = 'firefox-touch'
    PREFS = {**Firefox.PREFS, 'dom.maxtouchpoints.testing.value': 5}


ENGINES = {'firefox': Firefox, 'webkit': WebKit}

# The controls in tab order as AT-SPI gives them: the level and mode groups
# are named panels.
READ_CONTROLS = [
    ('entry', 'Ответ'), ('push button', 'Проверка'), ('entry', 'от'), ('check box', 'Включить проверку'),
    ('entry', 'до'), ('panel', 'Уровень сложности'), ('push button', 'Сброс'), ('push button', 'СТАРТ'),
    ('push button', 'СТОП'), ('entry', 'Ограничение'), ('panel', 'Действие'),
]


# --- the checks ---------------------------------------------------------------------

class EngineChecks(WindowChecks):
    def __init__(self, kind, dist, shots):
        super().__init__(None, shots)
        self.kind = kind
        self.label = f'{kind.name}: '
        self.dist = dist
        self.xvfb = self.server = self.other = self.engine = None

    def open(self):
        with open(os.path.join(self.shots, f'{self.kind.name}-xvfb.log'), 'wb') as log:
            self.xvfb = Xvfb(log, SCREEN)
        self.screen = XScreen(self.xvfb.display)
        # Another origin, which the page's policy keeps it from reaching.
        self.other = browser.Server(self.dist)
        self.other.refuse()
        self.server = browser.Server(self.dist, probe=probe(self.other.url))
        session = atspi.start()
        self.engine = self.kind(self.xvfb.display, self.server.url,
                                os.path.join(self.shots, f'{self.kind.name}.log'), session)
        self.located(START_TIMEOUT + LOAD_TIMEOUT)
        self.reader = atspi.Page(session, self.server.url)

    def close(self):
        for part, end in ((self.engine, 'close'), (self.server, 'stop'), (self.other, 'stop'), (self.xvfb, 'close')):
            if part:
                try:
                    getattr(part, end)()
                except Exception as e:  # noqa: BLE001 - the rest still goes
                    print(f'      (closing {type(part).__name__}: {e})', flush=True)

    def load(self):
        """The page again, from the start."""
        self.server.refuse(False)
        self.reload()

    def reload(self):
        """F5, as a person would: the window goes, and comes again."""
        self.engine.alive()
        self.learner.key('F5')
        # Until the old window has gone, it would be found in place of the new.
        def gone():
            image = self.screen.grab()
            return not (window.find_block(image, window.GREEN) and window.find_block(image, window.RED))
        wait_until('F5 loading the page again (the window stayed)', gone, 20, every=0.05)
        self.located()

    def grab_page(self):
        return browser.png(self.screen.grab())

    def described(self):
        return atspi.held_in_name(self.reader.find('entry', 'Ответ').name)

    def wait_report(self, name, since, timeout):
        def reported():
            return next((text for what, text in self.server.reports[since:] if what == name), None)
        try:
            return wait_until(name, reported, timeout, every=0.2)
        except Failure:
            return None

    # the checks themselves

    def read_aloud(self):
        """What a screen reader finds: the controls named, in tab order, the
        question in the answer field's name, and the focus where a click
        puts it."""
        controls = [(n.role, atspi.control_name(n.name)) for n in self.reader.tree()
                    if n.role in ('entry', 'push button', 'check box') or (n.role == 'panel' and n.name)]
        if controls != READ_CONTROLS:
            raise Failure(f'the controls read {controls}')
        self.question_heard()
        self.window.click('ComboBox1')
        self.reader.wait_for_focus('entry', 'от')
        self.window.click('ED_Rez')
        self.reader.wait_for_focus('entry', 'Ответ')

    def question_heard(self):
        """The answer to the question the answer field's name reads."""
        held = self.described()
        if not re.match(r'\d+ (умножить|разделить) на \d+\. Правильных ответов: \d+\. Неправильных ответов: \d+\.$',
                        held):
            raise Failure(f'the answer field reads {held!r}')
        return self.learner.answer_now()

    def heard_after(self, text):
        """Types an answer and Enter; the sentence the page announced."""
        since = len(self.reader.announcements())
        self.learner.retype('ED_Rez', text)
        self.learner.key('Enter')
        atspi.wait_until('an announcement', lambda: len(self.reader.announcements()) > since, 10)
        return self.reader.announcements()[since]

    def answers_heard(self):
        """A right answer, then the same wrong answer twice: each heard, the
        second wrong one as well."""
        said = self.heard_after(str(self.question_heard()))
        if not re.match(r'\d+ (умножить|разделить) на \d+\.$', said):
            raise Failure(f'after a right answer the page said {said!r}')
        wrong = str(self.question_heard() + 1)
        said = [self.heard_after(wrong), self.heard_after(wrong)]
        if said != ['Неверно.', 'Неверно.']:
            raise Failure(f'the same wrong answer twice was said as {said}')

    def policy(self):
        """At the first load, a fetch, a script and an image from another
        origin (another port of the loopback) and a script written into the
        page: each refused by the page's own policy, and nothing reaches the
        other server."""
        text = self.wait_report('policy', 0, 30)
        if text is None:
            raise Failure('the page did not tell within 30 s of loading what came of reaching another origin')
        problems = browser.refusals(json.loads(text), self.other.refused)
        if problems:
            raise Failure('; '.join(problems))

    def offline(self):
        """A second visit with every request refused: the service worker
        must bring the window. docs/web.md says the page works offline in
        every engine checked here, so no worker is a failure, not a skip;
        the reload after a failure still gives the console's check its
        second load."""
        worker = self.wait_report('service-worker', 0, 30)
        if worker != 'active':
            raise Failure('the browser has no service worker' if worker == 'none'
                          else 'no service worker at work within 30 s of the first load')
        self.server.refuse()
        refused = len(self.server.refused)
        self.reload()
        self.drawn_whole()
        self.server.refuse(False)
        print(f'      ({self.kind.name}: {len(self.server.refused) - refused} requests refused on the second visit)',
              flush=True)

    def large_buttons(self):
        """The large buttons as a screen reader finds them, each 44 x 44 or
        more; a click on the switch's and on level 1's does the control's
        work, seen in the program's own controls."""
        def large(role, name):
            found = [n for n in self.reader.tree() if (n.role, n.name) == (role, name)
                     and n.extents and min(n.extents[2:]) >= 44]
            return found[0] if len(found) == 1 else None
        # The controls drawn smaller than a fingertip at this screen's size.
        for role, name in (('check box', 'Включить проверку'), ('radio button', '1'), ('push button', 'Ограничение'),
                           ('push button', 'от'), ('push button', 'до'), ('radio button', 'Деление')):
            atspi.wait_until(f'one large {role} {name!r}', lambda: large(role, name), 10)
        for role, name in (('check box', 'Включить проверку'), ('radio button', '1')):
            self.screen.click(*large(role, name).center())
            atspi.wait_until(f'{name!r} checked in the window', lambda: all(
                'checked' in n.states for n in self.reader.tree() if (n.role, n.name) == (role, name)), 10)

    def console(self):
        """No error of the page over the whole session: loads, answers, the
        box, the second visit."""
        # What the last load says at its start has time to reach the log.
        time.sleep(2)
        errors = self.engine.console_errors()
        if errors:
            seen = {}
            for e in errors:
                seen[e] = seen.get(e, 0) + 1
            raise Failure(f'{len(errors)} errors (see {self.engine.log_path}): '
                          + '; '.join(f'{e}' + (f' (x{n})' if n > 1 else '') for e, n in seen.items()))


def check_engine(kind, dist, shots, done):
    """Runs the checks in one engine; done gets them before they start,
    so a run cut short still counts what they did."""
    checks = EngineChecks(kind, dist, shots)
    done.append(checks)
    start = time.monotonic()
    try:
        checks.run('the page loaded', checks.open, on_window=False)
        checks.run('the window drawn whole, both panels lit', checks.drawn_whole)
        checks.run('another origin refused by the page\'s own policy: fetch, script, image; no inline script',
                   checks.policy, on_window=False)
        checks.run('a right answer counted in green', checks.right_answer)
        checks.run('a wrong answer counted in red', checks.wrong_answer)
        checks.run('«от» 2x: one error box, Enter closes it', checks.lower_bound_not_a_number)
        checks.run('read over AT-SPI: the controls named in tab order, the question in the field',
                   checks.read_aloud, on_window=False)
        checks.run('heard over AT-SPI: a right answer, the same wrong answer twice', checks.answers_heard,
                   on_window=False)
        checks.run('the page comes again with every request refused', checks.offline)
        # The log says it, whatever was drawn.
        checks.run('a clean console: no uncaught error, no unhandled rejection', checks.console, on_window=False)
    except Failure as e:
        print(f'FAIL  {kind.name}: {e}', flush=True)
        checks.failed += 1
    finally:
        checks.close()
    print(f'      ({kind.name}: {time.monotonic() - start:.0f} s)', flush=True)


def check_touch(dist, shots, done):
    checks = EngineChecks(TouchFirefox, dist, shots)
    done.append(checks)
    try:
        checks.run('the page loaded', checks.open, on_window=False)
        checks.run('the large buttons found by name, a click on two doing their work', checks.large_buttons,
                   on_window=False)
        checks.run('a clean console: no uncaught error, no unhandled rejection', checks.console, on_window=False)
    finally:
        checks.close()


def print_tree(kind, dist, shots):
    checks = EngineChecks(kind, dist, shots)
    try:
        checks.open()
        print(f'{kind.name}:')
        for node in checks.reader.tree():
            print('  ' * node.depth + repr(node))
    finally:
        checks.close()


def main():
    args = browser.page_arguments(
        __doc__, (['--engine'], dict(action='append', choices=sorted(ENGINES),
                                     help='only this engine (again for more); both unless given')),
        (['--tree'], dict(action='store_true', help="print the page's accessible tree instead of checking")),
        programs=(('Xvfb', 'xvfb'), ('xdotool', 'xdotool'), ('xwd', 'x11-apps'), ('xwdtopnm', 'netpbm'),
                  ('firefox-esr', 'firefox-esr')))
    dist = args.dist
    start = time.monotonic()

    give_up_after(RUN_TIMEOUT)
    done, aborted = [], 0
    try:
        for name in args.engine or ('firefox', 'webkit'):
            if args.tree:
                print_tree(ENGINES[name], dist, args.shots)
                continue
            check_engine(ENGINES[name], dist, args.shots, done)
            if name == 'firefox':
                check_touch(dist, args.shots, done)
    except Abort as e:
        print(f'FAIL  {e}', flush=True)
        aborted = 1
    finally:
        signal.alarm(0)
        atspi.stop()
    passed = sum(c.passed for c in done)
    failed = sum(c.failed for c in done) + aborted
    print(f'in {time.monotonic() - start:.0f} s; logs in {args.shots}')
    if args.tree:
        return aborted
    print(f'{passed} passed, {failed} failed')
    return 1 if failed or not passed else 0


if __name__ == '__main__':
    sys.exit(main())

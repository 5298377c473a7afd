#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page done by ear: Debian's Orca, as it comes, reading the web build
in Firefox ESR, driven by the keys a child knows (Tab, digits, Enter,
Escape, the arrows) and never by a command of Orca's; judged by what Orca
speaks.

    orca-web-check.py DIST TRANSCRIPT [--learner | --first-visit N]

DIST is the folder with index.html; TRANSCRIPT receives what was spoken,
one piece a line, pass or fail. With no option, a level-1 timed test with a
limit, and the controls on the way to it. With --learner, a blind learner's
level-2 test instead, in real time, as tests/desktop/orca-learner-check.py has it
for the desktop program: five right answers, each given once the question
has been heard to its end, with no time-out. With --first-visit N, N first
visits, each with a fresh Orca and a fresh browser, in real time: the link
opened, the question heard to its end within OPEN_WITHIN s with nothing of
the page read before it, a right answer heard as the next question and a
wrong one as its verdict first.

As tests/desktop/orca-check.py does for the desktop program: a throwaway home,
Xvfb, a window manager, a D-Bus session with its accessibility bus,
speech-dispatcher writing each utterance to a file, Orca with a debug log;
here Firefox ESR with a fresh profile shows the page, served from
127.0.0.1. Each step waits for what it expects to hear, never for a fixed
time. Exit 0 when every step was heard.

Needs Debian's firefox-esr, orca, speech-dispatcher, xvfb, openbox,
xdotool, dbus-daemon, at-spi2-core and libglib2.0-bin; python3-gi and
gir1.2-atspi-2.0 for the page's accessible tree written on a failure.
"""

import functools
import http.server
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import threading
import time

from support import checking, orca
from support.checking import Abort, Failure, give_up_after
from support.orca import activate

if not (len(sys.argv) == 3 or sys.argv[3:] == ["--learner"]
        or (len(sys.argv) == 5 and sys.argv[3] == "--first-visit" and sys.argv[4].isdigit())):
    sys.exit(__doc__)
DIST = os.path.abspath(sys.argv[1])
TRANSCRIPT = os.path.abspath(sys.argv[2])
LEARNER = sys.argv[3:] == ["--learner"]
VISITS = int(sys.argv[4]) if sys.argv[3:4] == ["--first-visit"] else 0
# Orca's key echo (0.85 s) and at most 2.0 s of ours.
HEARD_WITHIN = 2.9
# From a fresh browser opening the link to the question heard to its end.
OPEN_WITHIN = 8.0
# From Enter to «Неверно.» heard to its end, Orca's key echo included.
VERDICT_WITHIN = 2.0
# The whole run, whatever hangs.
RUN_TIMEOUT = 60 * VISITS if VISITS else 150

# A question as the program words it, the operands to compute from.
QUESTION = r"(\d+) (умножить|разделить) на (\d+)"

FIREFOX_PREFS = {
    # Nothing asked or shown at first start.
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "browser.sessionstore.resume_from_crash": False,
    "app.update.disabledForTesting": True,
    "browser.tabs.warnOnClose": False,
    # No unseen New Tab page loaded beside ours: Orca announces its load.
    "browser.newtab.preload": False,
}


def serve(folder, asked=None):
    """The page on 127.0.0.1 at a free port; its address. asked, a list,
    gets the time the page itself was first asked for."""
    class Quiet(http.server.SimpleHTTPRequestHandler):
        extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

        def do_GET(self):
            if asked is not None and not asked and self.path == "/":
                asked.append(time.time())
            super().do_GET()

        def log_message(self, *args):
            pass
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=folder))
    httpd.daemon_threads = True
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    return f"http://127.0.0.1:{httpd.server_address[1]}/"


def session(real_time):
    return orca.Session("zarvendi-orca-web-", stdin=subprocess.DEVNULL, in_turn=True, real_time=real_time)


def firefox(session, env, url):
    profile = os.path.join(session.work, "profile")
    os.makedirs(profile)
    with open(os.path.join(profile, "user.js"), "w") as f:
        for name, value in FIREFOX_PREFS.items():
            f.write(f'user_pref("{name}", {str(value).lower() if isinstance(value, bool) else repr(value)});\n')
    # Kiosk: the page alone, with no toolbars to tab through.
    session.start(["firefox-esr", "--new-instance", "--no-remote", "--kiosk", "--profile", profile,
                   "-width", "1280", "-height", "1024", url], dict(env, MOZ_CRASHREPORTER_DISABLE="1"), "firefox")


# Each command given its time at most: nothing may hang the run.
keys = functools.partial(orca.keys, timeout=30)
typed = functools.partial(orca.typed, delay=40, timeout=30)


def answer(match):
    a, op, b = int(match.group(1)), match.group(2), int(match.group(3))
    return a * b if op == "умножить" else a // b


# The answer field as Orca reads it on the way to it: its name, which holds
# the question and the score, then its kind.
FIELD = rf"Ответ\. {QUESTION}\. Правильных ответов: \d+\. Неправильных ответов: \d+\. entry"
# What may be heard before the question on opening the link: the browser's
# window coming up, what the page shows while the program loads, the
# field's own name.
BEFORE_THE_QUESTION = re.compile(r"^((.* — )?Mozilla Firefox frame|Загрузка программы|Запуск|Ответ)(\.|…|\.\.\.)?$")


def open_page(sess, env, asked=None):
    """A fresh Firefox opening the page; when it was started. asked: as
    serve's."""
    url = serve(DIST, asked)
    started = time.time()
    firefox(sess, env, url)
    activate(env, "Firefox's window", ["--onlyvisible", "--class", "firefox"], 60, pick=-1, timeout=10)
    return started


def check(sess, env):
    ear = sess.start_orca(env)
    open_page(sess, env)

    print("the page opens: the answer field, its question and score; no tour of the page")
    ear.expect(rf"Ответ\. {QUESTION}\. Правильных ответов: 0\. Неправильных ответов: 0\. entry( \d+)?", 90)
    question = last_question(ear)
    toured = [line for line in ear.heard[ear.mark:] if re.search(r"push button|check box|Page has|table", line)]
    assert not toured, f"the page was read through at load: {toured!r}"
    ear.quiet()
    opened = len(ear.heard)

    print("right answers, each heard as the next question; a wrong one as its verdict")
    # The field holds 4 at the start, the first answer: only the second
    # shows that typed digits reach it.
    for _ in range(2):
        ear.step()
        typed(env, str(answer(question)))
        keys(env, "Return")
        question = ear.expect(other_question(question))
    ear.step()
    typed(env, str(answer(question) + 1))
    keys(env, "Return")
    ear.expect(r"Неверно\.")

    print("Tab to the switch, Space turns it on; no mode is named on the way")
    tab_through(env, ear, [r"Проверка push button", r"\bот entry", r"Включить проверку check box not checked"])
    ear.step()
    keys(env, "space")
    ear.expect(r"(?<!not )\bchecked")
    print(f"  heard {ear.since_mark()!r}")

    print("the level group: Left to 2, back to the answer; again, Left to 1")
    tab_through(env, ear, [r"\bдо entry", r"Уровень сложности panel\. 3\."])
    ear.step()
    keys(env, "Left")
    heard_before_the_field(ear, r"Уровень 2\.")
    ear.expect(FIELD)
    tab_through(env, ear, [r"Проверка push button", r"\bот entry", r"Включить проверку check box checked",
                           r"\bдо entry", r"Уровень сложности panel\. 2\."])
    ear.step()
    keys(env, "Left")
    heard_before_the_field(ear, r"Уровень 1\.")
    ear.expect(FIELD)

    print("Tab to the limit field, 2 and Enter: the test starts")
    tab_through(env, ear, [r"Проверка push button", r"\bот entry", r"Включить проверку check box checked",
                           r"\bдо entry", r"Уровень сложности panel\. 1\. selected", r"Сброс push button",
                           r"СТАРТ push button", r"Ограничение entry"])
    ear.step()
    test_begins = len(ear.heard)
    typed(env, "2")
    keys(env, "Return")
    # The question she is on stays.
    heard_before_the_field(ear, rf"Старт\. {QUESTION}\. Ограничение 2\.")
    asked = time.monotonic()

    print("each question answered right at once; after 2 right the test ends at the next time-out")
    right = 0
    while right < 2:
        ear.step()
        typed(env, str(answer(question)))
        keys(env, "Return")
        # A time-out may come first: the same question stays.
        verdict = ear.expect(rf"Неверно\.|{other_question(question)}", 10)
        heard = time.monotonic()
        print(f"  {question.group(0)}: {verdict.group(0)!r} {heard - asked:.2f} s after the question was heard")
        if verdict.group(0) != "Неверно.":
            right += 1
            question = re.match(QUESTION, verdict.group(0))
        asked = heard
    ear.step()
    ear.expect(r"Проверка на время окончена\. Правильных ответов: 2\. Неправильных ответов: \d+\.", 10)
    chatter = [line for line in ear.heard[test_begins:] if re.search(r"Время на вопрос|из 40|percent", line)]
    assert not chatter, f"the countdown spoke during the test: {chatter!r}"

    print("a second test from the limit field; Esc ends it")
    tab_through(env, ear, [r"Действие panel", r"Ограничение entry 2"], "shift+Tab")
    ear.step()
    keys(env, "Return")
    ear.expect(r"Старт\.|Время вышло")
    ear.step()
    keys(env, "Escape")
    # Only Esc ends a test with no right answer.
    ear.expect(r"Проверка на время окончена\. Правильных ответов: 0\.", 10)
    # Orca names its mode once, as the page opens, after the question.
    modes = [line for line in ear.heard[opened:] if re.search(r"Browse mode|Focus mode", line)]
    assert not modes, f"Orca named its modes on the way: {modes!r}"


def learner(sess, env):
    """A level-2 test with no limit, in real time, each question answered
    once it has been heard to its end: five right with no time-out, the next
    question heard within HEARD_WITHIN s of Enter (median)."""
    ear = sess.start_orca(env)
    open_page(sess, env)
    you = orca.Listener(sess.heard_file)
    ear.expect(r"Ответ\.", 90)
    ear.quiet()

    print("the switch on, level 2 named before the answer field")
    tab_through(env, ear, [r"Проверка push button", r"\bот entry", r"Включить проверку check box not checked"])
    keys(env, "space")
    tab_through(env, ear, [r"\bдо entry", r"Уровень сложности panel\. 3\."])
    ear.quiet()
    ear.step()
    keys(env, "Left")
    heard_before_the_field(ear, r"Уровень 2\.")
    ear.quiet()

    print("from the limit field, left empty: five right answers, each once the question is heard")
    tab_through(env, ear, [r"Проверка push button", r"\bот entry", r"Включить проверку check box checked",
                           r"\bдо entry", r"Уровень сложности panel\. 2\.", r"Сброс push button",
                           r"СТАРТ push button", r"Ограничение entry"])
    ear.quiet()
    started = time.time()
    keys(env, "Return")
    you.until(r"Старт\.", started, 10)
    _, question = you.until(QUESTION, started, 10)
    delays = []
    for n in range(5):
        typed(env, str(answer(question)))
        keys(env, "Return")
        entered = time.time()
        heard_at, question = you.until(other_question(question), entered, 10)
        delays.append(heard_at - entered)
        print(f"  answer {n + 1}: the next question heard {heard_at - entered:.2f} s after Enter")
    time_ups = you.any_since(re.compile("Время вышло"), started)
    assert not time_ups, f"time ran out during the five answers: {time_ups!r}"
    median = statistics.median(delays)
    print(f"  median {median:.2f} s")
    assert median <= HEARD_WITHIN, f"the next question was heard {median:.2f} s after Enter (median)"


def first_visit(sess, env):
    """A first visit, in real time, Orca running as she found it: the link
    opened in a fresh browser, the question heard to its end within
    OPEN_WITHIN s with nothing before it but the browser's window and the
    field's name; answered once heard, a right answer is heard as the next
    question, a wrong one as «Неверно.» first, within VERDICT_WITHIN s, and
    nothing after it. The seconds: (to the question, to the next, to the
    verdict)."""
    sess.start_orca(env)
    you = orca.Listener(sess.heard_file)
    # Her screen reader was talking long before she opened the link.
    you.until(r"Screen reader on", 0, 20)
    you.silent(0.5, 10)
    asked = []
    started = open_page(sess, env, asked)
    heard_at, question = you.until(QUESTION, started, 30)
    opened = asked[0]
    before = [text for at, text in you.pieces() if started < at < heard_at]
    print(f"  the question heard {heard_at - opened:.2f} s after the link was opened"
          f" ({heard_at - started:.2f} s after the browser was started); before it {before!r}")
    toured = [text for text in before if not BEFORE_THE_QUESTION.match(text)]
    assert not toured, f"before the question she heard {toured!r}"
    assert heard_at - opened <= OPEN_WITHIN, f"the question came {heard_at - opened:.2f} s after the link was opened"

    typed(env, str(answer(question)))
    keys(env, "Return")
    entered = time.time()
    next_at, question = you.until(other_question(question), entered, 10)
    to_next = next_at - entered
    print(f"  a right answer: the next question heard {to_next:.2f} s after Enter")

    typed(env, str(answer(question) + 1))
    keys(env, "Return")
    entered = time.time()
    verdict_at, _ = you.until(r"Неверно\.", entered, 10)
    you.silent(2.5, 20)
    after = [text for at, text in you.pieces() if at > entered]
    print(f"  a wrong answer: «Неверно.» heard {verdict_at - entered:.2f} s after Enter; heard {after!r}")
    assert after[-1] == "Неверно.", f"after a wrong answer she heard {after!r}, the verdict not last"
    assert [t for t in after if t.strip() != "return"][0] == "Неверно.", \
        f"after a wrong answer she heard {after!r} before the verdict"
    assert verdict_at - entered <= VERDICT_WITHIN, f"«Неверно.» came {verdict_at - entered:.2f} s after Enter"
    return heard_at - opened, to_next, verdict_at - entered, heard_at - started


# The page's accessible tree as a fresh AT-SPI client reads it: role, name,
# description, states, text; written where a run failed, to tell the page's
# part from Orca's.
TREE = r"""
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi
def walk(acc, depth, page):
    page = page or acc.get_role_name() == "document web"
    if page:
        states = " ".join(sorted(s.value_nick for s in acc.get_state_set().get_states()))
        text = Atspi.Text.get_text(acc, 0, -1) if "Text" in acc.get_interfaces() and not acc.get_child_count() else ""
        print("  " * depth, acc.get_role_name(), repr(acc.get_name()), repr(acc.get_description()), f"[{states}]",
              repr(text))
    for i in range(acc.get_child_count()):
        if acc.get_child_at_index(i) is not None:
            walk(acc.get_child_at_index(i), depth + 1, page)
walk(Atspi.get_desktop(0), 0, False)
"""


def write_tree(sess, env):
    path = os.path.join(sess.work, "tree.txt")
    with open(path, "w") as f:
        subprocess.run(["/usr/bin/python3", "-c", TREE], env=env, stdout=f, stderr=subprocess.STDOUT, timeout=20)
    return path


def tab_through(env, ear, names, key="Tab"):
    """One key a control, each control heard by its name and role."""
    for name in names:
        ear.step()
        keys(env, key)
        ear.expect(name)


def heard_before_the_field(ear, pattern):
    """What is said as the program sends her back to the answer field comes
    before the field is read."""
    said = ear.expect(pattern)
    before = ear.since_mark()[:said.start()]
    assert not re.search(FIELD, before), f"the answer field was read before /{pattern}/: {ear.since_mark()!r}"


def other_question(question):
    """A question other than the one she is on, as heard."""
    return rf"\b(?!{re.escape(question.group(0).rstrip('.'))}\.){QUESTION}\."


def last_question(ear):
    """The question heard last since the step began."""
    found = list(re.finditer(QUESTION, ear.since_mark()))
    assert found, f"no question heard; Orca said {ear.since_mark()!r}"
    return found[-1]


def main():
    for tool in ("Xvfb", "openbox", "orca", "xdotool", "dbus-daemon", "gdbus", "speech-dispatcher", "firefox-esr"):
        if not shutil.which(tool):
            sys.exit(f"orca-web-check: {tool} is missing")
    if not os.path.isfile(os.path.join(DIST, "index.html")):
        sys.exit(f"orca-web-check: no index.html in {DIST}")

    give_up_after(RUN_TIMEOUT)
    start = time.monotonic()
    checks = checking.Run()
    runs = [(first_visit, True)] * VISITS if VISITS else [(learner if LEARNER else check, LEARNER)]
    figures = []
    with open(TRANSCRIPT, "w") as transcript:
        try:
            for n, (run, real_time) in enumerate(runs):
                sess = session(real_time)
                desktop = {}

                def heard(sess=sess, run=run):
                    # A screen reader switched on in the desktop's settings, as
                    # GNOME tells it: Firefox reads this at start and builds the
                    # page's accessible tree from the first; without it, only when
                    # Orca first asks, after the page focused the answer field,
                    # whose focus Orca then never hears of.
                    desktop["env"] = sess.desktop(hide=("AT_SPI", "MOZ_"),
                                                  statuses=("IsEnabled", "ScreenReaderEnabled"), timeout=10)
                    figures.append(run(sess, desktop["env"]))
                title = (f"first visit {n + 1} of {VISITS}" if VISITS
                         else "a learner's timed test in real time" if LEARNER else "a timed test by ear")
                passed = False
                try:
                    passed = checks.run(title, heard)
                    if not passed:
                        if desktop:
                            try:
                                print(f"      the page's accessible tree then: {write_tree(sess, desktop['env'])}")
                            except (OSError, subprocess.SubprocessError) as e:
                                print(f"      (no accessible tree: {e})")
                        print(f"      every log is in {sess.work}")
                finally:
                    if os.path.exists(sess.spoken_file):
                        with open(sess.spoken_file, encoding="utf-8", errors="replace") as f:
                            transcript.write((f"--- first visit {n + 1}\n" if VISITS else "") + f.read())
                    sess.close(passed)
                if not passed:
                    break
            else:
                if VISITS:
                    for name, column in (("from the link to the question", 0), ("from the browser's start to it", 3),
                                         ("from a right answer to the next", 1),
                                         ("from a wrong one to «Неверно.»", 2)):
                        values = [f[column] for f in figures]
                        print(f"      {name}: median {statistics.median(values):.2f} s, "
                              f"{min(values):.2f}–{max(values):.2f} s")

                    def in_time():
                        median = statistics.median(f[1] for f in figures)
                        if median > HEARD_WITHIN:
                            raise Failure(f"the next question was heard {median:.2f} s after Enter (median)")
                    checks.run(f"the next question heard within {HEARD_WITHIN} s of Enter", in_time)
        except Abort as e:
            print(f"FAIL  {e}", flush=True)
            checks.failed += 1
        finally:
            signal.alarm(0)
    print(f"what Orca said is in {TRANSCRIPT}")
    sys.exit(checks.summary(start))

if __name__ == "__main__":
    main()

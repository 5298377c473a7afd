#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page done by ear: Debian's Orca reading the web build in Firefox ESR,
a level-1 timed test with a limit driven by the keyboard alone, judged by
what Orca speaks.

    orca-web-check.py DIST TRANSCRIPT [--learner]

DIST is the folder with index.html; TRANSCRIPT receives what was spoken,
one piece a line, pass or fail. With --learner, a blind learner's level-2
test instead, in real time, as tests/orca-learner-check.py has it for the
desktop program: five right answers, each given once the question has been
heard to its end, with no time-out.

As tests/orca-check.py does for the desktop program: a throwaway home,
Xvfb, a window manager, a D-Bus session with its accessibility bus,
speech-dispatcher writing each utterance to a file, Orca with a debug log;
here Firefox ESR with a fresh profile shows the page, served from
127.0.0.1. Each step waits for what it expects to hear, never for a fixed
time. Exit 0 when every step was heard.

Orca's browse mode takes digits and arrows for its own commands, and it is
in browse mode after reading the page at load and on any button; the
learner makes focus mode stay with Orca+A pressed twice (Insert+A), after
which every key goes to the page.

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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orca_session  # noqa: E402
from orca_session import activate, tally  # noqa: E402

if len(sys.argv) not in (3, 4) or sys.argv[3:] not in ([], ["--learner"]):
    sys.exit(__doc__)
DIST = os.path.abspath(sys.argv[1])
TRANSCRIPT = os.path.abspath(sys.argv[2])
LEARNER = sys.argv[3:] == ["--learner"]
SESSION = orca_session.Session("zarvendi-orca-web-", stdin=subprocess.DEVNULL, in_turn=True, real_time=LEARNER)
# Orca's key echo (0.85 s) and at most 2.0 s of ours.
HEARD_WITHIN = 2.9
# The whole run, whatever hangs.
RUN_TIMEOUT = 150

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


def serve(folder):
    """The page on 127.0.0.1 at a free port; its address."""
    class Quiet(http.server.SimpleHTTPRequestHandler):
        extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

        def log_message(self, *args):
            pass
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=folder))
    httpd.daemon_threads = True
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    return f"http://127.0.0.1:{httpd.server_address[1]}/"


def firefox(env, url):
    profile = os.path.join(SESSION.work, "profile")
    os.makedirs(profile)
    with open(os.path.join(profile, "user.js"), "w") as f:
        for name, value in FIREFOX_PREFS.items():
            f.write(f'user_pref("{name}", {str(value).lower() if isinstance(value, bool) else repr(value)});\n')
    # Kiosk: the page alone, with no toolbars to tab through.
    SESSION.start(["firefox-esr", "--new-instance", "--no-remote", "--kiosk", "--profile", profile,
                   "-width", "1280", "-height", "1024", url], dict(env, MOZ_CRASHREPORTER_DISABLE="1"), "firefox")


# Each command given its time at most: nothing may hang the run.
keys = functools.partial(orca_session.keys, timeout=30)
typed = functools.partial(orca_session.typed, delay=40, timeout=30)


def answer(match):
    a, op, b = int(match.group(1)), match.group(2), int(match.group(3))
    return a * b if op == "умножить" else a // b


def check(env):
    ear = SESSION.start_orca(env)
    firefox(env, serve(DIST))
    activate(env, "Firefox's window", ["--onlyvisible", "--class", "firefox"], 60, pick=-1, timeout=10)

    print("the page opens: the answer field, its question and score")
    ear.expect(rf"Ответ entry( \d+)?\. {QUESTION}\. Правильных ответов: 0\. Неправильных ответов: 0\.", 90)
    question = last_question(ear)
    # Orca may read the whole page first, in browse mode, where digits are
    # its own keys (4: the next heading of level 4); the learner waits.
    ear.quiet()

    print("Orca+A twice: focus mode that stays, keys go to the page")
    ear.step()
    keys(env, "Insert+a", "Insert+a")
    ear.expect(r"Focus mode is sticky", 5)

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

    print("Tab to the switch, Space turns it on")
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
    ear.expect(r"Ответ entry")
    tab_through(env, ear, [r"Проверка push button", r"\bот entry", r"Включить проверку check box checked",
                           r"\bдо entry", r"Уровень сложности panel\. 2\."])
    ear.step()
    keys(env, "Left")
    heard_before_the_field(ear, r"Уровень 1\.")
    ear.expect(r"Ответ entry")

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
        # A time-out may come first: the same question stays, and is read
        # again with the answer field's new score.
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


def learner(env):
    """A level-2 test with no limit, in real time, each question answered
    once it has been heard to its end: five right with no time-out, the next
    question heard within HEARD_WITHIN s of Enter (median)."""
    ear = SESSION.start_orca(env)
    firefox(env, serve(DIST))
    activate(env, "Firefox's window", ["--onlyvisible", "--class", "firefox"], 60, pick=-1, timeout=10)
    you = orca_session.Listener(SESSION.heard_file)
    ear.expect(r"Ответ entry", 90)
    ear.quiet()
    keys(env, "Insert+a", "Insert+a")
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


def write_tree(env):
    path = os.path.join(SESSION.work, "tree.txt")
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
    assert "Ответ entry" not in before, f"the answer field was read before /{pattern}/: {ear.since_mark()!r}"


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

    def too_long(*_):
        raise TimeoutError(f"the whole run, over {RUN_TIMEOUT} s")
    signal.signal(signal.SIGALRM, too_long)
    signal.alarm(RUN_TIMEOUT)
    began = time.monotonic()
    ok = False
    env = None
    try:
        # A screen reader switched on in the desktop's settings, as GNOME
        # tells it: Firefox reads this at start and builds the page's
        # accessible tree from the first; without it, only when Orca first
        # asks, after the page focused the answer field, whose focus Orca
        # then never hears of.
        env = SESSION.desktop(hide=("AT_SPI", "MOZ_"), statuses=("IsEnabled", "ScreenReaderEnabled"), timeout=10)
        (learner if LEARNER else check)(env)
        ok = True
    except (AssertionError, TimeoutError, subprocess.CalledProcessError, subprocess.TimeoutExpired) as e:
        print(f"FAIL: {e}")
        if env:
            try:
                print(f"the page's accessible tree then: {write_tree(env)}")
            except (OSError, subprocess.SubprocessError) as e:
                print(f"(no accessible tree: {e})")
    finally:
        signal.alarm(0)
        SESSION.close(ok, TRANSCRIPT)
        print(f"in {time.monotonic() - began:.0f} s; what Orca said is in {TRANSCRIPT}")
        tally(ok, "Orca heard the whole test", f"every log is in {SESSION.work}")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()

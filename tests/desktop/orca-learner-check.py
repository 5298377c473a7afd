#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A blind learner's timed test, in real time: Debian's Orca with the program
on a private X screen, every piece of speech lasting as long as espeak-ng's
Russian voice takes to say it at Orca's default rate and cut short when Orca
stops speech, as a listener hears it (support.orca's real_time).

    orca-learner-check.py PROGRAM [TRANSCRIPT]

She answers each question only once she has heard it to its end:
- at level 2 (4.1 s a question), five right answers with no time-out
  between, the next question heard within 2.9 s of her Enter (median);
- the level named when she chooses it;
- at level 3 the start heard before the first time-out, within 4 s of the key;
- at level 1 left alone, no speech waiting behind what she hears: once the
  program is frozen after five time-outs, at most the sentence being said
  goes on.
Exit 0 when all of it held."""

import os
import re
import signal
import statistics
import sys
import time

from support.orca import Listener, Session, activate, keys, run_desktop_check, typed

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else sys.exit(__doc__)
SESSION = Session("zarvendi-learner-", real_time=True)
QUESTION = re.compile(r"(\d+) (умножить|разделить) на (\d+)\.")
# Orca's key echo (0.85 s) and at most 2.0 s of ours.
HEARD_WITHIN = 2.9
TIME_UP = re.compile(r"Время вышло")
# At most the one sentence that was being said.
BEHIND_AT_MOST = 2.5


def answer(match):
    a, op, b = int(match.group(1)), match.group(2), int(match.group(3))
    return a * b if op == "умножить" else a // b


def choose_level(env, ear, you, arrow, level):
    """From the answer field to the level group, one arrow, the level named;
    a level chosen sends her back to the answer field."""
    keys(env, "Tab", "Tab", "Tab", "Tab", "Tab")
    ear.quiet()
    keys(env, arrow)
    you.until(rf"Уровень {level}\.", time.time() - 5, 10)
    ear.quiet()


def start_from_the_limit(env, ear):
    """From the answer field to the limit field, and Enter there: when."""
    keys(env, "shift+Tab", "shift+Tab")
    ear.quiet()
    started = time.time()
    keys(env, "Return")
    return started


def check(env):
    ear = SESSION.start_orca(env)
    program = SESSION.start([PROGRAM], dict(env, QT_QPA_PLATFORM="xcb"), "program")
    activate(env, "the window", ["--name", "Изучение"], 30)
    you = Listener(SESSION.heard_file)
    start = time.time()
    _, question = you.until(QUESTION, start - 60, 30)
    ear.quiet()

    print("the switch on, then level 2 by arrow key: the level is named")
    keys(env, "Tab", "Tab", "Tab", "space", "Tab", "Tab")
    ear.quiet()
    chose = time.time()
    keys(env, "Left")
    you.until(r"Уровень 2\.", chose, 10)
    ear.quiet()

    print("level 2 from the limit field, left empty: five right answers, each once the question is heard")
    started = start_from_the_limit(env, ear)
    you.until(r"Старт\.", started, 10)
    # The start says the question to answer first.
    heard_at, question = you.until(QUESTION, started, 10)
    # The field still holds the 4 it started with.
    keys(env, "End", "BackSpace")
    delays = []
    for n in range(5):
        typed(env, str(answer(question)), delay=20)
        keys(env, "Return")
        entered = time.time()
        heard_at, question = you.until(QUESTION, entered, 10)
        delays.append(heard_at - entered)
        print(f"  answer {n + 1}: the next question heard {heard_at - entered:.2f} s after Enter")
    time_ups = you.any_since(TIME_UP, started)
    assert not time_ups, f"time ran out during the five answers: {time_ups!r}"
    median = statistics.median(delays)
    print(f"  median {median:.2f} s")
    assert median <= HEARD_WITHIN, f"the next question was heard {median:.2f} s after Enter (median), not within {HEARD_WITHIN} s"
    keys(env, "Escape")
    ear.quiet()

    print("level 3: the start is heard before the first time-out, within 4 s of the key")
    choose_level(env, ear, you, "Right", 3)
    started = start_from_the_limit(env, ear)
    began, _ = you.until(r"Старт\.", started, 10)
    print(f"  the start heard {began - started:.2f} s after the key")
    assert began - started <= 4, f"the start was heard {began - started:.2f} s after the key"
    time_up, _ = you.until(TIME_UP, started, 20)
    assert began < time_up, "the first time-out was heard before the start"
    keys(env, "Escape")
    ear.quiet()

    print("level 1 left alone: after five time-outs she hears what is, not what was")
    choose_level(env, ear, you, "Left", 2)
    choose_level(env, ear, you, "Left", 1)
    started = start_from_the_limit(env, ear)
    # Level 1 gives a question 2.05 s. Frozen, the program says nothing
    # more: what she still hears is what was already waiting to be said.
    time.sleep(5 * 2.05 + 0.3)
    frozen = time.time()
    os.kill(program.pid, signal.SIGSTOP)
    try:
        you.silent(quiet_for=10, timeout=60)
    finally:
        os.kill(program.pid, signal.SIGCONT)
    after = [(ended - frozen, text) for _, ended, text in you.spans() if ended > frozen]
    behind = max([0] + [late for late, _ in after])
    heard = [text for _, ended, text in you.spans() if started < ended <= frozen]
    print(f"  heard while it ran: {heard!r}")
    print(f"  heard after it was frozen: {after!r}")
    assert behind <= BEHIND_AT_MOST, f"speech went on {behind:.2f} s after the program fell silent: {after!r}"
    keys(env, "Escape")
    ear.quiet()


def main():
    run_desktop_check(SESSION, check, "orca-learner-check", ("Xvfb", "openbox", "orca", "xdotool", "dbus-daemon",
                                                             "speech-dispatcher", "espeak-ng"),
                      "A blind learner kept pace at level 2", sys.argv[2] if len(sys.argv) > 2 else None)


if __name__ == "__main__":
    main()

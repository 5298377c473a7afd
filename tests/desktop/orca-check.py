#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The drill done by ear: Debian's Orca screen reader with the program on a
private X screen, driven by the keyboard alone, judged by what Orca speaks.

    orca-check.py PROGRAM [TRANSCRIPT] [LEVEL]

TRANSCRIPT, if given, receives what was spoken, one piece a line. LEVEL is
the timed test's level, 2 unless given: level 1 leaves 2 s to answer after
hearing a time-out, too little to trust on a loaded machine.

Everything runs in a throwaway home: Xvfb, a window manager (Orca follows the
active window), a D-Bus session with its accessibility bus, speech-dispatcher
writing each utterance to a file instead of a sound card, and Orca, whose
debug log says what it sent to speech. Each step waits for what it expects to
hear, never for a fixed time. Exit 0 when every step was heard.
"""

import os
import re
import sys
import time

from support.orca import Session, activate, keys, run_desktop_check, typed

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else sys.exit(__doc__)
LEVEL = int(sys.argv[3]) if len(sys.argv) > 3 else 2
SESSION = Session("zarvendi-orca-")


def check(env):
    ear = SESSION.start_orca(env)
    app_env = dict(env, QT_QPA_PLATFORM="xcb")
    SESSION.start([PROGRAM], app_env, "program")
    activate(env, "the window", ["--name", "Изучение"], 30)

    print("the window opens: the answer field is read with the 4 it holds, then the question")
    ear.expect(r"Ответ text\. 4 selected\. 2 умножить на 2")

    print("a right answer: the next question, with no role word")
    ear.step()
    typed(env, "4")
    keys(env, "Return")
    a, b = map(int, ear.expect(r"(\d+) умножить на (\d+)\.").groups())

    # Said as a message of the answer field's, with no role word before it.
    role = [line for line in ear.heard if re.search(r"\bnotification\b|уведомление", line)]
    assert not role, f"a sentence came as a notification, its role word before it: {role!r}"

    print("a wrong answer: the verdict, twice")
    for _ in range(2):
        ear.step()
        typed(env, "0")
        keys(env, "Return")
        ear.expect(r"Неверно\.")

    print("the score when she asks: Orca's where-am-I reads the answer field's description")
    # Past Orca's double-press time (0.5 s): a key soon after the last one
    # may be taken as a second press of it, and reach the program as well.
    # Orca has fallen silent after the verdict by then.
    ear.quiet()
    ear.step()
    keys(env, "KP_Enter")
    ear.expect(rf"{a} умножить на {b}\. Правильных ответов: 1\. Неправильных ответов: 2\.")

    print("every control's name on Tab")
    for name in ["Проверка", "от", "Включить проверку", "до", "Сброс", "Умножение", "Ответ"]:
        ear.step()
        keys(env, "Tab")
        ear.expect(rf"\b{name}\b")

    print("the switch on; the level group is named; each arrow picks a level, named, and returns to the answer")
    keys(env, "Tab", "Tab", "Tab")
    ear.step()
    keys(env, "space")
    ear.expect(r"checked")
    keys(env, "Tab", "Tab")
    for level in range(3, LEVEL, -1):
        ear.expect(r"Уровень сложности")
        ear.step()
        keys(env, "Left")
        ear.expect(rf"Уровень {level - 1}\..*Ответ")
        ear.step()
        if level - 1 > LEVEL:
            keys(env, *["Tab"] * 5)

    print("a test with limit 1 from the limit field: its start, a time-out, its end")
    ear.step()
    keys(env, "shift+Tab", "shift+Tab")
    ear.expect(r"Ограничение")
    ear.step()
    test_begins = len(ear.heard)
    typed(env, "1")
    keys(env, "Return")
    ear.expect(rf"Старт\. {a} умножить на {b}\. Ограничение 1\.")
    ear.step()
    ear.expect(r"Время вышло\. Неверно\.", 20)
    time_out = time.monotonic()
    ear.step()
    typed(env, str(a * b))
    keys(env, "Return")
    ear.expect(r"\d+ умножить на \d+\.")
    answered = time.monotonic() - time_out
    ear.step()
    # One wrong for each time-out before her answer: at least the one heard.
    # (A time-out's words that a newer one replaced while Orca still spoke
    # are not heard, so the heard ones do not count them.)
    ear.expect(r"Проверка на время окончена\. Правильных ответов: 1\. Неправильных ответов: [1-9]\d*\.", 20)
    print(f"  answered {answered:.2f} s after hearing the time-out")
    chatter = [line for line in ear.heard[test_begins:] if re.search(r"percent|процент|\d%", line)]
    assert not chatter, f"the progress bar spoke during the test: {chatter!r}"

    print("a bound that is not a number: the error box is read, OK returns to the answer")
    ear.step()
    keys(env, "Tab", "Tab", "Tab", "Tab")
    ear.expect(r"\bдо\b")
    keys(env, "ctrl+a")
    typed(env, "abc")
    ear.step()
    keys(env, "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
    ear.expect(r"Ответ")
    ear.step()
    keys(env, "Return")
    ear.expect(r"''abc'' is not a valid integer value")
    ear.step()
    keys(env, "Return")
    ear.expect(r"Ответ")



def main():
    run_desktop_check(SESSION, check, "orca-check", ("Xvfb", "openbox", "orca", "xdotool", "dbus-daemon",
                                                     "speech-dispatcher"),
                      "Orca heard the whole drill", sys.argv[2] if len(sys.argv) > 2 else None)


if __name__ == "__main__":
    main()

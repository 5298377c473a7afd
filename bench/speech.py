#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How long a learner listens after each event: the program under Debian's
Orca, driven by the keyboard, and every piece Orca sends to speech after a
right answer, a wrong one, a level chosen, a start, a time-out and an end
timed as espeak-ng says it in Russian at Orca's default rate (175 words a
minute). With BEFORE, that program is run the same way in the same run and
set beside it.

    PYTHONPATH=tests /usr/bin/python3 bench/speech.py PROGRAM [--before PROGRAM]

Needs what the Orca check needs (sh tools/deps.sh) and espeak-ng."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import wave

from support.orca import Session, activate, keys, typed

RATE = 175  # words a minute: Orca's default rate, as speech-dispatcher gives it to espeak-ng
EVENTS = ("right", "wrong", "level", "start", "time-out", "end")


def seconds(text, scratch, cache={}):
    """How long espeak-ng takes to say text."""
    if text not in cache:
        out = os.path.join(scratch, "piece.wav")
        subprocess.run(["espeak-ng", "-v", "ru", "-s", str(RATE), "-w", out, text], check=True,
                       capture_output=True)
        with wave.open(out) as w:
            cache[text] = w.getnframes() / w.getframerate()
    return cache[text]


def listen(ear, act, quiet_for=1.5):
    """What Orca says from act() until it has said nothing for quiet_for s."""
    ear.step()
    act()
    ear.expect(r"\S")
    ear.quiet(quiet_for)
    return [piece for piece in ear.heard[ear.mark:] if piece.strip()]


def run(program):
    """Each event's pieces of speech, for one program."""
    session = Session("zarvendi-speech-")
    heard = {}
    try:
        env = session.desktop()
        ear = session.start_orca(env)
        session.start([program], dict(env, QT_QPA_PLATFORM="xcb"), "program")
        activate(env, "the window", ["--name", "Изучение"], 30)
        ear.expect(r"2 умножить на 2")
        ear.quiet()
        # The field starts with the answer to 2 x 2.
        heard["right"] = listen(ear, lambda: keys(env, "Return"))
        heard["wrong"] = listen(ear, lambda: (typed(env, "0"), keys(env, "Return")))
        # The switch on, then the level group: level 2 from the 3 it starts at.
        keys(env, "Tab", "Tab", "Tab", "space", "Tab", "Tab")
        ear.quiet()
        heard["level"] = listen(ear, lambda: keys(env, "Left"))
        # From the answer field back to the limit field, left empty.
        keys(env, "shift+Tab", "shift+Tab")
        ear.quiet()
        heard["start"] = listen(ear, lambda: keys(env, "Return"))
        ear.step()
        ear.expect(r"Время вышло", 30)
        mark = ear.mark
        ear.quiet()
        heard["time-out"] = [p for p in ear.heard[mark:] if p.strip()]
        heard["end"] = listen(ear, lambda: keys(env, "Escape"))
    finally:
        session.close(True)
    return heard


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("--before")
    args = parser.parse_args()
    if not shutil.which("espeak-ng"):
        sys.exit("speech.py: espeak-ng is missing: apt-get install espeak-ng")
    programs = {"ours": os.path.abspath(args.program)}
    if args.before:
        programs["before"] = os.path.abspath(args.before)
    heard = {name: run(path) for name, path in programs.items()}
    with tempfile.TemporaryDirectory() as scratch:
        print(f"speech after each event, in seconds as espeak-ng says it at {RATE} words a minute")
        for event in EVENTS:
            line = f"{event:<10}"
            for name in programs:
                line += f" {name} {sum(seconds(p, scratch) for p in heard[name][event]):6.2f} s"
            if "before" in programs:
                ours = sum(seconds(p, scratch) for p in heard["ours"][event])
                before = sum(seconds(p, scratch) for p in heard["before"][event])
                line += f"  ratio {ours / before:.2f}" if before else ""
            print(line)
            for name in programs:
                print(f"    {name}: " + " | ".join(re.sub(r"\s+", " ", p).strip() for p in heard[name][event]))


if __name__ == "__main__":
    main()

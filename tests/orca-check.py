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
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PROGRAM = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else sys.exit(__doc__)
LEVEL = int(sys.argv[3]) if len(sys.argv) > 3 else 2
WORK = tempfile.mkdtemp(prefix="zarvendi-orca-")
SPOKEN_FILE = os.path.join(WORK, "spoken.txt")
ORCA_LOG = os.path.join(WORK, "orca.log")
processes = []


def start(argv, env, name, pass_fds=()):
    log = open(os.path.join(WORK, name + ".log"), "w")
    p = subprocess.Popen(argv, env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True,
                         pass_fds=pass_fds)
    processes.append(p)
    return p


def started_with_answer(argv, env, name):
    """Starts a server that writes one line on a descriptor (its display,
    its address) once it is ready, and returns that line."""
    read, write = os.pipe()
    start([a.replace("FD", str(write)) for a in argv], env, name, pass_fds=(write,))
    os.close(write)
    with os.fdopen(read) as f:
        return f.readline().strip()


def stop_all():
    for p in reversed(processes):
        try:
            os.killpg(p.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    for p in processes:
        try:
            p.wait(timeout=5)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)


def wait_for(what, condition, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    raise TimeoutError(what)


def private_session():
    """The environment of a desktop of our own: display, buses, speech."""
    # Nothing forces accessibility on: the program finds the screen reader
    # running, as on a learner's desktop.
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("QT_", "DBUS_", "XDG_", "WAYLAND", "GNOME_ACCESSIBILITY", "NO_AT_BRIDGE"))}
    home = os.path.join(WORK, "home")
    config = os.path.join(home, ".config")
    runtime = os.path.join(WORK, "run")
    os.makedirs(os.path.join(config, "speech-dispatcher", "modules"))
    os.makedirs(runtime, mode=0o700)
    env.update(HOME=home, XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=runtime, XDG_CACHE_HOME=os.path.join(home, ".cache"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"), LANG="C.UTF-8", LC_ALL="C.UTF-8")
    # No sound card: ALSA's null device takes the audio, the module writes the text.
    with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as f:
        f.write(f'LogDir "{WORK}"\nAudioOutputMethod "alsa"\nAudioALSADevice "null"\n'
                'AddModule "capture" "sd_generic" "capture.conf"\nDefaultModule capture\n')
    with open(os.path.join(config, "speech-dispatcher", "modules", "capture.conf"), "w") as f:
        f.write("GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> " + SPOKEN_FILE + '"\n'
                'GenericLanguage "ru" "ru" "utf-8"\nGenericLanguage "en" "en" "utf-8"\n'
                'AddVoice "ru" "MALE1" "ru"\nAddVoice "en" "MALE1" "en"\n')

    env["DISPLAY"] = ":" + started_with_answer(
        ["Xvfb", "-displayfd", "FD", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"], env, "xvfb")
    env["DBUS_SESSION_BUS_ADDRESS"] = started_with_answer(
        ["dbus-daemon", "--session", "--nofork", "--print-address=FD"], env, "dbus")
    start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env, "at-spi")
    wait_for("the accessibility bus", lambda: subprocess.run(
        ["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method",
         "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<true>"],
        env=env, capture_output=True).returncode == 0, 20)
    start(["openbox"], env, "openbox")
    return env


class Ear:
    """What reached the synthesizer, one piece a line, read on from a mark.
    (Orca's own debug log is written in blocks, too late to wait on.)"""

    def __init__(self):
        self.heard = []
        self.mark = 0

    def _read(self):
        if os.path.exists(SPOKEN_FILE):
            with open(SPOKEN_FILE, encoding="utf-8", errors="replace") as f:
                lines = f.read().split("\n")[:-1]
            self.heard = [line.strip() for line in lines]

    def since_mark(self):
        self._read()
        return " ".join(self.heard[self.mark:])

    def expect(self, pattern, timeout=15):
        """Waits until Orca has said something matching since the last step.
        The synthesizer gets a long utterance in sentences, so they are
        read joined."""
        regex = re.compile(pattern)
        try:
            return wait_for(pattern, lambda: regex.search(self.since_mark()), timeout)
        except TimeoutError:
            raise AssertionError(f"Orca did not say /{pattern}/; it said {self.since_mark()!r}") from None

    def step(self):
        self._read()
        self.mark = len(self.heard)


def keys(env, *names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", "--delay", "80", *names], env=env, check=True)


def typed(env, text):
    subprocess.run(["xdotool", "type", "--delay", "80", text], env=env, check=True)


def check(env):
    ear = Ear()
    start(["orca", "--replace", "--debug-file", ORCA_LOG], env, "orca")
    ear.expect(r"Screen reader on", 60)
    ear.step()
    app_env = dict(env, QT_QPA_PLATFORM="xcb")
    start([PROGRAM], app_env, "program")
    window = wait_for("the window", lambda: subprocess.run(
        ["xdotool", "search", "--name", "Изучение"], env=env, capture_output=True, text=True).stdout.split(), 30)
    subprocess.run(["xdotool", "windowactivate", "--sync", window[0]], env=env, check=True)

    print("the window opens: the question is spoken")
    ear.expect(r"2 умножить на 2")

    print("a right answer: the verdict and the next question")
    ear.step()
    typed(env, "4")
    keys(env, "Return")
    a, b = map(int, ear.expect(r"Верно\. (\d+) умножить на (\d+)\.").groups())

    print("a wrong answer: the verdict and the same question again, twice")
    for _ in range(2):
        ear.step()
        typed(env, "0")
        keys(env, "Return")
        ear.expect(rf"Неверно\. {a} умножить на {b}\.")

    print("the score when she asks: Orca's where-am-I reads the answer field's description")
    ear.step()
    keys(env, "KP_Enter")
    ear.expect(rf"{a} умножить на {b}\. Правильных ответов: 1\. Неправильных ответов: 2\.")

    print("every control's name on Tab")
    for name in ["Проверка", "от", "Включить проверку", "до", "Сброс", "Умножение", "Ответ"]:
        ear.step()
        keys(env, "Tab")
        ear.expect(rf"\b{name}\b")

    print("the switch on; the level group is named; each arrow picks a level and returns to the answer")
    keys(env, "Tab", "Tab", "Tab")
    ear.step()
    keys(env, "space")
    ear.expect(r"checked")
    keys(env, "Tab", "Tab")
    for level in range(3, LEVEL, -1):
        ear.expect(r"Уровень сложности")
        ear.step()
        keys(env, "Left")
        ear.expect(r"Ответ")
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
    ear.expect(rf"Проверка на время началась, ограничение 1\. {a} умножить на {b}\.")
    ear.step()
    ear.expect(rf"Время вышло\. Неверно\. {a} умножить на {b}\.", 20)
    time_out = time.monotonic()
    ear.step()
    typed(env, str(a * b))
    keys(env, "Return")
    ear.expect(r"Верно\. \d+ умножить на \d+\.")
    answered = time.monotonic() - time_out
    ear.step()
    # One wrong unless the answer came after a second time-out.
    ear.expect(r"Проверка на время окончена\. Правильных ответов: 1\. Неправильных ответов: \d\.", 20)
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
    for tool in ("Xvfb", "openbox", "orca", "xdotool", "dbus-daemon", "speech-dispatcher"):
        if not shutil.which(tool):
            sys.exit(f"orca-check: {tool} is missing (sh tools/deps.sh installs it)")
    ok = False
    try:
        check(private_session())
        ok = True
    except (AssertionError, TimeoutError, subprocess.CalledProcessError) as e:
        print(f"FAIL: {e}")
    finally:
        stop_all()
        transcript = SPOKEN_FILE
        if len(sys.argv) > 2 and os.path.exists(SPOKEN_FILE):
            shutil.copy(SPOKEN_FILE, sys.argv[2])
        if ok:
            shutil.rmtree(WORK)
            print("Orca heard the whole drill: 1 passed, 0 failed")
        else:
            print(f"what Orca said is in {transcript}; every log is in {WORK}")
            print("0 passed, 1 failed")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()

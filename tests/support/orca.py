# SPDX-License-Identifier: GPL-3.0-or-later
"""What the Orca checks (orca-check.py, orca-web-check.py) share: a desktop
of our own in a throwaway folder (Xvfb, a window manager, a D-Bus session
with its accessibility bus, speech-dispatcher writing each utterance to a
file instead of a sound card), Orca with its debug log, what it spoke, and
keys through xdotool.

A timeout of None leaves a command as long as it takes."""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from . import checking, services
from .checking import Failure, wait_until


class Ear:
    """What reached the synthesizer, one piece a line, read on from a mark.
    (Orca's own debug log is written in blocks, too late to wait on.)"""

    def __init__(self, spoken_file):
        self.spoken_file = spoken_file
        self.heard = []
        self.mark = 0

    def _read(self):
        if os.path.exists(self.spoken_file):
            with open(self.spoken_file, encoding="utf-8", errors="replace") as f:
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
            return wait_until(pattern, lambda: regex.search(self.since_mark()), timeout, every=0.05)
        except Failure:
            raise Failure(f"Orca did not say /{pattern}/; it said {self.since_mark()!r}") from None

    def quiet(self, quiet_for=1.5, timeout=40):
        """Waits until Orca has said nothing new for a while."""
        self._read()
        last = [len(self.heard), time.monotonic()]

        def fallen_silent():
            self._read()
            if len(self.heard) != last[0]:
                last[:] = [len(self.heard), time.monotonic()]
            return time.monotonic() - last[1] >= quiet_for
        wait_until("Orca falling silent", fallen_silent, timeout, every=0.1)

    def step(self):
        self._read()
        self.mark = len(self.heard)


class Listener:
    """What she has heard to its end, with when."""

    def __init__(self, heard_file):
        self.heard_file = heard_file

    def spans(self):
        """Each piece heard to its end: (began, ended, text)."""
        if not os.path.exists(self.heard_file):
            return []
        with open(self.heard_file, encoding="utf-8", errors="replace") as f:
            lines = [line.split(" ", 2) for line in f.read().split("\n") if line.count(" ") >= 2]
        return [(float(began), float(ended), text.strip()) for began, ended, text in lines]

    def pieces(self):
        """(when it ended, what it said)"""
        return [(ended, text) for _, ended, text in self.spans()]

    def silent(self, quiet_for, timeout):
        """Waits until nothing more has been heard for quiet_for seconds."""
        last = [len(self.spans()), time.monotonic()]

        def ended():
            if len(self.spans()) != last[0]:
                last[:] = [len(self.spans()), time.monotonic()]
                return False
            return time.monotonic() - last[1] >= quiet_for
        try:
            wait_until("speech ending", ended, timeout, every=0.2)
        except Failure:
            raise Failure(f"speech went on for more than {timeout} s") from None

    def until(self, pattern, since, timeout):
        """The first piece matching pattern heard after since: (time, match)."""
        regex = re.compile(pattern) if isinstance(pattern, str) else pattern

        def found():
            for at, text in self.pieces():
                m = regex.search(text)
                if at > since and m:
                    return at, m
            return None
        try:
            return wait_until(regex.pattern, found, timeout, every=0.05)
        except Failure:
            said = [text for at, text in self.pieces() if at > since]
            raise Failure(f"not heard /{regex.pattern}/ within {timeout} s; heard {said!r}") from None

    def any_since(self, regex, since):
        return [text for at, text in self.pieces() if at > since and regex.search(text)]


class Session:
    """The throwaway folder, with every log, and the processes started in it.
    stdin is what they read; in_turn stops them one at a time."""

    def __init__(self, prefix, stdin=None, in_turn=False, real_time=False):
        self.work = tempfile.mkdtemp(prefix=prefix)
        self.spoken_file = os.path.join(self.work, "spoken.txt")
        # With real_time, each piece lasts as long as espeak-ng's Russian
        # voice takes to say it at Orca's default rate, and is cut short
        # when Orca stops speech; heard_file gets each piece heard to its
        # end, with the wall-clock times it began and ended.
        self.real_time = real_time
        self.heard_file = os.path.join(self.work, "heard.txt")
        self.orca_log = os.path.join(self.work, "orca.log")
        self.stdin = stdin
        self.in_turn = in_turn
        self.processes = []

    def start(self, argv, env, name, pass_fds=()):
        log = open(os.path.join(self.work, name + ".log"), "w")
        p = subprocess.Popen(argv, env=env, stdin=self.stdin, stdout=log, stderr=subprocess.STDOUT,
                             start_new_session=True, pass_fds=pass_fds)
        self.processes.append(p)
        return p

    def started_with_answer(self, argv, env, name):
        """Starts a server that writes one line on a descriptor (its display,
        its address) once it is ready, and returns that line."""
        proc, line = services.started_with_answer(argv, open(os.path.join(self.work, name + ".log"), "w"), env)
        self.processes.append(proc)
        return line

    def desktop(self, hide=(), statuses=("IsEnabled",), timeout=None):
        """The environment of a desktop of our own: display, buses, speech.
        hide: more prefixes of variables to leave out; statuses: the
        accessibility bus's switches turned on; timeout: each gdbus call's."""
        # Nothing forces accessibility on: a program finds the screen reader
        # running, as on a learner's desktop.
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "DBUS_", "XDG_", "WAYLAND", "GNOME_ACCESSIBILITY", "NO_AT_BRIDGE",
                                    *hide))}
        home = os.path.join(self.work, "home")
        config = os.path.join(home, ".config")
        runtime = os.path.join(self.work, "run")
        os.makedirs(os.path.join(config, "speech-dispatcher", "modules"))
        os.makedirs(runtime, mode=0o700)
        env.update(HOME=home, XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=runtime,
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   LANG="C.UTF-8", LC_ALL="C.UTF-8")
        # No sound card: ALSA's null device takes the audio, the module writes the text.
        with open(os.path.join(config, "speech-dispatcher", "speechd.conf"), "w") as f:
            f.write(f'LogDir "{self.work}"\nAudioOutputMethod "alsa"\nAudioALSADevice "null"\n'
                    'AddModule "capture" "sd_generic" "capture.conf"\nDefaultModule capture\n')
        # Each piece goes to a script of ours: speech-dispatcher's own
        # quoting then stops at its one argument.
        speak = os.path.join(self.work, "speak.sh")
        wav = os.path.join(self.work, "piece.wav")
        with open(speak, "w") as f:
            f.write(f"printf '%s\\n' \"$1\" >> {self.spoken_file}\n")
            if self.real_time:
                # The audio starts as the piece does, as a synthesizer that
                # streams plays it, and lasts its length: 16-bit mono at
                # 22050 Hz after a 44-byte header.
                f.write(f"begun=$(date +%s.%N)\n"
                        f"espeak-ng -v ru -s 175 -w {wav} \"$1\" 2>/dev/null || exit 0\n"
                        f"sleep $(stat -c %s {wav} | awk -v begun=$begun -v now=$(date +%s.%N) "
                        f"'{{left = begun + ($1 - 44) / 44100 - now; print (left > 0 ? left : 0)}}')\n"
                        f"printf '%s %s %s\\n' $begun \"$(date +%s.%N)\" \"$1\" >> {self.heard_file}\n")
        say = f"sh {speak} \\'$DATA\\'"
        with open(os.path.join(config, "speech-dispatcher", "modules", "capture.conf"), "w") as f:
            f.write('GenericExecuteSynth "' + say + '"\n'
                    'GenericLanguage "ru" "ru" "utf-8"\nGenericLanguage "en" "en" "utf-8"\n'
                    'AddVoice "ru" "MALE1" "ru"\nAddVoice "en" "MALE1" "en"\n')

        env["DISPLAY"] = ":" + self.started_with_answer(
            ["Xvfb", "-displayfd", "FD", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"], env, "xvfb")
        env["DBUS_SESSION_BUS_ADDRESS"] = self.started_with_answer(
            ["dbus-daemon", "--session", "--nofork", "--print-address=FD"], env, "dbus")
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env, "at-spi")
        for status in statuses:
            wait_until("the accessibility bus", lambda: subprocess.run(
                ["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method",
                 "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", status, "<true>"],
                env=env, capture_output=True, timeout=timeout).returncode == 0, 20, every=0.05)
        self.start(["openbox"], env, "openbox")
        return env

    def start_orca(self, env):
        """Orca, with its debug log, once it has spoken; the ear from then on.
        Orca will not start beside another Orca of the same user, and
        --replace would kill that one: the screen reader of whoever runs the
        check. So ours runs where it sees no other process, or waits."""
        ear = Ear(self.spoken_file)
        self.start(apart() + ["orca", "--debug-file", self.orca_log], env, "orca")
        ear.expect(r"Screen reader on", 60)
        ear.step()
        return ear

    def stop_all(self):
        if self.in_turn:
            # One at a time, the last started first: Orca ends while the buses
            # it talks to are still there, and so writes out the rest of its log.
            for p in reversed(self.processes):
                services.stop(p)
            return
        for p in reversed(self.processes):
            try:
                os.killpg(p.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for p in self.processes:
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)

    def close(self, ok, transcript=None):
        """Stops everything; what was spoken to transcript, if one is named;
        the folder kept only for a failure, to be looked into."""
        self.stop_all()
        if transcript is not None and os.path.exists(self.spoken_file):
            shutil.copy(self.spoken_file, transcript)
        if ok:
            shutil.rmtree(self.work)


def other_orcas():
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True, text=True)
    return found.stdout.split()


def apart(wait=600):
    """What runs a command in a process namespace of its own, where Orca
    finds no other Orca; [] once no other Orca runs, where no namespace can
    be had (no root, no user namespaces)."""
    for ways in (["--pid", "--fork", "--mount-proc"], ["--map-current-user", "--pid", "--fork", "--mount-proc"]):
        if subprocess.run(["unshare", *ways, "true"], capture_output=True).returncode == 0:
            if other_orcas():
                print(f"  another Orca of this user runs ({', '.join(other_orcas())}): ours runs apart from it")
            return ["unshare", *ways]
    if other_orcas():
        print(f"  another Orca of this user runs ({', '.join(other_orcas())}): waiting up to {wait} s for it to end")
        wait_until("the other Orca to end", lambda: not other_orcas(), wait, every=0.05)
    return []


def run_desktop_check(session, check, name, tools, passed, transcript=None):
    """A check of the desktop program under Orca: check(env) on a desktop of
    session's, a run of one check titled passed; the session closed, the
    closing lines printed; exits 0 when every step was heard."""
    for tool in tools:
        if not shutil.which(tool):
            sys.exit(f"{name}: {tool} is missing (sh tools/deps.sh installs it)")
    run, start, ok = checking.Run(), time.monotonic(), False
    try:
        ok = run.run(passed, lambda: check(session.desktop()))
    finally:
        session.close(ok, transcript)
    if not ok:
        print(f"what Orca said is in {session.spoken_file}; every log is in {session.work}")
    sys.exit(run.summary(start))


def activate(env, what, search, within, pick=0, timeout=None):
    """Waits up to within seconds for the window xdotool's search finds and
    makes it the active one, as Orca follows the active window; a window
    manager does not always give it to a window that came while it was
    starting. pick: which of the windows found."""
    windows = wait_until(what, lambda: subprocess.run(
        ["xdotool", "search", *search], env=env, capture_output=True, text=True, timeout=timeout).stdout.split(),
        within, every=0.05)
    subprocess.run(["xdotool", "windowactivate", "--sync", windows[pick]], env=env, check=True, timeout=timeout)


def keys(env, *names, timeout=None):
    subprocess.run(["xdotool", "key", "--clearmodifiers", "--delay", "80", *names], env=env, check=True,
                   timeout=timeout)


def typed(env, text, delay=80, timeout=None):
    subprocess.run(["xdotool", "type", "--delay", str(delay), text], env=env, check=True, timeout=timeout)

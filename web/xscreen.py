# SPDX-License-Identifier: GPL-3.0-or-later
"""A virtual X screen for the checks that drive real windows (Firefox,
WebKit, the Windows program under Wine): the server, screenshots of it, and
keys and clicks as a person's. Needs Debian's xvfb, xdotool, x11-apps and
netpbm."""

import os
import select
import signal
import subprocess
import time

import browser
from browser import Failure


def stop(proc, timeout=5):
    """Ends a process started in a session of its own, with all it started."""
    if proc is None or proc.poll() is not None:
        return
    try:
        os.killpg(proc.pid, signal.SIGTERM)
        proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()
    except ProcessLookupError:
        pass


def started_with_answer(argv, out, env=None, timeout=20):
    """Starts a server, in a session of its own, that writes one line on the
    descriptor FD stands for in argv once it is ready (its display, its
    address): the process and that line."""
    read, write = os.pipe()
    try:
        proc = subprocess.Popen([a.replace('FD', str(write)) for a in argv], env=env, stdin=subprocess.DEVNULL,
                                stdout=out, stderr=subprocess.STDOUT if out is not subprocess.DEVNULL else out,
                                pass_fds=(write,), start_new_session=True)
    finally:
        os.close(write)
    try:
        line = b''
        deadline = time.monotonic() + timeout
        while not line.endswith(b'\n'):
            ready, _, _ = select.select([read], [], [], max(0, deadline - time.monotonic()))
            chunk = os.read(read, 256) if ready else b''
            if not chunk:
                stop(proc)
                raise Failure(f'{argv[0]} did not start')
            line += chunk
        return proc, line.decode().strip()
    finally:
        os.close(read)


class Xvfb:
    """A virtual X screen on a free display number."""

    def __init__(self, log, size):
        self.proc, number = started_with_answer(
            ['Xvfb', '-displayfd', 'FD', '-screen', '0', f'{size[0]}x{size[1]}x24', '-nolisten', 'tcp', '-noreset'],
            log)
        self.display = ':' + number

    def close(self):
        stop(self.proc)


class XScreen:
    """Screenshots of the whole X screen; keys and clicks as a person's,
    through the XTEST extension."""

    KEYS = {'Enter': 'Return', 'Backspace': 'BackSpace'}

    def __init__(self, display):
        self.env = {**os.environ, 'DISPLAY': display}

    def _run(self, *args):
        return subprocess.run(args, env=self.env, check=True, timeout=20,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout

    def grab(self, clip=None):
        xwd = subprocess.run(['xwd', '-root', '-silent'], env=self.env, check=True, timeout=20,
                             stdout=subprocess.PIPE).stdout
        # xwdtopnm reads whatever visual the screen uses.
        image = browser.read_picture(subprocess.run(['xwdtopnm'], input=xwd, check=True, timeout=20,
                                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout, 'PPM')
        return browser.cut(image, clip) if clip else image

    def click(self, x, y):
        self._run('xdotool', 'mousemove', str(x), str(y), 'click', '1')

    def key(self, name):
        self._run('xdotool', 'key', self.KEYS.get(name, name))

# SPDX-License-Identifier: GPL-3.0-or-later
"""The servers the checks start for themselves (X screens, D-Bus buses):
each in a session of its own, and ready once it has written its display or
address on a descriptor, so that it takes a free one and never clashes
with a server already running. Python's standard library only: the Orca
checks use it as well as the page's."""

import os
import select
import signal
import subprocess
import time


class NotStarted(Exception):
    pass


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
                raise NotStarted(f'{argv[0]} did not start')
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

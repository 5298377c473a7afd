# SPDX-License-Identifier: GPL-3.0-or-later
"""The one runner and the one wait every check uses. A run is checks one
after another, each reported on a line; a failure is reported and the run
goes on; the run's last line counts them and its exit code is 1 when any
failed or none ran."""

import os
import signal
import time


class Failure(AssertionError):
    """A check's rule broken, said in a sentence."""


class Abort(BaseException):
    """Ends a whole run, past the checks' own handling of failures."""


def wait_until(what, condition, timeout, every=0.02):
    """condition()'s first true value within timeout seconds, asked every
    `every` seconds; Failure naming what otherwise."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f'{what}: not within {timeout} s')
        time.sleep(every)


def give_up_after(seconds):
    """Ends the run with Abort after its time, or when it is stopped."""
    def give_up(signum, _):
        raise Abort(f'the run took over {seconds} s' if signum == signal.SIGALRM else 'stopped by a signal')
    for signum in (signal.SIGALRM, signal.SIGTERM, signal.SIGINT):
        signal.signal(signum, give_up)
    signal.alarm(seconds)


class Run:
    """Checks one after another, each reported on a line: ok and its time,
    or FAIL, why and a picture of what was checked where there is one; a
    failure does not stop the run. label goes before each title."""

    label = ''

    def __init__(self, shots=None):
        self.shots = shots
        self.passed = self.failed = 0

    def run(self, title, check):
        """check(); True when it passed."""
        title = self.label + title
        start = time.monotonic()
        try:
            check()
        except Exception as e:  # noqa: BLE001 - whatever breaks, the check fails and the run goes on
            self.failed += 1
            why = e if isinstance(e, Failure) else f'{type(e).__name__}: {e}'
            print(f'FAIL  {title}: {why}{self.save_shot(title)}', flush=True)
            return False
        self.passed += 1
        print(f'ok    {title} ({time.monotonic() - start:.1f} s)', flush=True)
        return True

    def grab_page(self):
        """A PNG of what was checked, for a failure; None where there is none."""
        return None

    def close(self):
        """Stops what the run started."""

    def save_shot(self, title):
        try:
            picture = self.grab_page() if self.shots else None
            if picture is None:
                return ''
            name = ''.join(c if c.isalnum() else '-' for c in title.lower()).strip('-')
            path = os.path.join(self.shots, f'{self.passed + self.failed:02d}-{name}.png')
            with open(path, 'wb') as f:
                f.write(picture)
            return f' (screenshot: {path})'
        except Exception as e:  # noqa: BLE001 - the browser may be the thing that failed
            return f' (no screenshot: {e})'

    def summary(self, start):
        """The run's closing lines; its exit code."""
        print(f'in {time.monotonic() - start:.0f} s')
        print(f'{self.passed} passed, {self.failed} failed')
        return 1 if self.failed or not self.passed else 0


def run_checks(checks, body, timeout):
    """A check script's run: body() within timeout seconds, whatever hangs;
    then checks.close(), the closing lines printed and the exit code given."""
    start = time.monotonic()
    give_up_after(timeout)
    try:
        body()
    except (Failure, Abort) as e:
        print(f'FAIL  {e}', flush=True)
        checks.failed += 1
    finally:
        signal.alarm(0)
        checks.close()
    return checks.summary(start)

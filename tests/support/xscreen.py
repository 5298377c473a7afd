# SPDX-License-Identifier: GPL-3.0-or-later
"""A virtual X screen for the checks that drive real windows (Firefox,
WebKit, the Windows program under Wine): screenshots of it, and keys and
clicks as a person's; the server is services.Xvfb. Needs Debian's xvfb,
xdotool, x11-apps and netpbm."""

import os
import subprocess

from . import browser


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

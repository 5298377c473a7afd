# SPDX-License-Identifier: GPL-3.0-or-later
"""What every check of ours in Python shares: one runner and one wait
(checking), the services a check starts (services), the browsers and the
page (browser, window, atspi, xscreen), the checks every browser shares
(window_checks), Orca (orca) and what a picture of
the window tells (verdicts). Each check finds it through PYTHONPATH,
which tests/CMakeLists.txt gives every check it registers; bench/web.sh
gives it the web benchmark, and a script run by hand is run as
`PYTHONPATH=tests /usr/bin/python3 tools/pixels.py ...`."""

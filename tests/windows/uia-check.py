#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader on Windows gets from the real program, under Wine.

    uia-check.py ZARVENDI_EXE STAND_IN_DIR PREFIX

Wine 8 has no UI Automation client that can walk a window, and its core
tells Qt that nobody listens. So the check makes a Wine prefix of its own
(PREFIX, made afresh) and puts our stand-in core in its system32
(tests/windows/uia-standin/, built into STAND_IN_DIR), with Wine's own copied
beside it for everything else. The stand-in writes what the program raises
and what Qt's provider offers to a log; uia-ask.exe asks the window for its
element as a screen reader does when it comes to the front. The program is
then driven by keys alone on the X screen it is given (xvfb-run) and the
log is compared with what a blind learner must get:

- the tree at start-up, against TREE;
- the focused element after each Tab, through one round of the tab order;
- the sentences of a right answer, a wrong one, a level, a start and its
  first time-out, an end, and time-outs left alone at level 1: each ours
  (told from Qt's own by the activity), on the program's window, in order,
  and each within its time of the key or of its time-out.

Prints the sentence log of the level-2 test with times; exits 1 at the first
thing that differs, saying what.
"""
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import time

from support import checking
from support.checking import Failure, wait_until

EDIT, BUTTON, CHECK, COMBO, RADIO, TEXT, PROGRESS, PANE, GROUP, WINDOW = (
    50004, 50000, 50002, 50003, 50013, 50020, 50012, 50025, 50026, 50032)
TYPES = {EDIT: "Edit", BUTTON: "Button", CHECK: "CheckBox", COMBO: "ComboBox", RADIO: "RadioButton",
         TEXT: "Text", PROGRESS: "ProgressBar", PANE: "Pane", GROUP: "Group", WINDOW: "Window"}
SCORE_HEADERS = ["2", "3", "4", "5", "6", "7", "8", "9",
                 "10", "20", "30", "40", "50", "60", "70", "80", "90", "100"]


def score_board():
    """The score board's columns as the form lays them out: header, right, wrong."""
    rows = []
    for column, header in enumerate(SCORE_HEADERS, start=2):
        tables = (f"таблице {header}" if column < 10 or column == 19
                  else f"таблицам от {header} до {int(header) + 9}")
        label = f"Label{column + 3}" if column < 10 else f"Label{column + 8}"
        rows += [(1, "Text", header, f"Form1.{label}", ""),
                 (1, "Text", "0", f"Form1.Lb_Yes{column}", f"Правильных ответов по {tables}"),
                 (1, "Text", "0", f"Form1.Lb_no{column}", f"Неправильных ответов по {tables}")]
    return rows


# The window at start-up, depth first in Qt's order: depth, control type,
# name, AutomationId, and its state (description; value; toggle, selection,
# range; disabled; focused) as a screen reader reads it.
TREE = [
    (0, "Window", "Изучение таблицы умножения и деления v.4 ", "Form1", "value= focused"),
    (1, "Text", "2", "Form1.Lb1", "Первое число вопроса"),
    (1, "Text", "x", "Form1.Label2", "Знак действия"),
    (1, "Text", "2", "Form1.Lb2", "Второе число вопроса"),
    (1, "Text", "=", "Form1.Label4", ""),
    (1, "Text", "Диапазон проверки", "Form1.Label13", ""),
    (1, "Text", "от", "Form1.Label14", ""),
    (1, "Text", "до", "Form1.Label15", ""),
    (1, "Text", "Правильных ответов:", "Form1.Label1", ""),
    (1, "Text", "Не правильных ответов:", "Form1.Label3", ""),
    (1, "Text", "Ограничение", "Form1.Label17", ""),
    *score_board(),
    (1, "Text", "Итого", "Form1.Label16", ""),
    (1, "Text", "0", "Form1.LB_Yes_Sum", "Всего правильных ответов"),
    (1, "Text", "0", "Form1.LB_No_Sum", "Всего неправильных ответов"),
    (1, "Text", "Техническая поддержка:  https://zarvendi.example.org ", "Form1.Label28", ""),
    (1, "Edit", "Ответ", "Form1.ED_Rez",
     "2 умножить на 2. Правильных ответов: 0. Неправильных ответов: 0. value=4 focused"),
    (1, "Button", "Проверка", "Form1.BitBtn1", "value="),
    (1, "ComboBox", "от", "Form1.ComboBox1", "Диапазон проверки от value=2 collapsed"),
    (2, "Edit", "от", "", "Диапазон проверки от value=2"),
    (1, "ProgressBar", "Время на вопрос", "Form1.ProgressBar1", "value=0 range=0"),
    (1, "CheckBox", "Включить проверку", "Form1.CheckBox1", "value= off"),
    (1, "Pane", "Зелёный сигнал: ответ верный", "Form1.Panel_Yes", "горит value="),
    (1, "Pane", "Красный сигнал: ответ неверный", "Form1.Panel_NO", "горит value="),
    (1, "ComboBox", "до", "Form1.ComboBox2", "Диапазон проверки до value=9 collapsed"),
    (2, "Edit", "до", "", "Диапазон проверки до value=9"),
    (1, "Group", "Уровень сложности", "Form1.RadioGroup1", "value= disabled"),
    (2, "RadioButton", "1", "Form1.RadioGroup1.RadioGroup1_0", "value= off unselected disabled"),
    (2, "RadioButton", "2", "Form1.RadioGroup1.RadioGroup1_1", "value= off unselected disabled"),
    (2, "RadioButton", "3", "Form1.RadioGroup1.RadioGroup1_2", "value= on selected disabled"),
    (2, "RadioButton", "4", "Form1.RadioGroup1.RadioGroup1_3", "value= off unselected disabled"),
    (1, "Button", "Сброс", "Form1.BitBtn2", "value="),
    (1, "Button", "СТАРТ", "Form1.bb_start", "value= disabled"),
    (1, "Button", "СТОП", "Form1.bb_Stop", "value= disabled"),
    (1, "Edit", "Ограничение", "Form1.Edit_Check", "value= disabled"),
    (1, "Group", "Действие", "Form1.RG2", "value="),
    (2, "RadioButton", "Умножение", "Form1.RG2.RG2_0", "value= on selected"),
    (2, "RadioButton", "Деление", "Form1.RG2.RG2_1", "value= off unselected"),
]

# One round of Tab from the answer field, the test switched off: the
# focused element's control type, name and value (None: it has no value to
# read), and for the range boxes their description.
TAB_ROUND = [
    ("Button", "Проверка", ""),
    ("Edit", "от", "2", "Диапазон проверки от"),
    ("CheckBox", "Включить проверку", ""),
    ("Edit", "до", "9", "Диапазон проверки до"),
    ("Button", "Сброс", ""),
    ("RadioButton", "Умножение", ""),
    ("Edit", "Ответ", ""),
]

PROMPT = 0.5        # a sentence after its key, seconds
LEVEL_2 = 4.1       # 41 ticks of 100 ms
LEVEL_1 = 2.05      # 41 ticks of 50 ms


def state(node):
    parts = [node.get("description") or ""]
    if "value" in node:
        parts.append(f"value={node['value']}")
    if "range" in node:
        parts.append(f"range={node['range']}")
    if "toggle" in node:
        parts.append({0: "off", 1: "on"}.get(node["toggle"], "mixed"))
    if "selected" in node:
        parts.append("selected" if node["selected"] else "unselected")
    if "expand" in node:
        parts.append({0: "collapsed", 1: "expanded"}.get(node["expand"], "partly expanded"))
    if not node.get("enabled", True):
        parts.append("disabled")
    if node.get("focused"):
        parts.append("focused")
    return " ".join(p for p in parts if p)


class Log:
    """The stand-in's log, read as it grows."""

    def __init__(self, path):
        self.path = path
        self.records = []
        self.seen = 0
        self._offset = 0

    def _read(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self._offset)
                data = f.read()
        except FileNotFoundError:
            return
        end = data.rfind(b"\n") + 1
        self._offset += end
        for line in data[:end].splitlines():
            record = json.loads(line)
            record["t"] /= 1000.0
            self.records.append(record)

    def wait(self, what, timeout, match=lambda r: True):
        """The next record of a kind that matches, after the last one taken."""
        def taken():
            self._read()
            for i in range(self.seen, len(self.records)):
                r = self.records[i]
                if r["what"] == what and match(r):
                    self.seen = i + 1
                    return r
            return None
        return wait_until(f"no {what}", taken, timeout)

    def ours(self, since, until=None):
        """Our sentences, told from Qt's own by the activity."""
        self._read()
        return [r for r in self.records if r["what"] == "notification" and r["activity"] == "zarvendi"
                and r["t"] >= since and (until is None or r["t"] <= until)]


class Check(checking.Run):
    """The program under Wine, driven by keys, and the stand-in's log read
    back: one check after another, each on what the one before left, so
    the run ends at the first that fails."""

    def __init__(self, exe, stand_in, prefix):
        self.exe, self.stand_in, self.prefix = exe, stand_in, os.path.abspath(prefix)
        self.log = Log(os.path.join(prefix, "uia.log"))
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all")
        super().__init__()
        self.window = None

    def prepare(self):
        shutil.rmtree(self.prefix, ignore_errors=True)
        os.makedirs(self.prefix)
        # Unrandomised, as every Wine start here (windows/wine-run.sh says why).
        subprocess.run(["setarch", "-R", "wineboot", "-i"], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        system32 = os.path.join(self.prefix, "drive_c", "windows", "system32")
        wines = glob.glob("/usr/lib/*/wine/x86_64-windows/uiautomationcore.dll")
        if not wines:
            raise Failure("Wine's own uiautomationcore.dll is not installed")
        shutil.copy(wines[0], os.path.join(system32, "wineuiacore.dll"))
        shutil.copy(os.path.join(self.stand_in, "uiautomationcore.dll"), system32)

    def start(self):
        env = dict(self.env, WINEDLLOVERRIDES="uiautomationcore=n,b",
                   ZARVENDI_UIA_LOG="Z:" + self.log.path.replace("/", "\\"))
        self.program = subprocess.Popen(["setarch", "-R", "wine", self.exe], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["setarch", "-R", "wine", os.path.join(self.stand_in, "uia-ask.exe")], env=env,
                       check=True, timeout=90)
        tree = self.log.wait("tree", 30)
        self.window = tree["window"]
        return tree

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, check=False)
        if getattr(self, "program", None):
            self.program.wait(timeout=30)

    def key(self, *names):
        for name in names:
            pressed = time.time()
            subprocess.run(["xdotool", "key", name], check=True)
        return pressed

    def type(self, text):
        subprocess.run(["xdotool", "type", text], check=True)

    def focus(self):
        return self.log.wait("focus", 5)["element"]

    def tab(self, count=1):
        for _ in range(count):
            self.key("Tab")
            element = self.focus()
        return element

    def sentence(self, pattern, after, within, what, earliest=0.0):
        """Our next sentence: it matches, on the window, within its time."""
        try:
            r = self.log.wait("notification", within + 5, lambda r: r["activity"] == "zarvendi")
        except Failure:
            raise Failure(f"{what}: nothing of ours raised within {within + 5} s") from None
        late = r["t"] - after
        if not re.fullmatch(pattern, r["text"]):
            raise Failure(f"{what}: heard «{r['text']}», not /{pattern}/")
        if r["element"].get("window") != self.window:
            raise Failure(f"{what}: raised on {r['element']}, not on the program's window {self.window}")
        if (r["kind"], r["processing"]) != (2, 1):
            raise Failure(f"{what}: kind {r['kind']}, processing {r['processing']}: not ActionCompleted, "
                         "ImportantMostRecent")
        if not earliest <= late <= within:
            raise Failure(f"{what}: «{r['text']}» raised {late:.2f} s after, not {earliest} to {within} s")
        print(f"  {what}: «{r['text']}» {late:.2f} s after")
        return r

    def compare_tree(self, tree):
        got = [(n["depth"], TYPES.get(n["type"], str(n["type"])), n["name"], n["id"], state(n))
               for n in tree["nodes"]]
        for i, (want, have) in enumerate(zip(TREE, got)):
            if want != have:
                raise Failure(f"start-up tree, element {i}: {have}, expected {want}")
        if len(got) != len(TREE):
            raise Failure(f"start-up tree: {len(got)} elements, expected {len(TREE)}")
        print(f"  the start-up tree: {len(got)} elements as the table has them")

    def tab_round(self):
        for want in TAB_ROUND:
            e = self.tab()
            have = (TYPES.get(e["type"], str(e["type"])), e["name"], e.get("value"))
            if have != want[:3] or (len(want) > 3 and e["description"] != want[3]):
                raise Failure(f"Tab: focus on {e}, expected {want}")
            if not e["focused"]:
                raise Failure(f"Tab: {e['name']} has the focus event, not the keyboard focus")
        print(f"  a Tab round: {', '.join(w[1] for w in TAB_ROUND)}")

    def checks(self):
        yield "the start-up tree", lambda: (self.prepare(), self.compare_tree(self.start()))
        yield "a right answer, a wrong one", self.answers
        yield "every control named where the focus lands", self.tab_round
        yield "a level-2 test: the switch, a level by arrow key, a start, its first time-out, its end", self.level_2
        yield "a level-1 test left alone: each time-out once, in its time, none held", self.level_1

    def answers(self):
        self.type("4")
        first = self.sentence(r"\d+ умножить на \d+\.", self.key("Return"), PROMPT, "right")
        self.type("0")
        self.sentence(r"Неверно\.", self.key("Return"), PROMPT, "wrong")
        self.question = tuple(map(int, re.findall(r"\d+", first["text"])))

    def level_2(self):
        a, b = self.question
        if self.tab(3)["name"] != "Включить проверку":
            raise Failure("the third Tab is not on the switch")
        self.key("space")
        self.log.wait("property", 5, lambda r: r["id"] == 30086 and r["value"] == 1)
        if self.tab(2)["name"] != "3":
            raise Failure("the level group is not two Tabs after the switch")
        level = self.sentence(r"Уровень 2\.", self.key("Left"), PROMPT, "level")
        if self.focus()["name"] != "Ответ":
            raise Failure("the level chosen did not return the focus to the answer field")
        if self.tab(7)["name"] != "СТАРТ":
            raise Failure("«СТАРТ» is not seven Tabs after the answer field")
        started = self.key("space")
        start = self.sentence(rf"Старт\. {a} умножить на {b}\.", started, PROMPT, "start")
        time_out = self.sentence(r"Время вышло\. Неверно\.", start["t"], LEVEL_2 + PROMPT, "first time-out",
                                 LEVEL_2 - 0.2)
        end = self.sentence(r"Проверка на время окончена\. Правильных ответов: 1\. Неправильных ответов: 2\.",
                            self.key("Escape"), PROMPT, "end")
        print("  the level-2 test's sentences, seconds from the start key (the level was chosen before it):")
        for r in [level, start, time_out, end]:
            print(f"    {r['t'] - started:6.2f}  «{r['text']}»")

    def level_1(self):
        a, b = self.question
        self.tab(5)
        self.sentence(r"Уровень 1\.", self.key("Left"), PROMPT, "level")
        self.focus()
        if self.tab(7)["name"] != "СТАРТ":
            raise Failure("«СТАРТ» is not seven Tabs after the answer field")
        start = self.sentence(rf"Старт\. {a} умножить на {b}\.", self.key("space"), PROMPT, "start")
        r = start
        for n in range(1, 5):
            # Each a question's time after the one before, raised at once.
            r = self.sentence(r"Время вышло\. Неверно\.", r["t"], LEVEL_1 + PROMPT, f"time-out {n}", LEVEL_1 - 0.2)
        self.sentence(r"Проверка на время окончена\..*", self.key("Escape"), PROMPT, "end")
        extra = [r["text"] for r in self.log.ours(r["t"] + 0.001) if not r["text"].startswith("Проверка")]
        if extra:
            raise Failure(f"more came after the time-outs: {extra}")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    check, start = Check(*sys.argv[1:]), time.monotonic()
    try:
        for title, step in check.checks():
            if not check.run(title, step):
                break
    finally:
        check.stop()
    return check.summary(start)

if __name__ == "__main__":
    sys.exit(main())

# SPDX-License-Identifier: GPL-3.0-or-later
"""What the program and the page agree on, as web/protocol.json declares it
for both: the checks that read the page's copy of the window take its
names from there too, so that a name changed there is changed here."""

import json
import os
from types import SimpleNamespace

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

with open(os.path.join(TOP, 'web', 'protocol.json'), encoding='utf-8') as _f:
    DECLARED = json.load(_f)

DESIGN_SIZE = (DECLARED['design']['width'], DECLARED['design']['height'])
# The page's object, under its global name.
PAGE = DECLARED['page']['global']
# The keys of the window's state and of its nodes, the kinds of control, the
# parts of an id and the signs, each by its name in the declaration.
FIELD = SimpleNamespace(**DECLARED['field'])
ROLE = SimpleNamespace(**DECLARED['role'])
ID = SimpleNamespace(**DECLARED['id'])
SIGN = SimpleNamespace(**DECLARED['sign'])


def item_id(group, index):
    """A radio item's id: its group's name and its index."""
    return f'{group}{ID.item}{index}'


def group_of(control):
    """The group's name of a radio item's id; None for any other control."""
    return control.split(ID.item)[0] if ID.item in control else None


def node_js(name, field):
    """A page expression: field of the node named name in the page's copy of
    the window, '' where there is none."""
    nodes = f'{PAGE}.state.{FIELD.nodes}'
    return f"(({nodes}.find(n => n.{FIELD.id} === {json.dumps(name)}) || {{}}).{field} || '')"

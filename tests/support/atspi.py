# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader gets from the page in Firefox ESR and in WebKitGTK,
each a real window: the page's accessible tree, where the focus is, and what
its live region announces, read over AT-SPI as Orca reads them.

    session = atspi.start()
    browser = Popen(..., env=session.environment({'DISPLAY': display}))
    page = atspi.Page(session, url)          # waits for the loaded document
    atspi.held_in_name(page.find('entry', 'Ответ').name)
    page.announcements()                     # the live region's messages

AT-SPI's library connects a process to one accessibility bus for its whole
life (after atspi_exit() it does not connect again), so there is one session
a process, for every browser it starts. A thread of the session's own takes
the events as they come and makes every AT-SPI call, so a live region's
message is read at once, even while the checks wait on xdotool or a
screenshot; the checks stay plain synchronous code.

Needs Debian's python3-gi, gir1.2-atspi-2.0, at-spi2-core and dbus-daemon.
engines-check.py DIST --tree prints the page's tree as each engine gives it."""

import os
import queue
import shutil
import subprocess
import tempfile
import threading
import warnings

import gi

from .checking import Failure, wait_until
from .services import NotStarted, started_with_answer, stop as stop_process

gi.require_version('Gio', '2.0')
gi.require_version('GLib', '2.0')
from gi.repository import Gio, GLib  # noqa: E402

BUS_LAUNCHER = '/usr/libexec/at-spi-bus-launcher'
# Not to be taken from the caller's desktop: they would send the browser's
# accessible tree to another bus, or to none.
FOREIGN = ('DBUS_SESSION_BUS_ADDRESS', 'AT_SPI_BUS_ADDRESS', 'NO_AT_BRIDGE')
# Both engines expose the page with the session's buses alone, building
# their accessible tree when a reader first asks; this has them build it at
# start, as on a desktop where the screen reader was on before. Firefox
# needs no pref besides.
BROWSER_ENV = {'GNOME_ACCESSIBILITY': '1'}

DOCUMENT_ROLES = ('document web', 'document frame')
# A page that is an application (role="application" on its body) is a
# document of that role in Firefox; its body is one too, without the
# document's interface.
APPLICATION_ROLE = 'embedded'
# The region itself says "live", what is inside it "container-live".
LIVE = ('live', 'container-live')
EMBEDDED = '\ufffc'
# Longest wait for one AT-SPI call: a browser that hangs fails the check.
CALL_TIMEOUT = 60

_session = None
# Imported once the session's buses are in the environment.
Atspi = None


class Node:
    """One accessible as a screen reader reads it, read at one moment.
    acc is the live object: AT-SPI calls on it go through Session.call."""

    def __init__(self, acc, depth):
        self.acc = acc
        self.depth = depth
        self.role = acc.get_role_name()
        self.name = acc.get_name() or ''
        self.description = acc.get_description() or ''
        self.states = frozenset(s.value_nick for s in acc.get_state_set().get_states())
        self.attributes = acc.get_attributes() or {}
        # What is typed in a field, or what a leaf such as a table cell
        # shows (WebKit names no cell by its text); None for the rest.
        self.text = _text(acc) if 'editable' in self.states or not acc.get_child_count() else None
        self.extents = None
        if 'Component' in acc.get_interfaces():
            r = Atspi.Component.get_extents(acc, Atspi.CoordType.SCREEN)
            self.extents = (r.x, r.y, r.width, r.height)

    def center(self):
        """The middle of it on the screen, for a click; None while it has no
        place there (Firefox gives none for a moment after the load)."""
        if not self.extents or self.extents[2] <= 0 or self.extents[3] <= 0:
            return None
        x, y, width, height = self.extents
        return x + width // 2, y + height // 2

    def __repr__(self):
        shown = sorted(self.states & {'focused', 'checked', 'editable', 'enabled', 'showing'})
        text = f' text={self.text!r}' if self.text is not None else ''
        return f'{self.role} {self.name!r} {self.description!r} [{" ".join(shown)}]{text}'


def control_name(name):
    """A control's own name. The answer field's name goes on with the
    question and the score, «Ответ. 2 умножить на 2. …», which a screen
    reader reads with it and does not speak as they change."""
    return name.split('. ', 1)[0]


def held_in_name(name):
    """What a field's name holds after the field's own name, or ''."""
    return name.split('. ', 1)[1] if '. ' in name else ''


def _text(acc):
    """The text of an accessible; objects embedded in it are read in their
    place, as Firefox gives a paragraph's links and spans."""
    if 'Text' not in acc.get_interfaces():
        return acc.get_name() or ''
    text = Atspi.Text.get_text(acc, 0, -1) or ''
    if EMBEDDED in text:
        parts = iter([_text(acc.get_child_at_index(i)) for i in range(acc.get_child_count())])
        text = ''.join(next(parts, '') if ch == EMBEDDED else ch for ch in text)
    return text


def _is_document(acc):
    role = acc.get_role_name()
    return role in DOCUMENT_ROLES or (role == APPLICATION_ROLE and 'Document' in acc.get_interfaces())


def _document_of(acc):
    for _ in range(100):
        if acc is None:
            return None
        if _is_document(acc):
            return acc
        acc = acc.get_parent()
    return None


class Session:
    """A D-Bus session with its accessibility bus, nobody else's, and a
    listener on it from before any browser starts: an application sends
    only the events somebody has asked for."""

    def __init__(self, work=None):
        """work: a folder for the servers' logs, kept; a temporary one,
        removed at close, unless given."""
        global Atspi
        self._own_work = work is None
        self.work = work or tempfile.mkdtemp(prefix='zarvendi-atspi-')
        self._procs = []
        self._logs = []
        self._thread = None
        self.closed = False
        # Every live region's message: (text, its page's address), in order.
        self._spoken = []
        self._lock = threading.Lock()
        runtime = os.path.join(self.work, 'run')
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        # No display: the bus launcher would write its address on that
        # screen's root window, where another browser might read it.
        base = {k: v for k, v in os.environ.items() if k not in FOREIGN and k != 'DISPLAY'}
        # The launcher's socket goes in this folder; by default it is one a
        # display number in the home folder, shared with whoever runs there.
        base['XDG_RUNTIME_DIR'] = runtime
        try:
            self.session_bus = self._answer(['dbus-daemon', '--session', '--nofork', '--print-address=FD'],
                                            base, 'dbus')
            base['DBUS_SESSION_BUS_ADDRESS'] = self.session_bus
            self._start([BUS_LAUNCHER, '--launch-immediately'], base, 'at-spi')
            self.a11y_bus = self._enable()
        except BaseException:
            self.close()
            raise
        self.env = {'DBUS_SESSION_BUS_ADDRESS': self.session_bus, 'AT_SPI_BUS_ADDRESS': self.a11y_bus}
        # AT-SPI's library reads these when it first connects.
        os.environ.update(self.env)
        gi.require_version('Atspi', '2.0')
        from gi.repository import Atspi
        # The typelib gives the document's attributes under the deprecated
        # C names only; the ones that replace them have no Python name.
        warnings.filterwarnings('ignore', r'Atspi\.Document\.get_document_attribute', DeprecationWarning)
        Atspi.init()
        self._listener = Atspi.EventListener.new(self._on_event)
        # Firefox and WebKit both tell of a message added to a live region
        # so; Firefox's text-changed:insert that comes with it says only
        # that an object was embedded, and WebKit sends none.
        self._listener.register('object:children-changed:add')
        self._loop = GLib.MainLoop.new(GLib.MainContext.default(), False)
        self._thread = threading.Thread(target=self._loop.run, name='atspi', daemon=True)
        self._thread.start()

    def _start(self, argv, env, name, pass_fds=()):
        log = open(os.path.join(self.work, name + '.log'), 'wb')
        self._logs.append(log)
        proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                start_new_session=True, pass_fds=pass_fds)
        self._procs.append(proc)
        return proc

    def _answer(self, argv, env, name):
        """Starts a server that writes one line on a descriptor once it is
        ready, and returns that line."""
        log = open(os.path.join(self.work, name + '.log'), 'wb')
        self._logs.append(log)
        try:
            proc, line = started_with_answer(argv, log, env)
        except NotStarted:
            raise Failure(f'{argv[0]} did not start (see {self.work}/{name}.log)') from None
        self._procs.append(proc)
        return line

    def _enable(self):
        """The accessibility bus's address, once it is there, with
        accessibility switched on, as a screen reader's start does."""
        bus = Gio.DBusConnection.new_for_address_sync(
            self.session_bus,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
        try:
            def address():
                try:
                    return bus.call_sync('org.a11y.Bus', '/org/a11y/bus', 'org.a11y.Bus', 'GetAddress', None,
                                         GLib.VariantType('(s)'), Gio.DBusCallFlags.NONE, 2000, None).unpack()[0]
                except GLib.Error:
                    return None
            found = wait_until('the accessibility bus', address, 20)
            bus.call_sync('org.a11y.Bus', '/org/a11y/bus', 'org.freedesktop.DBus.Properties', 'Set',
                          GLib.Variant('(ssv)', ('org.a11y.Status', 'IsEnabled', GLib.Variant('b', True))),
                          None, Gio.DBusCallFlags.NONE, 2000, None)
            return found
        finally:
            bus.close_sync(None)

    def environment(self, extra=()):
        """A whole environment for a browser, Firefox or WebKit alike: the
        caller's, less what points elsewhere, with this session's buses,
        then extra."""
        env = {k: v for k, v in os.environ.items() if k not in FOREIGN}
        env.update(self.env)
        env.update(BROWSER_ENV)
        env.update(extra)
        return env

    def call(self, function, *args):
        """function(*args) run on the session's thread, where every AT-SPI
        call must be made: the library is not made for two threads."""
        if threading.current_thread() is self._thread:
            return function(*args)
        if self.closed:
            raise Failure('the accessibility session is closed')
        answer = queue.Queue(1)

        def job():
            try:
                answer.put((True, function(*args)))
            except Exception as e:  # noqa: BLE001 - handed to the caller
                answer.put((False, e))
            return GLib.SOURCE_REMOVE
        GLib.idle_add(job)
        try:
            ok, value = answer.get(timeout=CALL_TIMEOUT)
        except queue.Empty:
            raise Failure(f'no answer over AT-SPI within {CALL_TIMEOUT} s') from None
        if not ok:
            if isinstance(value, GLib.Error):
                raise Failure(f'AT-SPI: {value.message}') from value
            raise value
        return value

    def _on_event(self, event):
        # Read here and now: the page may take the message away soon.
        try:
            child = event.any_data
            if child is None or not isinstance(child, Atspi.Accessible):
                return
            attributes = event.source.get_attributes() or {}
            if not any(attributes.get(a, 'off') != 'off' for a in LIVE):
                return
            text = _text(child).strip()
            if text:
                document = _document_of(event.source)
                address = _address(document) if document else ''
                with self._lock:
                    self._spoken.append((text, address))
        except GLib.Error:
            # Gone before it could be read: nobody could have heard it.
            pass

    def spoken(self):
        with self._lock:
            return list(self._spoken)

    def close(self):
        if self.closed:
            return
        self.closed = True
        if self._thread:
            GLib.idle_add(lambda: self._loop.quit() or GLib.SOURCE_REMOVE)
            self._thread.join(10)
        for proc in reversed(self._procs):
            stop_process(proc)
        for log in self._logs:
            log.close()
        if self._own_work:
            shutil.rmtree(self.work, ignore_errors=True)


def start(work=None):
    """This process's session, started at the first call."""
    global _session
    if _session is None:
        _session = Session(work)
    elif _session.closed:
        raise Failure('the accessibility session is closed: AT-SPI cannot connect this process again')
    return _session


def stop():
    """Closes the session, if one was started."""
    if _session:
        _session.close()


def _documents():
    """Every web document of every application, with its address."""
    found = []

    def walk(acc, depth):
        for i in range(acc.get_child_count()):
            child = acc.get_child_at_index(i)
            if child is None:
                continue
            if _is_document(child):
                found.append((_address(child), child))
            elif depth < 40:
                walk(child, depth + 1)
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None:
                walk(app, 0)
        except GLib.Error:
            # An application on its way out.
            pass
    return found


def _same_page(address, url):
    return address.split('#')[0] == url.split('#')[0]


def _alive(document):
    """Whether a document is still in its browser's tree: after a reload
    Firefox keeps the old one, empty, outside it, and WebKit's is gone."""
    try:
        parent = document.get_parent()
        index = document.get_index_in_parent()
        return parent is not None and index >= 0 and parent.get_child_at_index(index) == document
    except GLib.Error:
        return False


def _address(document):
    if 'Document' not in document.get_interfaces():
        return ''
    # Firefox calls it DocURL, WebKit URI.
    return (Atspi.Document.get_document_attribute_value(document, 'DocURL')
            or Atspi.Document.get_document_attribute_value(document, 'URI') or '')


class Page:
    """The document at one address, as the browser showing it gives it,
    whichever load of it is there now; made once the document has loaded.
    Its announcements are those that come after it was made."""

    def __init__(self, session, url, timeout=60):
        self.session = session
        self.url = url
        self.timeout = timeout
        self.document = None
        self._heard_from = len(session.spoken())
        self._current()

    def _current(self):
        """The document, found again once the one known has gone (a reload),
        as soon as the new one has loaded."""
        def loaded():
            if self.document is not None and _alive(self.document):
                return self.document
            self.document = None
            for address, document in _documents():
                if _same_page(address, self.url) and not document.get_state_set().contains(Atspi.StateType.BUSY):
                    self.document = document
            return self.document
        return wait_until(f'a document at {self.url}', lambda: self.session.call(loaded), self.timeout)

    def _walk(self, document):
        nodes = []

        def walk(acc, depth):
            nodes.append(Node(acc, depth))
            for i in range(acc.get_child_count()):
                child = acc.get_child_at_index(i)
                if child is not None:
                    walk(child, depth + 1)
        walk(document, 0)
        return nodes

    def tree(self):
        """Every node of the page from its document down, depth first, in
        the order a screen reader's browse mode reads them."""
        for _ in range(3):
            document = self._current()
            try:
                return self.session.call(self._walk, document)
            except Failure as e:
                # A node went while the tree was read: read it again.
                error = e
        raise error

    def find(self, role, name):
        """The first node of that role and name, or None; role as AT-SPI
        spells it: 'entry', 'push button', 'radio button', 'check box'.
        A field's name may go on with what it holds (control_name)."""
        for node in self.tree():
            if node.role == role and control_name(node.name) == name:
                return node
        return None

    def center(self, role, name, timeout=10):
        """Where to click the node of that role and name, once it has a place."""
        def placed():
            node = self.find(role, name)
            return node and node.center()
        return wait_until(f'a place on the screen for {role} {name!r}', placed, timeout)

    def focused(self):
        """The node with the keyboard focus, or None. WebKit says its
        document is focused too: the innermost is the one typed into."""
        focused = [node for node in self.tree() if 'focused' in node.states]
        return focused[-1] if focused else None

    def wait_for_focus(self, role, name, timeout=10):
        def there():
            node = self.focused()
            return node if node and (node.role, control_name(node.name)) == (role, name) else None
        return wait_until(f'the focus on {role} {name!r}', there, timeout)

    def announcements(self):
        """The messages this page's live regions have announced since the
        page was found, one text each, in order."""
        return [text for text, address in self.session.spoken()[self._heard_from:] if _same_page(address, self.url)]

#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""One WebKitGTK window on one address, for the browser checks: WebKit is
Safari's engine, and Debian ships it as a library, not as a browser.

    webkit-window.py URL DATA WIDTH HEIGHT

The window is undecorated at the screen's top left, WIDTH x HEIGHT, the page
filling it. DATA is a folder for the page's stores (service worker, caches).
The page's console goes to standard output; F5 loads the page again. Needs
Debian's python3-gi and gir1.2-webkit2-4.1."""

import sys

import gi

gi.require_version('Gtk', '3.0')
gi.require_version('Gdk', '3.0')
gi.require_version('WebKit2', '4.1')
from gi.repository import Gdk, Gtk, WebKit2  # noqa: E402


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__.split('\n\n')[1])
    url, data, width, height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    # A store of its own, so no visit before this one is remembered.
    manager = WebKit2.WebsiteDataManager(base_data_directory=f'{data}/data', base_cache_directory=f'{data}/cache')
    view = WebKit2.WebView.new_with_context(WebKit2.WebContext.new_with_website_data_manager(manager))
    settings = view.get_settings()
    settings.set_enable_webgl(True)
    settings.set_enable_write_console_messages_to_stdout(True)

    window = Gtk.Window(title='WebKit')
    window.set_decorated(False)
    window.set_default_size(width, height)
    window.move(0, 0)
    window.add(view)

    def on_key(_, event):
        # Before the page sees it, as in a browser.
        if event.keyval == Gdk.KEY_F5:
            view.reload()
            return True
        return False

    def on_crash(_, reason):
        print(f'webkit-window: the web process ended ({reason.value_nick})', flush=True)
        Gtk.main_quit()

    window.connect('key-press-event', on_key)
    window.connect('destroy', Gtk.main_quit)
    view.connect('web-process-terminated', on_crash)
    window.show_all()
    view.load_uri(url)
    Gtk.main()


if __name__ == '__main__':
    main()

// SPDX-License-Identifier: GPL-3.0-or-later
// The browser. The page owns the layout around the window: it sizes the
// window's container to the design size times a scale that fits the screen,
// and places its own keypad beside it on touch screens. These tie Qt to it.
#include "Hooks.h"
#include "PageProtocol.h"

#include <QApplication>
#include <QFont>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qwindowsysteminterface.h>

#include <emscripten/bind.h>
#include <emscripten/val.h>

namespace {

void repaintAll()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        window->update();
        for (QWidget *child : window->findChildren<QWidget *>())
            child->update();
    }
}

// Device-independent pixels per CSS pixel: the window keeps its design
// size in Qt's pixels and is drawn smaller, at full device resolution. The
// page calls this whenever it has refitted the window's container.
void setScale(double scale)
{
    if (!(scale > 0.05 && scale <= 1))
        return;
    for (QScreen *screen : QApplication::screens())
        QHighDpiScaling::setScreenFactor(screen, scale);
    // Then the screens take their containers' new size, and full-screen
    // windows theirs, once, at the new scale.
    emscripten::val::module_property("qtResizeAllScreens")(emscripten::val::undefined());
    // The windows' backing stores are made afresh at their new size in
    // device pixels as the resize goes through, but their size in Qt's
    // pixels is the same, so Qt sees nothing to repaint: everything is,
    // once the resize has gone through.
    QWindowSystemInterface::flushWindowSystemEvents();
    for (int delay : {0, 250})
        QTimer::singleShot(delay, qApp, &repaintAll);
}

EMSCRIPTEN_BINDINGS(zarvendi_page)
{
    emscripten::function(PROTOCOL_CALL_SET_SCALE, &setScale);
}

} // namespace

// The page's keypad serves touch screens, so Qt's input context, which
// would focus a hidden input and call up the system keyboard over the
// window, is not made.
void prepareSystem()
{
    qputenv("QT_IM_MODULE", "none");
}

// Draws the window at the page's scale, and in the page's one font.
Qt::WindowState prepareMainWindow()
{
    // The page brings one font, the design's, and Qt's own are not built in:
    // what the design does not set, the error box's text, is drawn in it too.
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Tahoma"));
    QApplication::setFont(font);

    const emscripten::val page = emscripten::val::global(PROTOCOL_PAGE_GLOBAL);
    if (page.isUndefined() || page.isNull())
        return Qt::WindowNoState;
    const emscripten::val scale = page[PROTOCOL_PAGE_SCALE];
    if (scale.isNumber())
        setScale(scale.as<double>());
    return Qt::WindowNoState;
}

// The browser's Qt runs no event loop inside another (without asyncify,
// which makes the page half as big again and its start slower).
bool errorBoxRunsOwnLoop()
{
    return false;
}

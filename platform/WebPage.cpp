// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebPage.h"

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
    emscripten::function("zarvendiSetScale", &setScale);
}

} // namespace

void prepareForWebPage()
{
    qputenv("QT_IM_MODULE", "none");
}

void fitToWebPage()
{
    // The page brings one font, the design's, and Qt's own are not built in:
    // what the design does not set, the error box's text, is drawn in it too.
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Tahoma"));
    QApplication::setFont(font);

    const emscripten::val page = emscripten::val::global("zarvendiPage");
    if (page.isUndefined() || page.isNull())
        return;
    const emscripten::val scale = page["scale"];
    if (scale.isNumber())
        setScale(scale.as<double>());
}

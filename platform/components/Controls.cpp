// SPDX-License-Identifier: GPL-3.0-or-later
#include "Controls.h"

#include <QWidget>

#include <exception>

// Turns what a handler throws into a message for showError and a false result, and reads or sets a
// control's state directly on its widget, with no copy kept here.
bool dispatchEvent(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const Exception &e) {
        showError(e.Message());
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        showError(QStringLiteral("Unknown error"));
    }
    return false;
}

// Set only by an explicit disable, so a control under a disabled parent still reads as enabled.
bool TControl::Enabled() const { return !m_widget->testAttribute(Qt::WA_ForceDisabled); }
void TControl::SetEnabled(bool value) { m_widget->setEnabled(value); }
bool TControl::Visible() const { return !m_widget->isHidden(); }
void TControl::SetVisible(bool value) { m_widget->setVisible(value); }
int TControl::Left() const { return m_widget->x(); }
int TControl::Top() const { return m_widget->y(); }
int TControl::Width() const { return m_widget->width(); }
int TControl::Height() const { return m_widget->height(); }

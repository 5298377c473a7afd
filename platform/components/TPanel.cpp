// SPDX-License-Identifier: GPL-3.0-or-later
#include "TPanel.h"

#include "Accessibility.h"

#include <QFrame>

TPanel::TPanel(TForm *owner, const char *name)
    : TControl(owner, name)
    , m_color(clBtnFace)
{
    auto *frame = widget<QFrame>();
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(1);
    frame->setAutoFillBackground(true);
    const QVariant design = frame->property("Color");
    SetColor(design.isValid() ? TColor(design.toUInt()) : clBtnFace);
}

void TPanel::SetColor(TColor value)
{
    auto *frame = widget<QFrame>();
    // A palette change repolishes the widget; skip it when nothing changes.
    if (value == m_color && frame->testAttribute(Qt::WA_SetPalette))
        return;
    m_color = value;
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, toQColor(value));
    frame->setPalette(palette);
    // The colour alone says nothing to a screen reader.
    setScreenReaderDescription(frame, value == clBtnFace ? QStringLiteral("погашен") : QStringLiteral("горит"));
}

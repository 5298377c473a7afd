// SPDX-License-Identifier: GPL-3.0-or-later
#include "TLabel.h"

#include <QLabel>

// Keeps a caption as plain text in a QLabel, fitting the label to its text at construction and,
// while AutoSize holds, after each change.
TLabel::TLabel(TForm *owner, const char *name)
    : TControl(owner, name)
{
    // Captions are numbers and words, never markup.
    widget<QLabel>()->setTextFormat(Qt::PlainText);
    widget<QLabel>()->resize(widget<QLabel>()->sizeHint());
}

QString TLabel::Caption() const
{
    return widget<QLabel>()->text();
}

void TLabel::SetCaption(const QString &value)
{
    auto *label = widget<QLabel>();
    label->setText(value);
    // Off for bottom-aligned labels, whose geometry the form sets.
    if (AutoSize)
        label->resize(label->sizeHint());
}

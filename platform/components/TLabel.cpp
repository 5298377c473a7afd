// SPDX-License-Identifier: GPL-3.0-or-later
#include "TLabel.h"

#include <QHash>
#include <QLabel>

namespace {

// Laying text out for QLabel::sizeHint() costs more than the rest of an
// answer check; the board shows the same few numbers again and again.
QSize captionSize(QLabel *label)
{
    static QHash<QString, QSize> sizes;
    const QString key = label->font().key() + QChar(u'\x1f') + label->text();
    if (const auto found = sizes.constFind(key); found != sizes.cend())
        return *found;
    if (sizes.size() > 4096)
        sizes.clear();
    const QSize size = label->sizeHint();
    sizes.insert(key, size);
    return size;
}

} // namespace

TLabel::TLabel(TForm *owner, const char *name)
    : TControl(owner, name)
{
    auto *label = widget<QLabel>();
    // Captions are numbers and words, never markup.
    label->setTextFormat(Qt::PlainText);
    label->resize(captionSize(label));
}

QString TLabel::Caption() const
{
    return widget<QLabel>()->text();
}

void TLabel::SetCaption(const QString &value)
{
    auto *label = widget<QLabel>();
    label->setText(value);
    if (AutoSize)
        label->resize(captionSize(label));
}

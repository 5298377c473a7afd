// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Forms.h"
#include "TBitBtn.h"
#include "TCheckBox.h"
#include "TComboBox.h"
#include "TEdit.h"
#include "TLabel.h"
#include "TRadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

// A form of one or two of each component kind the layer offers, laid out
// in code: the layer tested with no window of the drill's.
class TSmallForm : public TForm
{
public:
    TSmallForm() : TForm(widgets) {}

    TLabel Label{this, "Label"};
    TEdit Edit1{this, "Edit1"};
    TEdit Edit2{this, "Edit2"};
    TComboBox Combo{this, "Combo"};
    TRadioGroup Group{this, "Group"};
    TCheckBox Check{this, "Check"};
    TBitBtn Button{this, "Button"};

private:
    static void widgets(QWidget *form)
    {
        form->setObjectName(QStringLiteral("SmallForm"));
        form->resize(480, 260);
        const auto place = [form](QWidget *w, const char *name, QRect geometry) {
            w->setParent(form);
            w->setObjectName(QLatin1StringView(name));
            w->setGeometry(geometry);
        };
        auto *label = new QLabel(QStringLiteral("0"));
        QFont bold(QStringLiteral("Tahoma"), 12); // as the score board's
        bold.setBold(true);
        label->setFont(bold);
        place(label, "Label", {350, 10, 20, 16});
        place(new QLineEdit, "Edit1", {10, 40, 120, 24});
        place(new QLineEdit, "Edit2", {10, 70, 120, 24});
        auto *combo = new QComboBox;
        combo->addItems({QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("20")});
        place(combo, "Combo", {150, 40, 80, 24});
        auto *group = new QGroupBox(QStringLiteral("Режим"));
        group->setProperty("Items", QStringList{QStringLiteral("Умножение"), QStringLiteral("Деление")});
        group->setProperty("Columns", 2);
        group->setProperty("ItemIndex", 0);
        place(group, "Group", {10, 110, 240, 50});
        place(new QCheckBox(QStringLiteral("Включить")), "Check", {10, 200, 120, 20});
        place(new QPushButton(QStringLiteral("Проверка")), "Button", {250, 200, 100, 30});
    }
};

// The small form shown and active, with the error box recorded instead of
// shown.
class SmallFormFixture
{
public:
    SmallFormFixture()
    {
        m_oldBox = setErrorBox([this](const QString &, const QString &text) { errors << text; });
        form = std::make_unique<TSmallForm>();
        form->Show();
        QApplication::setActiveWindow(form->Handle());
    }
    ~SmallFormFixture()
    {
        form.reset();
        setErrorBox(m_oldBox);
    }

    // A click on an item of the group, on its round button.
    void pick(int item) { QTest::mouseClick(form->Group.Button(item), Qt::LeftButton, {}, QPoint(6, 8)); }

    std::unique_ptr<TSmallForm> form;
    QStringList errors;

private:
    ErrorBox m_oldBox;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QString>

#include <vector>

class QWidget;

// What screen readers get beyond Qt's own accessibility: range boxes named
// by their captions, announcements that leave the focus where it is, and
// progress bars that do not speak at every step. Called once, after the
// application exists; does nothing where Qt is built without accessibility.
void prepareAccessibility();

// A widget's name and description for screen readers. Qt keeps them where
// it has a screen-reader bridge; where it is built without one (the
// browser), they are kept beside the widget for the page's own bridge.
QString screenReaderName(const QWidget *widget);
void setScreenReaderName(QWidget *widget, const QString &name);
QString screenReaderDescription(const QWidget *widget);
void setScreenReaderDescription(QWidget *widget, const QString &description);

// Widgets laid out as a table: rows[0] holds the column headers (the first
// may be null, over the row headers), and each row after it starts with
// its row header. Only the page's bridge builds a table from it; the
// desktop's labels carry their meaning in their descriptions.
void describeTable(const std::vector<std::vector<QWidget *>> &rows);
// A widget's column (x) and row (y) in its table; (-1, -1) outside any.
QPoint tableCell(const QWidget *widget);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Qt ends a start-up that finds no display it can use in abort(), after a
// report of its plugins. While a DisplayCheck lives (around the making of
// the application object), that becomes one line on stderr saying what is
// wrong and what to do, and exit code 1. The messages it holds back
// meanwhile, Qt's and what libraries print to stderr, are passed on when the
// start-up succeeds.
class DisplayCheck
{
public:
    DisplayCheck();
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck &) = delete;
    DisplayCheck &operator=(const DisplayCheck &) = delete;
};

// What the display variables were at start-up; a null string is unset.
struct DisplayEnvironment
{
    QString display;
    QString waylandDisplay;
};

// The line for a start-up that failed, from Qt's messages before and its
// last, fatal one.
QString noDisplayMessage(const QStringList &platformMessages, const QString &fatal, const DisplayEnvironment &env);

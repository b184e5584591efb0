#pragma once

#include "QtPrinters.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

// Acts on the next modal dialog from the event loop that shows it, the way a
// person would, so that a blocking exec() can be driven from a test. When no
// dialog shows within the deadline, the test fails and the driver gives up, so
// that it can never act on a later test's dialog.
inline void whenModalShown(std::function<void(QWidget *)> act,
                           std::chrono::milliseconds deadline = std::chrono::seconds(5))
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act), deadline, end = QDeadlineTimer(deadline)] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            if (!end.hasExpired())
                return;
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "no modal dialog appeared within " << deadline.count() << " ms";
            return;
        }
        poll->stop();
        poll->deleteLater();
        act(modal);
    });
    poll->start();
}

#include <QTest>

// Types text key by key; unlike QTest::keyClicks it also takes letters
// outside ASCII, such as Cyrillic.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        const Qt::Key key = c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QWidget>
#include <QtTest>

// Types text into a widget as a user does: ASCII through key presses, other
// characters (Chinese) as the input method's committed text.
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(widget, &commit);
        }
    }
}

/*
 * Builds the fixed-size alarm message window, which stays on top of other windows. It holds a
 * read-only, frameless text area for the message and a default OK button connected to
 * Button1Click, and it centres itself on its screen each time it is shown.
 */
#include "AlarmMessageDialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

AlarmMessageDialog::AlarmMessageDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("f_msg"));
    setWindowTitle(QStringLiteral("闹钟提示"));
    setFixedSize(380, 233);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // Fixed coordinates work here because setFixedSize above keeps the window at 380 by 233.
    Memo1->setGeometry(10, 16, 360, 132);
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(152, 176, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &AlarmMessageDialog::Button1Click);
}

void AlarmMessageDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred in the screen's available area, which leaves out such things as the taskbar. When no
    // screen is found, the window stays where it was placed.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

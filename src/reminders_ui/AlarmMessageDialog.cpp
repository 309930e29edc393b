/*
 * A fixed-size dialog that stays on top, with a read-only text box and an OK button that accepts
 * it. Each time it is shown, it re-centres itself on the available area of its screen.
 */
#include "AlarmMessageDialog.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

AlarmMessageDialog::AlarmMessageDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("f_msg"));
    setWindowTitle(QStringLiteral("闹钟提示"));
    // A fixed size keeps the absolute geometries given below inside the window.
    setFixedSize(380, 233);
    m_message = new QPlainTextEdit(this);
    m_message->setObjectName(QStringLiteral("Memo1"));
    m_message->setReadOnly(true);
    m_message->setFrameShape(QFrame::NoFrame);
    m_message->setGeometry(10, 16, 360, 132);
    m_okButton = new QPushButton(QStringLiteral("确定"), this);
    m_okButton->setObjectName(QStringLiteral("Button1"));
    m_okButton->setGeometry(152, 176, 75, 25);
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void AlarmMessageDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centring runs after the base show handling and uses the available geometry, which leaves out
    // taskbars. If no screen is known, the position is left as it is.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

#include "LunarDateDialog.h"

#include "LunarCalendar.h"
#include "TimeSource.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

LunarDateDialog::LunarDateDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("f_yl"));
    setWindowTitle(QStringLiteral("阴历查询"));
    setFixedSize(245, 116);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(6, 6, 233, 104);

    Label1 = new QLabel(QStringLiteral("欲查询日期"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 18, 76, 20);

    dt = new QDateEdit(Panel1);
    dt->setObjectName(QStringLiteral("dt"));
    dt->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dt->setCalendarPopup(true);
    dt->setGeometry(92, 15, 128, 26);

    BitBtn1 = new QPushButton(QStringLiteral("对应阴历"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn1->setGeometry(8, 58, 80, 28);

    Label3 = new QLabel(Panel1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(92, 62, 132, 20);

    connect(BitBtn1, &QPushButton::clicked, this, &LunarDateDialog::BitBtn1Click);
}

void LunarDateDialog::BitBtn1Click()
{
    Label3->setText(LunarCalendar::lunarDateText(dt->date()));
}

void LunarDateDialog::FormShow()
{
    Label3->clear();
    dt->setDate(TimeSource::today());
    if (const QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

void LunarDateDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

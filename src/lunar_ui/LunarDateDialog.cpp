/*
 * Builds the fixed-size lunar lookup dialog: a sunken panel holds a prompt, a date picker with a
 * calendar popup, a query button and a result label, all at fixed geometry. A click on the button
 * writes the picked day's lunar date text into the label. Each show that does not come from the
 * window system clears the result, sets the picker to today and centres the window.
 */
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
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("f_yl"));
    setWindowTitle(QStringLiteral("阴历查询"));
    setFixedSize(245, 116);

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_panel->setGeometry(6, 6, 233, 104);

    m_promptLabel = new QLabel(QStringLiteral("欲查询日期"), m_panel);
    m_promptLabel->setObjectName(QStringLiteral("Label1"));
    m_promptLabel->setGeometry(12, 18, 76, 20);

    m_dateEdit = new QDateEdit(m_panel);
    m_dateEdit->setObjectName(QStringLiteral("dt"));
    m_dateEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_dateEdit->setCalendarPopup(true);
    m_dateEdit->setGeometry(92, 15, 128, 26);

    m_queryButton = new QPushButton(QStringLiteral("对应阴历"), m_panel);
    m_queryButton->setObjectName(QStringLiteral("BitBtn1"));
    // With auto-default off, the button does not become the dialog's default button when it takes
    // focus.
    m_queryButton->setAutoDefault(false);
    m_queryButton->setGeometry(8, 58, 80, 28);

    m_resultLabel = new QLabel(m_panel);
    m_resultLabel->setObjectName(QStringLiteral("Label3"));
    m_resultLabel->setGeometry(92, 62, 132, 20);

    // Only a click runs the lookup, so changing the date alone leaves the previous result showing.
    connect(m_queryButton, &QPushButton::clicked, this, &LunarDateDialog::showLunarDate);
}

void LunarDateDialog::showLunarDate()
{
    // For a day outside 1901..2050 the text is empty, so the label is cleared rather than left
    // stale.
    m_resultLabel->setText(LunarCalendar::lunarDateText(m_dateEdit->date()));
}

void LunarDateDialog::resetToToday()
{
    m_resultLabel->clear();
    m_dateEdit->setDate(TimeSource::today());
    // Centring is skipped while the window has no screen. The frame geometry includes the title
    // bar, so the whole window is centred on the screen's available area.
    if (const QScreen* s = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

void LunarDateDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when the window is restored from
    // minimized. Those keep the user's picked date and result; only shows requested by code reset
    // them.
    if (!event->spontaneous())
        resetToToday();
}

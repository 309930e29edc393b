/*
 * A single sliding notice at a time, tracked by the QPointer s_current. showNotice closes the one
 * still shown, builds a new one and places it just below the work area. It then slides the notice
 * up to the bottom-right resting place and starts the single-shot close timer. Closing deletes the
 * widget, which turns s_current null.
 */
#include "NoticeWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

QPointer<NoticeWindow> NoticeWindow::s_current;

NoticeWindow::NoticeWindow(const QString& title, const QString& text)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("notice"));
    // Deleted on close, whether the close comes from the timer or from a newer notice; s_current
    // then reads null.
    setAttribute(Qt::WA_DeleteOnClose);
    // Shown without taking activation, so focus stays in the window the user is typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setStyleSheet(QStringLiteral("NoticeWindow { background: #fffbe6; border: 1px solid #8c8c8c; }"));
    m_title = new QLabel(title, this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_text = new QLabel(text, this);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->addWidget(m_title);
    layout->addWidget(m_text, 1);
    // A longer text (where to set the flag) makes the notice taller, never narrower.
    const QMargins m = layout->contentsMargins();
    // Needed height = top margin 6 + title + spacing + text height at width 184 (200 − 8 − 8) +
    // bottom margin 8; a short text stays at 100.
    const int needed = m.top() + m_title->sizeHint().height() + layout->spacing() +
                       m_text->heightForWidth(Width - m.left() - m.right()) + m.bottom();
    setFixedSize(Width, qMax(int(Height), needed));

    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);
    m_closeTimer->setInterval(ShowMilliseconds);
    connect(m_closeTimer, &QTimer::timeout, this, &QWidget::close);
    m_slide = new QPropertyAnimation(this, "pos", this);
    m_slide->setDuration(400);
}

NoticeWindow* NoticeWindow::showNotice(const QString& title, const QString& text)
{
    // close() deletes the previous notice because of WA_DeleteOnClose.
    if (s_current)
        s_current->close();
    auto* w = new NoticeWindow(title, text);
    s_current = w;
    QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen an 800 × 600 area at the origin stands in.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const QRect rest = restingPlace(area, w->height());
    // Slides up out of the work area's bottom edge.
    w->move(rest.left(), area.bottom() + 1);
    w->show();
    w->m_slide->setStartValue(QPoint(rest.left(), area.bottom() + 1));
    w->m_slide->setEndValue(rest.topLeft());
    w->m_slide->start();
    w->m_closeTimer->start();
    return w;
}

NoticeWindow* NoticeWindow::current()
{
    return s_current;
}

QRect NoticeWindow::restingPlace(const QRect& workArea, int height)
{
    // QRect::right() is left + width − 1, hence the + 1. For a work area (0, 0, 1920, 1040), left
    // = 1920 − 200 = 1720 and top = 1040 − 100 = 940.
    return QRect(workArea.right() + 1 - Width, workArea.bottom() + 1 - height, Width, height);
}

QString NoticeWindow::title() const
{
    return m_title->text();
}

QString NoticeWindow::text() const
{
    return m_text->text();
}

#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QTimer;

// The small notice of the synchronisation: 200 x 100 (taller when its text
// needs it), frameless, slides in
// at the bottom edge of the screen's work area (beside the panel), title in
// bold, text centred, and closes itself after 10 seconds. Showing a new one
// closes the one still on screen.
class NoticeWindow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Width = 200, Height = 100, ShowMilliseconds = 10000;

    static NoticeWindow* showNotice(const QString& title, const QString& text);
    static NoticeWindow* current();

    // Where the notice rests inside a work area: its bottom-right corner.
    static QRect restingPlace(const QRect& workArea, int height = Height);

    QString title() const;
    QString text() const;

private:
    NoticeWindow(const QString& title, const QString& text);

    QLabel* m_title = nullptr;
    QLabel* m_text = nullptr;
    QTimer* m_closeTimer = nullptr;
    QPropertyAnimation* m_slide = nullptr;
    static QPointer<NoticeWindow> s_current;
};

/*
 * Implements the category drop-down: item texts are the names and item data the codes, plus a kept
 * code for a stored category the list lacks. setCode and setCategories set or clear the kept code,
 * and any index change clears it through the constructor's connection. So codeToSave falls back to
 * the kept code only while the box stays blank after setCode.
 */
#include "CategoryBox.h"

#include <QKeyEvent>
#include <QWheelEvent>

CategoryBox::CategoryBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    // Any change of what the box shows (a choice, a program's setCurrentIndex) drops the kept code.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { m_keptCode.clear(); });
}

void CategoryBox::setCategories(const QList<WorkLogCategory>& categories)
{
    // Signals are blocked, so refilling emits no index change; that is why m_keptCode is cleared
    // by hand below.
    const QSignalBlocker block(this);
    clear();
    for (const WorkLogCategory& c : categories)
        addItem(c.name, c.code);
    setCurrentIndex(-1);
    m_keptCode.clear();
}

QString CategoryBox::code() const
{
    return currentIndex() >= 0 ? currentData().toString() : QString();
}

void CategoryBox::setCode(const QString& code)
{
    // An empty code never searches the list; it goes straight to index -1.
    const int at = code.isEmpty() ? -1 : findData(code);
    setCurrentIndex(at);
    // This must follow setCurrentIndex, because that index change has just cleared m_keptCode
    // through the connection. For example, setCode("X9") with no such item gives index -1 and
    // keeps "X9".
    m_keptCode = at < 0 ? code : QString();
}

void CategoryBox::keyPressEvent(QKeyEvent* event)
{
    const bool opensList = event->key() == Qt::Key_F4 || event->key() == Qt::Key_Space ||
                           ((event->modifiers() & Qt::AltModifier) &&
                            (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up));
    const bool leaves = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab ||
                        event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
                        event->key() == Qt::Key_Enter;
    // Only keys that open the list or leave the box reach QComboBox; every other key is accepted
    // and dropped, so it cannot step the choice.
    if (opensList || leaves) {
        QComboBox::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CategoryBox::wheelEvent(QWheelEvent* event)
{
    // Accepting without passing the event on keeps the wheel from changing the choice or scrolling
    // the parent.
    event->accept();
}

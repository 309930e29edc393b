/*
 * Builds a row of flat buttons that act on the work-log window's shown day, and runs each action
 * through that window. Both copy actions first find a source day: either the day before the shown
 * one, or a day the user types, with a proposal read from the store. copyItemsFrom then settles
 * pending edits, copies through ProjectItemCopy, redraws the shown node or found row and reports
 * the result. The week view and renaming open modal dialogs over the window. After an accepted
 * rename the grid's project names are read again. Copying and renaming redraw the day, so settled
 * must pass before either runs.
 */
#include "WorkLogDayTools.h"

#include "DataModule.h"
#include "DateTexts.h"
#include "Dialogs.h"
#include "ModalRunner.h"
#include "ProjectItemCopy.h"
#include "ProjectItemGrid.h"
#include "ProjectRenameDialog.h"
#include "RecordSet.h"
#include "TimeSource.h"
#include "WorkLogTree.h"
#include "WorkLogWeekWindow.h"
#include "WorkLogWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>

namespace {
// The button takes no focus and is never the default, so clicking it leaves the keyboard focus
// where it was and Enter never triggers it.
QPushButton* toolButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

WorkLogDayTools::WorkLogDayTools(WorkLogWindow& window, QWidget* parent) : QWidget(parent), m_window(window)
{
    setObjectName(QStringLiteral("WorkLogDayTools"));
    m_copyYesterday = toolButton(QStringLiteral("复制昨日项目"), QStringLiteral("copyYesterdayItems"), this);
    m_copyOther = toolButton(QStringLiteral("复制其他日项目…"), QStringLiteral("copyOtherDayItems"), this);
    m_week = toolButton(QStringLiteral("周视图"), QStringLiteral("weekView"), this);
    m_rename = toolButton(QStringLiteral("项目改名…"), QStringLiteral("renameProject"), this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_copyYesterday);
    layout->addWidget(m_copyOther);
    layout->addWidget(m_week);
    layout->addWidget(m_rename);
    // The copy results are dropped here; they matter only to callers that call the methods
    // directly.
    connect(m_copyYesterday, &QPushButton::clicked, this, [this] { copyYesterdayItems(); });
    connect(m_copyOther, &QPushButton::clicked, this, [this] { copyOtherDayItems(); });
    connect(m_week, &QPushButton::clicked, this, &WorkLogDayTools::openWeek);
    connect(m_rename, &QPushButton::clicked, this, &WorkLogDayTools::renameProject);
}

// An item row still being edited blocks every action until it is posted or cancelled. After that,
// leaveDay asks about unsaved day text. False means the user stayed and nothing may change.
bool WorkLogDayTools::settled()
{
    if (m_window.items()->records()->isEditing()) {
        Ui::warning(QStringLiteral("请先保存或取消正在编辑的项目!"), &m_window);
        return false;
    }
    return m_window.leaveDay();
}

// Tab index 1 is the search tab, so its found row is shown again; otherwise the tree's current
// node is. Either way the day's text and items are reread after a copy or rename.
void WorkLogDayTools::showAgain()
{
    if (m_window.leftTabs()->currentIndex() == 1)
        m_window.showFoundRow();
    else
        m_window.showNode(m_window.tree()->currentItem());
}

bool WorkLogDayTools::copyItemsFrom(const QString& sourceDay)
{
    const QString target = m_window.currentDay();
    if (target.isEmpty()) {
        Ui::info(QStringLiteral("请先选择要复制到的日期。"), &m_window);
        return false;
    }
    // Copying a day onto itself is refused without a message. That check runs before settled, so
    // no save question appears for it.
    if (sourceDay == target || !settled())
        return false;
    ProjectItemCopy::Result result;
    // The store is opened on the program database just for this copy. dayRebuild tells the copy
    // how to rebuild the target day's text from its items. A failure is shown by the guard and
    // ends the method without a redraw.
    const bool ok = Ui::guarded(&m_window, [&] {
        WorkLogStore store(programDatabase());
        result = ProjectItemCopy(store).copy(sourceDay, target, m_window.dayRebuild());
    });
    if (!ok)
        return false;
    // The redraw has its own guard, so a failed reread after a successful copy still lets the
    // result message appear.
    Ui::guarded(&m_window, [&] { showAgain(); });
    Ui::info(ProjectItemCopy::resultText(result, sourceDay), &m_window);
    // The message is shown even when nothing was copied, but the method returns true only when
    // result.copied is above 0.
    return result.copied > 0;
}

bool WorkLogDayTools::copyYesterdayItems()
{
    // An empty or unparsable shown day gives an invalid date and the message below. addDays(-1)
    // crosses month and year ends, so the first of a month copies from the last day of the month
    // before.
    const QDate shown = parseDateText(m_window.currentDay());
    if (!shown.isValid()) {
        Ui::info(QStringLiteral("请先选择要复制到的日期。"), &m_window);
        return false;
    }
    return copyItemsFrom(dateText(shown.addDays(-1)));
}

bool WorkLogDayTools::copyOtherDayItems()
{
    const QString target = m_window.currentDay();
    if (target.isEmpty()) {
        Ui::info(QStringLiteral("请先选择要复制到的日期。"), &m_window);
        return false;
    }
    QString proposed;
    // The proposal is best effort: if the read fails, the failure is shown, proposed stays empty
    // and the input box still opens.
    Ui::guarded(&m_window, [&] {
        WorkLogStore store(programDatabase());
        proposed = ProjectItemCopy(store).previousDayWithItems(target);
    });
    const std::optional<QString> answer = Dialogs::instance().inputBox(
        &m_window, QStringLiteral("复制项目"), QStringLiteral("从哪一天复制项目(yyyy-MM-dd):"), proposed);
    if (!answer)
        return false;
    // The typed text is trimmed, and the parsed date is written back through dateText. Surrounding
    // spaces therefore never reach the copy.
    const QDate source = parseDateText(answer->trimmed());
    if (!source.isValid()) {
        Ui::warning(QStringLiteral("日期格式应为yyyy-MM-dd!"), &m_window);
        return false;
    }
    return copyItemsFrom(dateText(source));
}

void WorkLogDayTools::openWeek()
{
    // With no day shown the date is invalid, and the week of today opens instead.
    const QDate shown = parseDateText(m_window.currentDay());
    WorkLogWeekWindow week(programDatabase(), &m_window);
    // The dialog runs only when the week could be read; otherwise the guard has already shown the
    // failure.
    if (week.showWeekOf(shown.isValid() ? shown : TimeSource::today()))
        ModalRunner::run(week);
}

void WorkLogDayTools::renameProject()
{
    if (!settled())
        return;
    // The dialog gets the grid's current project names to choose from.
    ProjectRenameDialog dialog(programDatabase(), m_window.items()->projectNames(), &m_window);
    if (ModalRunner::run(dialog) != QDialog::Accepted)
        return;
    Ui::guarded(&m_window, [&] {
        // After an accepted rename the names are read again from the store, so the grid offers the
        // new name. The shown day is then redrawn inside the same guard.
        m_window.items()->setProjectNames(WorkLogStore(programDatabase()).projectNames());
        showAgain();
    });
}

/*
 * A dialog that shows one week through WorkLogWeekModel, with step buttons, a summary line and a
 * colour legend. showWeekOf reads the week that holds any given day, remembers its Monday, and
 * fills both the model and the summary. The previous and next buttons step 7 days from that
 * remembered Monday, and "本周" jumps to the week of today. m_monday stays invalid until the first
 * showWeekOf, so the step buttons need a week to have been shown first.
 */
#include "WorkLogWeekWindow.h"

#include "DateTexts.h"
#include "Dialogs.h"
#include "TimeSource.h"
#include "WorkLogWeekModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QPushButton* button(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Four non-breaking spaces on the colour's background draw a small block. colour.name() gives the
// #rrggbb form that the style attribute accepts.
QString swatch(const QColor& colour)
{
    return QStringLiteral("<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span>")
        .arg(colour.name());
}
} // namespace

WorkLogWeekWindow::WorkLogWeekWindow(LocalDb& db, QWidget* parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("WorkLogWeekWindow"));
    setWindowTitle(QStringLiteral("工作周视图"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    resize(900, 420);

    m_previous = button(QStringLiteral("上一周"), QStringLiteral("previousWeek"), this);
    m_thisWeek = button(QStringLiteral("本周"), QStringLiteral("thisWeek"), this);
    m_next = button(QStringLiteral("下一周"), QStringLiteral("nextWeek"), this);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("weekSummary"));
    auto* top = new QHBoxLayout;
    top->addWidget(m_previous);
    top->addWidget(m_thisWeek);
    top->addWidget(m_next);
    top->addSpacing(16);
    top->addWidget(m_summary, 1);

    m_model = new WorkLogWeekModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("weekTable"));
    m_table->setModel(m_model);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* legend = new QLabel(this);
    legend->setObjectName(QStringLiteral("weekLegend"));
    legend->setTextFormat(Qt::RichText);
    // The legend takes the model's own colour functions, so legend and table cannot disagree.
    legend->setText(
        swatch(WorkLogWeekModel::overFullDayColour()) + QStringLiteral(" 超过24小时(当日工时超过24) ") +
        swatch(WorkLogWeekModel::nothingWrittenColour()) + QStringLiteral(" 未填写(工作日既无文字也无项目)"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addWidget(legend);

    // The remembered Monday minus 7 days is the previous week's Monday; plus 7 gives the next one.
    connect(m_previous, &QPushButton::clicked, this, [this] { showWeekOf(m_monday.addDays(-7)); });
    connect(m_next, &QPushButton::clicked, this, [this] { showWeekOf(m_monday.addDays(7)); });
    connect(m_thisWeek, &QPushButton::clicked, this, [this] { showWeekOf(TimeSource::today()); });
}

bool WorkLogWeekWindow::showWeekOf(const QDate& day)
{
    return Ui::guarded(this, [&] {
        // The Monday comes from the week that was read, not from the requested day, so any day of
        // a week leads to the same Monday.
        const WorkLogWeek week = WorkLogWeek::read(m_db, day, TimeSource::today());
        m_monday = week.monday;
        m_model->setWeek(week);
        int marked = 0;
        // A day that carries both marks counts once. For example, one over-full day and one empty
        // working day give "(2 天有标记)".
        for (const WorkLogWeekDay& d : week.days)
            marked += d.overFullDay || d.nothingWritten ? 1 : 0;
        QString summary =
            QStringLiteral("%1 至 %2  合计 %3 小时")
                .arg(dateText(week.monday), dateText(week.sunday()), WorkLogWeek::hoursText(week.hours));
        if (marked > 0)
            summary += QStringLiteral("  (%1 天有标记)").arg(marked);
        // If the read throws, the guard stops the lambda before this line, so the model and
        // summary keep the last week shown.
        m_summary->setText(summary);
    });
}

QString WorkLogWeekWindow::summaryText() const
{
    return m_summary->text();
}

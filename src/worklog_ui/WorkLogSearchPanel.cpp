/*
 * Lays out the search tab's filter controls above a read-only grid of found days, and turns the
 * controls' state into a WorkLogFilter. prepare must run first: it sets up the grid, opens an
 * empty record set, presets the date range and loads the major categories. It then picks the first
 * major category and lists its minor ones. The window wires up the search and print buttons and
 * reads the found rows; this panel only fills and enables controls. Category and date conditions
 * count only while their check box is ticked; the keyword always counts.
 */
#include "WorkLogSearchPanel.h"

#include "CategoryBox.h"
#include "DataGrid.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "RecordSet.h"
#include "Tables.h"
#include "WorkLogCategories.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Sets the object name and returns the same widget, so a widget can be created and named in one
// expression.
template <typename T> T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The date boxes drop down a calendar and show their date as yyyy-MM-dd.
QDateEdit* dateEdit(QWidget* parent, const char* name)
{
    auto* edit = named(new QDateEdit(parent), name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}
} // namespace

WorkLogSearchPanel::WorkLogSearchPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet2"));
    auto* top = named(new QWidget(this), "Panel2");
    m_keyword = named(new QLineEdit(top), "e_cx");
    m_byMajor = named(new QCheckBox(QStringLiteral("大类"), top), "CheckBox1");
    m_major = named(new CategoryBox(top), "cb_lb");
    m_byMinor = named(new QCheckBox(QStringLiteral("小类"), top), "CheckBox2");
    m_minor = named(new CategoryBox(top), "cb_lb2");
    m_byFrom = named(new QCheckBox(QStringLiteral("起始时间"), top), "CheckBox3");
    m_from = dateEdit(top, "dt1");
    m_byTo = named(new QCheckBox(QStringLiteral("截止时间"), top), "CheckBox4");
    m_to = dateEdit(top, "dt2");
    m_search = named(new QPushButton(QStringLiteral("开始查询"), top), "BitBtn1");
    m_print = named(new QPushButton(QStringLiteral("打印报表"), top), "bprint");
    // Printing stays off until a search finds rows; the window turns it on.
    m_print->setEnabled(false);
    for (QPushButton* b : {m_search, m_print})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout(top);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->addWidget(named(new QLabel(QStringLiteral("关键字"), top), "Label3"), 0, 0);
    grid->addWidget(m_keyword, 0, 1);
    grid->addWidget(m_byMajor, 1, 0);
    grid->addWidget(m_major, 1, 1);
    grid->addWidget(m_byMinor, 2, 0);
    grid->addWidget(m_minor, 2, 1);
    grid->addWidget(m_byFrom, 3, 0);
    grid->addWidget(m_from, 3, 1);
    grid->addWidget(m_byTo, 4, 0);
    grid->addWidget(m_to, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_search);
    buttons->addWidget(m_print);
    grid->addLayout(buttons, 5, 0, 1, 2);

    // The found list has a single column: the stored day field, captioned "日期".
    m_records = new RecordSet({{storedName(WorkLogTable::Day), QStringLiteral("日期"), false}}, this);
    m_grid = new DataGrid(QStringLiteral("cxGrid1"), QStringLiteral("cxGrid1DBTableView1"), this);
    m_grid->setRecordSet(m_records);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(m_grid, 1);

    // QComboBox::activated fires only on a choice by the user, not on setCode. That is why prepare
    // calls majorChosen itself.
    connect(m_major, &QComboBox::activated, this, &WorkLogSearchPanel::majorChosen);
    // Enter in the keyword box runs the search once.
    connect(m_keyword, &QLineEdit::returnPressed, m_search, &QPushButton::click);
}

void WorkLogSearchPanel::prepare(const QList<WorkLogCategory>& majors, const QDate& today)
{
    m_grid->setup(GridOptions{}); // read only, count footer, navigator
    // Opening with no rows gives an open but empty list before the first search.
    m_records->open({});
    // The start box shows the day seven days before today and the end box shows today. Both are
    // ignored until their check box is ticked.
    m_from->setDate(today.addDays(-7));
    m_to->setDate(today);
    m_major->setCategories(majors);
    // Without major categories nothing is chosen, and the minor box keeps its earlier content.
    if (majors.isEmpty())
        return;
    m_major->setCode(majors.first().code);
    majorChosen();
}

void WorkLogSearchPanel::majorChosen()
{
    QList<WorkLogCategory> minors;
    // When no major category is shown, or reading fails, minors stays empty and the minor box is
    // cleared.
    if (m_major->showsText())
        Ui::guarded(this, [&] { minors = WorkLogCategories(programDatabase()).minors(m_major->code()); });
    m_minor->setCategories(minors);
    if (!minors.isEmpty())
        m_minor->setCode(minors.first().code);
}

WorkLogFilter WorkLogSearchPanel::takeFilter()
{
    // The trimmed keyword is written back, so the box shows exactly what was searched for.
    m_keyword->setText(m_keyword->text().trimmed());
    WorkLogFilter f;
    f.keyword = m_keyword->text();
    // A ticked box with no category shown adds no condition.
    if (m_byMajor->isChecked() && m_major->showsText())
        f.majorCode = m_major->code();
    if (m_byMinor->isChecked() && m_minor->showsText()) {
        // The minor category is always taken under the major one of its box.
        f.minorCode = m_minor->code();
        f.minorsMajorCode = m_major->code();
    }
    // The dates are taken as they stand; the window's checkFilter refuses a reversed range.
    if (m_byFrom->isChecked())
        f.from = m_from->date();
    if (m_byTo->isChecked())
        f.to = m_to->date();
    return f;
}

/*
 * Dialog for the major categories. It builds the shared grid, routes the RecordSet's check, save
 * and remove hooks to WorkLogCategories with minor set to false, rereads the rows on each
 * program-made show, and settles a pending edit before it closes.
 */
#include "MajorCategoryWindow.h"

#include "CategoryGrid.h"
#include "DataGrid.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "WorkLogCategories.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

MajorCategoryWindow::MajorCategoryWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("f_gzrzlb"));
    setWindowTitle(QStringLiteral("工作日志大类"));
    m_records = CategoryGrid::makeRecords(this);
    m_grid = CategoryGrid::makeGrid(m_records, this);
    m_exit = new QPushButton(QStringLiteral("退出"), this);
    m_exit->setObjectName(QStringLiteral("SpeedButton1"));
    m_exit->setFlat(true);
    m_exit->setAutoDefault(false);
    // Closing a dialog ends in done(), so the pending-edit question also runs for this button.
    connect(m_exit, &QPushButton::clicked, this, &QDialog::close);

    auto* bar = new QHBoxLayout;
    bar->addStretch();
    bar->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_grid);
    resize(440, 300);

    RecordSet::Hooks hooks;
    hooks.beforePost = [this](RecordSet::Row& row) { return CategoryGrid::trimAndCheck(row, false, this); };
    // The row is rebuilt from c after saving, so whatever saveMajor left in c reaches the grid.
    hooks.save = [](RecordSet::Row& row, bool) {
        WorkLogCategory c = CategoryGrid::fromRow(row);
        WorkLogCategories(programDatabase()).saveMajor(c);
        row = CategoryGrid::toRow(c);
    };
    hooks.remove = [](const RecordSet::Row& row) {
        WorkLogCategories(programDatabase()).removeMajor(CategoryGrid::fromRow(row).rowId);
    };
    m_records->setHooks(hooks);
    CategoryGrid::askBeforeRemoving(m_grid, m_records, false);
}

void MajorCategoryWindow::reload()
{
    // Closed first, so the old rows are gone before the list is read again.
    m_records->close();
    Ui::guarded(
        this, [&] { m_records->open(CategoryGrid::toRows(WorkLogCategories(programDatabase()).majors())); });
}

void MajorCategoryWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show made by the program reloads. A spontaneous show from the window system keeps the
    // current rows and any edit in progress.
    if (!event->spontaneous())
        reload();
}

void MajorCategoryWindow::done(int result)
{
    // Returning without calling QDialog::done leaves the dialog open with the edit in place.
    if (!CategoryGrid::settlePendingEdit(m_records, m_grid, this))
        return;
    m_records->close();
    QDialog::done(result);
}

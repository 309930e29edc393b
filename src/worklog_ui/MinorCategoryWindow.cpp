/*
 * Dialog for the minor categories of one major category at a time. The box lists the majors and
 * the grid lists the minors of the major shown. m_listedMajor records which major the grid holds,
 * so a refused switch can put the box back. The check hook writes the box's code into each row
 * before it is saved.
 */
#include "MinorCategoryWindow.h"

#include "CategoryBox.h"
#include "CategoryGrid.h"
#include "DataGrid.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "Tables.h"
#include "WorkLogCategories.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

MinorCategoryWindow::MinorCategoryWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("f_gzrzlb2"));
    setWindowTitle(QStringLiteral("工作日志小类"));
    m_records = CategoryGrid::makeRecords(this);
    m_grid = CategoryGrid::makeGrid(m_records, this);
    m_majorBox = new CategoryBox(this);
    m_majorBox->setObjectName(QStringLiteral("ck_lb"));
    m_exit = new QPushButton(QStringLiteral("退出"), this);
    m_exit->setObjectName(QStringLiteral("SpeedButton1"));
    m_exit->setFlat(true);
    m_exit->setAutoDefault(false);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::close);
    // Only a choice from the list emits activated, since CategoryBox swallows keys and the wheel.
    connect(m_majorBox, &QComboBox::activated, this, [this] {
        // A row still being edited belongs to the list it was entered in.
        if (!CategoryGrid::settlePendingEdit(m_records, m_grid, this)) {
            // Cancel keeps the pending row: the box returns to the major whose minors are still
            // listed.
            m_majorBox->setCode(m_listedMajor);
            return;
        }
        showMinorsOfChosenMajor();
    });

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("类别"), this));
    bar->addWidget(m_majorBox);
    bar->addStretch();
    bar->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_grid);
    resize(440, 320);

    RecordSet::Hooks hooks;
    hooks.beforePost = [this](RecordSet::Row& row) {
        // The shown major's code goes into the row before the check, so a new row is filed under
        // it and the duplicate check sees it.
        row.insert(storedName(MinorCategoryTable::MajorCode), m_majorBox->code().trimmed());
        return CategoryGrid::trimAndCheck(row, true, this);
    };
    hooks.save = [](RecordSet::Row& row, bool) {
        WorkLogCategory c = CategoryGrid::fromRow(row);
        WorkLogCategories(programDatabase()).saveMinor(c);
        row = CategoryGrid::toRow(c);
    };
    hooks.remove = [](const RecordSet::Row& row) {
        WorkLogCategories(programDatabase()).removeMinor(CategoryGrid::fromRow(row).rowId);
    };
    m_records->setHooks(hooks);
    CategoryGrid::askBeforeRemoving(m_grid, m_records, true);
}

void MinorCategoryWindow::reload()
{
    m_records->close();
    Ui::guarded(this, [&] {
        const QList<WorkLogCategory> majors = WorkLogCategories(programDatabase()).majors();
        m_majorBox->setCategories(majors);
        // With no majors the box stays blank and the grid closed, so no minor row can be added.
        if (majors.isEmpty())
            return;
        // setCurrentIndex does not emit activated, so the list is filled by a direct call.
        m_majorBox->setCurrentIndex(0);
        showMinorsOfChosenMajor();
    });
}

void MinorCategoryWindow::showMinorsOfChosenMajor()
{
    m_records->close();
    // Recorded even when the box is blank, so a later refused switch restores the blank state.
    m_listedMajor = m_majorBox->code();
    if (!m_majorBox->showsText())
        return;
    Ui::guarded(this, [&] {
        m_records->open(
            CategoryGrid::toRows(WorkLogCategories(programDatabase()).minors(m_majorBox->code())));
    });
}

void MinorCategoryWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        reload();
}

void MinorCategoryWindow::done(int result)
{
    // Same settling as a switch of major: Cancel keeps the dialog open.
    if (!CategoryGrid::settlePendingEdit(m_records, m_grid, this))
        return;
    m_records->close();
    QDialog::done(result);
}

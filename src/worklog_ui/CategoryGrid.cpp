/*
 * Shared helpers for both category windows. makeRecords and makeGrid build the two-column record
 * set and its editable grid, and fromRow/toRow convert between rows and WorkLogCategory. The check
 * and the removal question are installed by each window as RecordSet hooks and delete questions,
 * and settlePendingEdit runs before closing or switching lists. Rows carry rowid and the major
 * code beside the two visible columns.
 */
#include "CategoryGrid.h"

#include "DataGrid.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "Tables.h"

#include <QHeaderView>
#include <QTableView>

namespace CategoryGrid {

namespace {
const QString RowIdField = QStringLiteral("rowid");
// The major code key takes the minor table's stored name, while code and name take the major
// table's; both windows use these same keys in every row.
const QString MajorCodeField = storedName(MinorCategoryTable::MajorCode);
const QString CodeField = storedName(MajorCategoryTable::Code);
const QString NameField = storedName(MajorCategoryTable::CategoryName);
} // namespace

RecordSet* makeRecords(QObject* parent)
{
    return new RecordSet({{CodeField, QStringLiteral("类别编码")}, {NameField, QStringLiteral("类别名称")}},
                         parent);
}

DataGrid* makeGrid(RecordSet* records, QWidget* parent)
{
    auto* grid = new DataGrid(QStringLiteral("DBGrid1"), QStringLiteral("DBGrid1View"), parent);
    grid->setRecordSet(records);
    GridOptions options;
    options.readOnly = false;
    options.footer = false;
    options.addCountFooter = false;
    options.indicatorWidth = 12;
    grid->setup(options);
    // Opened for editing after setup and before the column widths, which assume columns 0 and 1
    // are code and name.
    grid->openForEditing();
    grid->setColumnWidth(0, 125);
    grid->setColumnWidth(1, 244);
    grid->view()->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    return grid;
}

WorkLogCategory fromRow(const RecordSet::Row& row)
{
    WorkLogCategory c;
    c.rowId = row.value(RowIdField).toLongLong();
    c.majorCode = row.value(MajorCodeField).toString();
    c.code = row.value(CodeField).toString();
    c.name = row.value(NameField).toString();
    return c;
}

RecordSet::Row toRow(const WorkLogCategory& c)
{
    return {{RowIdField, c.rowId}, {MajorCodeField, c.majorCode}, {CodeField, c.code}, {NameField, c.name}};
}

QList<RecordSet::Row> toRows(const QList<WorkLogCategory>& categories)
{
    QList<RecordSet::Row> rows;
    for (const WorkLogCategory& c : categories)
        rows << toRow(c);
    return rows;
}

bool trimAndCheck(RecordSet::Row& row, bool minor, QWidget* owner)
{
    WorkLogCategory c = fromRow(row);
    QString refusal = WorkLogCategories::trimAndCheck(c);
    // The trimmed values go back into the row even when the check refuses it, so the user goes on
    // editing the trimmed input.
    row.insert(MajorCodeField, c.majorCode);
    row.insert(CodeField, c.code);
    row.insert(NameField, c.name);
    // The database is asked about duplicates only after the field check passes; minor picks the
    // minor-list check, otherwise the major one.
    if (refusal.isEmpty()) {
        WorkLogCategories categories(programDatabase());
        refusal = minor ? categories.duplicateMinorCodeRefusal(c) : categories.duplicateCodeRefusal(c);
    }
    if (refusal.isEmpty())
        return true;
    Ui::info(refusal, owner);
    return false;
}

void askBeforeRemoving(DataGrid* grid, RecordSet* records, bool minor)
{
    // The question is built at the moment of deleting, from the row current then, with a fresh
    // read of the database.
    grid->setDeleteQuestion([records, minor] {
        const WorkLogCategory c = fromRow(records->currentValues());
        WorkLogCategories categories(programDatabase());
        return minor ? categories.removalQuestionForMinor(c) : categories.removalQuestionForMajor(c);
    });
}

// Nothing being edited means true at once. Yes returns whether the post succeeded, so a refused
// post keeps the window open. No cancels the edit, and any other answer returns false.
bool settlePendingEdit(RecordSet* records, DataGrid* grid, QWidget* owner)
{
    if (!records->isEditing())
        return true;
    const int answer = Ui::askToSaveChanges(owner);
    if (answer == Dialogs::Yes)
        return grid->runNavigator(NavigatorButton::Post);
    if (answer == Dialogs::No) {
        records->cancel();
        return true;
    }
    return false;
}

} // namespace CategoryGrid

/*
 * Editable grid of project items with columns date, project, hours and work, and footers that
 * count rows and sum hours. Each editable column gets its own delegate. showItems turns items into
 * rows with rowFromItem, and itemFromRow reads a row back. The project-name delegate holds a
 * pointer to m_names, so setProjectNames changes what editors opened later offer.
 */
#include "ProjectItemGrid.h"

#include "DataGrid.h"
#include "Tables.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>

namespace {
namespace Item = ProjectItemTable;

// "项目名称": the names in use, or any name typed.
class ProjectNameDelegate final : public QStyledItemDelegate
{
public:
    // The list is held by address and read each time an editor opens; the grid passes its own
    // m_names, which lives as long as the delegate.
    ProjectNameDelegate(const QStringList* names, QObject* parent)
        : QStyledItemDelegate(parent), m_names(names)
    {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        // A typed name stays only in the cell: NoInsert keeps it out of the box's list, which
        // comes solely from m_names.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(*m_names);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // currentText is the edit text, so a name typed but not in the list is stored as typed.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    const QStringList* m_names;
};

// "工作量": typed as text and checked when the row is saved
// (WorkLogStore::trimAndCheck: a number between 0.1 and 24, one decimal).
// The editor starts with the stored amount, or empty; nothing is stored that
// was not typed.
class HoursDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(MaxHoursLength);
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // A null amount opens an empty editor, so no number appears that was never entered.
        const QVariant v = index.data(Qt::EditRole);
        static_cast<QLineEdit*>(editor)->setText(v.isNull() ? QString() : v.toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString typed = static_cast<QLineEdit*>(editor)->text().trimmed();
        const QVariant shown = index.data(Qt::EditRole);
        // Entering and leaving the cell does not start an edit: with 2.5 stored and "2.5" in the
        // editor, setData is skipped. A null stored value never takes this exit.
        if (!shown.isNull() && typed == shown.toString())
            return; // left without typing: no edit starts
        // An empty entry stores a null amount, and any other entry is stored as text and checked
        // only when the row is saved.
        model->setData(index, typed.isEmpty() ? QVariant() : QVariant(typed));
    }

private:
    // Length cap of the hours editor's text.
    static constexpr int MaxHoursLength = 16;
};

// "工作内容": several lines; Enter starts a new line.
class WorkContentDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new QPlainTextEdit(parent);
        // Tab leaves the editor instead of inserting a tab, while Enter still breaks the line.
        edit->setTabChangesFocus(true);
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QPlainTextEdit*>(editor)->setPlainText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QPlainTextEdit*>(editor)->toPlainText());
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override
    {
        QRect r = option.rect;
        // The editor is at least 80 pixels tall so several lines show; for example, a 22-pixel row
        // gets an 80-pixel editor.
        r.setHeight(qMax(r.height(), 80));
        editor->setGeometry(r);
    }
};
} // namespace

ProjectItemGrid::ProjectItemGrid(QWidget* parent) : QObject(parent)
{
    // AutoId is no column, but rowFromItem puts it in every row so itemFromRow can read the id
    // back.
    m_records = new RecordSet({{storedName(Item::Day), QStringLiteral("日期"), false},
                               {storedName(Item::Project), QStringLiteral("项目名称")},
                               {storedName(Item::Hours), QStringLiteral("工作量"), true, 1},
                               {storedName(Item::Work), QStringLiteral("工作内容")}},
                              this);
    m_grid = new DataGrid(QStringLiteral("cxGrid2"), QStringLiteral("cxGrid2DBTableView1"), parent);
    m_grid->setRecordSet(m_records);
    // Footer texts for an empty list: a count under the date column and an hours sum under 工作量.
    m_grid->addFooterSummary(SummaryKind::Count, storedName(Item::Day), QStringLiteral("共0条"));
    m_grid->addFooterSummary(SummaryKind::Sum, storedName(Item::Hours), QStringLiteral("0.0"));
    GridOptions options;
    options.readOnly = false;
    m_grid->setup(options);
    m_grid->openForEditing();
    // Editors are set after setup and openForEditing. The name delegate gets the address of
    // m_names, not a copy.
    m_grid->setColumnEditor(storedName(Item::Project), new ProjectNameDelegate(&m_names, this));
    m_grid->setColumnEditor(storedName(Item::Hours), new HoursDelegate(this));
    m_grid->setColumnEditor(storedName(Item::Work), new WorkContentDelegate(this));
    m_grid->setColumnWidth(0, 90);
    m_grid->setColumnWidth(1, 160);
    m_grid->setColumnWidth(2, 70);
    m_grid->setColumnWidth(3, 360);
}

void ProjectItemGrid::setProjectNames(const QStringList& names)
{
    // Replaces the list the name delegate reads; an editor already open keeps its items.
    m_names = names;
}

void ProjectItemGrid::showItems(const QList<ProjectItem>& items)
{
    QList<RecordSet::Row> rows;
    rows.reserve(items.size());
    for (const ProjectItem& item : items)
        rows << rowFromItem(item);
    // open takes the whole list, replacing any rows shown before.
    m_records->open(rows);
}

ProjectItem ProjectItemGrid::itemFromRow(const RecordSet::Row& row)
{
    ProjectItem item;
    item.id = row.value(storedName(Item::AutoId)).toLongLong();
    item.day = row.value(storedName(Item::Day)).toString();
    item.project = row.value(storedName(Item::Project)).toString();
    // Hours stay a QVariant, so a null amount survives the round trip between item and row.
    item.hours = row.value(storedName(Item::Hours));
    item.work = row.value(storedName(Item::Work)).toString();
    return item;
}

RecordSet::Row ProjectItemGrid::rowFromItem(const ProjectItem& item)
{
    return {{storedName(Item::AutoId), item.id},
            {storedName(Item::Day), item.day},
            {storedName(Item::Project), item.project},
            {storedName(Item::Hours), item.hours},
            {storedName(Item::Work), item.work}};
}

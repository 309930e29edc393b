#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include <functional>

class QAbstractItemDelegate;
class QTableView;
class QToolButton;
class RecordSet;
class GridFooter;
class GridTableView;

// The options of the standard grid set-up; the defaults are those of a
// read-only list with a row-count footer and a navigator.
struct GridOptions
{
    bool quickCustomization = false, sorting = false, readOnly = true, filtering = false, multiSelect = false;
    bool footer = true, addCountFooter = true;
    int indicatorWidth = 32;
    bool navigator = true;
    int maxColumnWidth = 0; // > 0: wider columns are narrowed to it
    bool cellSelect = true, cellMultiSelect = false, cellAutoHeight = false;
};

enum class SummaryKind { Count, Sum };
enum class NavigatorButton { First, Prior, Next, Last, Append, Delete, Post, Cancel };

// The program's data grid: a table view over a RecordSet with an indicator
// column (the current row's mark), a footer row of summaries under the
// columns and a navigator bar. Its column layout (order, widths, visibility)
// and the current row's "autoid" are kept in an INI file under keys made of
// the grid's and the view's names.
class DataGrid : public QWidget
{
    Q_OBJECT

public:
    // objectName = gridName; the view's objectName = viewName.
    DataGrid(const QString& gridName, const QString& viewName, QWidget* parent = nullptr);
    ~DataGrid() override;

    void setRecordSet(RecordSet* records);
    RecordSet* recordSet() const { return m_records; }
    QTableView* view() const;

    // The standard set-up of look, editing, selection, footer and navigator,
    // then clampColumnWidths(). A count footer ("共0条" under the first
    // visible column) is added only when no summary exists yet; a summary
    // added later replaces that automatic one.
    void setup(const GridOptions& options);
    // Appending and deleting allowed, the navigator's append/delete/post/cancel
    // shown; deleting asks the standard question first.
    void openForEditing();
    bool isOpenForEditing() const { return m_openForEditing; }
    // The question asked before the current row is deleted (the standard one
    // when none is set or it gives the empty text); it may throw UserError,
    // which is shown and deletes nothing.
    void setDeleteQuestion(std::function<QString()> question);

    // A footer summary under the column findColumn(columnName) over that
    // column's field. In format ("共0条", "0.0") the first run of 0/# digits
    // (with its decimals) is replaced by the number.
    void addFooterSummary(SummaryKind kind, const QString& columnName, const QString& format);
    // What the footer shows under a logical column (summaries joined by a blank).
    QString footerText(int logicalColumn) const;

    // Logical column whose trimmed caption or field name equals the trimmed
    // name, ignoring case; -1 when none.
    int findColumn(const QString& name) const;
    // Every column at least 16 wide; one wider than 0.7 x screen width
    // becomes 0.4 x screen width (halves to even). 0: the primary screen's width.
    void clampColumnWidths(int screenWidth = 0);

    // gridName + "_" + viewName: the prefix of every stored key.
    QString layoutPrefix() const;
    // The objectName of the outermost parent widget.
    QString topLevelName() const;
    // Stores order, widths, visibility and the current "autoid" in file
    // (default: the window-state file), section (default: topLevelName()) +
    // suffix, then marks the layout saved in the native settings. False when
    // the file could not be written (then nothing is marked).
    bool saveLayout(const QString& file = {}, const QString& section = {}, const QString& suffix = {});
    // Restores what saveLayout stored; visibility only with restoreVisible.
    // Missing widths give the current width + 1; unknown captions are skipped.
    void loadLayout(bool restoreVisible, const QString& file = {}, const QString& section = {},
                    const QString& suffix = {});

    // The caller's in-cell editor of a field (the grid owns it when it has no parent).
    void setColumnEditor(const QString& field, QAbstractItemDelegate* delegate);

    QToolButton* navigatorButton(NavigatorButton button) const;
    // Whether the append button is enabled besides the set being open (a
    // window whose rows belong to a selection that may take none); the
    // append itself is still decided by the record set. updateNavigator()
    // asks again.
    void setAppendAllowed(std::function<bool()> allowed);
    void updateNavigator();
    // Runs a navigator command as its button does (the delete question included).
    // False when it was refused, declined or failed (a failure is shown).
    bool runNavigator(NavigatorButton button);

    // Logical column's width, also for a hidden column.
    int columnWidth(int logicalColumn) const;
    void setColumnWidth(int logicalColumn, int width);
    void setColumnHidden(int logicalColumn, bool hidden);

private:
    struct Summary
    {
        SummaryKind kind;
        QString columnName;
        QString format;
        bool automatic = false;
    };

    void buildNavigator();
    void syncViewToRecords();
    bool requestRowChange(int row);
    void addAutomaticCountFooter();
    QString summaryText(const Summary& summary) const;
    int screenWidthOr(int screenWidth) const;

    RecordSet* m_records = nullptr;
    GridTableView* m_view = nullptr;
    GridFooter* m_footer = nullptr;
    QWidget* m_navigator = nullptr;
    QHash<int, QToolButton*> m_buttons;
    QList<Summary> m_summaries;
    QHash<int, int> m_hiddenWidths; // widths of hidden columns, which the header reports as 0
    GridOptions m_options;
    bool m_setUp = false;
    bool m_openForEditing = false;
    std::function<bool()> m_appendAllowed;
    bool m_syncing = false;
    QList<QMetaObject::Connection> m_recordConnections;
    std::function<QString()> m_deleteQuestion;

    friend class GridFooter;
};

// Text of a footer summary: the first 0/# run of format (with decimals after
// a point) replaced by value; the value appended when format has none.
QString formatSummaryValue(const QString& format, double value);

#pragma once

#include "StringGridModel.h"

#include <QAbstractItemDelegate>
#include <QList>
#include <QPointer>
#include <QTableView>

class QAction;
class QMenu;

// The editable string grid: a table of text cells with a fixed header row,
// typed column descriptions (Column), an optional sum row, its own row menu on
// the right mouse button, and per-column display controls laid over the
// current cell instead of the in-place editor. The cells and their rules live
// in StringGridModel; this class shows them and handles the user's moves.
//
// Display controls: the grid lays a column's overlay control over the current cell
// each time the user arrives there, focuses it and emits overlayControlEnter (the
// window then loads the cell's text into it). Tab or Enter in the control
// moves on to the next cell (Enter also hides it); leaving it otherwise hides
// it where it is. A control's "tag" property is 1 while it is being left with
// Tab or Enter, 0 otherwise. Values are copied between control and cell by the
// window, never by the grid.
class StringGrid : public QTableView
{
    Q_OBJECT

public:
    explicit StringGrid(QWidget* parent = nullptr);
    ~StringGrid() override;

    StringGridModel& gridModel() { return *m_model; }
    const StringGridModel& gridModel() const { return *m_model; }

    QString cell(int col, int row) const { return m_model->cell(col, row); }
    void setCell(int col, int row, const QString& text) { m_model->setCell(col, row, text); }
    int gridRowCount() const { return m_model->gridRowCount(); }
    void setGridRowCount(int rows) { m_model->setGridRowCount(rows); }
    int gridColumnCount() const { return m_model->gridColumnCount(); }
    void setGridColumnCount(int cols) { m_model->setGridColumnCount(cols); }
    int colWidth(int col) const { return columnWidth(col); }
    void setColWidth(int col, int width) { setColumnWidth(col, width); }
    int currentRow() const { return m_model->currentRow(); }
    int currentCol() const { return m_model->currentCol(); }
    // Moves the current cell (row counted with the header row, as in Cells).
    void setCurrentCell(int col, int row);

    GridColumns& columns() { return m_model->columns(); }
    void setColumns(const GridColumns& columns) { m_model->columns().assign(columns); }
    bool sum() const { return m_model->sum(); }
    void setSum(bool sum) { m_model->setSum(sum); }
    bool displayPopMenu() const { return m_model->displayPopMenu(); }
    void setDisplayPopMenu(bool display) { m_model->setDisplayPopMenu(display); }

    void appendRow() { m_model->appendRow(); }
    void insertRowAtCurrent() { m_model->insertRowAtCurrent(); }
    void deleteCurrentRow() { m_model->deleteCurrentRow(); }
    void clearTable() { m_model->clearTable(); }

    // The built-in row menu: "添加一行", "插入一行", "删除当前行", "清空表格".
    QMenu* popMenu() const { return m_menu; }
    // Enables "删除当前行" as the grid stands and opens the menu at globalPos.
    void showPopMenu(const QPoint& globalPos);

    // Whether the in-place editor is open.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Puts what the open in-place editor holds into its cell and closes it
    // (the window is about to judge or save the cells).
    void commitEditing();

    // What follows each arrival at a cell (also a refused move): lays the
    // column's display control over the current cell.
    void click();

signals:
    // A display control was laid over the current cell and focused.
    void overlayControlEnter(QWidget* control);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void takeControl(QWidget* control);
    void releaseControl(QWidget* control);
    QWidget* controlOf(QObject* object) const;
    void onFocusChanged(QWidget* old, QWidget* now);
    void postTab();

    StringGridModel* m_model;
    QMenu* m_menu;
    QAction* m_appendRow;
    QAction* m_insertRow;
    QAction* m_deleteRow;
    QAction* m_clearTable;
    QList<QPointer<QWidget>> m_controls;
    bool m_moveRefused = false;
};

#pragma once

#include "qvStringGridModel.h"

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
// in TQVStringGridModel; this class shows them and handles the user's moves.
//
// Display controls: the grid lays a column's DispCtrl over the current cell
// each time the user arrives there, focuses it and emits DispCtrlEnter (the
// window then loads the cell's text into it). Tab or Enter in the control
// moves on to the next cell (Enter also hides it); leaving it otherwise hides
// it where it is. A control's "tag" property is 1 while it is being left with
// Tab or Enter, 0 otherwise. Values are copied between control and cell by the
// window, never by the grid.
class TQVStringGrid : public QTableView
{
    Q_OBJECT

public:
    explicit TQVStringGrid(QWidget* parent = nullptr);
    ~TQVStringGrid() override;

    TQVStringGridModel& Model() { return *m_model; }
    const TQVStringGridModel& Model() const { return *m_model; }

    QString Cells(int col, int row) const { return m_model->Cells(col, row); }
    void SetCells(int col, int row, const QString& text) { m_model->SetCells(col, row, text); }
    int RowCount() const { return m_model->RowCount(); }
    void SetRowCount(int rows) { m_model->SetRowCount(rows); }
    int ColCount() const { return m_model->ColCount(); }
    void SetColCount(int cols) { m_model->SetColCount(cols); }
    int ColWidth(int col) const { return columnWidth(col); }
    void SetColWidth(int col, int width) { setColumnWidth(col, width); }
    int Row() const { return m_model->Row(); }
    int Col() const { return m_model->Col(); }
    // Moves the current cell (row counted with the header row, as in Cells).
    void SetCurrentCell(int col, int row);

    TSgColumns& Column() { return m_model->Column(); }
    void SetColumn(const TSgColumns& columns) { m_model->Column().Assign(columns); }
    bool Sum() const { return m_model->Sum(); }
    void SetSum(bool sum) { m_model->SetSum(sum); }
    bool DisplayPopMenu() const { return m_model->DisplayPopMenu(); }
    void SetDisplayPopMenu(bool display) { m_model->SetDisplayPopMenu(display); }

    void AppendRow() { m_model->AppendRow(); }
    void InsertRow() { m_model->InsertRow(); }
    void DeleteCurrentRow() { m_model->DeleteCurrentRow(); }
    void ClearTable() { m_model->ClearTable(); }

    // The built-in row menu: "添加一行", "插入一行", "删除当前行", "清空表格".
    QMenu* PopMenu() const { return m_menu; }
    // Enables "删除当前行" as the grid stands and opens the menu at globalPos.
    void ShowPopMenu(const QPoint& globalPos);

    // Whether the in-place editor is open.
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

    // What follows each arrival at a cell (also a refused move): lays the
    // column's display control over the current cell.
    void Click();

signals:
    // A display control was laid over the current cell and focused.
    void DispCtrlEnter(QWidget* control);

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

    TQVStringGridModel* m_model;
    QMenu* m_menu;
    QAction* m_appendRow;
    QAction* m_insertRow;
    QAction* m_deleteRow;
    QAction* m_clearTable;
    QList<QPointer<QWidget>> m_controls;
    bool m_moveRefused = false;
};

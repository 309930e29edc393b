#pragma once

#include <QDialog>

class LocalDb;
class QComboBox;
class QFrame;
class QPushButton;
class StringGrid;

// What the alarm editor and the start-up reminder editor share: the grid
// between a top panel of row buttons and a bottom panel of state, save and
// leave buttons, and the two drop-down lists shown over the kind and state
// columns. The subclass names the columns, adds its own display controls and
// loads and saves its table. Saving failing keeps the window open with the
// grid as the user left it.
class ReminderListEditor : public QDialog
{
    Q_OBJECT

public:
    StringGrid* m_grid = nullptr;
    QFrame* m_topPanel = nullptr;              // the row buttons
    QFrame* m_bottomPanel = nullptr;           // state, save and leave
    QPushButton* m_addRowButton = nullptr;     // "新增一行"
    QPushButton* m_deleteRowButton = nullptr;  // "删除当前行"
    QPushButton* m_clearButton = nullptr;      // "清空列表"
    QPushButton* m_enableAllButton = nullptr;  // "全部启用"
    QPushButton* m_disableAllButton = nullptr; // "全部禁用"
    QPushButton* m_saveButton = nullptr;       // "存盘退出"
    QPushButton* m_leaveButton = nullptr;      // "退出"
    QComboBox* m_kindList = nullptr;           // laid over the kind column
    QComboBox* m_stateList = nullptr;          // laid over the state column

    // Loads the table into the grid (run when the window is first shown). When
    // the table cannot be read, saving stays off: the grid does not hold the
    // stored list, and writing it back would replace that list.
    void loadTable();
    bool loadFailed() const { return m_loadFailed; }
    // Whether the grid differs from what was loaded.
    bool isModified() const;

    // Writes the grid to the table and closes; a failure keeps the window open.
    void saveAndClose();
    // "退出": closes without saving.
    void leave();
    // Esc and the window's close box: with changes, asks "是否保存修改?" (Yes
    // saves and closes, No closes without saving, Cancel stays); without
    // changes, closes.
    void reject() override;
    void enableAll();
    void disableAll();
    void addRow();
    void deleteRow();
    void clearList();
    // The drop-down lists laid over a kind or state cell select the cell's
    // text; choosing an item writes it into the cell.
    void placeKindList();
    void kindChosen();
    void placeStateList();
    void stateChosen();

protected:
    // kinds: the two texts of the kind list, the first being the default.
    ReminderListEditor(QWidget* parent, const QString& caption, const QSize& size, int stateColumn,
                       const QStringList& kinds);

    virtual void loadRows() = 0;
    virtual void saveRows() = 0;
    // A display control of the subclass was laid over the current cell.
    virtual void controlLaidOver(QWidget* control) = 0;

    // The local database of the data module; UserError when there is none.
    static LocalDb& db();
    QString currentCell() const;
    void setCurrentCell(const QString& text);

    void showEvent(QShowEvent* event) override;

private:
    void onControlLaidOver(QWidget* control);

    QStringList cells() const;

    int m_stateColumn;
    bool m_shown = false;
    bool m_loadFailed = false;
    QStringList m_loadedCells;
};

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
    StringGrid* sg = nullptr;
    QFrame* Panel2 = nullptr; // top
    QFrame* Panel1 = nullptr; // bottom
    QPushButton* BitBtn5 = nullptr; // "新增一行"
    QPushButton* BitBtn6 = nullptr; // "删除当前行"
    QPushButton* BitBtn7 = nullptr; // "清空列表"
    QPushButton* BitBtn3 = nullptr; // "全部启用"
    QPushButton* BitBtn4 = nullptr; // "全部禁用"
    QPushButton* BitBtn1 = nullptr; // "存盘退出"
    QPushButton* BitBtn2 = nullptr; // "退出"
    QComboBox* cb_tslx = nullptr;   // kind column
    QComboBox* cb = nullptr;        // state column

    // Loads the table into the grid (run when the window is first shown).
    void FormShow();

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void cb_tslxEnter();
    void cb_tslxClick();
    void cbEnter();
    void cbClick();

protected:
    // kinds: the two texts of the kind list, the first being the default.
    ReminderListEditor(QWidget* parent, const QString& caption, const QSize& size, int stateColumn,
                    const QStringList& kinds);

    virtual void loadRows() = 0;
    virtual void saveRows() = 0;
    // A display control of the subclass was laid over the current cell.
    virtual void dispCtrlEnter(QWidget* control) = 0;

    // The local database of the data module; UserError when there is none.
    static LocalDb& db();
    QString currentCell() const;
    void setCurrentCell(const QString& text);

    void showEvent(QShowEvent* event) override;

private:
    void onDispCtrlEnter(QWidget* control);

    int m_stateColumn;
    bool m_shown = false;
};

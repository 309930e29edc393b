#pragma once

#include "NoteStore.h"

#include <QDialog>
#include <QPersistentModelIndex>

class NoteSearchModel;
class NoteTree;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;
class QTreeView;
class RichEdit;
class RichTextCommands;
class NoteParentChooser;

// "记事本管理": the notebook. On the left the tree of notes (tab "列表") or a
// search by name (tab "查询"); on the right the tool bar, the note's category
// path and the rich-text editor. Node rows are read and written by NoteStore,
// the tree by NoteTree; this window wires them to its controls.
//
// Leaving a note whose changes are not saved (another node, another search
// row, a new node, a tab change, a new search, closing) asks "是否保存修改?":
// save, discard, or stay on the note.
class NotebookWindow final : public QDialog
{
    Q_OBJECT

public:
    // db: the local database; the program database when none is given.
    explicit NotebookWindow(QWidget* parent = nullptr, LocalDb* db = nullptr);
    ~NotebookWindow() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1; // "列表"
    QWidget* TabSheet2; // "查询"
    QTreeView* tree;
    QLineEdit* e_cx;
    QPushButton* BitBtn1; // "开始查询"
    QTableView* DBGrid1;
    QSplitter* Splitter1;
    QWidget* Panel1;
    QWidget* Panel3;
    QToolButton* b_save;       // "存盘"
    QToolButton* SpeedButton1; // "查询"
    QToolButton* SpeedButton2; // "替换"
    QLabel* Label1;            // "类别"
    QLineEdit* e_lb;
    QMenu* PopupMenu1;
    QAction* N1; // "建根节点"
    QAction* N6; // "建子节点"
    QAction* N2; // "节点重命名"
    QAction* N3; // "删除节点"
    QAction* N9; // "在本节点下新建本月全部节点"
    QTimer* Timer1;

    RichTextCommands* commands() const { return m_commands; }
    RichEdit* re;
    RichEdit* re_tmp;
    NoteParentChooser* f_notelbxz;

    NoteStore& store() { return m_store; }
    NoteTree* noteTree() const { return m_tree; }
    NoteSearchModel* qry2() const { return m_search; }

    // The title a saved note gets when it has no name of its own.
    QString deriveTitle() const;
    // The id of the note shown in the editor; 0 when none.
    qint64 shownXh() const { return m_shown.xh; }

public slots:
    void FormShow();
    void Timer1Timer();
    void treeClick();
    void PopupMenu1Popup();
    void N1Click();
    void N6Click();
    void N2Click();
    void N3Click();
    void N9Click();
    void BitBtn1Click();
    void qry2AfterScroll();
    void PageControl1Change(int index);
    void b_saveClick();
    void e_lbDblClick();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Shown
    {
        enum Kind { None, TreeNode, SearchRow } kind = None;
        QPersistentModelIndex node;
        int row = -1;
        qint64 xh = 0;
    };

    QModelIndex selectedNode() const;
    void selectNode(const QModelIndex& node);
    void selectSearchRow(int row);
    void setTab(int index);
    void onTreeCurrentChanged();
    void onTreeClicked(const QModelIndex& node);
    void onSearchCurrentChanged();
    // Shows the selected node (steps of the node click after the question).
    void showSelectedNode();
    // Puts a stored note into the editor; a note that cannot be read leaves
    // the editor empty and says why.
    void showContent(qint64 xh);
    void showNewNode(const QModelIndex& node);
    // Asks about unsaved changes of the shown note. False: stay on it.
    bool leaveNote();
    // Saves the shown note; false when that failed (the error was shown).
    bool saveShown();
    void restoreShown();
    void setSaveEnabled(bool on);

    NoteStore m_store;
    NoteTree* m_tree;
    NoteSearchModel* m_search;
    RichTextCommands* m_commands;
    Shown m_shown;
    int m_tab = 0;
    bool m_quiet = false; // selection changes made by the window itself
    bool m_started = false;
};

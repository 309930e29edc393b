#pragma once

#include "NoteStore.h"

#include <QDialog>
#include <QPersistentModelIndex>
#include <QSet>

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
//
// With no note shown (an empty notebook, an empty search, the shown node
// deleted) the editor is read-only with a hint, since typing there could be
// neither saved nor asked about. A note whose stored bytes are damaged shows
// what still decodes, read-only with a warning; typing into it asks whether
// to edit it, and only saving then writes over the stored bytes.
//
// Moving through the tree loads a node's children; a click unfolds them.
class NotebookWindow final : public QDialog
{
    Q_OBJECT

public:
    // db: the local database; the program database when none is given.
    explicit NotebookWindow(QWidget* parent = nullptr, LocalDb* db = nullptr);
    ~NotebookWindow() override;

    QTabWidget* tabs;
    QWidget* listTab;
    QWidget* searchTab;
    QTreeView* tree;
    QLineEdit* searchEdit;
    QPushButton* searchButton;
    QTableView* searchGrid;
    QSplitter* splitter;
    QWidget* editorPanel;
    QWidget* toolBar;
    QToolButton* saveButton;
    QToolButton* findButton;
    QToolButton* replaceButton;
    QLabel* categoryLabel;
    QLineEdit* categoryEdit;
    QMenu* nodeMenu;
    QAction* newTopNodeAction;
    QAction* newChildNodeAction;
    QAction* renameNodeAction;
    QAction* deleteNodeAction;
    QAction* newMonthNodesAction;
    QTimer* loadTimer;

    RichTextCommands* commands() const { return m_commands; }
    RichEdit* editor;
    NoteParentChooser* parentChooser;

    NoteStore& store() { return m_store; }
    NoteTree* noteTree() const { return m_tree; }
    NoteSearchModel* searchModel() const { return m_search; }

    // The title a saved note gets when it has no name of its own.
    QString deriveTitle() const;
    // The id of the note shown in the editor; 0 when none.
    qint64 shownId() const { return m_shown.id; }

public slots:
    // The first show starts the initial load once the window is on screen.
    void scheduleInitialLoad();
    // Fills the work area, loads the top-level nodes and shows the first.
    void initialLoad();
    // Leaves the shown note (asking about unsaved changes), then shows the
    // selected node.
    void openSelectedNode();
    void updateNodeMenu();
    void newTopNode();
    void newChildNode();
    void renameNode();
    void deleteNode();
    void newMonthNodes();
    // Searches the notes by name for the search text.
    void search();
    // Shows the note of the current search row.
    void showSearchRow();
    void tabChanged(int index);
    void save();
    // Moves the shown note under a node chosen in the parent chooser.
    void moveToOtherParent();
    // The desktop session ends: unsaved text of the shown note is written to
    // the recovery file of the program home, without a question (nothing may
    // hold the session's end up). Runs on the application's commit-data request.
    void keepUnsavedText();
    // A recovery file left by a session's end is offered back when the
    // notebook opens: Yes stores the text in its note (in a new top-level
    // node when that note is gone), No drops the copy.
    void offerRecovery();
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
        qint64 id = 0;
    };

    QModelIndex selectedNode() const;
    void selectNode(const QModelIndex& node);
    void selectSearchRow(int row);
    void setTab(int index);
    void onTreeCurrentChanged();
    void onTreeClicked(const QModelIndex& node);
    void onSearchCurrentChanged();
    // Shows the selected node (steps of the node click after the question);
    // unfold: its children are unfolded as by a click.
    void showSelectedNode(bool unfold = false);
    // Puts a stored note into the editor; a note that cannot be read leaves
    // the editor empty and says why.
    void showContent(qint64 id);
    void loadStored(qint64 id);
    // Read-only with the hint while no note is shown or the shown note is damaged.
    void updateEditable();
    // Asked when the user types into a damaged note; true when it may be edited.
    bool allowEditingDamaged();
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
    bool m_damaged = false;
    QSet<qint64> m_unfoldOnClick; // nodes whose children were loaded but not yet unfolded
    bool m_quiet = false;         // selection changes made by the window itself
    bool m_started = false;
};

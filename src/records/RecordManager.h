#pragma once

#include "CategoryTree.h"
#include "EntryListModel.h"
#include "UserError.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class CategoryChooser;
class QAction;
class QMenu;
class QSplitter;
class QTableView;
class QTreeView;
class QVBoxLayout;
class RecordStore;

// What both manager windows share: the category tree on the left with its
// menu (new, rename, delete category, new entry), the entry list on the right
// that follows the tree, and the chooser the entry forms open. The book's own
// window adds the list menu and the entry commands.
class RecordManager : public QDialog
{
    Q_OBJECT

public:
    ~RecordManager() override;

    QTreeView* tree = nullptr;
    QSplitter* Splitter1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr; // "新建类别"
    QAction* N2 = nullptr; // "类别重命名"
    QAction* N3 = nullptr; // "删除类别"
    QAction* N4 = nullptr; // separator
    QAction* N5 = nullptr; // new entry
    QMenu* PopupMenu2 = nullptr;

    CategoryTree& categories() { return *m_tree; }
    EntryListModel& list() { return *m_list; }
    // Created by FormShow, owned by this window.
    CategoryChooser* chooser() const;

    // Every entry listed, the tree built with "全部" expanded, the chooser
    // created. Runs once, at the first showing.
    void FormShow();
    // The list shows the entries of the selected node.
    void treeClick();
    void PopupMenu1Popup();
    void N1Click();
    void N2Click();
    void N3Click();
    virtual void N6Click() = 0;

    // The list's current row, -1 when the list is empty.
    int currentRow() const;
    void setCurrentRow(int row);
    qint64 currentXh() const;
    // The selected tree node (invalid when none).
    QModelIndex selectedNode() const;
    void selectNode(const QModelIndex& node);

protected:
    RecordManager(std::unique_ptr<RecordStore> store, QWidget* parent);

    RecordStore& store() const { return *m_store; }
    // The entry list's delete command, the same in both books: asks with the
    // entry's name, deletes it and keeps the list on the same row.
    void deleteCurrentEntry();
    virtual CategoryChooser* createChooser() = 0;
    // Runs a command and shows a failure of the database to the user.
    template <typename F> void guarded(F&& command);
    void showError(const QString& message);

    void showEvent(QShowEvent* event) override;

    QVBoxLayout* m_layout = nullptr;

private:
    std::unique_ptr<RecordStore> m_store;
    CategoryTree* m_tree = nullptr;
    EntryListModel* m_list = nullptr;
    QPointer<CategoryChooser> m_chooser;
    bool m_shown = false;
};

template <typename F> void RecordManager::guarded(F&& command)
{
    try {
        command();
    } catch (const UserError& e) {
        showError(e.message());
    }
}

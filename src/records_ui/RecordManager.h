#pragma once

#include "CategoryTree.h"
#include "EntryListModel.h"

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
    QSplitter* m_splitter = nullptr;
    QTableView* m_entryView = nullptr;
    QMenu* m_treeMenu = nullptr;
    QAction* m_newCategoryAction = nullptr;    // "新建类别"
    QAction* m_renameCategoryAction = nullptr; // "类别重命名"
    QAction* m_deleteCategoryAction = nullptr; // "删除类别"
    QAction* m_treeMenuSeparator = nullptr;
    QAction* m_treeNewEntryAction = nullptr; // the book's new-entry command
    QMenu* m_listMenu = nullptr;             // filled by the book's window

    CategoryTree& categories() { return *m_tree; }
    EntryListModel& list() { return *m_list; }
    // Created by loadOnFirstShow, owned by this window.
    CategoryChooser* chooser() const;

    // Every entry listed, the tree built with "全部" expanded, the chooser
    // created. Runs once, at the first showing.
    void loadOnFirstShow();
    // The list shows the entries of the selected node.
    void showSelectedCategory();
    // Rename and delete only for a category below "全部".
    void updateTreeMenu();
    void newCategory();
    void renameCategory();
    void deleteCategory();
    virtual void newEntry() = 0;
    // The entry list's delete command, the same in both books: asks with the
    // entry's name, deletes it and keeps the list on the same row.
    void deleteCurrentEntry();

    // The list's current row, -1 when the list is empty.
    int currentRow() const;
    void setCurrentRow(int row);
    // The entry id of the current row, 0 when the list is empty.
    qint64 currentId() const;
    // The selected tree node (invalid when none).
    QModelIndex selectedNode() const;
    void selectNode(const QModelIndex& node);

protected:
    RecordManager(std::unique_ptr<RecordStore> store, QWidget* parent);

    RecordStore& store() const { return *m_store; }

    void showEvent(QShowEvent* event) override;

    QVBoxLayout* m_layout = nullptr;

private:
    std::unique_ptr<RecordStore> m_store;
    CategoryTree* m_tree = nullptr;
    EntryListModel* m_list = nullptr;
    QPointer<CategoryChooser> m_chooser;
    bool m_shown = false;
};

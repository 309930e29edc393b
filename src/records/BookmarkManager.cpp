/*
 * Bookmark manager built on RecordManager with a UrlStore over the given local database, or over
 * the program database when none is given. Each time the list menu pops up, its entries are
 * enabled from whether the list holds rows. New and modify run a modal BookmarkForm, then refresh
 * the list through treeClick and select a row; open and double-click pass the current row's url to
 * UrlOpener.
 */
#include "BookmarkManager.h"

#include "Dialogs.h"
#include "ModalRunner.h"
#include "BookmarkForm.h"
#include "DataModule.h"
#include "BookmarkCategoryChooser.h"
#include "UrlOpener.h"
#include "UrlStore.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

namespace {
LocalDb& programDb()
{
    // With dm null a UserError is thrown before any database is reached.
    if (!dm)
        throw UserError(QStringLiteral("数据库未连接"));
    return programDatabase();
}
} // namespace

BookmarkManager::BookmarkManager(QWidget* parent) : BookmarkManager(programDb(), parent) {}

BookmarkManager::BookmarkManager(LocalDb& db, QWidget* parent) : RecordManager(std::make_unique<UrlStore>(db), parent)
{
    N6 = PopupMenu2->addAction(QStringLiteral("新建网址"));
    N7 = PopupMenu2->addAction(QStringLiteral("修改网址"));
    N8 = PopupMenu2->addAction(QStringLiteral("删除网址"));
    N10 = PopupMenu2->addSeparator();
    N9 = PopupMenu2->addAction(QStringLiteral("打开网址"));
    N6->setObjectName(QStringLiteral("N6"));
    N7->setObjectName(QStringLiteral("N7"));
    N8->setObjectName(QStringLiteral("N8"));
    N10->setObjectName(QStringLiteral("N10"));
    N9->setObjectName(QStringLiteral("N9"));

    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // States are set before the menu appears, so modify, delete and open are disabled on an
        // empty list.
        PopupMenu2Popup();
        PopupMenu2->popup(DBGrid1->viewport()->mapToGlobal(pos));
    });
    connect(N6, &QAction::triggered, this, &BookmarkManager::N6Click);
    connect(N7, &QAction::triggered, this, &BookmarkManager::N7Click);
    connect(N8, &QAction::triggered, this, &BookmarkManager::N8Click);
    connect(N9, &QAction::triggered, this, &BookmarkManager::N9Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, &BookmarkManager::DBGrid1DblClick);
}

UrlStore& BookmarkManager::urlStore() const
{
    // The store was created as a UrlStore in the constructor, which is what keeps this downcast
    // valid.
    return static_cast<UrlStore&>(store());
}

CategoryChooser* BookmarkManager::createChooser()
{
    return new BookmarkCategoryChooser(urlStore(), this);
}

void BookmarkManager::PopupMenu2Popup()
{
    const bool hasRow = !list().isEmpty();
    N6->setEnabled(true);
    N7->setEnabled(hasRow);
    N8->setEnabled(hasRow);
    N9->setEnabled(hasRow);
}

void BookmarkManager::N6Click()
{
    guarded([this] {
        BookmarkForm form(urlStore(), chooser(), this);
        const QModelIndex node = selectedNode();
        // The new entry starts in the category of the tree's selected node.
        form.setCategory(categories().nodeId(node), categories().nodePath(node));
        ModalRunner::run(form);
        treeClick();
        setCurrentRow(list().recordCount() - 1);
    });
}

void BookmarkManager::N7Click()
{
    guarded([this] {
        const qint64 xh = currentXh();
        Bookmark b;
        // No current entry, or one that can no longer be read, opens no form.
        if (xh <= 0 || !urlStore().Entry(xh, &b))
            return;
        BookmarkForm form(urlStore(), chooser(), this);
        form.setModify(xh);
        form.setCategory(b.lb, urlStore().categoryPathOfRow(b.lb));
        form.e_bt->setText(b.bt);
        form.e_note->setText(b.bz);
        form.e_url->setText(b.url);
        ModalRunner::run(form);
        treeClick();
        // The modified entry is found again by its id, since the refresh may move or drop it; when
        // rowOfXh gives a negative row, std::max selects row 0 instead.
        setCurrentRow(std::max(0, list().rowOfXh(xh)));
    });
}

void BookmarkManager::N8Click()
{
    deleteCurrentEntry();
}

void BookmarkManager::N9Click()
{
    const int row = currentRow();
    if (row < 0)
        return;
    UrlOpener::open(list().textAt(row, QStringLiteral("url")));
}

void BookmarkManager::DBGrid1DblClick()
{
    if (!list().isEmpty())
        N9Click();
}

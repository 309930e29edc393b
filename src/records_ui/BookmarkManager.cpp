/*
 * The bookmark manager window. It builds the shared category tree and entry list around a UrlStore
 * and adds new, modify, delete and open commands to the list's context menu. New and modify run a
 * modal BookmarkForm inside Ui::guarded, then show the selected category again and put the current
 * row back. Delete is RecordManager's shared deleteCurrentEntry, and open hands the address column
 * of the current row to UrlOpener.
 */
#include "BookmarkManager.h"

#include "BookmarkForm.h"
#include "DataModule.h"
#include "Dialogs.h"
#include "ModalRunner.h"
#include "Tables.h"
#include "UrlOpener.h"
#include "UrlStore.h"
#include "UserError.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

namespace {
// Raises a UserError when the data module is missing, so the window is never built without a
// database.
LocalDb& programDb()
{
    if (!dm)
        throw UserError(QStringLiteral("数据库未连接"));
    return programDatabase();
}
} // namespace

BookmarkManager::BookmarkManager(QWidget* parent) : BookmarkManager(programDb(), parent) {}

BookmarkManager::BookmarkManager(LocalDb& db, QWidget* parent)
    : RecordManager(std::make_unique<UrlStore>(db), parent)
{
    m_newEntryAction = m_listMenu->addAction(QStringLiteral("新建网址"));
    m_modifyEntryAction = m_listMenu->addAction(QStringLiteral("修改网址"));
    m_deleteEntryAction = m_listMenu->addAction(QStringLiteral("删除网址"));
    m_listMenuSeparator = m_listMenu->addSeparator();
    m_openSiteAction = m_listMenu->addAction(QStringLiteral("打开网址"));
    m_newEntryAction->setObjectName(QStringLiteral("N6"));
    m_modifyEntryAction->setObjectName(QStringLiteral("N7"));
    m_deleteEntryAction->setObjectName(QStringLiteral("N8"));
    m_listMenuSeparator->setObjectName(QStringLiteral("N10"));
    m_openSiteAction->setObjectName(QStringLiteral("N9"));

    // The enabled states are refreshed just before each popup, so they follow the list at that
    // moment.
    connect(m_entryView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        updateListMenu();
        m_listMenu->popup(m_entryView->viewport()->mapToGlobal(pos));
    });
    connect(m_newEntryAction, &QAction::triggered, this, &BookmarkManager::newEntry);
    connect(m_modifyEntryAction, &QAction::triggered, this, &BookmarkManager::modifyEntry);
    // Delete uses the shared deletion, which asks for confirmation using the entry's name and
    // keeps the list on the same row.
    connect(m_deleteEntryAction, &QAction::triggered, this, &RecordManager::deleteCurrentEntry);
    connect(m_openSiteAction, &QAction::triggered, this, &BookmarkManager::openSite);
    connect(m_entryView, &QTableView::doubleClicked, this, &BookmarkManager::entryDoubleClicked);
}

UrlStore& BookmarkManager::urlStore() const
{
    return static_cast<UrlStore&>(store());
}

void BookmarkManager::updateListMenu()
{
    const bool hasRow = !list().isEmpty();
    m_newEntryAction->setEnabled(true);
    m_modifyEntryAction->setEnabled(hasRow);
    m_deleteEntryAction->setEnabled(hasRow);
    m_openSiteAction->setEnabled(hasRow);
}

void BookmarkManager::newEntry()
{
    Ui::guarded(this, [this] {
        BookmarkForm form(urlStore(), chooser(), this);
        const QModelIndex node = selectedNode();
        // The new bookmark starts out in the category of the selected tree node.
        form.setCategory(categories().nodeId(node), categories().nodePath(node));
        ModalRunner::run(form);
        showSelectedCategory();
        // New ids are the largest and the list is ordered by id, so a new bookmark shown in the
        // current category is on the last row.
        setCurrentRow(list().recordCount() - 1);
    });
}

void BookmarkManager::modifyEntry()
{
    Ui::guarded(this, [this] {
        const qint64 id = currentId();
        Bookmark b;
        // A non-positive id means there is no current row; an entry that can no longer be read is
        // skipped without a message.
        if (id <= 0 || !urlStore().entry(id, &b))
            return;
        BookmarkForm form(urlStore(), chooser(), this);
        form.setModify(id);
        form.setCategory(b.categoryId, urlStore().categoryPathOfRow(b.categoryId));
        form.m_titleBox->setText(b.title);
        form.m_remarkBox->setText(b.note);
        form.m_addressBox->setText(b.address);
        ModalRunner::run(form);
        showSelectedCategory();
        // A negative row, for example when the bookmark moved to another category, falls back to
        // the first row.
        setCurrentRow(std::max(0, list().rowOfId(id)));
    });
}

void BookmarkManager::openSite()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // The list column is found by the address column's stored name, so it follows the table
    // description.
    UrlOpener::open(list().textAt(row, storedName(BookmarkTable::Address)));
}

void BookmarkManager::entryDoubleClicked()
{
    // Double-clicking opens the site rather than the edit form, and only when the list has rows.
    if (!list().isEmpty())
        openSite();
}

#pragma once

#include "RecordManager.h"

class LocalDb;
class UrlStore;

// "网址管理": the bookmark book. The tree and its category commands come
// from RecordManager; this adds the list menu with new, modify, delete and
// open, and the double-click that opens the site.
class BookmarkManager final : public RecordManager
{
    Q_OBJECT

public:
    // On the program's local database (programDatabase()).
    explicit BookmarkManager(QWidget* parent = nullptr);
    explicit BookmarkManager(LocalDb& db, QWidget* parent = nullptr);

    QAction* m_newEntryAction = nullptr;    // "新建网址"
    QAction* m_modifyEntryAction = nullptr; // "修改网址"
    QAction* m_deleteEntryAction = nullptr; // "删除网址"
    QAction* m_listMenuSeparator = nullptr; // separator
    QAction* m_openSiteAction = nullptr;    // "打开网址"

    UrlStore& urlStore() const;

    void updateListMenu();
    void newEntry() override;
    void modifyEntry();
    void openSite();
    void entryDoubleClicked();
};

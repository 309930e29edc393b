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

    QAction* N6 = nullptr;  // "新建网址"
    QAction* N7 = nullptr;  // "修改网址"
    QAction* N8 = nullptr;  // "删除网址"
    QAction* N10 = nullptr; // separator
    QAction* N9 = nullptr;  // "打开网址"

    UrlStore& urlStore() const;

    void PopupMenu2Popup();
    void N6Click() override;
    void N7Click();
    void N8Click();
    void N9Click();
    void DBGrid1DblClick();

protected:
    CategoryChooser* createChooser() override;
};

#pragma once

#include "RecordManager.h"

class LocalDb;
class QLineEdit;
class QPushButton;
class TelStore;

// "电话本管理": the phone book. The tree and its category commands come from
// RecordManager; this adds the list menu with new, modify and delete person,
// the double-click that modifies, and the search over the six text fields.
class PhoneBookManager final : public RecordManager
{
    Q_OBJECT

public:
    explicit PhoneBookManager(QWidget* parent = nullptr);
    explicit PhoneBookManager(LocalDb& db, QWidget* parent = nullptr);

    QWidget* m_searchPanel = nullptr;
    QLineEdit* m_searchBox = nullptr;
    QPushButton* m_searchButton = nullptr;  // "开始查询"
    QAction* m_newEntryAction = nullptr;    // "新建人员"
    QAction* m_modifyEntryAction = nullptr; // "修改人员"
    QAction* m_deleteEntryAction = nullptr; // "删除人员"

    TelStore& telStore() const;

    void updateListMenu();
    void newEntry() override;
    void modifyEntry();
    void entryDoubleClicked();
    // Lists every person whose name, messenger number, telephone, e-mail,
    // remark or home page holds the trimmed search text (all people when it
    // is empty) and selects "全部" without refreshing the list.
    void search();
};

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

    QWidget* Panel1 = nullptr;
    QLineEdit* e_cx = nullptr;
    QPushButton* BitBtn1 = nullptr; // "开始查询"
    QAction* N6 = nullptr;          // "新建人员"
    QAction* N7 = nullptr;          // "修改人员"
    QAction* N8 = nullptr;          // "删除人员"

    TelStore& telStore() const;

    void PopupMenu2Popup();
    void N6Click() override;
    void N7Click();
    void N8Click();
    void DBGrid1DblClick();
    // Lists every person whose name, messenger number, telephone, e-mail,
    // remark or home page holds the trimmed search text (all people when it
    // is empty) and selects "全部" without refreshing the list.
    void BitBtn1Click();

protected:
    CategoryChooser* createChooser() override;
};

#pragma once

#include "EntryForm.h"

class TelStore;

// "电话输入": a person's name, messenger number, e-mail, telephone, home page
// and a remark of several lines.
class PersonForm final : public EntryForm
{
    Q_OBJECT

public:
    PersonForm(TelStore& store, CategoryChooser* chooser, QWidget* parent = nullptr);

    static constexpr int RemarkLength = 255;

    QLineEdit* m_nameBox = nullptr;        // name, 20
    QLineEdit* m_qqBox = nullptr;          // 40
    QLineEdit* m_emailBox = nullptr;       // 80
    QLineEdit* m_phoneBox = nullptr;       // 50
    QLineEdit* m_homePageBox = nullptr;    // 100; "http://" when the form opens
    QPlainTextEdit* m_remarkBox = nullptr; // 255, line breaks kept

    // Saves; an empty name is refused with "姓名不能为空!" and the form stays.
    void save() override;

private:
    TelStore& m_store;
};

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

    QLineEdit* e_bt = nullptr;        // name, 20
    QLineEdit* e_qq = nullptr;        // 40
    QLineEdit* e_email = nullptr;     // 80
    QLineEdit* e_tel = nullptr;       // 50
    QLineEdit* e_url = nullptr;       // 100; "http://" when the form opens
    QPlainTextEdit* e_note = nullptr; // 255, line breaks kept

    // Saves; an empty name is refused with "姓名不能为空!" and the form stays.
    void BitBtn1Click() override;

private:
    TelStore& m_store;
};

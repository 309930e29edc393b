/*
 * The phone-book entry form: name, messenger number, e-mail, telephone, home page and a multi-line
 * note, filed under a chosen category. The constructor builds the boxes with their length limits,
 * and BitBtn1Click saves through the phone-book store, either inserting a new entry or updating
 * the one being modified.
 */
#include "TF_tel_input.h"

#include "Dialogs.h"
#include "QvError.h"
#include "TelStore.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

TF_tel_input::TF_tel_input(TelStore& store, CategoryChooser* chooser, QWidget* parent)
    : EntryForm(chooser, parent), m_store(store)
{
    setObjectName(QStringLiteral("F_tel_input"));
    setWindowTitle(QStringLiteral("电话输入"));
    GroupBox1->setTitle(QStringLiteral("网址信息"));
    e_bt = AddLine(QStringLiteral("姓名"), "e_bt", 20);
    e_qq = AddLine(QStringLiteral("qq号"), "e_qq", 40);
    e_email = AddLine(QStringLiteral("email"), "e_email", 80);
    e_tel = AddLine(QStringLiteral("电话"), "e_tel", 50);
    e_url = AddLine(QStringLiteral("网址"), "e_url", 100);
    // The home-page box opens already holding the scheme prefix.
    e_url->setText(QStringLiteral("http://"));
    e_note = AddMemo(QStringLiteral("备注"), "e_note", RemarkLength);
    resize(345, 417);
}

void TF_tel_input::BitBtn1Click()
{
    Person p;
    p.nm = TrimBox(e_bt);
    p.bz = TrimBox(e_note);
    p.url = TrimBox(e_url);
    p.qq = TrimBox(e_qq);
    p.email = TrimBox(e_email);
    p.tel = TrimBox(e_tel);
    p.lb = CategoryId();
    // The name is the only required field; the form stays open so the user can fill it in.
    if (p.nm.isEmpty()) {
        Ui::info(QStringLiteral("姓名不能为空!"), this);
        return;
    }
    try {
        if (IsNewMode()) {
            m_store.InsertEntry(p);
            // After an insert the boxes are emptied for the next person and the form stays open.
            for (QLineEdit* box : {e_bt, e_qq, e_email, e_tel, e_url})
                box->clear();
            e_note->clear();
            AfterInsert();
        } else {
            m_store.UpdateEntry(ModifyXh(), p);
            accept();
        }
    } catch (const QvError& e) {
        // On a database failure the form stays open and keeps what was typed.
        Ui::warning(e.message(), this);
    }
}

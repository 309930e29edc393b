/*
 * Phone book entry dialog. The constructor adds the name, qq, email, telephone and URL line boxes
 * and the remark memo under the shared category row, each with its length cap. BitBtn1Click
 * gathers the trimmed texts and the current category into a Person and saves it through TelStore:
 * an insert in new mode, otherwise an update of modifyXh.
 */
#include "PersonForm.h"

#include "Dialogs.h"
#include "UserError.h"
#include "TelStore.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

PersonForm::PersonForm(TelStore& store, CategoryChooser* chooser, QWidget* parent)
    : EntryForm(chooser, parent), m_store(store)
{
    setObjectName(QStringLiteral("F_tel_input"));
    setWindowTitle(QStringLiteral("电话输入"));
    GroupBox1->setTitle(QStringLiteral("网址信息"));
    e_bt = addLine(QStringLiteral("姓名"), "e_bt", 20);
    e_qq = addLine(QStringLiteral("qq号"), "e_qq", 40);
    e_email = addLine(QStringLiteral("email"), "e_email", 80);
    e_tel = addLine(QStringLiteral("电话"), "e_tel", 50);
    e_url = addLine(QStringLiteral("网址"), "e_url", 100);
    // Only the form's first entry starts with this prefix, because a kept-open form clears e_url
    // after each insert.
    e_url->setText(QStringLiteral("http://"));
    e_note = addMemo(QStringLiteral("备注"), "e_note", RemarkLength);
    resize(345, 417);
}

void PersonForm::BitBtn1Click()
{
    Person p;
    // trimBox writes the trimmed text back, so the boxes show the trimmed values even when the
    // name check fails.
    p.nm = trimBox(e_bt);
    p.bz = trimBox(e_note);
    p.url = trimBox(e_url);
    p.qq = trimBox(e_qq);
    p.email = trimBox(e_email);
    p.tel = trimBox(e_tel);
    p.lb = categoryId();
    // The check comes after trimming, so a name made only of spaces is refused too.
    if (p.nm.isEmpty()) {
        Ui::info(QStringLiteral("姓名不能为空!"), this);
        return;
    }
    try {
        if (isNewMode()) {
            m_store.insertEntry(p);
            // The boxes are cleared before afterInsert so that a form kept open starts empty; the
            // category stays as it was.
            for (QLineEdit* box : {e_bt, e_qq, e_email, e_tel, e_url})
                box->clear();
            e_note->clear();
            afterInsert();
        } else {
            m_store.updateEntry(modifyXh(), p);
            accept();
        }
    } catch (const UserError& e) {
        // On a store error the form stays open with what was typed.
        Ui::warning(e.message(), this);
    }
}

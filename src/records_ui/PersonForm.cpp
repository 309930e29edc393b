/*
 * Builds the phone-book entry dialog on top of EntryForm: five line boxes and a remark memo, each
 * with its own length limit. save trims every box, refuses an empty name, and then inserts a new
 * person through TelStore or updates the one being modified. A UserError from the store is shown
 * as a warning, and the form stays open with what was typed.
 */
#include "PersonForm.h"

#include "Dialogs.h"
#include "TelStore.h"
#include "UserError.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

PersonForm::PersonForm(TelStore& store, CategoryChooser* chooser, QWidget* parent)
    : EntryForm(chooser, parent), m_store(store)
{
    setObjectName(QStringLiteral("F_tel_input"));
    setWindowTitle(QStringLiteral("电话输入"));
    m_fieldsBox->setTitle(QStringLiteral("网址信息"));
    m_nameBox = addLine(QStringLiteral("姓名"), "e_bt", 20);
    m_qqBox = addLine(QStringLiteral("qq号"), "e_qq", 40);
    m_emailBox = addLine(QStringLiteral("email"), "e_email", 80);
    m_phoneBox = addLine(QStringLiteral("电话"), "e_tel", 50);
    m_homePageBox = addLine(QStringLiteral("网址"), "e_url", 100);
    // The prefix is set before the first showing, so the snapshot counts it as unchanged. The
    // clearing after an insert leaves this box empty rather than restoring the prefix.
    m_homePageBox->setText(QStringLiteral("http://"));
    m_remarkBox = addMemo(QStringLiteral("备注"), "e_note", RemarkLength);
    resize(345, 417);
}

void PersonForm::save()
{
    Person p;
    // trimBox writes the trimmed text back before the name check, so even a refused save leaves
    // the boxes trimmed.
    p.name = trimBox(m_nameBox);
    p.note = trimBox(m_remarkBox);
    p.homePage = trimBox(m_homePageBox);
    p.qq = trimBox(m_qqBox);
    p.email = trimBox(m_emailBox);
    p.phone = trimBox(m_phoneBox);
    p.categoryId = categoryId();
    if (p.name.isEmpty()) {
        Ui::info(QStringLiteral("姓名不能为空!"), this);
        return;
    }
    try {
        if (isNewMode()) {
            m_store.insertEntry(p);
            // The boxes are cleared before afterInsert so that its snapshot holds the empty form.
            // The category is kept for the next entry.
            for (QLineEdit* box : {m_nameBox, m_qqBox, m_emailBox, m_phoneBox, m_homePageBox})
                box->clear();
            m_remarkBox->clear();
            afterInsert();
        } else {
            m_store.updateEntry(modifiedId(), p);
            accept();
        }
    } catch (const UserError& e) {
        Ui::warning(e.message(), this);
    }
}

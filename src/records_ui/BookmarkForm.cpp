/*
 * The bookmark entry form: a title, a remark and an address, filed under the category the form was
 * given. save() requires an address, then inserts a new bookmark through the store and empties the
 * boxes for the next one, or updates the bookmark being modified and closes. A UserError from the
 * store is shown, and the form stays open.
 */
#include "BookmarkForm.h"

#include "Dialogs.h"
#include "UrlStore.h"
#include "UserError.h"

#include <QGroupBox>
#include <QLineEdit>

BookmarkForm::BookmarkForm(UrlStore& store, CategoryChooser* chooser, QWidget* parent)
    : EntryForm(chooser, parent), m_store(store)
{
    setObjectName(QStringLiteral("F_wzgl_input"));
    setWindowTitle(QStringLiteral("网址输入"));
    m_fieldsBox->setTitle(QStringLiteral("网址信息"));
    m_titleBox = addLine(QStringLiteral("标题"), "e_bt", 100);
    m_remarkBox = addLine(QStringLiteral("备注"), "e_note", 100);
    m_addressBox = addLine(QStringLiteral("网址"), "e_url", 100);
    // The address box opens already holding the scheme prefix.
    m_addressBox->setText(QStringLiteral("http://"));
    resize(356, 299);
}

void BookmarkForm::save()
{
    Bookmark b;
    b.title = trimBox(m_titleBox);
    b.note = trimBox(m_remarkBox);
    b.address = trimBox(m_addressBox);
    b.categoryId = categoryId();
    // Only the address is required; an empty title or remark is stored as it is.
    if (b.address.isEmpty()) {
        Ui::info(QStringLiteral("网址不能为空!"), this);
        return;
    }
    try {
        if (isNewMode()) {
            m_store.insertEntry(b);
            // The address box stays empty for the next entry; the category stays.
            m_titleBox->clear();
            m_remarkBox->clear();
            m_addressBox->clear();
            // The form stays open after an insert, so several bookmarks can be entered one after
            // another.
            afterInsert();
        } else {
            // Updates the bookmark chosen with setModify; a successful update closes the form.
            m_store.updateEntry(modifiedId(), b);
            accept();
        }
    } catch (const UserError& e) {
        Ui::warning(e.message(), this); // the boxes keep what was typed
    }
}

/*
 * Entry form for one bookmark, used both to add entries and to modify one: the title, remark and
 * address boxes are trimmed into a Bookmark together with the chosen category and written through
 * the UrlStore.
 */
#include "BookmarkForm.h"

#include "Dialogs.h"
#include "UserError.h"
#include "UrlStore.h"

#include <QGroupBox>
#include <QLineEdit>

BookmarkForm::BookmarkForm(UrlStore& store, CategoryChooser* chooser, QWidget* parent)
    : EntryForm(chooser, parent), m_store(store)
{
    setObjectName(QStringLiteral("F_wzgl_input"));
    setWindowTitle(QStringLiteral("网址输入"));
    GroupBox1->setTitle(QStringLiteral("网址信息"));
    e_bt = addLine(QStringLiteral("标题"), "e_bt", 100);
    e_note = addLine(QStringLiteral("备注"), "e_note", 100);
    e_url = addLine(QStringLiteral("网址"), "e_url", 100);
    // The address box starts with the scheme already typed.
    e_url->setText(QStringLiteral("http://"));
    resize(356, 299);
}

void BookmarkForm::BitBtn1Click()
{
    Bookmark b;
    b.bt = trimBox(e_bt);
    b.bz = trimBox(e_note);
    b.url = trimBox(e_url);
    b.lb = categoryId();
    // Only the address is required; an empty one keeps the form open with a notice.
    if (b.url.isEmpty()) {
        Ui::info(QStringLiteral("网址不能为空!"), this);
        return;
    }
    try {
        if (isNewMode()) {
            m_store.insertEntry(b);
            // The address box stays empty for the next entry; the category stays.
            e_bt->clear();
            e_note->clear();
            e_url->clear();
            afterInsert();
        } else {
            m_store.updateEntry(modifyXh(), b);
            // Modify mode closes the form after its single update, while new mode stays open for
            // more entries.
            accept();
        }
    } catch (const UserError& e) {
        Ui::warning(e.message(), this); // the boxes keep what was typed
    }
}

/*
 * The bookmark entry form: title, remark and web address, filed under a chosen category.
 * BitBtn1Click checks that an address was given, then inserts a new bookmark and empties the boxes
 * for the next one, or updates the bookmark being modified and closes.
 */
#include "TF_wzgl_input.h"

#include "Dialogs.h"
#include "QvError.h"
#include "UrlStore.h"

#include <QGroupBox>
#include <QLineEdit>

TF_wzgl_input::TF_wzgl_input(UrlStore& store, CategoryChooser* chooser, QWidget* parent)
    : EntryForm(chooser, parent), m_store(store)
{
    setObjectName(QStringLiteral("F_wzgl_input"));
    setWindowTitle(QStringLiteral("网址输入"));
    GroupBox1->setTitle(QStringLiteral("网址信息"));
    // Each of the three boxes is limited to 100 characters.
    e_bt = AddLine(QStringLiteral("标题"), "e_bt", 100);
    e_note = AddLine(QStringLiteral("备注"), "e_note", 100);
    e_url = AddLine(QStringLiteral("网址"), "e_url", 100);
    e_url->setText(QStringLiteral("http://"));
    resize(356, 299);
}

void TF_wzgl_input::BitBtn1Click()
{
    Bookmark b;
    b.bt = TrimBox(e_bt);
    b.bz = TrimBox(e_note);
    b.url = TrimBox(e_url);
    b.lb = CategoryId();
    // Only the address is required; an empty title or remark is stored as it is.
    if (b.url.isEmpty()) {
        Ui::info(QStringLiteral("网址不能为空!"), this);
        return;
    }
    try {
        if (IsNewMode()) {
            m_store.InsertEntry(b);
            // The address box stays empty for the next entry; the category stays.
            e_bt->clear();
            e_note->clear();
            e_url->clear();
            AfterInsert();
        } else {
            m_store.UpdateEntry(ModifyXh(), b);
            accept();
        }
    } catch (const QvError& e) {
        Ui::warning(e.message(), this); // the boxes keep what was typed
    }
}

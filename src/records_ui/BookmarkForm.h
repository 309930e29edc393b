#pragma once

#include "EntryForm.h"

class UrlStore;

// "网址输入": a bookmark's title, remark and address.
class BookmarkForm final : public EntryForm
{
    Q_OBJECT

public:
    BookmarkForm(UrlStore& store, CategoryChooser* chooser, QWidget* parent = nullptr);

    QLineEdit* m_titleBox = nullptr;   // title, 100
    QLineEdit* m_remarkBox = nullptr;  // remark, 100
    QLineEdit* m_addressBox = nullptr; // address, 100; "http://" when the form opens

    // Saves; an empty address is refused with "网址不能为空!" and the form stays.
    void save() override;

private:
    UrlStore& m_store;
};

#pragma once

#include "CategoryChooser.h"
#include "UrlStore.h"

// "网址类别选择": the category chooser of the bookmark book.
class BookmarkCategoryChooser final : public CategoryChooser
{
    Q_OBJECT

public:
    explicit BookmarkCategoryChooser(UrlStore& store, QWidget* parent = nullptr) : CategoryChooser(store, parent) {}
};

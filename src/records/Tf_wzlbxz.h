#pragma once

#include "CategoryChooser.h"
#include "UrlStore.h"

// "网址类别选择": the category chooser of the bookmark book.
class Tf_wzlbxz final : public CategoryChooser
{
    Q_OBJECT

public:
    explicit Tf_wzlbxz(UrlStore& store, QWidget* parent = nullptr) : CategoryChooser(store, parent) {}
};

#pragma once

#include "CategoryChooser.h"
#include "TelStore.h"

// "电话类别选择": the category chooser of the phone book.
class PhoneCategoryChooser final : public CategoryChooser
{
    Q_OBJECT

public:
    explicit PhoneCategoryChooser(TelStore& store, QWidget* parent = nullptr) : CategoryChooser(store, parent) {}
};

#pragma once

#include "CategoryTree.h"

#include <QDialog>

class QPushButton;
class QTreeView;
class QWidget;
class RecordStore;

// The modal category chooser an entry form opens with its "..." button. Its
// tree is built at the first showing and kept between showings until the
// manager clears it after a category change. The caller empties Hint before
// showing it; afterwards an empty Hint means nothing was chosen, otherwise
// Hint holds the path and SelectedXh the id.
class CategoryChooser : public QDialog
{
    Q_OBJECT

public:
    CategoryChooser(RecordStore& store, QWidget* parent = nullptr);
    ~CategoryChooser() override;

    QTreeView* tree = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "退出"
    QPushButton* BitBtn2 = nullptr; // "选择退出"

    QString Hint;
    QString SelectedXh;

    CategoryTree& categories() { return m_tree; }

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();
    void clearCategoryTree();

protected:
    void showEvent(QShowEvent* event) override;

private:
    CategoryTree m_tree;
};

#pragma once

#include "CategoryTree.h"

#include <QDialog>

class QPushButton;
class QTreeView;
class QWidget;
class RecordStore;

// The modal category chooser an entry form opens with its "..." button. Its
// tree is built at the first showing and kept between showings until the
// manager clears it after a category change. The caller empties chosenPath before
// showing it; afterwards an empty chosenPath means nothing was chosen, otherwise
// chosenPath holds the path and chosenId the id.
class CategoryChooser final : public QDialog
{
    Q_OBJECT

public:
    CategoryChooser(RecordStore& store, QWidget* parent = nullptr);
    ~CategoryChooser() override;

    QTreeView* tree = nullptr;
    QWidget* m_buttonPanel = nullptr;
    QPushButton* m_leaveButton = nullptr;  // "退出"
    QPushButton* m_chooseButton = nullptr; // "选择退出"

    QString chosenPath;
    QString chosenId;

    CategoryTree& categories() { return m_tree; }

    void buildTreeIfEmpty();
    void leave();
    void choose();
    void clearCategoryTree();

protected:
    void showEvent(QShowEvent* event) override;

private:
    CategoryTree m_tree;
};

#pragma once

#include <QDialog>

class NoteStore;
class NoteTree;
class QPushButton;
class QTreeView;

// "记事本类别选择": the chooser of the node a note is moved under. It shows
// the notebook's tree, loaded lazily like the notebook's own. Its results
// are the chosen node's path (Hint, the node's own name included) and id
// (SelectedXh, empty when nothing was chosen).
class NoteParentChooser final : public QDialog
{
    Q_OBJECT

public:
    NoteParentChooser(NoteStore& store, QWidget* parent);
    ~NoteParentChooser() override;

    QTreeView* tree;
    QPushButton* BitBtn1; // "退出"
    QPushButton* BitBtn2; // "选择退出"
    NoteTree* noteTree() const { return m_tree; }

    QString Hint;
    QString SelectedXh;
    // The node being moved: it and its descendants cannot be chosen. 0 when
    // the choice is free.
    qint64 MovingXh = 0;

    void clearCategoryTree();

public slots:
    void FormShow();
    void treeClick();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    NoteTree* m_tree;
};

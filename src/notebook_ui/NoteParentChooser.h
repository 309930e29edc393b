#pragma once

#include <QDialog>

class NoteStore;
class NoteTree;
class QPushButton;
class QTreeView;

// "记事本类别选择": the chooser of the node a note is moved under. It shows
// the notebook's tree, loaded lazily like the notebook's own. Its results
// are the chosen node's path (chosenPath, the node's own name included) and
// id (chosenId, empty when nothing was chosen).
class NoteParentChooser final : public QDialog
{
    Q_OBJECT

public:
    NoteParentChooser(NoteStore& store, QWidget* parent);
    ~NoteParentChooser() override;

    QTreeView* tree;
    QPushButton* cancelButton;
    QPushButton* chooseButton;
    NoteTree* noteTree() const { return m_tree; }

    QString chosenPath;
    QString chosenId;
    // The node being moved: it and its descendants cannot be chosen. 0 when
    // the choice is free.
    qint64 movingId = 0;

    void clearCategoryTree();

public slots:
    // Fills an empty tree with the top-level nodes.
    void loadTopNodes();
    // Loads the children of the current node the first time it is clicked.
    void loadCurrentChildren();
    void cancel();
    // Takes the current node as the result, unless it is the moving node or
    // below it.
    void choose();

protected:
    void showEvent(QShowEvent* event) override;

private:
    NoteTree* m_tree;
};

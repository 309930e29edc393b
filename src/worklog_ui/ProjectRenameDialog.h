#pragma once

#include <QDialog>

class LocalDb;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "项目改名": renames a mistyped project in every item, or merges it into
// another name. Shows before the change how many items on how many days it
// touches, and whether the new name is already in use.
class ProjectRenameDialog final : public QDialog
{
    Q_OBJECT

public:
    ProjectRenameDialog(LocalDb& db, const QStringList& projectNames, QWidget* parent = nullptr);

    QComboBox* oldNameBox() const { return m_oldName; }
    QLineEdit* newNameEdit() const { return m_newName; }
    QLabel* previewLabel() const { return m_preview; }
    QPushButton* renameButton() const { return m_rename; }

    // "改名": checks, asks, renames in one transaction. False when nothing
    // changed (refused, cancelled or failed); the dialog then stays open.
    bool rename();
    // Items changed by the last rename.
    int renamedItems() const { return m_renamedItems; }

private:
    void updatePreview();

    LocalDb& m_db;
    QComboBox* m_oldName;
    QLineEdit* m_newName;
    QLabel* m_preview;
    QPushButton* m_rename;
    int m_renamedItems = 0;
};

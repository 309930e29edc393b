#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

class CategoryChooser;
class QCheckBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// What the two entry forms share: the read-only category box with its "..."
// button, "存盘后继续录入", "存盘" and "退出", and the two modes: new entry
// (insert; m_keepEnteringBox shown) and modify (update of one entry; m_keepEnteringBox
// hidden).
class EntryForm : public QDialog
{
    Q_OBJECT

public:
    QGroupBox* m_fieldsBox = nullptr;
    QLineEdit* m_categoryBox = nullptr;
    QPushButton* m_chooseCategoryButton = nullptr; // "..."
    QCheckBox* m_keepEnteringBox = nullptr;        // "存盘后继续录入"
    QPushButton* m_saveButton = nullptr;           // "存盘"
    QPushButton* m_leaveButton = nullptr;          // "退出"

    // The category the entry is filed in, shown by its path.
    void setCategory(qint64 id, const QString& path);
    qint64 categoryId() const { return m_categoryId; }

    // Switches to modify mode for the entry entryId.
    void setModify(qint64 entryId);
    bool isNewMode() const { return m_modifiedId < 0; }
    // The entry modify mode saves to.
    qint64 modifiedId() const { return m_modifiedId; }
    // Entries inserted by this showing.
    int savedCount() const { return m_saved; }

    virtual void save() = 0;
    // "退出": closes without saving.
    void leave();
    // Esc and the window's close box: with changes, asks "是否保存修改?" (Yes
    // saves, closing when the save did, No closes without saving, Cancel
    // stays); without changes, closes.
    void reject() override;
    // Whether a box or the category differs from when the form was shown or
    // last saved.
    bool isModified() const;
    // Opens the chooser; a choice replaces the category.
    void chooseCategory();

protected:
    EntryForm(CategoryChooser* chooser, QWidget* parent);

    QLineEdit* addLine(const QString& label, const char* name, int maxLength);
    QPlainTextEdit* addMemo(const QString& label, const char* name, int maxLength);
    // New mode after a successful insert: counts it, closes unless the
    // user asked to go on.
    void afterInsert();
    void showEvent(QShowEvent* event) override;

private:
    QStringList contents() const;
    // What the boxes hold now counts as unchanged.
    void markUnchanged();

    QPointer<CategoryChooser> m_chooser;
    QWidget* m_firstField = nullptr; // where typing starts

    QFormLayout* m_form = nullptr;
    qint64 m_categoryId = 0;
    qint64 m_modifiedId = -1;
    int m_saved = 0;
    QStringList m_unchanged;
};

// Keeps a plain-text box at no more than maxLength characters, dropping what
// was just typed or pasted beyond it.
void limitPlainTextLength(QPlainTextEdit* edit, int maxLength);

// Trims the box's text, writes the trimmed text back and returns it.
QString trimBox(QLineEdit* edit);
QString trimBox(QPlainTextEdit* edit);

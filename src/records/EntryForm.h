#pragma once

#include <QDialog>
#include <QPointer>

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
    QCheckBox* m_keepEnteringBox = nullptr; // "存盘后继续录入"
    QPushButton* m_saveButton = nullptr; // "存盘"
    QPushButton* m_leaveButton = nullptr; // "退出"

    // The category the entry is filed in, shown by its path.
    void setCategory(qint64 xh, const QString& path);
    qint64 categoryId() const { return m_lb; }

    // Switches to modify mode for the entry xh.
    void setModify(qint64 xh);
    bool isNewMode() const { return m_modifyXh < 0; }
    qint64 modifyXh() const { return m_modifyXh; }
    // Entries inserted by this showing.
    int savedCount() const { return m_saved; }

    virtual void save() = 0;
    void leave();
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
    QPointer<CategoryChooser> m_chooser;
    QWidget* m_firstField = nullptr; // where typing starts

    QFormLayout* m_form = nullptr;
    qint64 m_lb = 0;
    qint64 m_modifyXh = -1;
    int m_saved = 0;
};

// Keeps a plain-text box at no more than maxLength characters, dropping what
// was just typed or pasted beyond it.
void limitPlainTextLength(QPlainTextEdit* edit, int maxLength);

// Trims the box's text, writes the trimmed text back and returns it.
QString trimBox(QLineEdit* edit);
QString trimBox(QPlainTextEdit* edit);

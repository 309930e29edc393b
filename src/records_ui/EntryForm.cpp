/*
 * Provides the shared body of an entry dialog; a subclass adds its own boxes through addLine and
 * addMemo, and implements save. The form keeps a snapshot of its contents: the category id, then
 * the text of every line box, then every memo. The snapshot is taken when the program shows the
 * form and again after each insert. reject compares the current contents with that snapshot to
 * decide whether to ask about saving. In new mode save is expected to call afterInsert, and in
 * modify mode to accept. chooseCategory runs the shared CategoryChooser and copies its result into
 * the category box.
 */
#include "EntryForm.h"

#include "CategoryChooser.h"
#include "Dialogs.h"
#include "ModalRunner.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

EntryForm::EntryForm(CategoryChooser* chooser, QWidget* parent) : QDialog(parent), m_chooser(chooser)
{
    m_fieldsBox = new QGroupBox(this);
    m_fieldsBox->setObjectName(QStringLiteral("GroupBox1"));
    m_form = new QFormLayout(m_fieldsBox);

    m_categoryBox = new QLineEdit(m_fieldsBox);
    m_categoryBox->setObjectName(QStringLiteral("e_lb"));
    m_categoryBox->setReadOnly(true);
    m_chooseCategoryButton = new QPushButton(QStringLiteral("..."), m_fieldsBox);
    m_chooseCategoryButton->setObjectName(QStringLiteral("BitBtn3"));
    // With auto-default off, giving this button focus does not make it the default button that
    // Enter presses. The same holds for "存盘" and "退出".
    m_chooseCategoryButton->setAutoDefault(false);
    // Narrow, with its own small padding: a skin's wider button padding
    // would leave no room for the three dots.
    m_chooseCategoryButton->setStyleSheet(QStringLiteral("padding: 2px 3px;"));
    // The width is fixed at the width of the three dots plus 16 pixels.
    m_chooseCategoryButton->setFixedWidth(
        m_chooseCategoryButton->fontMetrics().horizontalAdvance(m_chooseCategoryButton->text()) + 16);
    auto* category = new QHBoxLayout;
    category->addWidget(m_categoryBox, 1);
    category->addWidget(m_chooseCategoryButton);
    m_form->addRow(QStringLiteral("类别"), category);

    m_keepEnteringBox = new QCheckBox(QStringLiteral("存盘后继续录入"), this);
    m_keepEnteringBox->setObjectName(QStringLiteral("CheckBox1"));
    m_saveButton = new QPushButton(QStringLiteral("存盘"), this);
    m_saveButton->setObjectName(QStringLiteral("BitBtn1"));
    m_saveButton->setAutoDefault(false);
    m_leaveButton = new QPushButton(QStringLiteral("退出"), this);
    m_leaveButton->setObjectName(QStringLiteral("BitBtn2"));
    m_leaveButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_keepEnteringBox);
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_leaveButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fieldsBox, 1);
    layout->addLayout(buttons);

    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(m_leaveButton, &QPushButton::clicked, this, &EntryForm::leave);
    connect(m_chooseCategoryButton, &QPushButton::clicked, this, &EntryForm::chooseCategory);
}

void EntryForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a show started by the program takes a new snapshot. That way values the caller set
    // before showing count as unchanged. A spontaneous show, such as restoring from minimised,
    // keeps the pending changes.
    if (!event->spontaneous())
        markUnchanged();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The category box is read-only: typing starts in the first entry.
    if (m_firstField)
        m_firstField->setFocus();
}

QLineEdit* EntryForm::addLine(const QString& label, const char* name, int maxLength)
{
    auto* edit = new QLineEdit(m_fieldsBox);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    m_form->addRow(label, edit);
    // The first line box added gets the focus on showing; memos never do.
    if (!m_firstField)
        m_firstField = edit;
    return edit;
}

QPlainTextEdit* EntryForm::addMemo(const QString& label, const char* name, int maxLength)
{
    auto* edit = new QPlainTextEdit(m_fieldsBox);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus on instead of typing a tab into the remark.
    edit->setTabChangesFocus(true);
    limitPlainTextLength(edit, maxLength);
    m_form->addRow(label, edit);
    return edit;
}

void EntryForm::setCategory(qint64 id, const QString& path)
{
    m_categoryId = id;
    m_categoryBox->setText(path);
}

void EntryForm::setModify(qint64 entryId)
{
    m_modifiedId = entryId;
    // The keep-entering choice only matters after inserts, so modify mode hides it.
    m_keepEnteringBox->hide();
}

void EntryForm::afterInsert()
{
    ++m_saved;
    // The subclass clears its boxes before calling this, so the emptied form counts as unchanged.
    // Leaving it then asks nothing.
    markUnchanged();
    if (!m_keepEnteringBox->isChecked())
        accept();
}

void EntryForm::leave()
{
    QDialog::reject();
}

QStringList EntryForm::contents() const
{
    // m_categoryBox is itself a QLineEdit inside m_fieldsBox, so the category path is part of the
    // comparison as well as the id.
    QStringList out{QString::number(m_categoryId)};
    for (const QLineEdit* box : m_fieldsBox->findChildren<QLineEdit*>())
        out << box->text();
    for (const QPlainTextEdit* box : m_fieldsBox->findChildren<QPlainTextEdit*>())
        out << box->toPlainText();
    return out;
}

void EntryForm::markUnchanged()
{
    m_unchanged = contents();
}

bool EntryForm::isModified() const
{
    return contents() != m_unchanged;
}

void EntryForm::reject()
{
    if (!isModified()) {
        QDialog::reject();
        return;
    }
    // Any answer other than Yes or No, such as Cancel, leaves the form open.
    const int answer = Ui::askToSaveChanges(this);
    if (answer == Dialogs::Yes) {
        // A refused or failed save keeps the form open with what was typed.
        const int before = m_saved;
        save();
        // save may accept, which hides the form: in modify mode, or in new mode when the box is
        // not ticked. If the form is still visible and the count grew, the insert kept the form
        // open because of the ticked box, so it is closed here. A refused save leaves the count
        // unchanged and the form open.
        if (isVisible() && m_saved > before)
            QDialog::reject(); // inserted while "存盘后继续录入" was ticked
    } else if (answer == Dialogs::No) {
        QDialog::reject();
    }
}

void EntryForm::chooseCategory()
{
    if (!m_chooser)
        return;
    // Clearing the path first lets an empty path after the run mean that the chooser was left
    // without a choice.
    m_chooser->chosenPath.clear();
    ModalRunner::run(*m_chooser);
    // The chooser is checked again because the QPointer becomes null if the chooser was destroyed
    // during its modal run.
    if (m_chooser && !m_chooser->chosenPath.isEmpty()) {
        bool ok = false;
        const qint64 id = m_chooser->chosenId.toLongLong(&ok);
        // An id that does not parse leaves the category as it was.
        if (ok)
            setCategory(id, m_chooser->chosenPath);
    }
}

// Worked example with maxLength 255: pasting 5 characters at position 125 gives 260 characters
// with the cursor at 130. The excess is 5, from is 125, and the pasted characters are removed. If
// the program sets 260 characters and the cursor is at 0, from is -5, so the last 5 characters go
// instead. The removal fires textChanged again, and that run finds no excess and returns.
void limitPlainTextLength(QPlainTextEdit* edit, int maxLength)
{
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxLength] {
        const QString text = edit->toPlainText();
        const int excess = int(text.size()) - maxLength;
        if (excess <= 0)
            return;
        QTextCursor cursor = edit->textCursor();
        // What was just typed or pasted ends at the cursor; text set by the
        // program leaves the cursor elsewhere, and then the end goes.
        int from = cursor.position() - excess;
        if (from < 0 || cursor.position() > text.size())
            from = maxLength;
        cursor.setPosition(from);
        cursor.setPosition(from + excess, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        edit->setTextCursor(cursor);
    });
}

QString trimBox(QLineEdit* edit)
{
    const QString t = edit->text().trimmed();
    edit->setText(t);
    return t;
}

QString trimBox(QPlainTextEdit* edit)
{
    const QString t = edit->toPlainText().trimmed();
    // The text is written back only when trimming changed it, since setPlainText fires textChanged
    // again.
    if (t != edit->toPlainText())
        edit->setPlainText(t);
    return t;
}

/*
 * Builds the part that both entry dialogs share: a group box whose form layout starts with a
 * read-only category box and its "..." chooser button, and under it a row with the keep-entering
 * check box and the save and leave buttons. Subclasses add their own fields to the same form
 * through addLine and addMemo, then read them back with trimBox. The category is held as an id in
 * m_lb and shown by its path. setModify switches to modify mode. Save runs BitBtn1Click; after an
 * insert, that calls afterInsert, which counts the insert and closes the dialog unless the check
 * box is checked.
 */
#include "EntryForm.h"

#include "CategoryChooser.h"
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
#include <QVBoxLayout>

EntryForm::EntryForm(CategoryChooser* chooser, QWidget* parent) : QDialog(parent), m_chooser(chooser)
{
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // Every field added later by addLine and addMemo goes into this same form layout, so the
    // category row is always the first row.
    m_form = new QFormLayout(GroupBox1);

    e_lb = new QLineEdit(GroupBox1);
    e_lb->setObjectName(QStringLiteral("e_lb"));
    e_lb->setReadOnly(true);
    // With autoDefault off, pressing Enter in a field does not press this button; the save and
    // leave buttons are set the same way.
    BitBtn3 = new QPushButton(QStringLiteral("..."), GroupBox1);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setAutoDefault(false);
    // The width is the text's advance plus 16 px, so if "..." is 12 px wide the button is 28 px.
    BitBtn3->setFixedWidth(BitBtn3->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    auto* category = new QHBoxLayout;
    // Stretch factor 1 gives all spare width to the category box and keeps the button at its fixed
    // width.
    category->addWidget(e_lb, 1);
    category->addWidget(BitBtn3);
    m_form->addRow(QStringLiteral("类别"), category);

    CheckBox1 = new QCheckBox(QStringLiteral("存盘后继续录入"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    BitBtn1 = new QPushButton(QStringLiteral("存盘"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox1);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1, 1);
    layout->addLayout(buttons);

    // The lambda calls BitBtn1Click on this form, so the subclass's own save handler runs.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &EntryForm::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &EntryForm::BitBtn3Click);
}

void EntryForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres the dialog on the primary screen's available area at each showing. For example,
    // 1920x1040 gives a centre of (959,519), a 345x417 dialog has a rect centre of (172,208), and
    // it moves to (787,311). With no primary screen the position is kept.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QLineEdit* EntryForm::addLine(const QString& label, const char* name, int maxLength)
{
    auto* edit = new QLineEdit(GroupBox1);
    edit->setObjectName(QString::fromLatin1(name));
    // QLineEdit enforces the length itself; the memo in addMemo has no such property and needs
    // limitPlainTextLength.
    edit->setMaxLength(maxLength);
    m_form->addRow(label, edit);
    return edit;
}

QPlainTextEdit* EntryForm::addMemo(const QString& label, const char* name, int maxLength)
{
    auto* edit = new QPlainTextEdit(GroupBox1);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves to the next field instead of inserting a tab character into the memo.
    edit->setTabChangesFocus(true);
    limitPlainTextLength(edit, maxLength);
    m_form->addRow(label, edit);
    return edit;
}

void EntryForm::setCategory(qint64 xh, const QString& path)
{
    // Only stores and shows the values; nothing checks that xh is a real category.
    m_lb = xh;
    e_lb->setText(path);
}

void EntryForm::setModify(qint64 xh)
{
    // A non-negative xh makes isNewMode false. The check box is hidden because only afterInsert,
    // which runs after inserts, looks at it.
    m_modifyXh = xh;
    CheckBox1->hide();
}

void EntryForm::afterInsert()
{
    ++m_saved;
    // With the box checked, the dialog stays open for the next entry and m_saved keeps counting
    // each insert.
    if (!CheckBox1->isChecked())
        accept();
}

void EntryForm::BitBtn2Click()
{
    reject();
}

void EntryForm::BitBtn3Click()
{
    if (!m_chooser)
        return;
    // Hint is cleared first, so an empty Hint after the modal run means that no category was
    // chosen.
    m_chooser->Hint.clear();
    ModalRunner::run(*m_chooser);
    // m_chooser is tested again because the QPointer becomes null if the chooser is destroyed
    // while it runs.
    if (m_chooser && !m_chooser->Hint.isEmpty()) {
        bool ok = false;
        const qint64 xh = m_chooser->SelectedXh.toLongLong(&ok);
        // A SelectedXh that does not parse as an integer leaves the current category unchanged.
        if (ok)
            setCategory(xh, m_chooser->Hint);
    }
}

void limitPlainTextLength(QPlainTextEdit* edit, int maxLength)
{
    // Example with maxLength 10: the text holds 10 characters and 4 are pasted at position 3. The
    // text is now 14 long, the cursor is at 7 and excess is 4, so from is 3 and exactly the pasted
    // characters go. After setPlainText of 14 characters the cursor is at 0, so from is -4; it
    // falls back to 10 and the last 4 characters go.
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
        // The removal fires textChanged again; that pass finds excess ≤ 0 and returns, so the
        // handler does not loop.
        cursor.removeSelectedText();
        edit->setTextCursor(cursor);
    });
}

QString trimBox(QLineEdit* edit)
{
    const QString t = edit->text().trimmed();
    // Writes the text back even when it is unchanged.
    edit->setText(t);
    return t;
}

QString trimBox(QPlainTextEdit* edit)
{
    const QString t = edit->toPlainText().trimmed();
    // setPlainText is skipped when nothing changed, because it would reset the cursor and clear
    // the undo history.
    if (t != edit->toPlainText())
        edit->setPlainText(t);
    return t;
}

/*
 * A dialog that renames a project across the stored items. The editable combo gives the old name
 * and the line edit gives the new one. Each edit of either field rebuilds a preview from
 * ProjectRename::preview, which gives a count of days and items and says whether the new name
 * merges into one already in use. The rename button goes through rename(). It checks the names
 * again, recomputes the preview, asks the user, applies the change and records the item count. The
 * dialog is accepted only when rename() returns true.
 */
#include "ProjectRenameDialog.h"

#include "Dialogs.h"
#include "ProjectRename.h"
#include "UserError.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ProjectRenameDialog::ProjectRenameDialog(LocalDb& db, const QStringList& projectNames, QWidget* parent)
    : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("ProjectRenameDialog"));
    setWindowTitle(QStringLiteral("项目改名"));
    m_oldName = new QComboBox(this);
    m_oldName->setObjectName(QStringLiteral("oldProjectName"));
    // Editable, so the user can type an old name that is not in the given list.
    m_oldName->setEditable(true);
    m_oldName->addItems(projectNames);
    m_newName = new QLineEdit(this);
    m_newName->setObjectName(QStringLiteral("newProjectName"));
    m_newName->setMaxLength(ProjectRename::MaxNameLength);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("renamePreview"));
    m_preview->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("原项目名称"), m_oldName);
    form->addRow(QStringLiteral("新项目名称"), m_newName);
    auto* buttons = new QDialogButtonBox(this);
    m_rename = buttons->addButton(QStringLiteral("改名"), QDialogButtonBox::AcceptRole);
    m_rename->setObjectName(QStringLiteral("renameButton"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_preview);
    layout->addWidget(buttons);

    connect(m_oldName, &QComboBox::currentTextChanged, this, &ProjectRenameDialog::updatePreview);
    connect(m_newName, &QLineEdit::textChanged, this, &ProjectRenameDialog::updatePreview);
    // Accept goes through rename(), so a refusal, a cancel or a failure leaves the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (rename())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Fills the label for the name the combo shows first, before any edit fires a signal.
    updatePreview();
}

// Rebuilds the label from the current texts. It is called on every keystroke in either field.
void ProjectRenameDialog::updatePreview()
{
    QString oldName = m_oldName->currentText();
    QString newName = m_newName->text();
    const QString refusal = ProjectRename::trimAndCheck(oldName, newName);
    // Without an old name no query runs. The label shows only the refusal text, which may be
    // empty.
    if (oldName.isEmpty()) {
        m_preview->setText(refusal);
        return;
    }
    Ui::guarded(this, [&] {
        const ProjectRename::Preview p = ProjectRename(m_db).preview(oldName, newName);
        QString text = QStringLiteral("将修改 %1 天的 %2 条项目").arg(p.days).arg(p.items);
        if (p.merges)
            text += QStringLiteral(",并入已有项目“%1”").arg(newName);
        // When no item has the old name, that message replaces the whole text, including any merge
        // note.
        if (p.items == 0)
            text = QStringLiteral("没有名为“%1”的项目").arg(oldName);
        else if (!refusal.isEmpty() && !newName.isEmpty())
            text += QStringLiteral("(") + refusal + QStringLiteral(")");
        m_preview->setText(text);
    });
}

bool ProjectRenameDialog::rename()
{
    QString oldName = m_oldName->currentText();
    QString newName = m_newName->text();
    // Checks the names before any database access. A refusal only warns the user and returns
    // false.
    const QString refusal = ProjectRename::trimAndCheck(oldName, newName);
    if (!refusal.isEmpty()) {
        Ui::warning(refusal, this);
        return false;
    }
    bool done = false;
    Ui::guarded(this, [&] {
        ProjectRename rename(m_db);
        // Recomputes the counts at click time instead of reusing the label, so the question and
        // m_renamedItems match what apply changes.
        const ProjectRename::Preview p = rename.preview(oldName, newName);
        if (p.items == 0)
            throw UserError(QStringLiteral("没有名为“%1”的项目!").arg(oldName));
        QString question = QStringLiteral("将 %1 天的 %2 条项目“%3”改名为“%4”")
                               .arg(p.days)
                               .arg(p.items)
                               .arg(oldName, newName);
        if (p.merges)
            question += QStringLiteral("(并入已有项目)");
        // A cancel returns from the lambda with done still false, so the dialog stays open.
        if (!Ui::confirm(question + QStringLiteral("?"), this))
            return;
        rename.apply(oldName, newName);
        // done and the count are set only after apply returns, so a throw from apply leaves both
        // unchanged.
        m_renamedItems = p.items;
        done = true;
    });
    return done;
}

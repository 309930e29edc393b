/*
 * Builds the phone-book window on RecordManager over a TelStore. It adds a search panel under the
 * splitter and fills the list menu with new, modify and delete person. New and modify open a
 * PersonForm modally; afterwards the list is reloaded for the selected node and a row is
 * reselected. A search replaces the list with matches from every category and moves the tree
 * selection to "全部". Most commands run inside Ui::guarded.
 */
#include "PhoneBookManager.h"

#include "DataModule.h"
#include "Dialogs.h"
#include "EnterKey.h"
#include "ModalRunner.h"
#include "PersonForm.h"
#include "TelStore.h"
#include "UserError.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
LocalDb& programDb()
{
    // When dm tests false, a UserError is thrown before programDatabase() is reached.
    if (!dm)
        throw UserError(QStringLiteral("数据库未连接"));
    return programDatabase();
}
} // namespace

// programDb runs before the delegated constructor, so its UserError leaves no object behind and
// reaches the caller.
PhoneBookManager::PhoneBookManager(QWidget* parent) : PhoneBookManager(programDb(), parent) {}

PhoneBookManager::PhoneBookManager(LocalDb& db, QWidget* parent)
    : RecordManager(std::make_unique<TelStore>(db), parent)
{
    m_searchPanel = new QWidget(this);
    m_searchPanel->setObjectName(QStringLiteral("Panel1"));
    m_searchBox = new QLineEdit(m_searchPanel);
    m_searchBox->setObjectName(QStringLiteral("e_cx"));
    m_searchButton = new QPushButton(QStringLiteral("开始查询"), m_searchPanel);
    m_searchButton->setObjectName(QStringLiteral("BitBtn1"));
    m_searchButton->setAutoDefault(false);
    auto* bottom = new QHBoxLayout(m_searchPanel);
    bottom->addStretch();
    bottom->addWidget(m_searchBox);
    bottom->addWidget(m_searchButton);
    m_searchBox->setMinimumWidth(200);
    // The panel goes into the base window's vertical layout, below the splitter.
    m_layout->addWidget(m_searchPanel);

    m_newEntryAction = m_listMenu->addAction(QStringLiteral("新建人员"));
    m_modifyEntryAction = m_listMenu->addAction(QStringLiteral("修改人员"));
    m_deleteEntryAction = m_listMenu->addAction(QStringLiteral("删除人员"));
    m_newEntryAction->setObjectName(QStringLiteral("N6"));
    m_modifyEntryAction->setObjectName(QStringLiteral("N7"));
    m_deleteEntryAction->setObjectName(QStringLiteral("N8"));

    // The menu's enabled state is worked out afresh just before each popup.
    connect(m_entryView, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        updateListMenu();
        m_listMenu->popup(m_entryView->viewport()->mapToGlobal(pos));
    });
    connect(m_newEntryAction, &QAction::triggered, this, &PhoneBookManager::newEntry);
    connect(m_modifyEntryAction, &QAction::triggered, this, &PhoneBookManager::modifyEntry);
    connect(m_deleteEntryAction, &QAction::triggered, this, &RecordManager::deleteCurrentEntry);
    connect(m_entryView, &QTableView::doubleClicked, this, &PhoneBookManager::entryDoubleClicked);
    connect(m_searchButton, &QPushButton::clicked, this, &PhoneBookManager::search);
    Ui::onEnter(m_searchBox, [this] { search(); });
}

TelStore& PhoneBookManager::telStore() const
{
    // The cast holds because the delegating constructor hands RecordManager a TelStore.
    return static_cast<TelStore&>(store());
}

void PhoneBookManager::updateListMenu()
{
    // Modify and delete need a row to act on; a new person can always be added.
    const bool hasRow = !list().isEmpty();
    m_newEntryAction->setEnabled(true);
    m_modifyEntryAction->setEnabled(hasRow);
    m_deleteEntryAction->setEnabled(hasRow);
}

void PhoneBookManager::newEntry()
{
    Ui::guarded(this, [this] {
        PersonForm form(telStore(), chooser(), this);
        const QModelIndex node = selectedNode();
        // With no node selected this gives the top node's id and "全部".
        form.setCategory(categories().nodeId(node), categories().nodePath(node));
        ModalRunner::run(form);
        // The list is reloaded whether the form saved or not. Selecting the last row is clamped,
        // and does nothing when the list is empty.
        showSelectedCategory();
        setCurrentRow(list().recordCount() - 1);
    });
}

void PhoneBookManager::modifyEntry()
{
    Ui::guarded(this, [this] {
        const qint64 id = currentId();
        Person p;
        // The command stops quietly when there is no usable id or the store no longer has the
        // entry.
        if (id <= 0 || !telStore().entry(id, &p))
            return;
        PersonForm form(telStore(), chooser(), this);
        form.setModify(id);
        // The path is looked up from the entry's own category id, which is not necessarily the
        // node selected in the tree.
        form.setCategory(p.categoryId, telStore().categoryPathOfRow(p.categoryId));
        form.m_nameBox->setText(p.name);
        form.m_remarkBox->setPlainText(p.note);
        form.m_homePageBox->setText(p.homePage);
        form.m_qqBox->setText(p.qq);
        form.m_emailBox->setText(p.email);
        form.m_phoneBox->setText(p.phone);
        ModalRunner::run(form);
        showSelectedCategory();
        // When the reloaded list does not hold the entry, rowOfId's negative result falls back to
        // row 0.
        setCurrentRow(std::max(0, list().rowOfId(id)));
    });
}

void PhoneBookManager::entryDoubleClicked()
{
    // A double-click on an empty list does nothing.
    if (!list().isEmpty())
        modifyEntry();
}

void PhoneBookManager::search()
{
    Ui::guarded(this, [this] {
        const QString text = m_searchBox->text().trimmed();
        m_searchBox->setText(text);
        list().open(EntryFilter::search(text));
        setCurrentRow(0);
        // setCurrentIndex does not emit the tree's clicked signal, which is what reloads the list.
        // The search results therefore stay on show while "全部" is selected.
        selectNode(categories().model()->topIndex());
    });
}

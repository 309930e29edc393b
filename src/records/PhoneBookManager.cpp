/*
 * The phone book window, built on RecordManager. It adds a search panel below the splitter and a
 * list context menu for new, modify and delete person, each connected to a handler that runs
 * inside guarded. The person dialogs are created anew for each command and run modally; afterwards
 * treeClick reopens the list and a row is reselected. telStore downcasts the base store, which
 * holds a TelStore because the constructor creates one.
 */
#include "PhoneBookManager.h"

#include "Dialogs.h"
#include "ModalRunner.h"
#include "PersonForm.h"
#include "DataModule.h"
#include "TelStore.h"
#include "PhoneCategoryChooser.h"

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
    // Throws UserError while dm is null, before programDatabase is ever called.
    if (!dm)
        throw UserError(QStringLiteral("数据库未连接"));
    return programDatabase();
}
} // namespace

// A UserError from programDb escapes this constructor, so no window is created.
PhoneBookManager::PhoneBookManager(QWidget* parent) : PhoneBookManager(programDb(), parent) {}

PhoneBookManager::PhoneBookManager(LocalDb& db, QWidget* parent) : RecordManager(std::make_unique<TelStore>(db), parent)
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    e_cx = new QLineEdit(Panel1);
    e_cx->setObjectName(QStringLiteral("e_cx"));
    BitBtn1 = new QPushButton(QStringLiteral("开始查询"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false); // Enter in the search box searches once, through returnPressed
    auto* bottom = new QHBoxLayout(Panel1);
    bottom->addStretch();
    bottom->addWidget(e_cx);
    bottom->addWidget(BitBtn1);
    e_cx->setMinimumWidth(200);
    // m_layout is the base class's vertical layout, so the panel sits below the splitter.
    m_layout->addWidget(Panel1);

    N6 = PopupMenu2->addAction(QStringLiteral("新建人员"));
    N7 = PopupMenu2->addAction(QStringLiteral("修改人员"));
    N8 = PopupMenu2->addAction(QStringLiteral("删除人员"));
    N6->setObjectName(QStringLiteral("N6"));
    N7->setObjectName(QStringLiteral("N7"));
    N8->setObjectName(QStringLiteral("N8"));

    // Menu items are enabled just before the menu pops up, so they match the list at that moment.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu2Popup();
        PopupMenu2->popup(DBGrid1->viewport()->mapToGlobal(pos));
    });
    connect(N6, &QAction::triggered, this, &PhoneBookManager::N6Click);
    connect(N7, &QAction::triggered, this, &PhoneBookManager::N7Click);
    connect(N8, &QAction::triggered, this, &PhoneBookManager::N8Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, &PhoneBookManager::DBGrid1DblClick);
    connect(BitBtn1, &QPushButton::clicked, this, &PhoneBookManager::BitBtn1Click);
    connect(e_cx, &QLineEdit::returnPressed, this, &PhoneBookManager::BitBtn1Click);
}

TelStore& PhoneBookManager::telStore() const
{
    // The static_cast holds because the constructor always hands RecordManager a TelStore.
    return static_cast<TelStore&>(store());
}

CategoryChooser* PhoneBookManager::createChooser()
{
    return new PhoneCategoryChooser(telStore(), this);
}

void PhoneBookManager::PopupMenu2Popup()
{
    const bool hasRow = !list().isEmpty();
    N6->setEnabled(true);
    N7->setEnabled(hasRow);
    N8->setEnabled(hasRow);
}

void PhoneBookManager::N6Click()
{
    guarded([this] {
        PersonForm form(telStore(), chooser(), this);
        const QModelIndex node = selectedNode();
        // A new person is filed under the node selected in the tree.
        form.setCategory(categories().nodeId(node), categories().nodePath(node));
        ModalRunner::run(form);
        treeClick();
        // The last row is selected even after a cancel; in id order, a new entry is the last row.
        setCurrentRow(list().recordCount() - 1);
    });
}

void PhoneBookManager::N7Click()
{
    guarded([this] {
        const qint64 xh = currentXh();
        Person p;
        // Nothing opens when no row is current or the entry can no longer be read.
        if (xh <= 0 || !telStore().Entry(xh, &p))
            return;
        PersonForm form(telStore(), chooser(), this);
        form.setModify(xh);
        form.setCategory(p.lb, telStore().categoryPathOfRow(p.lb));
        form.e_bt->setText(p.nm);
        form.e_note->setPlainText(p.bz);
        form.e_url->setText(p.url);
        form.e_qq->setText(p.qq);
        form.e_email->setText(p.email);
        form.e_tel->setText(p.tel);
        ModalRunner::run(form);
        treeClick();
        // rowOfXh gives -1 when the changed entry has left the list, for example after moving to
        // another category, and the row then falls back to 0.
        setCurrentRow(std::max(0, list().rowOfXh(xh)));
    });
}

void PhoneBookManager::N8Click()
{
    deleteCurrentEntry();
}

void PhoneBookManager::DBGrid1DblClick()
{
    // Double-clicking an empty list does nothing.
    if (!list().isEmpty())
        N7Click();
}

void PhoneBookManager::BitBtn1Click()
{
    guarded([this] {
        const QString text = e_cx->text().trimmed();
        // The trimmed text is written back, so the box shows what was searched.
        e_cx->setText(text);
        list().open(EntryFilter::search(text));
        setCurrentRow(0);
        // setCurrentIndex does not emit clicked, the signal treeClick is connected to, so the
        // search results stay in the list.
        selectNode(categories().model()->topIndex());
    });
}

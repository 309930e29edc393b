/*
 * The phone-book manager window. It builds the shared category tree and entry list around a
 * TelStore, adds a search box and button underneath, and fills the list's context menu with new,
 * modify and delete person commands. New and modify open a modal TF_tel_input, then rebuild the
 * list for the selected node and put the current row back. A search lists matching entries from
 * the whole book and selects the top node.
 */
#include "Tf_tel.h"

#include "Dialogs.h"
#include "ModalRunner.h"
#include "TF_tel_input.h"
#include "Tdm.h"
#include "TelStore.h"
#include "Tf_tellbxz.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Throws when the program's data module is missing, so the window is never built without a
// database.
LocalDb& programDb()
{
    if (!dm)
        throw QvError(QStringLiteral("数据库未连接"));
    return dm->db;
}
} // namespace

Tf_tel::Tf_tel(QWidget* parent) : Tf_tel(programDb(), parent) {}

Tf_tel::Tf_tel(LocalDb& db, QWidget* parent) : RecordManager(std::make_unique<TelStore>(db), parent)
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    e_cx = new QLineEdit(Panel1);
    e_cx->setObjectName(QStringLiteral("e_cx"));
    BitBtn1 = new QPushButton(QStringLiteral("开始查询"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Without this, Enter in the search box would also press the default button and run the search
    // a second time.
    BitBtn1->setAutoDefault(false); // Enter in the search box searches once, through returnPressed
    auto* bottom = new QHBoxLayout(Panel1);
    bottom->addStretch();
    bottom->addWidget(e_cx);
    bottom->addWidget(BitBtn1);
    e_cx->setMinimumWidth(200);
    m_layout->addWidget(Panel1);

    N6 = PopupMenu2->addAction(QStringLiteral("新建人员"));
    N7 = PopupMenu2->addAction(QStringLiteral("修改人员"));
    N8 = PopupMenu2->addAction(QStringLiteral("删除人员"));
    N6->setObjectName(QStringLiteral("N6"));
    N7->setObjectName(QStringLiteral("N7"));
    N8->setObjectName(QStringLiteral("N8"));

    // The enabled states are set just before the menu pops up, so they follow the list at that
    // moment.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu2Popup();
        PopupMenu2->popup(DBGrid1->viewport()->mapToGlobal(pos));
    });
    connect(N6, &QAction::triggered, this, &Tf_tel::N6Click);
    connect(N7, &QAction::triggered, this, &Tf_tel::N7Click);
    connect(N8, &QAction::triggered, this, &Tf_tel::N8Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, &Tf_tel::DBGrid1DblClick);
    connect(BitBtn1, &QPushButton::clicked, this, &Tf_tel::BitBtn1Click);
    connect(e_cx, &QLineEdit::returnPressed, this, &Tf_tel::BitBtn1Click);
}

TelStore& Tf_tel::Store() const
{
    return static_cast<TelStore&>(store());
}

CategoryChooser* Tf_tel::CreateChooser()
{
    return new Tf_tellbxz(Store(), this);
}

void Tf_tel::PopupMenu2Popup()
{
    const bool hasRow = !List().IsEmpty();
    N6->setEnabled(true);
    N7->setEnabled(hasRow);
    N8->setEnabled(hasRow);
}

void Tf_tel::N6Click()
{
    // The new entry starts out in the category of the selected tree node.
    Guarded([this] {
        TF_tel_input form(Store(), Chooser(), this);
        const QModelIndex node = SelectedNode();
        form.SetCategory(Categories().NodeId(node), Categories().NodePath(node));
        ModalRunner::Run(form);
        treeClick();
        // New ids are the largest and the list is ordered by id, so a new entry shown in the
        // current category is on the last row.
        SetCurrentRow(List().RecordCount() - 1);
    });
}

void Tf_tel::N7Click()
{
    Guarded([this] {
        const qint64 xh = CurrentXh();
        Person p;
        // A non-positive id means there is no current row; an id whose entry can no longer be read
        // is skipped without a message.
        if (xh <= 0 || !Store().Entry(xh, &p))
            return;
        TF_tel_input form(Store(), Chooser(), this);
        form.SetModify(xh);
        form.SetCategory(p.lb, Store().CategoryPathOfRow(p.lb));
        form.e_bt->setText(p.nm);
        form.e_note->setPlainText(p.bz);
        form.e_url->setText(p.url);
        form.e_qq->setText(p.qq);
        form.e_email->setText(p.email);
        form.e_tel->setText(p.tel);
        ModalRunner::Run(form);
        treeClick();
        // A negative row, which can happen when the entry no longer shows in the selected
        // category, falls back to the first row.
        SetCurrentRow(std::max(0, List().RowOfXh(xh)));
    });
}

void Tf_tel::N8Click()
{
    DeleteCurrentEntry();
}

void Tf_tel::DBGrid1DblClick()
{
    // Double-clicking edits the entry, but only when the list has rows.
    if (!List().IsEmpty())
        N7Click();
}

void Tf_tel::BitBtn1Click()
{
    Guarded([this] {
        const QString text = e_cx->text().trimmed();
        // The trimmed text is written back so the box shows exactly what was searched for.
        e_cx->setText(text);
        List().Open(EntryFilter::search(text));
        SetCurrentRow(0);
        // Selecting the top node marks that the list now covers the whole book and not one
        // category.
        SelectNode(Categories().model()->TopIndex());
    });
}

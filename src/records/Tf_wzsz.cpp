/*
 * The bookmark manager window. It builds the shared category tree and entry list around a UrlStore
 * and fills the list's context menu with new, modify, delete and open commands. New and modify
 * open a modal TF_wzgl_input, then rebuild the list for the selected node and put the current row
 * back. Open hands the current row's address to UrlOpener, and double-clicking a row opens it too.
 */
#include "Tf_wzsz.h"

#include "Dialogs.h"
#include "ModalRunner.h"
#include "TF_wzgl_input.h"
#include "Tdm.h"
#include "Tf_wzlbxz.h"
#include "UrlOpener.h"
#include "UrlStore.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>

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

Tf_wzsz::Tf_wzsz(QWidget* parent) : Tf_wzsz(programDb(), parent) {}

Tf_wzsz::Tf_wzsz(LocalDb& db, QWidget* parent) : RecordManager(std::make_unique<UrlStore>(db), parent)
{
    N6 = PopupMenu2->addAction(QStringLiteral("新建网址"));
    N7 = PopupMenu2->addAction(QStringLiteral("修改网址"));
    N8 = PopupMenu2->addAction(QStringLiteral("删除网址"));
    // The separator sets the open command apart from the editing commands.
    N10 = PopupMenu2->addSeparator();
    N9 = PopupMenu2->addAction(QStringLiteral("打开网址"));
    N6->setObjectName(QStringLiteral("N6"));
    N7->setObjectName(QStringLiteral("N7"));
    N8->setObjectName(QStringLiteral("N8"));
    N10->setObjectName(QStringLiteral("N10"));
    N9->setObjectName(QStringLiteral("N9"));

    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu2Popup();
        PopupMenu2->popup(DBGrid1->viewport()->mapToGlobal(pos));
    });
    connect(N6, &QAction::triggered, this, &Tf_wzsz::N6Click);
    connect(N7, &QAction::triggered, this, &Tf_wzsz::N7Click);
    connect(N8, &QAction::triggered, this, &Tf_wzsz::N8Click);
    connect(N9, &QAction::triggered, this, &Tf_wzsz::N9Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, &Tf_wzsz::DBGrid1DblClick);
}

UrlStore& Tf_wzsz::Store() const
{
    return static_cast<UrlStore&>(store());
}

CategoryChooser* Tf_wzsz::CreateChooser()
{
    return new Tf_wzlbxz(Store(), this);
}

// Refreshed just before each popup, so the commands that need a row are disabled while the list is
// empty.
void Tf_wzsz::PopupMenu2Popup()
{
    const bool hasRow = !List().IsEmpty();
    N6->setEnabled(true);
    N7->setEnabled(hasRow);
    N8->setEnabled(hasRow);
    N9->setEnabled(hasRow);
}

void Tf_wzsz::N6Click()
{
    Guarded([this] {
        TF_wzgl_input form(Store(), Chooser(), this);
        const QModelIndex node = SelectedNode();
        form.SetCategory(Categories().NodeId(node), Categories().NodePath(node));
        ModalRunner::Run(form);
        treeClick();
        // New ids are the largest and the list is ordered by id, so a new bookmark shown in the
        // current category is on the last row.
        SetCurrentRow(List().RecordCount() - 1);
    });
}

void Tf_wzsz::N7Click()
{
    Guarded([this] {
        const qint64 xh = CurrentXh();
        Bookmark b;
        // A non-positive id means there is no current row; an entry that can no longer be read is
        // skipped without a message.
        if (xh <= 0 || !Store().Entry(xh, &b))
            return;
        TF_wzgl_input form(Store(), Chooser(), this);
        form.SetModify(xh);
        form.SetCategory(b.lb, Store().CategoryPathOfRow(b.lb));
        form.e_bt->setText(b.bt);
        form.e_note->setText(b.bz);
        form.e_url->setText(b.url);
        ModalRunner::Run(form);
        treeClick();
        // A negative row falls back to the first row, for example when the edited bookmark moved
        // to another category.
        SetCurrentRow(std::max(0, List().RowOfXh(xh)));
    });
}

void Tf_wzsz::N8Click()
{
    DeleteCurrentEntry();
}

void Tf_wzsz::N9Click()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    // Reads the address from the list's "url" column of the current row.
    UrlOpener::Open(List().TextAt(row, QStringLiteral("url")));
}

void Tf_wzsz::DBGrid1DblClick()
{
    // Double-clicking opens the site rather than the edit form.
    if (!List().IsEmpty())
        N9Click();
}

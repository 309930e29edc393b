/*
 * Builds the window the two reminder editors share and handles the shared buttons and drop-down
 * lists. Buttons and the two lists write straight into the grid model through ReminderLists. Only
 * loading, saving and the subclass's own controls go to the virtual methods. Rows are loaded once,
 * at the first non-spontaneous showing, and a failed save leaves the window open.
 */
#include "ReminderListEditor.h"

#include "Dialogs.h"
#include "UserError.h"
#include "ReminderLists.h"
#include "DataModule.h"
#include "StringGrid.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Turned off so that a focused button does not become the dialog's default button, which Enter
    // would then press.
    b->setAutoDefault(false);
    return b;
}

QComboBox* dropDown(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

// The item equal to text, or fallback when none is.
void selectItem(QComboBox* c, const QString& text, const QString& fallback)
{
    const int i = c->findText(text);
    // If the fallback is missing too, findText gives -1 and the list shows no selection.
    c->setCurrentIndex(i >= 0 ? i : c->findText(fallback));
}
} // namespace

ReminderListEditor::ReminderListEditor(QWidget* parent, const QString& caption, const QSize& size, int stateColumn, const QStringList& kinds)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_stateColumn(stateColumn)
{
    setWindowTitle(caption);
    resize(size);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    BitBtn5 = button(Panel2, "BitBtn5", QStringLiteral("新增一行"));
    BitBtn6 = button(Panel2, "BitBtn6", QStringLiteral("删除当前行"));
    BitBtn7 = button(Panel2, "BitBtn7", QStringLiteral("清空列表"));
    auto* top = new QHBoxLayout(Panel2);
    top->addWidget(BitBtn5);
    top->addWidget(BitBtn6);
    top->addWidget(BitBtn7);
    top->addStretch();

    sg = new StringGrid(this);
    sg->setObjectName(QStringLiteral("sg"));
    sg->setSum(false);
    sg->setDisplayPopMenu(true);
    sg->setShowGrid(true);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BitBtn3 = button(Panel1, "BitBtn3", QStringLiteral("全部启用"));
    BitBtn4 = button(Panel1, "BitBtn4", QStringLiteral("全部禁用"));
    BitBtn1 = button(Panel1, "BitBtn1", QStringLiteral("存盘退出"));
    BitBtn2 = button(Panel1, "BitBtn2", QStringLiteral("退出"));
    auto* bottom = new QHBoxLayout(Panel1);
    bottom->addWidget(BitBtn3);
    bottom->addWidget(BitBtn4);
    bottom->addStretch();
    bottom->addWidget(BitBtn1);
    bottom->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel2);
    // The stretch factor gives all the extra height to the grid, so the panels keep their natural
    // height.
    layout->addWidget(sg, 1);
    layout->addWidget(Panel1);

    // Display controls live beside the grid and are laid over its cells.
    cb_tslx = dropDown(this, "cb_tslx", kinds);
    cb = dropDown(this, "cb", {QStringLiteral("启用"), QStringLiteral("禁用")});
    // Index 1 is "禁用", so a new state defaults to disabled.
    cb->setCurrentIndex(1);

    connect(BitBtn1, &QPushButton::clicked, this, &ReminderListEditor::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &ReminderListEditor::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &ReminderListEditor::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &ReminderListEditor::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &ReminderListEditor::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &ReminderListEditor::BitBtn6Click);
    connect(BitBtn7, &QPushButton::clicked, this, &ReminderListEditor::BitBtn7Click);
    // activated fires only on a user's choice, not on setCurrentIndex. This keeps selectItem from
    // writing into the cell when a list is laid over it.
    connect(cb_tslx, &QComboBox::activated, this, &ReminderListEditor::cb_tslxClick);
    connect(cb, &QComboBox::activated, this, &ReminderListEditor::cbClick);
    connect(sg, &StringGrid::dispCtrlEnter, this, &ReminderListEditor::onDispCtrlEnter);

}

void ReminderListEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring a minimised window, are skipped. m_shown makes the
    // loading run at most once.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    FormShow();
}

void ReminderListEditor::FormShow()
{
    try {
        loadRows();
    } catch (const UserError& e) {
        // After a failed load, the window stays open with whatever the grid holds.
        Ui::warning(e.message(), this);
    }
}

LocalDb& ReminderListEditor::db()
{
    // The check on dm turns a missing database into a UserError, which the callers show as a
    // warning.
    if (!dm)
        throw UserError(QStringLiteral("数据库未连接"));
    return programDatabase();
}

QString ReminderListEditor::currentCell() const
{
    return sg->cell(sg->currentCol(), sg->currentRow());
}

void ReminderListEditor::setCurrentCell(const QString& text)
{
    sg->setCell(sg->currentCol(), sg->currentRow(), text);
}

void ReminderListEditor::onDispCtrlEnter(QWidget* control)
{
    // The two shared lists are handled here. Any other control goes to the subclass's
    // dispCtrlEnter.
    if (control == cb_tslx)
        cb_tslxEnter();
    else if (control == cb)
        cbEnter();
    else
        dispCtrlEnter(control);
}

void ReminderListEditor::BitBtn1Click()
{
    try {
        saveRows();
    } catch (const UserError& e) {
        // Nothing was written; the user's rows are still in the grid.
        Ui::warning(e.message(), this);
        return;
    }
    // The dialog closes only after saveRows returns without throwing.
    accept();
}

void ReminderListEditor::BitBtn2Click()
{
    reject();
}

void ReminderListEditor::BitBtn3Click()
{
    // m_stateColumn comes from the subclass constructor, so the same button works for both tables.
    ReminderLists::setAll(sg->gridModel(), m_stateColumn, QStringLiteral("启用"));
}

void ReminderListEditor::BitBtn4Click()
{
    ReminderLists::setAll(sg->gridModel(), m_stateColumn, QStringLiteral("禁用"));
}

void ReminderListEditor::BitBtn5Click()
{
    ReminderLists::addRow(sg->gridModel());
}

void ReminderListEditor::BitBtn6Click()
{
    ReminderLists::deleteRow(sg->gridModel());
}

void ReminderListEditor::BitBtn7Click()
{
    ReminderLists::clearList(sg->gridModel());
}

void ReminderListEditor::cb_tslxEnter()
{
    const QString text = currentCell();
    // For example, a cell holding "每天" selects that item. An empty cell selects the first kind and
    // writes it into the cell. Unknown text also selects the first kind, but the cell keeps its
    // text until the user picks.
    selectItem(cb_tslx, text, cb_tslx->itemText(0));
    if (text.isEmpty())
        setCurrentCell(cb_tslx->currentText());
}

void ReminderListEditor::cb_tslxClick()
{
    setCurrentCell(cb_tslx->currentText());
}

void ReminderListEditor::cbEnter()
{
    // Empty or unknown text shows "禁用" in the list, but the cell is left unchanged until a choice
    // is made.
    selectItem(cb, currentCell(), QStringLiteral("禁用"));
}

void ReminderListEditor::cbClick()
{
    setCurrentCell(cb->currentText());
}

/*
 * Base dialog for both list editors. It builds top and bottom button panels around a StringGrid,
 * plus kind and enabled/disabled drop-downs that the grid lays over cells. On the first
 * non-spontaneous show it centres itself, loads rows through the subclass's loadRows and snapshots
 * every cell. Saving goes through saveRows and closes only on success. Closing any other way asks
 * to save when the cells differ from the snapshot. Overlay entries for the two drop-downs are
 * handled here, and every other control is passed to the subclass's controlLaidOver.
 */
#include "ReminderListEditor.h"

#include "DataModule.h"
#include "Dialogs.h"
#include "ReminderListGrid.h"
#include "StringGrid.h"
#include "UserError.h"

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
    // Without autoDefault, a focused panel button does not take Enter presses.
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
    // findText gives -1 when text is absent, so the fallback is looked up; if that is missing too,
    // index -1 clears the selection.
    c->setCurrentIndex(i >= 0 ? i : c->findText(fallback));
}
} // namespace

ReminderListEditor::ReminderListEditor(QWidget* parent, const QString& caption, const QSize& size,
                                       int stateColumn, const QStringList& kinds)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_stateColumn(stateColumn)
{
    setWindowTitle(caption);
    resize(size);

    m_topPanel = new QFrame(this);
    m_topPanel->setObjectName(QStringLiteral("Panel2"));
    m_addRowButton = button(m_topPanel, "BitBtn5", QStringLiteral("新增一行"));
    m_deleteRowButton = button(m_topPanel, "BitBtn6", QStringLiteral("删除当前行"));
    m_clearButton = button(m_topPanel, "BitBtn7", QStringLiteral("清空列表"));
    auto* top = new QHBoxLayout(m_topPanel);
    top->addWidget(m_addRowButton);
    top->addWidget(m_deleteRowButton);
    top->addWidget(m_clearButton);
    top->addStretch();

    m_grid = new StringGrid(this);
    m_grid->setObjectName(QStringLiteral("sg"));
    m_grid->setSum(false);
    m_grid->setDisplayPopMenu(true);
    m_grid->setShowGrid(true);

    m_bottomPanel = new QFrame(this);
    m_bottomPanel->setObjectName(QStringLiteral("Panel1"));
    m_enableAllButton = button(m_bottomPanel, "BitBtn3", QStringLiteral("全部启用"));
    m_disableAllButton = button(m_bottomPanel, "BitBtn4", QStringLiteral("全部禁用"));
    m_saveButton = button(m_bottomPanel, "BitBtn1", QStringLiteral("存盘退出"));
    m_leaveButton = button(m_bottomPanel, "BitBtn2", QStringLiteral("退出"));
    auto* bottom = new QHBoxLayout(m_bottomPanel);
    bottom->addWidget(m_enableAllButton);
    bottom->addWidget(m_disableAllButton);
    bottom->addStretch();
    bottom->addWidget(m_saveButton);
    bottom->addWidget(m_leaveButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_topPanel);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_bottomPanel);

    // Display controls live beside the grid and are laid over its cells.
    m_kindList = dropDown(this, "cb_tslx", kinds);
    m_stateList = dropDown(this, "cb", {QStringLiteral("启用"), QStringLiteral("禁用")});
    // Index 1 is "禁用", so the state list starts on disabled.
    m_stateList->setCurrentIndex(1);

    connect(m_saveButton, &QPushButton::clicked, this, &ReminderListEditor::saveAndClose);
    connect(m_leaveButton, &QPushButton::clicked, this, &ReminderListEditor::leave);
    connect(m_enableAllButton, &QPushButton::clicked, this, &ReminderListEditor::enableAll);
    connect(m_disableAllButton, &QPushButton::clicked, this, &ReminderListEditor::disableAll);
    connect(m_addRowButton, &QPushButton::clicked, this, &ReminderListEditor::addRow);
    connect(m_deleteRowButton, &QPushButton::clicked, this, &ReminderListEditor::deleteRow);
    connect(m_clearButton, &QPushButton::clicked, this, &ReminderListEditor::clearList);
    // activated fires only on a user's choice, not when selectItem sets the index, so laying a
    // list over a cell does not rewrite it.
    connect(m_kindList, &QComboBox::activated, this, &ReminderListEditor::kindChosen);
    connect(m_stateList, &QComboBox::activated, this, &ReminderListEditor::stateChosen);
    connect(m_grid, &StringGrid::overlayControlEnter, this, &ReminderListEditor::onControlLaidOver);
}

void ReminderListEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, and m_shown stops loading from running
    // more than once.
    if (event->spontaneous() || m_shown)
        return;
    m_shown = true;
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    loadTable();
}

void ReminderListEditor::loadTable()
{
    try {
        loadRows();
        m_loadFailed = false;
    } catch (const UserError& e) {
        m_loadFailed = true;
        Ui::warning(e.message(), this);
    }
    // Saving stays impossible after a failed load, so a partial grid cannot replace the table.
    m_saveButton->setEnabled(!m_loadFailed);
    // The snapshot is taken even after a failure, and isModified compares against it.
    m_loadedCells = cells();
}

QStringList ReminderListEditor::cells() const
{
    QStringList out;
    // Cells are read row by row, so a changed row or column count also makes the lists differ.
    for (int r = 0; r < m_grid->gridRowCount(); ++r)
        for (int c = 0; c < m_grid->gridColumnCount(); ++c)
            out << m_grid->cell(c, r);
    return out;
}

bool ReminderListEditor::isModified() const
{
    return cells() != m_loadedCells;
}

LocalDb& ReminderListEditor::db()
{
    // The UserError thrown here reaches the catch in loadTable or saveAndClose through loadRows or
    // saveRows.
    if (!dm)
        throw UserError(QStringLiteral("数据库未连接"));
    return programDatabase();
}

QString ReminderListEditor::currentCell() const
{
    return m_grid->cell(m_grid->currentCol(), m_grid->currentRow());
}

void ReminderListEditor::setCurrentCell(const QString& text)
{
    m_grid->setCell(m_grid->currentCol(), m_grid->currentRow(), text);
}

void ReminderListEditor::onControlLaidOver(QWidget* control)
{
    if (control == m_kindList)
        placeKindList();
    else if (control == m_stateList)
        placeStateList();
    else
        controlLaidOver(control);
}

void ReminderListEditor::saveAndClose()
{
    if (m_loadFailed)
        return;
    // Finishes any cell being typed so that its text is included in the save.
    m_grid->commitEditing();
    try {
        saveRows();
    } catch (const UserError& e) {
        // Nothing was written; the user's rows are still in the grid.
        Ui::warning(e.message(), this);
        return;
    }
    accept();
}

void ReminderListEditor::leave()
{
    // Goes straight to QDialog::reject, bypassing the overridden reject, so "退出" closes without
    // asking.
    QDialog::reject();
}

// Esc and the window's close button reach this override through QDialog.
void ReminderListEditor::reject()
{
    m_grid->commitEditing(); // a cell being typed counts as a change
    if (m_loadFailed || !isModified()) {
        QDialog::reject();
        return;
    }
    // Any answer other than Yes or No keeps the dialog open; after Yes, it also stays open when
    // saving fails.
    const int answer = Ui::askToSaveChanges(this);
    if (answer == Dialogs::Yes)
        saveAndClose();
    else if (answer == Dialogs::No)
        QDialog::reject();
}

void ReminderListEditor::enableAll()
{
    ReminderListGrid::setAll(m_grid->gridModel(), m_stateColumn, QStringLiteral("启用"));
}

void ReminderListEditor::disableAll()
{
    ReminderListGrid::setAll(m_grid->gridModel(), m_stateColumn, QStringLiteral("禁用"));
}

void ReminderListEditor::addRow()
{
    ReminderListGrid::addRow(m_grid->gridModel());
}

void ReminderListEditor::deleteRow()
{
    ReminderListGrid::deleteRow(m_grid->gridModel());
}

void ReminderListEditor::clearList()
{
    ReminderListGrid::clearList(m_grid->gridModel());
}

void ReminderListEditor::placeKindList()
{
    const QString text = currentCell();
    // An unknown text shows the first kind, and only an empty cell is then filled with it.
    selectItem(m_kindList, text, m_kindList->itemText(0));
    if (text.isEmpty())
        setCurrentCell(m_kindList->currentText());
}

void ReminderListEditor::kindChosen()
{
    setCurrentCell(m_kindList->currentText());
}

void ReminderListEditor::placeStateList()
{
    // An unmatched text shows "禁用" but, unlike the kind list, leaves the cell untouched.
    selectItem(m_stateList, currentCell(), QStringLiteral("禁用"));
}

void ReminderListEditor::stateChosen()
{
    setCurrentCell(m_stateList->currentText());
}

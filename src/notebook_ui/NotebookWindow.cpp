#include "NotebookWindow.h"

#include "DeriveTitle.h"
#include "Dialogs.h"
#include "ModalRunner.h"
#include "NoteCompression.h"
#include "NoteSearchModel.h"
#include "NoteTree.h"
#include "UserError.h"
#include "RichEdit.h"
#include "RichTextCommands.h"
#include "DataModule.h"
#include "NoteParentChooser.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

template <typename F> bool guarded(QWidget* owner, F&& command)
{
    try {
        command();
        return true;
    } catch (const UserError& e) {
        Ui::warning(e.message(), owner);
        return false;
    }
}

QToolButton* toolButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setAutoRaise(true);
    return b;
}

} // namespace

NotebookWindow::NotebookWindow(QWidget* parent, LocalDb* db)
    : QDialog(parent), m_store(db ? *db : programDatabase()), m_tree(new NoteTree(m_store, this)),
      m_search(new NoteSearchModel(this))
{
    setObjectName(QStringLiteral("f_note"));
    setWindowTitle(QStringLiteral("记事本管理"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    m_tree->setNodeIcon(style()->standardIcon(QStyle::SP_FileIcon));

    // ---- left side: tree and search ----
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet1, QStringLiteral("列表"));
    PageControl1->addTab(TabSheet2, QStringLiteral("查询"));

    tree = new QTreeView(TabSheet1);
    tree->setObjectName(QStringLiteral("tree"));
    tree->setModel(m_tree->model());
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->setUniformRowHeights(true);
    auto* listLayout = new QVBoxLayout(TabSheet1);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(tree);

    e_cx = new QLineEdit(TabSheet2);
    e_cx->setObjectName(QStringLiteral("e_cx"));
    BitBtn1 = new QPushButton(QStringLiteral("开始查询"), TabSheet2);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    DBGrid1 = new QTableView(TabSheet2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_search);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->setColumnWidth(0, 165);
    auto* searchLayout = new QVBoxLayout(TabSheet2);
    searchLayout->setContentsMargins(2, 2, 2, 2);
    searchLayout->addWidget(e_cx);
    searchLayout->addWidget(BitBtn1);
    searchLayout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("建根节点"), this, &NotebookWindow::N1Click);
    N1->setObjectName(QStringLiteral("N1"));
    N6 = PopupMenu1->addAction(QStringLiteral("建子节点"), this, &NotebookWindow::N6Click);
    N6->setObjectName(QStringLiteral("N6"));
    N2 = PopupMenu1->addAction(QStringLiteral("节点重命名"), this, &NotebookWindow::N2Click);
    N2->setObjectName(QStringLiteral("N2"));
    N3 = PopupMenu1->addAction(QStringLiteral("删除节点"), this, &NotebookWindow::N3Click);
    N3->setObjectName(QStringLiteral("N3"));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N8"));
    N9 = PopupMenu1->addAction(QStringLiteral("在本节点下新建本月全部节点"), this, &NotebookWindow::N9Click);
    N9->setObjectName(QStringLiteral("N9"));

    // ---- right side: tool bar, category path, editor ----
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel3 = new QWidget(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    b_save = toolButton(Panel3, "b_save", QStringLiteral("存盘"));
    SpeedButton1 = toolButton(Panel3, "SpeedButton1", QStringLiteral("查询"));
    SpeedButton2 = toolButton(Panel3, "SpeedButton2", QStringLiteral("替换"));
    Label1 = new QLabel(QStringLiteral("类别"), Panel3);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    Label1->setCursor(Qt::PointingHandCursor);
    e_lb = new QLineEdit(Panel3);
    e_lb->setObjectName(QStringLiteral("e_lb"));
    e_lb->setReadOnly(true);
    e_lb->setToolTip(QStringLiteral("双击修改节点类别"));
    auto* bar = new QHBoxLayout(Panel3);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->addWidget(b_save);
    bar->addWidget(SpeedButton1);
    bar->addWidget(SpeedButton2);
    bar->addSpacing(12);
    bar->addWidget(Label1);
    bar->addWidget(e_lb, 1);

    auto* editorBox = new QWidget(Panel1);
    editorBox->setObjectName(QStringLiteral("editorBox"));
    auto* right = new QVBoxLayout(Panel1);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(Panel3);
    right->addWidget(editorBox, 1);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(PageControl1);
    Splitter1->addWidget(Panel1);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({209, 600});
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(Splitter1);
    resize(900, 600);

    RichTextHost host;
    host.window = this;
    host.container = editorBox;
    host.saveButton = b_save;
    host.findButton = SpeedButton1;
    host.replaceButton = SpeedButton2;
    host.selectedCaption = [this] { return m_tree->caption(selectedNode()); };
    m_commands = new RichTextCommands(host);
    re = m_commands->re;
    re_tmp = m_commands->re_tmp;
    f_notelbxz = new NoteParentChooser(m_store, this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(1);

    connect(Timer1, &QTimer::timeout, this, &NotebookWindow::Timer1Timer);
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &NotebookWindow::onTreeCurrentChanged);
    connect(tree, &QTreeView::clicked, this, &NotebookWindow::onTreeClicked);
    connect(tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu1Popup();
        PopupMenu1->popup(tree->viewport()->mapToGlobal(pos));
    });
    connect(BitBtn1, &QPushButton::clicked, this, &NotebookWindow::BitBtn1Click);
    connect(e_cx, &QLineEdit::returnPressed, this, &NotebookWindow::BitBtn1Click);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &NotebookWindow::onSearchCurrentChanged);
    connect(PageControl1, &QTabWidget::currentChanged, this, &NotebookWindow::PageControl1Change);
    connect(b_save, &QToolButton::clicked, this, &NotebookWindow::b_saveClick);
    Label1->installEventFilter(this);
    e_lb->installEventFilter(this);
    setSaveEnabled(false);
}

NotebookWindow::~NotebookWindow() = default;

// ---- start ------------------------------------------------------------------------

void NotebookWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        FormShow();
    }
}

void NotebookWindow::FormShow()
{
    Timer1->start();
}

void NotebookWindow::Timer1Timer()
{
    Timer1->stop();
    setTab(0);
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        move(area.topLeft());
        // The frame stays on the work area too.
        const QSize frame = frameGeometry().size() - size();
        resize(area.size() - frame);
    }
    QApplication::processEvents();
    guarded(this, [this] { m_tree->loadTopNodes(); });
    if (!m_tree->isEmpty()) {
        selectNode(m_tree->model()->index(0, 0));
        showSelectedNode();
    }
}

// ---- selection helpers ---------------------------------------------------------------

QModelIndex NotebookWindow::selectedNode() const
{
    // The current node: a mouse press makes it current before it selects it.
    return tree->selectionModel()->currentIndex();
}

void NotebookWindow::selectNode(const QModelIndex& node)
{
    const bool quiet = m_quiet;
    m_quiet = true;
    if (node.isValid())
        tree->selectionModel()->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect);
    else
        tree->selectionModel()->clear();
    m_quiet = quiet;
}

void NotebookWindow::selectSearchRow(int row)
{
    const bool quiet = m_quiet;
    m_quiet = true;
    if (m_search->hasRow(row))
        DBGrid1->selectionModel()->setCurrentIndex(
            m_search->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        DBGrid1->selectionModel()->clear();
    m_quiet = quiet;
}

void NotebookWindow::setTab(int index)
{
    const bool quiet = m_quiet;
    m_quiet = true;
    PageControl1->setCurrentIndex(index);
    m_tab = index;
    m_quiet = quiet;
}

void NotebookWindow::setSaveEnabled(bool on)
{
    b_save->setEnabled(on);
}

void NotebookWindow::onTreeCurrentChanged()
{
    if (m_quiet)
        return;
    treeClick();
}

void NotebookWindow::onTreeClicked(const QModelIndex& node)
{
    if (m_quiet)
        return;
    // A click on the note already shown keeps its text; it only loads the
    // children not loaded yet.
    if (m_shown.kind == Shown::TreeNode && m_shown.node == node) {
        guarded(this, [&] {
            if (m_tree->loadChildren(node))
                tree->expand(node);
        });
    }
}

void NotebookWindow::onSearchCurrentChanged()
{
    if (m_quiet)
        return;
    if (!leaveNote()) {
        restoreShown();
        return;
    }
    qry2AfterScroll();
}

// ---- unsaved changes ------------------------------------------------------------------

bool NotebookWindow::leaveNote()
{
    if (!b_save->isEnabled() || m_shown.kind == Shown::None)
        return true;
    const int answer =
        Dialogs::instance().messageBox(this, QStringLiteral("是否保存修改?"), QStringLiteral("提示"),
                                       Dialogs::Buttons::YesNoCancel, Dialogs::Icon::Question);
    if (answer == Dialogs::Yes)
        return saveShown();
    if (answer == Dialogs::No) {
        setSaveEnabled(false);
        return true;
    }
    return false;
}

void NotebookWindow::restoreShown()
{
    // Back to where the shown note is, without loading it again.
    if (m_shown.kind == Shown::TreeNode) {
        setTab(0);
        selectNode(m_shown.node);
    } else if (m_shown.kind == Shown::SearchRow) {
        setTab(1);
        selectSearchRow(m_shown.row);
    }
}

void NotebookWindow::reject()
{
    if (!leaveNote())
        return;
    QDialog::reject();
}

// ---- node click ------------------------------------------------------------------------

void NotebookWindow::treeClick()
{
    if (!leaveNote()) {
        restoreShown();
        return;
    }
    showSelectedNode();
}

void NotebookWindow::showSelectedNode()
{
    setSaveEnabled(false);
    m_commands->clearContent();
    e_lb->clear();
    m_shown = Shown();
    if (m_tree->isEmpty())
        return;
    QModelIndex node = selectedNode();
    if (!node.isValid()) {
        node = m_tree->model()->index(0, 0);
        selectNode(node);
    }
    guarded(this, [&] {
        if (m_tree->loadChildren(node))
            tree->expand(node);
    });
    const qint64 xh = m_tree->nodeXh(node);
    m_shown.kind = Shown::TreeNode;
    m_shown.node = node;
    m_shown.xh = xh;
    showContent(xh);
}

void NotebookWindow::showContent(qint64 xh)
{
    guarded(this, [&] {
        const std::optional<NoteRow> row = m_store.Node(xh);
        if (!row)
            return;
        const QByteArray stored = m_store.storedContent(xh);
        if (!stored.isEmpty()) {
            try {
                m_commands->loadContent(decompressString(stored));
            } catch (const UserError& e) {
                // The stored bytes stay as they are until the user saves.
                m_commands->clearContent();
                Ui::warning(QStringLiteral("记事内容不能读取!\r") + e.message(), this);
            }
        }
        setSaveEnabled(false);
        e_lb->setText(m_store.categoryPath(row->lb));
    });
    setSaveEnabled(false);
}

// ---- node commands ----------------------------------------------------------------------

void NotebookWindow::PopupMenu1Popup()
{
    const NoteTree::MenuState s = m_tree->PopupMenu1State(selectedNode());
    N1->setEnabled(s.newTop);
    N6->setEnabled(s.newChild);
    N2->setEnabled(s.rename);
    N3->setEnabled(s.remove);
    N9->setEnabled(s.monthDays);
}

void NotebookWindow::showNewNode(const QModelIndex& node)
{
    selectNode(node);
    tree->scrollTo(node);
    m_commands->clearContent();
    setSaveEnabled(false);
    m_shown = Shown();
    m_shown.kind = Shown::TreeNode;
    m_shown.node = node;
    m_shown.xh = m_tree->nodeXh(node);
    const QModelIndex parent = node.parent();
    e_lb->setText(parent.isValid() ? m_tree->pathWithSelf(parent) : QString());
}

void NotebookWindow::N1Click()
{
    if (!leaveNote())
        return;
    guarded(this, [this] { showNewNode(m_tree->newTopNode()); });
}

void NotebookWindow::N6Click()
{
    const QModelIndex selected = selectedNode();
    if (!selected.isValid() || !leaveNote())
        return;
    guarded(this, [&] {
        const QModelIndex node = m_tree->newChild(selected);
        tree->expand(selected);
        showNewNode(node);
    });
}

void NotebookWindow::N2Click()
{
    const QModelIndex selected = selectedNode();
    guarded(this, [&] { m_tree->rename(selected, this); });
}

void NotebookWindow::N3Click()
{
    const QModelIndex selected = selectedNode();
    if (!selected.isValid())
        return;
    const bool shown = m_shown.kind == Shown::TreeNode && m_shown.node == selected;
    QModelIndex next;
    bool deleted = false;
    guarded(this, [&] { deleted = m_tree->deleteSelected(selected, this, &next); });
    if (!deleted)
        return;
    if (shown) {
        // Its text went with it.
        setSaveEnabled(false);
        m_shown = Shown();
    }
    selectNode(next);
    treeClick();
}

void NotebookWindow::N9Click()
{
    const QModelIndex selected = selectedNode();
    if (!selected.isValid())
        return;
    bool added = false;
    guarded(this, [&] { added = m_tree->newMonthDays(selected, this); });
    if (added)
        tree->expand(selected);
}

// ---- search --------------------------------------------------------------------------------

void NotebookWindow::BitBtn1Click()
{
    const QString text = e_cx->text().trimmed();
    e_cx->setText(text);
    if (text.isEmpty())
        return;
    if (m_shown.kind == Shown::SearchRow && !leaveNote())
        return;
    guarded(this, [&] {
        std::vector<NoteRow> rows = m_store.searchByName(text);
        m_search->close();
        m_search->open(std::move(rows));
    });
    selectSearchRow(0);
    if (PageControl1->currentIndex() == 1)
        qry2AfterScroll();
}

void NotebookWindow::qry2AfterScroll()
{
    m_commands->clearContent();
    e_lb->clear();
    setSaveEnabled(false);
    m_shown = Shown();
    const int row = DBGrid1->selectionModel()->currentIndex().row();
    if (!m_search->isOpen() || !m_search->hasRow(row))
        return;
    const NoteRow& r = m_search->noteAt(row);
    m_shown.kind = Shown::SearchRow;
    m_shown.row = row;
    m_shown.xh = r.xh;
    guarded(this, [&] {
        const QByteArray stored = m_store.storedContent(r.xh);
        if (!stored.isEmpty()) {
            try {
                m_commands->loadContent(decompressString(stored));
            } catch (const UserError& e) {
                m_commands->clearContent();
                Ui::warning(QStringLiteral("记事内容不能读取!\r") + e.message(), this);
            }
            setSaveEnabled(false);
        }
        e_lb->setText(m_store.categoryPath(r.lb));
    });
    setSaveEnabled(false);
}

void NotebookWindow::PageControl1Change(int index)
{
    if (m_quiet)
        return;
    if (!leaveNote()) {
        restoreShown();
        return;
    }
    m_tab = index;
    if (index == 1)
        qry2AfterScroll();
    else
        showSelectedNode();
}

// ---- save ------------------------------------------------------------------------------------

QString NotebookWindow::deriveTitle() const
{
    return ::deriveTitle(re->document());
}

bool NotebookWindow::saveShown()
{
    if (m_shown.kind == Shown::None)
        return true;
    return guarded(this, [this] {
        const QByteArray stored = NoteCompression::compress(m_commands->contentRtf());
        const QString name = m_store.saveContent(m_shown.xh, stored, [this] { return deriveTitle(); });
        if (m_shown.kind == Shown::TreeNode && m_shown.node.isValid())
            m_tree->setCaption(m_shown.node, name);
        else if (m_shown.kind == Shown::SearchRow)
            m_search->setName(m_shown.row, name);
        setSaveEnabled(false);
    });
}

void NotebookWindow::b_saveClick()
{
    saveShown();
}

// ---- move --------------------------------------------------------------------------------------

bool NotebookWindow::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == e_lb && event->type() == QEvent::MouseButtonDblClick) ||
        (watched == Label1 && event->type() == QEvent::MouseButtonRelease &&
         static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)) {
        e_lbDblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void NotebookWindow::e_lbDblClick()
{
    qint64 xh = 0;
    int row = -1;
    const bool list = PageControl1->currentIndex() == 0;
    if (list) {
        const QModelIndex node = selectedNode();
        if (!node.isValid())
            return;
        xh = m_tree->nodeXh(node);
    } else {
        row = DBGrid1->selectionModel()->currentIndex().row();
        if (!m_search->isOpen() || !m_search->hasRow(row))
            return;
        xh = m_search->noteAt(row).xh;
    }
    f_notelbxz->clearCategoryTree();
    f_notelbxz->SelectedXh.clear();
    f_notelbxz->MovingXh = xh;
    ModalRunner::run(*f_notelbxz);
    if (f_notelbxz->SelectedXh.isEmpty())
        return;
    const qint64 parent = f_notelbxz->SelectedXh.toLongLong();
    if (!guarded(this, [&] { m_store.moveNode(xh, parent); }))
        return;
    e_lb->setText(f_notelbxz->Hint);
    if (!list)
        m_search->setParentNode(row, parent);
}

/*
 * Edits a report template file in a dialog with a live preview. The constructor builds the
 * controls, loads the file (falling back to a mended or built-in template) and shows it through
 * showTemplate. Every control edit goes to changed(), which marks the template modified and
 * restarts a 400 ms single-shot timer; the timer, save() and the constructor call
 * refreshPreview(). refreshPreview() reads the controls through currentTemplate(), checks the
 * result right away and hands rendering to a ReportRender, whose finished signal reaches
 * previewRendered(). Check faults (m_fault) and render faults or warnings (m_renderFault) are kept
 * apart and joined by showFault(); m_loading keeps showTemplate's own control updates from
 * counting as edits.
 */
#include "ReportDesigner.h"

#include "ReportDocument.h"
#include "ReportMarkup.h"
#include "ReportRender.h"
#include "UserInput.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace Reports {

namespace {
// The preview renders at most this many rows, so editing stays quick over a big report.
constexpr int PreviewRows = 100;
// ... and shows at most this many pages, at this many pixels per inch.
constexpr int PreviewPages = 3;
// Passed to ReportRender together with PreviewPages for every preview render.
constexpr double PreviewDpi = 72;
// Compared with each trimmed line when a file's text fails to parse, to find where its body
// starts.
constexpr char16_t BodyKeyLine[] = u"body:";
// The only papers the combo offers; a template naming any other paper shows as the first entry,
// "A4".
const char* const Papers[] = {"A4", "A3", "A5", "B5", "Letter", "Legal"};
} // namespace

ReportDesigner::ReportDesigner(const QString& file, const ReportData& data, QWidget* parent,
                               const QString& defaultText)
    : QDialog(parent), m_file(file), m_data(data)
{
    setObjectName(QString::fromLatin1(ObjectName));
    setWindowTitle(QStringLiteral("报表设计 - ") + file);
    resize(1100, 720);
    buildControls();

    // Stays empty when load() throws before it has decoded text, which tells the two kinds of
    // failure apart below.
    QString text;
    ReportTemplate t;
    try {
        t = ReportTemplate::load(file, &text);
        m_opened = true;
    } catch (const TemplateError& e) {
        // With neither readable text nor a built-in template there is nothing to show: m_opened
        // stays false and the caller reads loadError().
        if (text.isEmpty() && defaultText.isEmpty()) {
            m_loadError = e.message();
            return;
        }
        if (text.isEmpty()) {
            // No text to mend: the built-in template, saved over the file only when told.
            m_opened = true;
            showTemplate(ReportTemplate::parse(defaultText));
            // Set after showTemplate, which clears the flag, so closing without saving asks
            // whether to write the built-in template over the broken file.
            m_modified = true;
            refreshPreview();
            m_loadError = e.message() + QStringLiteral("\n已打开内置的默认模板,保存后替换该文件。");
            // Overrides the fault that refreshPreview just found, so the load error is what shows
            // until the next check.
            m_fault = m_loadError;
            showFault();
            return;
        }
        // A text that is no valid template: its body (everything after the
        // "body:" line, or the whole text) opens under the built-in page set-up.
        m_opened = true;
        t = ReportTemplate();
        // Example: "paper: A4\nbody:\n<p>x</p>" finds "body:" at index 1; the body becomes
        // "<p>x</p>" and "paper: A4\nbody:" is parsed for the page set-up. The loop stops at the
        // first match.
        const QStringList lines = text.split(QLatin1Char('\n'));
        qsizetype at = -1;
        for (qsizetype i = 0; i < lines.size() && at < 0; ++i)
            if (lines[i].trimmed() == QStringView(BodyKeyLine))
                at = i;
        t.body = at < 0 ? text : lines.mid(at + 1).join(QLatin1Char('\n'));
        try {
            // The page part keeps its "body:" line so it parses as a template with an empty body.
            // With no "body:" line it is the empty string; if parsing throws, the default
            // PageSetup of the fresh ReportTemplate stays.
            t.page = ReportTemplate::parse(lines.mid(0, at < 0 ? 0 : at + 1).join(QLatin1Char('\n'))).page;
        } catch (const TemplateError&) {
        }
    }
    showTemplate(t);
    refreshPreview();
    // When the rebuilt template checks clean, the original text is parsed again with the file
    // name, so a fault in its page-set-up lines is still reported at the file's own line. For a
    // file that loaded without error, this parse succeeds again.
    if (m_fault.isEmpty()) {
        // The page set-up part may be where the file is wrong.
        try {
            ReportTemplate::parse(text, file);
        } catch (const TemplateError& e) {
            m_fault = e.message();
            showFault();
        }
    }
}

void ReportDesigner::buildControls()
{
    auto* top = new QVBoxLayout(this);
    auto* page = new QHBoxLayout;
    m_paper = new QComboBox;
    m_paper->setObjectName(QString::fromLatin1(PaperName));
    for (const char* p : Papers)
        m_paper->addItem(QString::fromLatin1(p));
    m_orientation = new QComboBox;
    m_orientation->setObjectName(QString::fromLatin1(OrientationName));
    m_orientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    page->addWidget(new QLabel(QStringLiteral("纸张")));
    page->addWidget(m_paper);
    page->addWidget(m_orientation);
    // Index order left, top, right, bottom, the order QMarginsF takes and the order showTemplate
    // and currentTemplate use for m_margins.
    const char16_t* marginNames[] = {u"左", u"上", u"右", u"下"};
    page->addWidget(new QLabel(QStringLiteral("页边距(毫米)")));
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = new QDoubleSpinBox;
        // setValue clamps to this range, so a template margin above 100 mm shows, and is written
        // back, as 100.
        m_margins[i]->setRange(0, 100);
        m_margins[i]->setDecimals(1);
        m_margins[i]->setPrefix(QString::fromUtf16(marginNames[i]));
        page->addWidget(m_margins[i]);
    }
    m_fontSize = new QDoubleSpinBox;
    // Like the margins, a font size outside 4 to 72 is clamped when shown.
    m_fontSize->setRange(4, 72);
    m_fontSize->setDecimals(1);
    page->addWidget(new QLabel(QStringLiteral("字号")));
    page->addWidget(m_fontSize);
    page->addStretch();
    top->addLayout(page);

    auto* bands = new QFormLayout;
    m_header = new QLineEdit;
    m_header->setObjectName(QString::fromLatin1(HeaderName));
    m_footer = new QLineEdit;
    m_footer->setObjectName(QString::fromLatin1(FooterName));
    m_footer->setPlaceholderText(QStringLiteral("第{{page}}页 共{{pages}}页"));
    bands->addRow(QStringLiteral("页眉"), m_header);
    bands->addRow(QStringLiteral("页脚"), m_footer);
    top->addLayout(bands);

    auto* split = new QSplitter;
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QStringLiteral("字段(双击插入)")));
    m_fields = new QListWidget;
    m_fields->setObjectName(QString::fromLatin1(FieldsName));
    // The data's declared fields, else the keys of its first row; then four computed names.
    // removeDuplicates keeps the first occurrence, so a data field with one of those names keeps
    // its place.
    QStringList fields = m_data.fields;
    if (fields.isEmpty() && !m_data.rows.isEmpty())
        fields = m_data.rows.first().keys();
    fields << QStringLiteral("weekday") << QStringLiteral("index") << QStringLiteral("count")
           << QStringLiteral("total_hours");
    fields.removeDuplicates();
    const QHash<QString, QString> extra = {{QStringLiteral("weekday"), QStringLiteral("星期")},
                                           {QStringLiteral("index"), QStringLiteral("行号")},
                                           {QStringLiteral("count"), QStringLiteral("行数")},
                                           {QStringLiteral("total_hours"), QStringLiteral("工作量合计")}};
    for (const QString& f : fields) {
        // The caption comes from the data, else from the table of computed names, else it is the
        // name itself. The item reads "caption (name)" unless the caption equals the name; the
        // bare name is stored under Qt::UserRole for insertion.
        const QString caption = m_data.captions.value(f, extra.value(f, f));
        auto* item =
            new QListWidgetItem(caption == f ? f : caption + QStringLiteral(" (") + f + QLatin1Char(')'));
        item->setData(Qt::UserRole, f);
        m_fields->addItem(item);
    }
    connect(m_fields, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { insertField(item->data(Qt::UserRole).toString()); });
    leftLayout->addWidget(m_fields);
    auto* rows = new QPushButton(QStringLiteral("插入重复行表格"));
    rows->setObjectName(QString::fromLatin1(RowsName));
    rows->setToolTip(
        QStringLiteral("插入一个表格:表头是字段名称,每行数据重复一行(选中的字段,未选时全部字段)"));
    // Several fields can be selected at once, which chooses the columns for insertRepeatedRows.
    m_fields->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(rows, &QPushButton::clicked, this, &ReportDesigner::insertRepeatedRows);
    leftLayout->addWidget(rows);
    split->addWidget(left);

    m_body = new QPlainTextEdit;
    m_body->setObjectName(QString::fromLatin1(BodyName));
    m_body->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Without wrapping, each line of the template is one line on screen.
    m_body->setLineWrapMode(QPlainTextEdit::NoWrap);
    split->addWidget(m_body);
    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_previewState = new QLabel;
    m_previewState->setObjectName(QString::fromLatin1(PreviewStateName));
    rightLayout->addWidget(m_previewState);
    m_preview = new QScrollArea;
    m_preview->setObjectName(QString::fromLatin1(PreviewName));
    m_preview->setBackgroundRole(QPalette::Dark);
    m_previewPages = new QWidget;
    m_previewLayout = new QVBoxLayout(m_previewPages);
    m_previewLayout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_preview->setWidget(m_previewPages);
    m_preview->setWidgetResizable(true);
    rightLayout->addWidget(m_preview, 1);
    split->addWidget(right);
    // Index 1 is the body editor and 2 the preview; the field list at 0 keeps stretch 0 and does
    // not grow.
    split->setStretchFactor(1, 3);
    split->setStretchFactor(2, 3);
    top->addWidget(split, 1);

    m_faultLabel = new QLabel;
    m_faultLabel->setObjectName(QString::fromLatin1(FaultName));
    m_faultLabel->setStyleSheet(QStringLiteral("color: #b00000"));
    m_faultLabel->setWordWrap(true);
    top->addWidget(m_faultLabel);

    auto* buttons = new QDialogButtonBox;
    m_save = buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
    m_save->setObjectName(QString::fromLatin1(SaveName));
    QPushButton* close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    // With auto-default off, pressing Enter in the header or footer line edits presses neither
    // button.
    m_save->setAutoDefault(false);
    close->setAutoDefault(false);
    // Save keeps the dialog open; only Close, or Esc, goes through done().
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    top->addWidget(buttons);

    // Each edit restarts the single-shot timer, so a preview renders only once edits pause for 400
    // ms.
    m_previewTimer.setSingleShot(true);
    m_previewTimer.setInterval(400);
    connect(&m_previewTimer, &QTimer::timeout, this, &ReportDesigner::refreshPreview);
    connect(m_body, &QPlainTextEdit::textChanged, this, &ReportDesigner::changed);
    connect(m_header, &QLineEdit::textChanged, this, &ReportDesigner::changed);
    connect(m_footer, &QLineEdit::textChanged, this, &ReportDesigner::changed);
    connect(m_paper, &QComboBox::currentIndexChanged, this, &ReportDesigner::changed);
    connect(m_orientation, &QComboBox::currentIndexChanged, this, &ReportDesigner::changed);
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::changed);
    for (QDoubleSpinBox* m : m_margins)
        connect(m, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::changed);
}

void ReportDesigner::showTemplate(const ReportTemplate& t)
{
    // The setters below emit change signals; m_loading makes changed() ignore them, and m_modified
    // is reset at the end because the shown template is the starting point.
    m_loading = true;
    // MatchFixedString compares without case, so "a4" selects "A4".
    const int paper = m_paper->findText(t.page.paper, Qt::MatchFixedString);
    m_paper->setCurrentIndex(paper < 0 ? 0 : paper);
    m_orientation->setCurrentIndex(t.page.landscape ? 1 : 0);
    m_margins[0]->setValue(t.page.margins.left());
    m_margins[1]->setValue(t.page.margins.top());
    m_margins[2]->setValue(t.page.margins.right());
    m_margins[3]->setValue(t.page.margins.bottom());
    m_fontSize->setValue(t.page.fontSize);
    m_header->setText(t.page.header);
    m_footer->setText(t.page.footer);
    m_body->setPlainText(t.body);
    m_loading = false;
    m_modified = false;
}

// Throws TemplateError, a UserError, when the controls' text does not parse; refreshPreview() and
// save() catch it as UserError.
ReportTemplate ReportDesigner::currentTemplate() const
{
    ReportTemplate t;
    t.page.paper = m_paper->currentText();
    t.page.landscape = m_orientation->currentIndex() == 1;
    t.page.margins =
        QMarginsF(m_margins[0]->value(), m_margins[1]->value(), m_margins[2]->value(), m_margins[3]->value());
    t.page.fontSize = m_fontSize->value();
    t.page.header = m_header->text();
    t.page.footer = m_footer->text();
    t.body = m_body->toPlainText();
    // Lines as they will stand in the file, so faults name the file's line.
    return ReportTemplate::parse(t.toText());
}

void ReportDesigner::changed()
{
    // Signals emitted while showTemplate fills the controls are no user edits.
    if (m_loading)
        return;
    m_modified = true;
    m_previewTimer.start();
}

void ReportDesigner::refreshPreview()
{
    // Stopping the timer keeps a pending pause from starting the same render again.
    m_previewTimer.stop();
    m_render.reset(); // a render under way is cancelled; its result is dropped
    // Only the first 100 rows are rendered: a report of 250 rows previews rows 1 to 100.
    ReportData sample = m_data;
    if (sample.rows.size() > PreviewRows)
        sample.rows.resize(PreviewRows);
    ReportTemplate t;
    try {
        // The check is quick and linear in the template; rendering and layout go to a worker.
        t = currentTemplate();
        checkTemplate(t, sample, m_file);
        m_fault.clear();
    } catch (const UserError& e) {
        m_fault = e.message();
    }
    // Cleared so that a fault or warnings from the previous render do not linger beside the new
    // check.
    m_renderFault.clear();
    showFault();
    // On a check fault no render starts and the pages of the last successful render stay in view.
    if (!m_fault.isEmpty()) {
        m_previewState->setText(QStringLiteral("模板有错误,预览未更新"));
        return;
    }
    m_previewState->setText(QStringLiteral("正在生成预览…"));
    m_render = std::make_unique<ReportRender>(t, sample, m_file, PreviewPages, PreviewDpi);
    connect(m_render.get(), &ReportRender::finished, this, &ReportDesigner::previewRendered);
}

void ReportDesigner::previewRendered()
{
    // Moved out first, so previewPending() is false from here on and the render object is
    // destroyed when this returns.
    const std::unique_ptr<ReportRender> render = std::move(m_render);
    const ReportRender::Result& r = render->result();
    if (r.cancelled)
        return;
    // On a render fault the old pages stay shown.
    if (!r.fault.isEmpty()) {
        m_renderFault = r.fault;
        m_previewState->setText(QStringLiteral("无法生成预览"));
        showFault();
        return;
    }
    // Removes every page label of the previous preview: each layout item and its widget are
    // deleted.
    while (QLayoutItem* item = m_previewLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QImage& page : r.pages) {
        auto* label = new QLabel;
        label->setPixmap(QPixmap::fromImage(page));
        label->setFrameShape(QFrame::Box);
        m_previewLayout->addWidget(label);
    }
    // Example: a seven-page document with three pages drawn reads as the first 3 of 7 pages; when
    // all pages are drawn only the total shows.
    const int pages = r.document ? r.document->pageCount() : 0;
    m_previewState->setText(pages > r.pages.size()
                                ? QStringLiteral("预览(前%1页,共%2页)").arg(r.pages.size()).arg(pages)
                                : QStringLiteral("预览(共%1页)").arg(pages));
    if (r.document)
        m_renderFault = r.document->warnings().join(QLatin1Char('\n'));
    showFault();
}

int ReportDesigner::previewPages() const
{
    // Counts the page labels of the last successful render, not the pages of the whole document.
    return m_previewLayout->count();
}

void ReportDesigner::showFault()
{
    // The check fault comes first, then the render fault, joined by a newline when both are set.
    QString text = m_fault;
    if (!m_renderFault.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + m_renderFault;
    m_faultLabel->setText(text);
}

bool ReportDesigner::save()
{
    // Checking again first makes m_fault reflect the controls as they are now, not as of the last
    // timer tick; this also starts a new preview render.
    refreshPreview();
    if (!m_fault.isEmpty()) {
        showMessageBox(QStringLiteral("模板有错误,没有保存:\n") + m_fault, this, QStringLiteral("警告"));
        // m_modified stays set, so closing still asks about the unsaved edits.
        return false;
    }
    try {
        ReportTemplate::save(m_file, currentTemplate().toText());
    } catch (const UserError& e) {
        showMessageBox(e.message(), this, QStringLiteral("警告"));
        return false;
    }
    m_modified = false;
    return true;
}

void ReportDesigner::insertField(const QString& field)
{
    m_body->insertPlainText(QStringLiteral("{{") + field + QStringLiteral("}}"));
    // Focus goes back to the body so typing continues there after a double-click in the list.
    m_body->setFocus();
}

void ReportDesigner::insertRepeatedRows()
{
    QStringList fields;
    for (QListWidgetItem* item : m_fields->selectedItems())
        fields << item->data(Qt::UserRole).toString();
    // Without a selection the columns are the data's declared fields only, not the computed names
    // the list also shows.
    if (fields.isEmpty())
        fields = m_data.fields;
    QString head, cells;
    for (const QString& f : fields) {
        head += QStringLiteral("<th>") + m_data.caption(f) + QStringLiteral("</th>");
        cells += QStringLiteral("<td>{{") + f + QStringLiteral("}}</td>");
    }
    // A table of every row inside a section would repeat it for each of that
    // section's entries (and inside "rows" it is refused): it goes after the section.
    QTextCursor cursor = m_body->textCursor();
    const qsizetype at = outsideSections(m_body->toPlainText(), cursor.position());
    // When the cursor already stands outside every section the table goes in at the cursor without
    // an extra newline.
    if (at != cursor.position()) {
        cursor.setPosition(int(at));
        m_body->setTextCursor(cursor);
        m_body->insertPlainText(QStringLiteral("\n"));
    }
    // Example: fields a and b give a header row with both captions and, between {{#rows}} and
    // {{/rows}}, one row "<td>{{a}}</td><td>{{b}}</td>" that repeats for each data row.
    m_body->insertPlainText(
        QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">\n"
                       "<tr>") +
        head + QStringLiteral("</tr>\n{{#rows}}\n<tr>") + cells +
        QStringLiteral("</tr>\n{{/rows}}\n</table>\n"));
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::done(int result)
{
    // Close, Esc and any other way of ending the dialog pass here. Cancel keeps the dialog open,
    // Yes closes only when saving succeeds, and No closes without saving.
    if (m_modified) {
        const int answer = showMessageBox(QStringLiteral("模板已修改,是否保存?"), this, QString(),
                                          Dialogs::Buttons::YesNoCancel);
        if (answer == Dialogs::Cancel)
            return;
        if (answer == Dialogs::Yes && !save())
            return;
    }
    QDialog::done(result);
}

} // namespace Reports

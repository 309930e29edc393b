#pragma once

#include "ReportData.h"
#include "ReportTemplate.h"

#include <QDialog>
#include <QTimer>
#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace Reports {

class ReportRender;

// Edits a template file: page set-up, the body with a field list that
// inserts a field and a button that inserts a table of repeated rows, and a
// live preview over the current data, rendered in a worker thread (the
// window keeps answering while it renders; an edit cancels a render under
// way). Saves back to the file only when told; a template with a fault opens
// with the fault shown and is not changed. A file that is no text at all
// (empty, binary, unreadable) opens on the built-in template, the fault shown,
// so that saving repairs it.
class ReportDesigner : public QDialog
{
    Q_OBJECT

public:
    static constexpr auto ObjectName = "reportDesigner";
    static constexpr auto BodyName = "templateBody";
    static constexpr auto FaultName = "templateFault";
    static constexpr auto PreviewName = "templatePreview";
    static constexpr auto FieldsName = "templateFields";
    static constexpr auto SaveName = "templateSave";
    static constexpr auto RowsName = "insertRows";
    static constexpr auto PaperName = "paper";
    static constexpr auto OrientationName = "orientation";
    static constexpr auto HeaderName = "header";
    static constexpr auto FooterName = "footer";

    static constexpr auto PreviewStateName = "templatePreviewState";

    // Reads the file. When it is no readable text, the designer opens on
    // `defaultText`; without one, opened() is false (with loadError()).
    ReportDesigner(const QString& file, const ReportData& data, QWidget* parent = nullptr,
                   const QString& defaultText = QString());
    ~ReportDesigner() override;

    bool opened() const { return m_opened; }
    const QString& loadError() const { return m_loadError; }
    // The template the controls show now.
    ReportTemplate currentTemplate() const;
    // The fault of the current template over the data, empty when there is none.
    QString fault() const { return m_fault; }
    bool isModified() const { return m_modified; }

    // Checks the template now and starts rendering its preview (it also
    // follows every edit after a short pause); fault() is current on return.
    void refreshPreview();
    // A preview render is under way.
    bool previewPending() const { return m_render != nullptr; }
    // The pages the preview shows now.
    int previewPages() const;
    // Writes the file; false (with the reason shown) when the template has a fault or cannot be written.
    bool save();
    void insertField(const QString& field);
    void insertRepeatedRows();

protected:
    void done(int result) override;

private:
    void buildControls();
    void showTemplate(const ReportTemplate& t);
    void changed();
    void previewRendered();
    void showFault();

    QString m_file;
    const ReportData& m_data;
    bool m_opened = false;
    bool m_modified = false;
    bool m_loading = false;
    QString m_loadError;
    QString m_fault;
    QString m_renderFault; // the last render's fault or pictures left out
    QTimer m_previewTimer;
    std::unique_ptr<ReportRender> m_render;

    QComboBox* m_paper = nullptr;
    QComboBox* m_orientation = nullptr;
    QDoubleSpinBox* m_margins[4] = {};
    QDoubleSpinBox* m_fontSize = nullptr;
    QLineEdit* m_header = nullptr;
    QLineEdit* m_footer = nullptr;
    QListWidget* m_fields = nullptr;
    QPlainTextEdit* m_body = nullptr;
    QScrollArea* m_preview = nullptr;
    QWidget* m_previewPages = nullptr;
    QVBoxLayout* m_previewLayout = nullptr;
    QLabel* m_previewState = nullptr;
    QLabel* m_faultLabel = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace Reports

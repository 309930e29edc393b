#pragma once

#include "ReportData.h"
#include "ReportTemplate.h"

#include <QDialog>
#include <QTimer>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

namespace Reports {

// Edits a template file: page set-up, the body with a field list that
// inserts a field and a button that inserts a table of repeated rows, and a
// live preview over the current data. Saves back to the file only when told;
// a template with a fault opens with the fault shown and is not changed.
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

    // Reads the file; opened() is false (with loadError()) when it is no readable text.
    ReportDesigner(const QString& file, const ReportData& data, QWidget* parent = nullptr);

    bool opened() const { return m_opened; }
    const QString& loadError() const { return m_loadError; }
    // The template the controls show now.
    ReportTemplate currentTemplate() const;
    // The fault of the current template over the data, empty when there is none.
    QString fault() const { return m_fault; }
    bool isModified() const { return m_modified; }

    // Renders the preview now (it also follows every edit after a short pause).
    void refreshPreview();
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

    QString m_file;
    const ReportData& m_data;
    bool m_opened = false;
    bool m_modified = false;
    bool m_loading = false;
    QString m_loadError;
    QString m_fault;
    QTimer m_previewTimer;

    QComboBox* m_paper = nullptr;
    QComboBox* m_orientation = nullptr;
    QDoubleSpinBox* m_margins[4] = {};
    QDoubleSpinBox* m_fontSize = nullptr;
    QLineEdit* m_header = nullptr;
    QLineEdit* m_footer = nullptr;
    QListWidget* m_fields = nullptr;
    QPlainTextEdit* m_body = nullptr;
    QTextBrowser* m_preview = nullptr;
    QLabel* m_faultLabel = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace Reports

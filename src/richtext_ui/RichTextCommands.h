#pragma once

#include <QFont>
#include <QObject>
#include <QPointer>
#include <functional>

class FindDialog;
class QAbstractButton;
class QAction;
class QKeyEvent;
class QMenu;
class QMouseEvent;
class ReplaceDialog;
class RichEdit;

// What a window offers to host the rich-text commands.
struct RichTextHost
{
    QWidget* window = nullptr;               // owner of the dialogs and of re_tmp
    QWidget* container = nullptr;            // re fills it
    QAbstractButton* b_save = nullptr;       // "存盘": enabled by every change
    QAbstractButton* SpeedButton1 = nullptr; // "查询"
    QAbstractButton* SpeedButton2 = nullptr; // "替换"
    // The caption of the host tree's selected node, proposed as the name of
    // a saved document; empty when no node is selected.
    std::function<QString()> selectedCaption;
};

// The rich-text editing commands shared by the notebook and the work-log day
// editor: the editors re and re_tmp, change tracking, Ctrl+V, the pop-up menu
// PopupMenu2 with its items and their enabled rules, find and replace, load
// and save of documents, font, pictures (as GIF or bitmap), objects and the
// export of an object as a picture. The host decides when and in which form
// the content is stored; these commands only enable b_save.
//
// Failures of a command are shown as a warning with the error's text; the
// editor keeps its content.
class RichTextCommands final : public QObject
{
    Q_OBJECT

public:
    explicit RichTextCommands(const RichTextHost& host);
    ~RichTextCommands() override;

    RichEdit* re;
    RichEdit* re_tmp;

    QMenu* PopupMenu2;
    QAction* N5;   // "从文件调入"
    QAction* N7;   // "另存为文档"
    QAction* N48;  // "剪切"
    QAction* N49;  // "复制"
    QAction* N50;  // "粘贴"
    QAction* N52;  // "撤消"
    QAction* N54;  // "全选"
    QAction* N56;  // "字体"
    QMenu* N65;    // "插入图片"
    QAction* gif1; // "转换为gif格式"
    QAction* bmp1; // "转换为bmp格式"
    QAction* N58;  // "插入对象"
    QAction* N59;  // "对象属性"
    QAction* N66;  // "对象另存为图片"

    // The font the font dialog opens with: the one it returned last.
    QFont FontDialog1Font;

    FindDialog* FindDialog1() const { return m_find; }
    ReplaceDialog* ReplaceDialog1() const { return m_replace; }

    // Filters of the file dialogs.
    static QString documentFilter();
    static QString pictureFilter();
    static QString savePictureFilter();
    // ExeDir + "qvnote_tmp.gif".
    static QString tempGifFile();

    // Content, for the host.
    void loadContent(const QByteArray& data);
    QByteArray contentRtf() const;
    void clearContent();

    // Renders the object selected in re at width x height pixels through
    // re_tmp and saves it with SaveBitmapFile.
    void renderObjectToFile(const QString& file, int width, const QString& extension, int height);

public slots:
    void reChange();
    // True when the key was taken: Ctrl+V, with or without other shift keys.
    bool reKeyDown(QKeyEvent* event);
    void reMouseUp(QMouseEvent* event);
    void PopupMenu2Popup();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void N5Click();
    void N7Click();
    void N48Click();
    void N49Click();
    void N50Click();
    void N52Click();
    void N54Click();
    void N56Click();
    void gif1Click();
    void bmp1Click();
    void N58Click();
    void N59Click();
    void N66Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <typename F> void guarded(F&& command);
    QAction* addItem(const char* name, const QString& caption, void (RichTextCommands::*handler)());
    void addSeparator(const char* name);

    RichTextHost m_host;
    QPointer<QWidget> m_viewport;
    FindDialog* m_find = nullptr;
    ReplaceDialog* m_replace = nullptr;
};

#pragma once

#include <QColor>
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
    QWidget* window = nullptr;                // owner of the dialogs and of the scratch editor
    QWidget* container = nullptr;             // the editor fills it
    QAbstractButton* saveButton = nullptr;    // enabled by every change
    QAbstractButton* findButton = nullptr;    // opens the find dialog
    QAbstractButton* replaceButton = nullptr; // opens the replace dialog
    // The caption of the host tree's selected node, proposed as the name of
    // a saved document; empty when no node is selected.
    std::function<QString()> selectedCaption;
};

// The rich-text editing commands shared by the notebook and the work-log day
// editor: the editor and its hidden scratch editor, change tracking, Ctrl+V,
// the pop-up menu with its items and their enabled rules, find and replace, load
// and save of documents, font, pictures (as GIF or bitmap), objects and the
// export of an object as a picture. The host decides when and in which form
// the content is stored; these commands only enable its save button.
//
// Failures of a command are shown as a warning with the error's text; the
// editor keeps its content.
// While the editor is read-only the commands that would change its content do
// nothing, and their menu items are disabled.
class RichTextCommands final : public QObject
{
    Q_OBJECT

public:
    explicit RichTextCommands(const RichTextHost& host);
    ~RichTextCommands() override;

    RichEdit* editor;        // objectName "re"
    RichEdit* scratchEditor; // objectName "re_tmp", hidden: draws an object for "对象另存为图片"

    // The pop-up menu and its items.
    QMenu* contextMenu() const { return m_contextMenu; }
    QAction* loadDocumentAction() const { return m_loadDocumentAction; }
    QAction* pasteAction() const { return m_pasteAction; }
    QMenu* insertPictureMenu() const { return m_insertPictureMenu; }
    QAction* insertAsGifAction() const { return m_insertAsGifAction; }
    QAction* insertAsBitmapAction() const { return m_insertAsBitmapAction; }
    QAction* insertObjectAction() const { return m_insertObjectAction; }

    // The font and colour the font dialog opens with: those it returned last.
    QFont fontDialogFont;
    QColor fontDialogColor = Qt::black;

    FindDialog* findDialog() const { return m_find; }
    ReplaceDialog* replaceDialog() const { return m_replace; }

    // Filters of the file dialogs.
    static QString documentFilter();
    static QString pictureFilter();
    static QString savePictureFilter();
    // The temporary picture "qvnote_tmp.gif" in the program home.
    static QString tempGifFile();

    // Content, for the host.
    void loadContent(const QByteArray& data);
    QByteArray contentRtf() const;
    void clearContent();

    // Renders the object selected in editor at width x height pixels through
    // scratchEditor and saves it with saveBitmapFile().
    void renderObjectToFile(const QString& file, int width, const QString& extension, int height);

public slots:
    void markChanged();
    // True when the key was taken: Ctrl+V, with or without other shift keys.
    bool handleKeyPress(QKeyEvent* event);
    void handleMouseRelease(QMouseEvent* event);
    void updateContextMenu();
    void openFindDialog();
    void openReplaceDialog();
    void loadDocument();
    void saveDocument();
    void cut();
    void copy();
    void paste();
    void undo();
    void selectAll();
    void chooseFont();
    void insertAsGif();
    void insertAsBitmap();
    void insertObject();
    void editObjectProperties();
    void saveObjectAsPicture();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addItem(const char* name, const QString& caption, void (RichTextCommands::*handler)());
    void addSeparator(const char* name);

    RichTextHost m_host;
    QMenu* m_contextMenu;
    QAction* m_loadDocumentAction;
    QAction* m_saveDocumentAction;
    QAction* m_cutAction;
    QAction* m_copyAction;
    QAction* m_pasteAction;
    QAction* m_undoAction;
    QAction* m_selectAllAction;
    QAction* m_fontAction;
    QMenu* m_insertPictureMenu;
    QAction* m_insertAsGifAction;
    QAction* m_insertAsBitmapAction;
    QAction* m_insertObjectAction;
    QAction* m_objectPropertiesAction;
    QAction* m_saveObjectAsPictureAction;
    QPointer<QWidget> m_viewport;
    FindDialog* m_find = nullptr;
    ReplaceDialog* m_replace = nullptr;
};

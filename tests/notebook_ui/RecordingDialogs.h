/*
 * Wraps another Dialogs object and installs itself as the process-wide instance while it lives, so
 * code under test reaches it through Dialogs. Every call is forwarded to the inner object. The
 * save-file and font pickers also append their arguments to public lists a test can read
 * afterwards.
 */
#pragma once

#include "Dialogs.h"

// Passes every question on to the scripted dialogs and also keeps what a
// picker was opened with: the proposed file name and the initial font.
class RecordingDialogs final : public Dialogs
{
public:
    // Construction installs this wrapper. Destruction installs the inner object, not whatever was
    // installed before. So the inner dialogs must outlive the wrapper, and any instance set in
    // between is replaced on destruction.
    explicit RecordingDialogs(Dialogs& inner) : m_inner(inner) { Dialogs::setInstance(this); }
    ~RecordingDialogs() override { Dialogs::setInstance(&m_inner); }
    RecordingDialogs(const RecordingDialogs&) = delete;
    RecordingDialogs& operator=(const RecordingDialogs&) = delete;

    // One entry per saveFileName call, in call order, recorded before the inner dialogs answer.
    QStringList proposed;
    QList<QFont> initialFonts;

    int messageBox(QWidget* owner, const QString& text, const QString& caption, Buttons buttons,
                   Icon icon) override
    {
        return m_inner.messageBox(owner, text, caption, buttons, icon);
    }
    std::optional<QString> inputBox(QWidget* owner, const QString& caption, const QString& prompt,
                                    const QString& initial) override
    {
        return m_inner.inputBox(owner, caption, prompt, initial);
    }
    QString openFileName(QWidget* owner, const QString& caption, const QString& dir,
                         const QString& filter) override
    {
        return m_inner.openFileName(owner, caption, dir, filter);
    }
    QString saveFileName(QWidget* owner, const QString& caption, const QString& name,
                         const QString& filter) override
    {
        proposed << name;
        return m_inner.saveFileName(owner, caption, name, filter);
    }
    std::optional<QColor> color(QWidget* owner, const QColor& initial) override
    {
        return m_inner.color(owner, initial);
    }
    std::optional<QFont> font(QWidget* owner, const QFont& initial) override
    {
        initialFonts << initial;
        return m_inner.font(owner, initial);
    }
    QString folder(QWidget* owner, const QString& title, const QString& initial) override
    {
        return m_inner.folder(owner, title, initial);
    }

private:
    Dialogs& m_inner;
};

#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// An editor's unsaved text kept when the desktop session ends while it is
// open, so that it is offered back instead of being lost: one file in the
// program home per editor, holding what the text belongs to (a key: a
// note's id, a work-log day) and its RTF in compressed form. The notebook
// and the work-log day editor each have one.
class EditorRecovery
{
public:
    struct Copy
    {
        QString key;
        QByteArray rtf;
    };

    // fileName: in the program home; header: the file's first line, which
    // tells the editors' files apart.
    EditorRecovery(const char* fileName, const char* header) : m_fileName(fileName), m_header(header) {}

    // The notebook's: note ids, "qvnote_recovery.dat".
    static EditorRecovery notes();
    // The work-log day editor's: days "yyyy-MM-dd", "qvgzrz_recovery.dat".
    static EditorRecovery workLogDays();

    QString file() const;
    // Writes the copy (replacing an earlier one as a whole, or not at all).
    // False when it could not be written.
    bool save(const Copy& copy) const;
    // The copy kept, or nullopt when there is none (or it is unreadable).
    std::optional<Copy> load() const;
    void discard() const;

private:
    const char* m_fileName;
    const char* m_header;
};

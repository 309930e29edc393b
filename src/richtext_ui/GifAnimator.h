#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <map>

class QBuffer;
class QMovie;
class QTextEdit;

// Keeps the animated GIF pictures of an editor moving: a movie per picture
// replaces the picture's image resource by its current frame and repaints
// the editor. The GIF files' own bytes are kept, so the document can be written
// with them.
class GifAnimator final : public QObject
{
    Q_OBJECT

public:
    explicit GifAnimator(QTextEdit* editor);
    ~GifAnimator() override;

    // Animates the image resource `name`, whose file bytes are gif. Pictures
    // of one frame are left still. True when a movie was started.
    bool animate(const QString& name, const QByteArray& gif);
    // Starts a movie for every picture of the document that is a GIF of more
    // than one frame.
    void animateDocument();
    // Stops every movie (the document is about to be replaced).
    void reset();
    // Puts the GIF bytes back as the pictures' resources; the next frame of
    // each movie replaces them again.
    void restoreOriginals();

    int count() const { return int(m_movies.size()); }
    bool isAnimated(const QString& name) const { return m_movies.count(name) != 0; }
    QByteArray originalBytes(const QString& name) const;

private:
    struct Movie
    {
        QByteArray bytes;
        QBuffer* buffer = nullptr;
        QMovie* movie = nullptr;
    };
    void showFrame(const QString& name);

    QTextEdit* m_editor;
    std::map<QString, Movie> m_movies;
};

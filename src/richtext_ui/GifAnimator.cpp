/*
 * Keeps animated GIF pictures of a QTextEdit's document moving. For each image resource that holds
 * GIF bytes, a QMovie reads from an in-memory QBuffer. On every frameChanged, showFrame overwrites
 * the resource of the same name with the current frame and repaints the viewport. The original
 * bytes stay in m_movies, so restoreOriginals can put them back before the document is written and
 * originalBytes can hand them to copies. reset has to run before the editor's document is
 * replaced, because showFrame always writes into whatever document the editor holds at that
 * moment.
 */
#include "GifAnimator.h"

#include <QBuffer>
#include <QMovie>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QUrl>

GifAnimator::GifAnimator(QTextEdit* editor) : QObject(editor), m_editor(editor) {}

GifAnimator::~GifAnimator()
{
    reset();
}

bool GifAnimator::animate(const QString& name, const QByteArray& gif)
{
    // A name that already has a movie, or bytes that do not begin with "GIF8", are refused, so
    // running animateDocument again only starts movies for pictures it has not seen.
    if (m_movies.count(name) != 0 || !gif.startsWith("GIF8"))
        return false;
    Movie m;
    m.bytes = gif;
    m.buffer = new QBuffer(this);
    m.buffer->setData(gif);
    m.buffer->open(QIODevice::ReadOnly);
    m.movie = new QMovie(m.buffer, QByteArray("gif"), this);
    // A GIF of a single frame gets no movie; both objects are deleted here because they are not
    // yet recorded in m_movies and reset would never reach them.
    if (!m.movie->isValid() || m.movie->frameCount() == 1) {
        delete m.movie;
        delete m.buffer;
        return false;
    }
    m.movie->setCacheMode(QMovie::CacheAll);
    connect(m.movie, &QMovie::frameChanged, this, [this, name] { showFrame(name); });
    // The map stores copies of the raw pointers; reset is what deletes them.
    m_movies.emplace(name, m);
    // The movie starts only after its entry is stored, so showFrame can find the name for any
    // frame the start reports.
    m.movie->start();
    return true;
}

void GifAnimator::showFrame(const QString& name)
{
    const auto it = m_movies.find(name);
    if (it == m_movies.end())
        return;
    m_editor->document()->addResource(QTextDocument::ImageResource, QUrl(name),
                                      it->second.movie->currentImage());
    m_editor->viewport()->update();
}

void GifAnimator::animateDocument()
{
    const QTextDocument* doc = m_editor->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QString name = f.toImageFormat().name();
            const QVariant resource = doc->resource(QTextDocument::ImageResource, QUrl(name));
            // Only resources stored as raw bytes are candidates; once a frame has replaced a
            // resource it is an image, and that name is already in m_movies anyway.
            if (resource.typeId() == QMetaType::QByteArray)
                animate(name, resource.toByteArray());
        }
    }
}

void GifAnimator::reset()
{
    for (auto& [name, m] : m_movies) {
        // The movie is stopped and deleted before its buffer, because the movie reads from that
        // buffer.
        m.movie->stop();
        delete m.movie;
        delete m.buffer;
    }
    m_movies.clear();
}

void GifAnimator::restoreOriginals()
{
    // The movies keep running, so each picture's resource returns to a frame image at its next
    // frame change.
    for (const auto& [name, m] : m_movies)
        m_editor->document()->addResource(QTextDocument::ImageResource, QUrl(name), m.bytes);
}

QByteArray GifAnimator::originalBytes(const QString& name) const
{
    const auto it = m_movies.find(name);
    return it == m_movies.end() ? QByteArray() : it->second.bytes;
}

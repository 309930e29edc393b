#pragma once

#include "RecordStore.h"

// A bookmark: an entry row of the bookmark table.
struct Bookmark
{
    QString title;
    QString note;
    QString address; // web address
    qint64 categoryId = 0;
    bool operator==(const Bookmark&) const = default;
};

class UrlStore final : public RecordStore
{
public:
    explicit UrlStore(LocalDb& db) : RecordStore(db, Book::Bookmarks) {}

    // Takes a new id and inserts; returns the id.
    qint64 insertEntry(const Bookmark& b);
    // Updates the entry id; a category row is never changed. False when no entry has that id.
    bool updateEntry(qint64 id, const Bookmark& b);
    // The entry id; false when there is none.
    bool entry(qint64 id, Bookmark* out);
};

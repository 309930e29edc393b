#pragma once

#include "RecordStore.h"

// A bookmark: a row of url with jllx 1.
struct Bookmark
{
    QString bt;  // title
    QString bz;  // remark
    QString url; // web address
    qint64 lb = 0;
    bool operator==(const Bookmark&) const = default;
};

class UrlStore final : public RecordStore
{
public:
    explicit UrlStore(LocalDb& db) : RecordStore(db, Book::Bookmarks) {}

    // Takes a new id and inserts; returns the id.
    qint64 insertEntry(const Bookmark& b);
    // Updates the entry xh; a category row is never changed. False when no entry has that id.
    bool updateEntry(qint64 xh, const Bookmark& b);
    // The entry xh; false when there is none.
    bool entry(qint64 xh, Bookmark* out);
};

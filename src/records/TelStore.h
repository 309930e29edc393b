#pragma once

#include "RecordStore.h"

// A person of the phone book: a row of tel with jllx 1.
struct Person
{
    QString nm; // name
    QString qq; // messenger number
    QString email;
    QString tel; // telephone numbers, free text
    QString url; // home page
    QString bz;  // remark, may hold line breaks
    qint64 lb = 0;
    bool operator==(const Person&) const = default;
};

class TelStore final : public RecordStore
{
public:
    explicit TelStore(LocalDb& db) : RecordStore(db, Book::PhoneBook) {}

    qint64 insertEntry(const Person& p);
    // A category row is never changed. False when no person has that id.
    bool updateEntry(qint64 xh, const Person& p);
    bool entry(qint64 xh, Person* out);
};

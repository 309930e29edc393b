#pragma once

#include "RecordStore.h"

// A person of the phone book: an entry row of the phone-book table.
struct Person
{
    QString name;
    QString qq; // messenger number
    QString email;
    QString phone; // telephone numbers, free text
    QString homePage;
    QString note; // may hold line breaks
    qint64 categoryId = 0;
    bool operator==(const Person&) const = default;
};

class TelStore final : public RecordStore
{
public:
    explicit TelStore(LocalDb& db) : RecordStore(db, Book::PhoneBook) {}

    qint64 insertEntry(const Person& p);
    // A category row is never changed. False when no person has that id.
    bool updateEntry(qint64 id, const Person& p);
    bool entry(qint64 id, Person* out);
};

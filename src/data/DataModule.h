#pragma once

#include "LocalDb.h"

#include <QString>

// The data module: the one local connection `local`, with the settings that
// lead to it. One instance for the whole run, known as `dm`.
class DataModule
{
public:
    DataModule();
    ~DataModule();
    DataModule(const DataModule&) = delete;
    DataModule& operator=(const DataModule&) = delete;

    LocalDb local;

    QString databaseName;     // from the settings file, trimmed
    QString databasePassword; // unscrambled; empty when the stored value cannot be decoded
    QString loginPassword;    // the login password last verified or set; memory only

    // The program settings file: program home + "Quillmesa.ini", and its section.
    static QString settingsFileName();
    static QString settingsSection();
    static QString passwordKey();
    // A database re-encrypted with a new key waits under this name beside the
    // database until the settings file carries the new key; connect() finishes
    // or discards such a change that an interruption left half done.
    static QString pendingKeyChangeFile(const QString& databaseFile);
    // Program home + databaseName (as last read by readSettings).
    QString databaseFile() const;

    // Reads the settings file afresh and prepares the next connect; runs before every connect.
    void readSettings();
    // Disconnects, rebuilds the connection from the settings file and opens it,
    // migrating an older file forward. Raises UserError with the engine's text.
    void connect();
    void disconnect();
    bool isConnected() const { return local.isOpen(); }

    // First start: when the settings file is missing, write it ("databaseName" =
    // "Quillmesa.db", empty "Password") and create the database with every
    // table, unless a database file of that name is already there (it is then
    // kept and opened as it is). Returns true when this was a first start.
    static bool ensureFirstRun();
    // The program home is the user's alone: the folder 0700 (unless it is the
    // program's own folder, portable use), the settings file, the database and
    // its journals 0600. Run by the first start and before every connect, so
    // the files of an older start are tightened too.
    static void restrictHomeAccess(const QString& databaseFile);

private:
    QString m_connectPassword;
};

extern DataModule* dm;

// The program's local database. Raises UserError "数据库未连接!" when there is
// no data module or it is not connected, instead of reaching through a null
// or closed connection.
LocalDb& programDatabase();

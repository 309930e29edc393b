#pragma once

#include "LocalDb.h"
#include "RemoteConnection.h"

#include <QString>

// The data module: the one local connection `db` and the remote connection
// `db_sqlserver`, with the settings that lead to them. One instance for the
// whole run, known as `dm`.
class Tdm
{
public:
    Tdm();
    ~Tdm();
    Tdm(const Tdm&) = delete;
    Tdm& operator=(const Tdm&) = delete;

    LocalDb db;
    RemoteConnection db_sqlserver;

    QString DatabaseName;     // from the settings file, trimmed
    QString DatabasePassword; // unscrambled; empty when the stored value cannot be decoded
    QString LoginPassword;    // the login password last verified or set; memory only

    // The program settings file: program home + "Quillmesa.ini".
    static QString SettingsFileName();
    // Program home + DatabaseName (as last read by dbBeforeConnect).
    QString DatabaseFile() const;

    // Reads the settings file afresh and prepares the next connect; runs before every connect.
    void dbBeforeConnect();
    // Disconnects, rebuilds the connection from the settings file and opens it,
    // migrating an older file forward. Raises QvError with the engine's text.
    void Connect();
    void Disconnect();
    bool Connected() const { return db.isOpen(); }

    // First start: when the settings file is missing, write it ("databaseName" =
    // "Quillmesa.db", empty "Password") and create the database with every
    // table, unless a database file of that name is already there (it is then
    // kept and opened as it is). Returns true when this was a first start.
    static bool EnsureFirstRun();

    // Sets the remote connection's settings; connects at once only when asked
    // (that is the synchronisation's business, so here it only configures).
    void ConfigureSqlServerConnection(const QString& server, const QString& database, const QString& user,
                                      const QString& password);

private:
    QString m_connectPassword;
};

extern Tdm* dm;

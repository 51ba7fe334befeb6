// TGlobal: the program's settings file (section "Judge", GBK) held as one text field per key.
#pragma once
#include <QString>
#include <QStringList>

class TGlobal {
public:
    // Loads the file at once; a missing file or key yields the key's default. A reader only
    // (saveOnExit false) never writes the file by itself.
    explicit TGlobal(const QString &iniPath, bool saveOnExit = true);
    // Saves on the way out (unless a reader only); a failure here is ignored, the run is over.
    ~TGlobal();

    // Writes every key in its fixed order as section "Judge" in GBK. Returns false and fills
    // *error when the file cannot be written; the values in memory stay as they are.
    bool save(QString *error = nullptr) const;
    void load();

    QString path() const { return m_path; }

    // The settings file of an executable: its folder, its name without the last four
    // characters (".exe" on the original platform; our executable has no extension), ".ini".
    static QString iniPathFor(const QString &executablePath);

    // Keys written back, in the order they are written.
    QString server_name, strfd, strlab1, strlab2, strlab3, strlab4, strlab5, strjfz, stryjezjf,
        strqy_dy, strfdxr, strdxgg, icom, strdxnr, strall, strfsk, strsffk, strjczy, strautopath,
        strjbt, strjdz, strjdh, str_tqs;
    // Read but never written back.
    QString strjfz2, strjfz3;
    // Password the delivered database gives the operator "admin" (read only, never written back).
    QString stradminpd;
    // The database (read only, set by hand, never written back): db_engine "sqlite" (the file
    // dat/kqtdemo.mdb beside the program, the default) or "postgresql", a server reached at
    // db_host (a name, an address or a socket folder; empty for this computer's socket) and
    // db_port, its database db_name, as the role db_user (empty: the system user's name) with
    // db_sslmode (libpq's sslmode). The password is never here: libpq reads it from the
    // operator's ~/.pgpass or PGPASSWORD.
    QString db_engine, db_host, db_port, db_name, db_user, db_sslmode;

    static const QStringList &writtenKeys();
    // The value of a key (any case); empty for an unknown key.
    QString value(const QString &key) const;

private:
    QString *field(const QString &key);
    void setDefaults();
    QString m_path;
    bool m_saveOnExit = true;
};

// The process-wide settings object; set by the entry (and by test fixtures).
extern TGlobal *global;

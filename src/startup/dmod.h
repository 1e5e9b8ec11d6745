#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class IInfoView;
class TApolloDataSet;
class TClassConnectionBase;
class TClassMainSettings;
class TComponent;
class TIBDatabase;

// The data module: the database component with its one transaction, the DBF
// table component of the reference loading, and the main connection that
// lives for the whole run.
//
// Creating it brings the program up: every check the program needs before
// the user may work runs in order and reports itself in the start-up log
// (client library, database file, connection, versions, structure update,
// run records, reference tables). A failed check shows its message in the
// log and sets StopRequested in the settings; the program must then end
// without showing or saving anything.
class TDM {
public:
    // watchedByAPerson: the start-up log reaches a person (the desktop),
    // who is then shown the one-time notices; a run nobody watches neither
    // shows them nor counts them as shown.
    explicit TDM(TClassMainSettings &settings, bool watchedByAPerson = true);
    ~TDM();

    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    // The data module of this run; nullptr before it exists or after it is gone.
    static TDM *Instance();

    TClassMainSettings &Settings() const { return m_settings; }
    // The component every connection of the program is made on.
    TIBDatabase &IBDatabase() const { return *m_database; }
    TComponent *DatabaseComponent() const;
    // The DBF table the reference loading reads through its connection.
    TApolloDataSet &ApolloTable() const { return *m_dbfTable; }
    // Exists once start-up got as far as connecting.
    TClassConnectionBase *MainConnection() const { return m_main.get(); }

    // Runs the update script of the program folder on the main connection.
    // errorText is empty on success, otherwise the message for the log.
    // A script that cannot be read throws.
    void RunUpdateScript(QString &errorText);

    // What start-up collected: the errors text (a failure, or the warnings
    // after a success) and the one-time notices.
    const QString &StartErrors() const { return m_errors; }
    const QString &StartNotices() const { return m_notices; }
    bool StartFailed() const { return m_failed; }

    // The address where the fund publishes its reference files.
    static QString FundReferenceSite();
    // The message of a client library older than the program needs; empty
    // when major is good enough.
    static QString ClientLibraryError(int major, const QString &version);

private:
    void RunStartup();
    void RunSteps();
    void Finish();

    // The log line of a step, and its completion.
    void BeginStep(const QString &title);
    void StepDone(bool advance = true);
    // Ends the sequence with text as its failure.
    [[noreturn]] void Fail(const QString &text);

    void CheckClientLibrary();
    void CheckRegistration();
    void FindDatabase();
    // Why the template could not become the database.
    QString TemplateNotRenamed() const;
    void FindDuplicates();
    void Connect();
    // Server mode: attaches the server's database, or says how to make it.
    void ConnectToServer();
    // Server mode: the update script under the lock of the database.
    void UpdateStructureOnServer();
    // "Database" / "UpdateWait": how long a start waits for another
    // workplace's structure update (seconds, 300 when not set).
    int UpdateWaitSeconds() const;
    // Server mode: what a database shut down by a restore means, and how
    // it is made whole again.
    QString ServerShutDownText() const;
    // Attaches the main connection; the engine's reason when it cannot.
    bool Attach(QString &reason);
    // What a killed run left (the temporary folder's files, a half-restored
    // database, a backup that never took its place) goes; the log says so
    // where it matters.
    void CleanLeftovers();
    void CheckVersionBeforeUpdate();
    void UpdateStructure();
    void RenameBack();
    // Detaches, moves the database file from one name to the other and
    // attaches it under the new one; a failure ends the sequence.
    void MoveDatabase(const QString &from, const QString &to, const QString &noConnection);
    void CheckVersionAfterUpdate();
    void WriteRunRecords();
    void CheckReferences();
    void FurtherChecks();

    QString FilePath(const QString &name) const;
    QString DatabaseVersion();
    // The first column of the first row of a select on the main connection;
    // a failing statement ends the sequence with the server's message.
    QVariant Value(const QString &sql);
    void Run(const QString &sql);
    void Commit();
    // The same for the checks, which only report: a failing statement adds
    // the server's message to the errors text, leaves the step without OK,
    // and the sequence goes on.
    std::optional<QVariant> CheckValue(const QString &sql);
    std::optional<int> CheckCount(const QString &sql);
    bool CheckRun(const QString &sql);
    void StatementFailed();
    void AppendError(const QString &text);

    TClassMainSettings &m_settings;
    std::unique_ptr<TIBDatabase> m_database;
    std::unique_ptr<TApolloDataSet> m_dbfTable;
    std::unique_ptr<TClassConnectionBase> m_main;

    std::unique_ptr<IInfoView> m_log;
    QString m_step;
    bool m_stepStatementFailed = false;
    QString m_errors;
    QString m_notices;
    // The notices of this start, recorded as shown once the log showed them.
    QStringList m_noticeKeys;
    bool m_watchedByAPerson = true;
    bool m_failed = false;
};

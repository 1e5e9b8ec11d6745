#pragma once

#include "app/BatchCommandLineUnit.h"
#include "startup/ProgramEntryUnit.h"

#include <memory>

class TBatchUi;
class TClassErrorItem;
class TClassLpu;
class TClassMainSettings;
class TComponent;

// What the batch program puts where the desktop has its main window: it
// owns the settings of the run, takes the database once start-up has
// attached it, and "executing" runs one command on it instead of a message
// loop. The program entry around it gives it the same single-instance lock
// and the same start-up checks as the desktop program.
class TBatchSession : public IMainWindow {
public:
    TBatchSession(TBatchUi &ui, const TBatchCommand &command);
    ~TBatchSession() override;

    TClassMainSettings &MainSettings() override { return *m_settings; }
    void AttachDatabase(TComponent *database) override;
    // The command's exit status.
    int Execute() override;
    // A scheduler runs it: the desktop's one-time notices stay for the desktop.
    bool WatchedByAPerson() const override { return false; }

    // The commands that need no database and no lock: the check of files.
    static bool NeedsProgramFolder(const TBatchCommand &command);
    // Runs such a command on its own.
    static int RunWithoutFolder(TBatchUi &ui, const TBatchCommand &command);
    // The commands that use the folder's settings but must not run the
    // start-up checks: the making of the server's database, which the
    // checks would look for.
    static bool RunsBeforeStartup(const TBatchCommand &command);
    static int RunBeforeStartup(TBatchUi &ui, const TBatchCommand &command);

private:
    static int CreateServerDatabase(TBatchUi &ui);
    int Export();
    int LoadReferences();
    int Backup();
    int CleanUp();
    int Report();
    int MergeSectors();
    int MergeAppl();
    // The lines of a merge's failure on standard error, those its window
    // printed already aside.
    void ReportFailure(const TClassErrorItem &errors);
    int ImportAddresses();
    // The institution of --lpu; null (reason on stderr) when it is unknown.
    std::unique_ptr<TClassLpu> CommandLpu();
    // Every command ends here: failed when the operation said so or an
    // error was shown on the way.
    int Status(bool succeeded) const;

    TBatchUi &m_ui;
    TBatchCommand m_command;
    std::unique_ptr<TClassMainSettings> m_settings;
    TComponent *m_database = nullptr;
    int m_errorsBefore = 0;
};

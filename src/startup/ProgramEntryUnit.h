#pragma once

#include <QString>
#include <functional>
#include <memory>

class TClassMainSettings;
class TComponent;

// What the program entry needs of the main window; the window layer
// supplies it. Constructing the window creates the settings of the run.
class IMainWindow {
public:
    virtual ~IMainWindow() = default;

    virtual TClassMainSettings &MainSettings() = 0;
    // The database component, once start-up has attached it.
    virtual void AttachDatabase(TComponent *database) = 0;
    // Shows the window and runs the message loop until the window closes;
    // returns the exit status of the loop.
    virtual int Execute() = 0;
    // Whether a person reads what start-up shows. The one-time notices are
    // meant for a person: a run nobody watches leaves them for the next
    // one somebody does.
    virtual bool WatchedByAPerson() const { return true; }
};

// The way the program comes up and goes down: one copy per program folder,
// the main window object (and with it the settings), the data module (and
// with it every start-up check), the message loop, and the way back in
// reverse order.
class TClassProgramEntry {
public:
    using TMainWindowFactory = std::function<std::unique_ptr<IMainWindow>()>;

    // Exit status of a start that failed its checks; a refused second copy
    // ends with 0, as nothing went wrong.
    static constexpr int ExitStartFailed = 1;

    static QString AlreadyRunningText() { return QStringLiteral("Программа \"Кварсель\" уже запущена."); }
    static QString AlreadyRunningTitle() { return QStringLiteral("Внимание"); }

    explicit TClassProgramEntry(TMainWindowFactory createMainWindow);

    // Runs the program in the program folder and returns its exit status.
    int Run();

    // Asks the running program to end with status, the way closing its main
    // window does: the data module detaches and the windows go. A start that
    // is still running its checks ends once they are done, without showing
    // the main window. Safe to call from any thread.
    static void RequestEnd(int status);

private:
    // The program folder could not be made or filled: nothing has started.
    static int FolderFailed(const QString &error);

    TMainWindowFactory m_createMainWindow;
};

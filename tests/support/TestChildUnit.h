#pragma once

#include <QProcessEnvironment>
#include <QString>

// Runs the current test case again in a child process of this test program,
// as an ordinary user when this one is root: root ignores file modes, so a
// case about a folder nobody may write, or a folder owned by someone else,
// only means something for another user. Also serves cases that need a
// fresh process (what is decided once per process, the engine's
// environment for instance).
//
//     TTestChild child;
//     QV_VERDICT_OF_CHILD(child, TTestChild::AsOrdinaryUser);
//     ... the case itself, run by the child (or here when not root) ...
class TTestChild {
public:
    enum TUser { AsThisUser, AsOrdinaryUser };

    // True inside the child.
    static bool InChild();
    // Whether this process is root.
    static bool IsRoot();
    // The ordinary user a root parent runs its children as ("nobody"), its
    // ids for handing it a folder; false when there is none or it cannot be
    // switched to, with the reason.
    static bool OrdinaryUser(uint *uid, uint *gid, QString *why = nullptr);

    // Environment of the child beyond this process's own; an empty value
    // removes the variable.
    void Set(const QString &name, const QString &value) { m_extra.insert(name, value); }

    // In the parent: runs the current test function (and data row) in a
    // child and returns true; the verdict is then Passed(). Returns false
    // inside the child, and in a parent that may run the case itself (user
    // AsOrdinaryUser and not root). Skipped() tells a root parent that
    // found no ordinary user to switch to.
    bool Delegate(TUser user);
    bool Passed() const { return m_passed; }
    bool Skipped() const { return !m_skipReason.isEmpty(); }
    const QString &SkipReason() const { return m_skipReason; }
    const QString &Output() const { return m_output; }

private:
    QProcessEnvironment m_extra;
    bool m_passed = false;
    QString m_skipReason;
    QString m_output;
};

// In a test function: hands the case to a child when child.Delegate(user)
// says so, and takes its verdict (a skip when no ordinary user is there).
#define QV_VERDICT_OF_CHILD(child, user)                                                                               \
    if ((child).Delegate(user)) {                                                                                      \
        if ((child).Skipped())                                                                                         \
            QSKIP(qPrintable((child).SkipReason()));                                                                   \
        QVERIFY2((child).Passed(), qPrintable((child).Output()));                                                      \
        return;                                                                                                        \
    }

#pragma once

#include <QString>
#include <memory>

class QLockFile;

// One running copy of the program per program folder. Two copies would fight
// over the database file (the embedded engine lets one process hold it) and
// over the settings file, so the second one must stop before it touches
// either. A lock file in the program folder says who holds the folder; a
// lock whose owner cannot be shown to run on this machine (a process that
// died, a file left empty or garbled, a folder copied from another machine)
// is taken over.
class TClassSingleInstance {
public:
    // The name the lock file takes in the program folder.
    static QString LockName() { return QStringLiteral("Quorvanel_11.11.2011.lock"); }

    explicit TClassSingleInstance(const QString &programFolder);
    ~TClassSingleInstance();

    TClassSingleInstance(const TClassSingleInstance &) = delete;
    TClassSingleInstance &operator=(const TClassSingleInstance &) = delete;

    // True when this process now holds the folder; false when another
    // running process does.
    bool Acquire();
    void Release();
    bool Held() const { return m_held; }

    // The lock file actually used: in the program folder, or, when the
    // folder refuses new files, in the temporary folder under a name derived
    // from the program folder's path.
    QString LockPath() const;

private:
    enum class TLockResult { Locked, Refused, Unusable };

    bool TryLock(const QString &path);
    // Takes the lock at path, taking over a stale one.
    TLockResult LockAt(const QString &path);

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};

#pragma once

#include <QString>

// A file handed to the user (a report, a workbook, an archive, a backup)
// that takes the place of an earlier one only once it is complete: it is
// written under a temporary name beside the target, flushed to the disk and
// moved over the target by one rename. Until Commit the target is as it was;
// a failure, or a process killed halfway, leaves it so.
//
// Only a file is ever replaced. A target that is there and is not a file (a
// folder, a device such as /dev/full, a pipe) is refused before anything is
// written: a rename would put the new file in the device's place. A link is
// replaced as a link: what it pointed at is left alone.
//
//     TFileReplacement out(target);
//     if (!out.Begin(&error)) ...
//     write the whole file to out.TemporaryPath() ...
//     if (!out.Commit(&error)) ...
class TFileReplacement {
public:
    explicit TFileReplacement(const QString &target);
    // Removes the temporary file unless it was committed.
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement &) = delete;
    TFileReplacement &operator=(const TFileReplacement &) = delete;

    // Checks the target and makes an empty temporary file beside it; false
    // with the reason (the folder's full disk named as such).
    bool Begin(QString *error);
    const QString &Target() const { return m_target; }
    const QString &TemporaryPath() const { return m_temporary; }
    // Flushes the temporary file to the disk and moves it over the target;
    // false with the reason, the target then untouched.
    bool Commit(QString *error);
    // Drops the temporary file; the target stays as it was.
    void Cancel();
    // The message of a write to the temporary file that a library reported
    // in its own words: the target, and a full disk said as such.
    QString WriteFailed(const QString &libraryReason) const;

    // Why target may not be replaced: empty for a name that is free, a file
    // or a link; otherwise the refusal, naming the path.
    static QString TargetProblem(const QString &target);
    // Flushes a written file (or a folder's entries, after a rename) to the
    // disk.
    static bool Sync(const QString &path);
    // Moves a finished file (made elsewhere, in the program's temporary
    // folder) over target: by one rename on the same disk, else copied
    // beside target first. False with the reason; target then untouched.
    static bool MoveInto(const QString &file, const QString &target, QString *error);

private:
    QString m_target;
    QString m_temporary;
    bool m_committed = false;
};

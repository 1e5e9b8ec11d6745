#pragma once

#include <QString>
#include <QTemporaryDir>

// A small file system of its own (tmpfs) mounted over a temporary folder and
// filled to the last byte, so that writes fail as they do on a full disk.
// Mounting needs root: a test that cannot mount skips with the reason.
// The mount goes when the object does, whether or not the test passed.
class TFullDisk {
public:
    TFullDisk();
    ~TFullDisk();
    TFullDisk(const TFullDisk &) = delete;
    TFullDisk &operator=(const TFullDisk &) = delete;

    // Mounts kilobytes of tmpfs over Path(); false with the reason.
    bool Mount(QString *reason, int kilobytes = 64);
    // Takes every byte still free with a file of its own, then gives back
    // leave bytes (whole pages): a disk full to the brim, or one on which a
    // write starts and stops halfway. True when that much is free.
    bool Fill(int leave = 0);

    QString Path() const; // ends with '/'
    QString File(const QString &name) const;

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

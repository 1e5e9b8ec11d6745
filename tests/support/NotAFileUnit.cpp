/*
 * Sets up the nodes that are not files for the writers' tests: AddRows gives one data row per
 * kind, Make creates that kind at a path with POSIX calls, and Identity fingerprints the node so a
 * test can compare it before and after a write.
 */
#include "support/NotAFileUnit.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace NotAFile {

void AddRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("what");
    QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("папка");
    QTest::newRow("pipe") << QStringLiteral("pipe") << QStringLiteral("канал");
    QTest::newRow("device") << QStringLiteral("device") << QStringLiteral("устройство");
}

bool Make(const QString &kind, const QString &path, QString *why)
{
    const QByteArray name = QFile::encodeName(path);
    bool made = false;
    // An unknown kind leaves made false and gets the "cannot make a" reason; why must not be null
    // whenever this fails.
    if (kind == QLatin1String("folder"))
        made = QDir().mkpath(path);
    else if (kind == QLatin1String("pipe"))
        made = ::mkfifo(name.constData(), 0600) == 0;
    else if (kind == QLatin1String("device"))
        made = ::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 7)) == 0; // what /dev/full is
    if (!made)
        *why = kind == QLatin1String("device")
                   ? QStringLiteral("making a device node needs root")
                   : QStringLiteral("cannot make a ") + kind + QStringLiteral(" at ") + path;
    return made;
}

QString Identity(const QString &path)
{
    struct stat st = {};
    // lstat does not follow a symlink; the type bits print in octal, so a pipe gives "10000:"
    // followed by its inode number.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    return QString::number(st.st_mode & S_IFMT, 8) + QLatin1Char(':') + QString::number(st.st_ino);
}

} // namespace NotAFile

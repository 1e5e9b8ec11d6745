// The engine's environment: the folder of its lock files. The engine writes
// its lock files there and follows whatever it finds, so the folder must be
// a real folder of the user's that nobody else can enter. Planted folders
// are planted by another user where the machine allows it (root plants,
// the case runs as an ordinary user).

#include "database/firebird/FirebirdApiUnit.h"
#include "support/TestChildUnit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Read, write and search for owner, group and others alike, the same as mode 0777; it lets the
// ordinary user reach the shared folder and gives the open plant its fault.
const QFileDevice::Permissions kOpenToAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// The environment variables the choice reads, put back after each case.
class TSavedEnvironment {
public:
    // Records each name in kNames, in order, as either its value or nullopt when it is not set, so
    // a variable set to an empty value can be told apart from an absent one when it is put back.
    TSavedEnvironment()
    {
        for (const char *name : kNames)
            m_values.append(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
    }
    // Walks m_values by index, which lines up with kNames because the constructor appended exactly
    // one entry per name; variables that were absent are unset again rather than left with a
    // case's value.
    ~TSavedEnvironment()
    {
        for (qsizetype i = 0; i < m_values.size(); ++i) {
            if (m_values[i])
                qputenv(kNames[i], *m_values[i]);
            else
                qunsetenv(kNames[i]);
        }
    }

private:
    // The variables the lock folder's place depends on in these cases; a variable a case changes
    // is put back only if it is listed here.
    static constexpr const char *kNames[] = {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME", "TMPDIR"};
    QList<std::optional<QByteArray>> m_values;
};

// An empty value unsets the variable instead of setting it to an empty string, so it reads as
// absent; other values go through QFile::encodeName, the local 8-bit form of a file name.
void Use(const char *name, const QString &value)
{
    if (value.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, QFile::encodeName(value));
}

// Uses lstat so a link is reported as a link and not as what it points to; when the path cannot be
// read the zero-filled result comes back, so a missing entry has st_mode 0 and fails S_ISDIR.
struct stat Stat(const QString &path)
{
    struct stat entry = {};
    ::lstat(QFile::encodeName(path).constData(), &entry);
    return entry;
}

} // namespace

class TestFirebirdApi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // clang-format off
    void lockFolderPlaces_data()
    {
        QTest::addColumn<bool>("runtime");
        QTest::addColumn<bool>("home");
        QTest::addColumn<QString>("expected"); // below the case's folder
        // With XDG_RUNTIME_DIR set, the runtime folder wins even though HOME is usable too.
        QTest::newRow("the session's runtime folder") << true  << true  << "run/quorvanel-firebird";
        // Without it, HOME with no XDG_CACHE_HOME gives the .cache folder below HOME.
        QTest::newRow("the cache below the home")     << false << true  << "home/.cache/quorvanel-firebird";
        // With neither, the temporary folder is used and the name carries the effective user id in
        // place of %1, so a uid of 1000 gives a name ending in -1000.
        QTest::newRow("the temporary folder")         << false << false << "tmp/quorvanel-firebird-%1";
    }
    // clang-format on
    void lockFolderPlaces()
    {
        QFETCH(bool, runtime);
        QFETCH(bool, home);
        QFETCH(QString, expected);
        TSavedEnvironment saved;
        // Removed with its contents when the case ends; run, home and tmp below it serve as the
        // three places.
        QTemporaryDir dir;
        for (const char *sub : {"run", "home", "tmp"})
            QVERIFY(QDir(dir.path()).mkdir(QString::fromLatin1(sub)));
        Use("XDG_RUNTIME_DIR", runtime ? dir.filePath(QStringLiteral("run")) : QString());
        // Always unset, so the cache place can only come from HOME.
        Use("XDG_CACHE_HOME", QString());
        // When home is false, HOME still names a folder, but one that does not exist, so the
        // choice has to fall through to TMPDIR.
        Use("HOME", home ? dir.filePath(QStringLiteral("home")) : dir.filePath(QStringLiteral("no-such-home")));
        Use("TMPDIR", dir.filePath(QStringLiteral("tmp")));
        // Only the temporary row has a %1; the expected path is then made absolute below the
        // case's folder.
        expected = dir.filePath(expected.arg(static_cast<qulonglong>(::geteuid())));

        // The first pass creates the folder; the second finds it already there and must accept it,
        // report the same path and leave no error.
        for (int start = 1; start <= 2; ++start) {
            // Made at the first start, accepted as it is at the next.
            QString error;
            QCOMPARE(FirebirdApi::LockFolder(&error), expected);
            QCOMPARE(error, QString());
            const struct stat entry = Stat(expected);
            QVERIFY(S_ISDIR(entry.st_mode));
            QCOMPARE(entry.st_uid, ::geteuid());
            // Masking with 0777 drops the file type, set-id and sticky bits, so exactly owner
            // read, write and search must remain.
            QCOMPARE(entry.st_mode & 0777, mode_t(0700));
        }
    }

    // clang-format off
    void plantedLockFolderIsRefused_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a link")                  << "link"  << "на месте папки находится ссылка или файл";
        QTest::newRow("a file")                  << "file"  << "на месте папки находится ссылка или файл";
        QTest::newRow("a folder open to others") << "open"  << "папка открыта для других пользователей";
        QTest::newRow("another user's folder")   << "other" << "папка принадлежит другому пользователю";
    }
    // clang-format on
    void plantedLockFolderIsRefused()
    {
        QFETCH(QString, planted);
        QFETCH(QString, reason);
        TTestChild child;
        // The shared temporary folder, where anybody may plant anything.
        QTemporaryDir shared;
        // Planting happens only outside the child; the child learns the paths from the environment
        // handed over with child.Set below.
        if (!TTestChild::InChild()) {
            // The planted name must carry the uid of whoever calls LockFolder: the running user
            // or, when running as root, the user OrdinaryUser finds; with none found the case is
            // skipped.
            uint runner = ::geteuid();
            uint runnerGroup = ::getegid();
            if (TTestChild::IsRoot() && !TTestChild::OrdinaryUser(&runner, &runnerGroup))
                QSKIP("no ordinary user to run the case as");
            QVERIFY(QFile::setPermissions(shared.path(), kOpenToAll));
            // Adds the sticky bit to the open folder, as on a shared temporary folder, so the
            // ordinary user may create entries there but not remove or rename what root planted.
            QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
            // The same name lockFolderPlaces expects in the temporary folder, for the runner's
            // uid.
            const QString place = shared.filePath(QStringLiteral("quorvanel-firebird-%1").arg(runner));
            // A real folder for the link to point at; it must still be empty at the end.
            const QString target = shared.filePath(QStringLiteral("target"));
            QVERIFY(QDir().mkdir(target));
            if (planted == QLatin1String("link")) {
                QVERIFY(QFile::link(target, place));
            } else if (planted == QLatin1String("file")) {
                QFile file(place);
                QVERIFY(file.open(QIODevice::WriteOnly));
            } else if (planted == QLatin1String("open")) {
                // Open to all yet chowned to the runner, so openness is the only fault LockFolder
                // can find.
                QVERIFY(QDir().mkdir(place));
                QVERIFY(QFile::setPermissions(place, kOpenToAll));
                QVERIFY(::chown(QFile::encodeName(place).constData(), runner, runnerGroup) == 0);
            } else {
                // The folder belongs to whoever runs this, so it is another user's only when that
                // is root and the case then runs as the ordinary user.
                if (!TTestChild::IsRoot())
                    QSKIP("only root can plant a folder of another user here");
                QVERIFY(QDir().mkdir(place));
            }
            // Hands the shared folder and the planted path to the child's environment.
            child.Set(QStringLiteral("TMPDIR"), shared.path());
            child.Set(QStringLiteral("QV_TEST_PLANTED"), place);
        }
        QV_VERDICT_OF_CHILD(child, TTestChild::AsOrdinaryUser);

        TSavedEnvironment saved;
        // Outside a child the same two variables are set here, with this process's own uid in the
        // name.
        if (!TTestChild::InChild()) {
            Use("TMPDIR", shared.path());
            qputenv("QV_TEST_PLANTED",
                    QFile::encodeName(shared.filePath(QStringLiteral("quorvanel-firebird-%1").arg(::geteuid()))));
        }
        // Runtime and cache places are ruled out and HOME names nothing, so the choice falls
        // through to TMPDIR, where the plant waits.
        Use("XDG_RUNTIME_DIR", QString());
        Use("XDG_CACHE_HOME", QString());
        Use("HOME", QStringLiteral("/nonexistent"));
        const QString place = qEnvironmentVariable("QV_TEST_PLANTED");
        const QString target = QFileInfo(place).path() + QStringLiteral("/target");
        // Taken before the call so the plant's mode and owner can be compared afterwards.
        const struct stat before = Stat(place);

        QString error;
        // Refused: an empty path, and an error text naming the place and the row's reason and
        // pointing to FIREBIRD_LOCK as the way out.
        QCOMPARE(FirebirdApi::LockFolder(&error), QString());
        QCOMPARE(error, QStringLiteral("Папка блокировок сервера базы данных\r\n") + place +
                            QStringLiteral("\r\nне может быть использована: ") + reason +
                            QStringLiteral(".\r\nУдалите её или укажите другую папку в переменной окружения "
                                           "FIREBIRD_LOCK."));
        // Left as it was found; nothing reached the link's target.
        const struct stat after = Stat(place);
        // Same mode and owner: the plant was neither chmod-ed, chown-ed nor replaced by an entry
        // of another kind.
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_uid, before.st_uid);
        // Hidden and system entries count too, so nothing at all was created through the link.
        QVERIFY(QDir(target).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }
};

QTEST_GUILESS_MAIN(TestFirebirdApi)
#include "tst_FirebirdApi.moc"

// One running copy per program folder: what stands in the lock's place
// decides. A lock held by a running copy refuses the start; anything whose
// owner cannot be shown to run on this machine is taken over. Each case
// runs as an ordinary user where the machine allows it, since root reads
// and removes whatever it likes.

#include "startup/SingleInstanceUnit.h"
#include "support/TestChildUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString Folder() const { return m_dir->path() + QLatin1Char('/'); }
    QString LockFile() const { return Folder() + TClassSingleInstance::LockName(); }

    // The lock now names this process on this machine.
    void VerifyOwnedHere(const TClassSingleInstance &instance)
    {
        QLockFile record(instance.LockPath());
        qint64 pid = 0;
        QString host;
        QString application;
        QVERIFY(record.getLockInfo(&pid, &host, &application));
        QCOMPARE(pid, QCoreApplication::applicationPid());
        QCOMPARE(host, QSysInfo::machineHostName());
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup()
    {
        // A case may have left a folder it could not write.
        QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_dir.reset();
    }

    // clang-format off
    void leftOverLockIsTakenOver_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty file")                   << "empty";
        QTest::newRow("garbled file")                 << "garbled";
        QTest::newRow("file that cannot be read")     << "unreadable";
        QTest::newRow("lock of another machine")      << "other machine";
        QTest::newRow("lock of a process that ended") << "dead process";
        QTest::newRow("empty folder of that name")    << "folder";
        QTest::newRow("link to nowhere")              << "link";
    }
    // clang-format on
    void leftOverLockIsTakenOver()
    {
        TTestChild child;
        QV_VERDICT_OF_CHILD(child, TTestChild::AsOrdinaryUser);
        QFETCH(QString, kind);
        const QString lock = LockFile();
        if (kind == QLatin1String("empty")) {
            Write(lock, QByteArray());
        } else if (kind == QLatin1String("garbled")) {
            Write(lock, QByteArray("\x01\xff\xfe not a lock\n\n\n", 18));
        } else if (kind == QLatin1String("unreadable")) {
            Write(lock, QByteArray("12\nquorvanel\n") + QSysInfo::machineHostName().toUtf8() + '\n');
            QVERIFY(QFile::setPermissions(lock, QFileDevice::Permissions()));
        } else if (kind == QLatin1String("other machine")) {
            // A folder copied from another machine while the program ran
            // there; the number may well be a running process here.
            Write(lock, QByteArray::number(QCoreApplication::applicationPid()) + "\nquorvanel\nother-pc\n");
        } else if (kind == QLatin1String("dead process")) {
            QProcess ended;
            ended.start(QStringLiteral("true"), QStringList());
            QVERIFY(ended.waitForFinished());
            Write(lock, QByteArray::number(ended.processId()) + "\nquorvanel\n" + QSysInfo::machineHostName().toUtf8() +
                            '\n');
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(lock));
        } else if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(Folder() + QStringLiteral("nowhere/at/all"), lock));
        }

        TClassSingleInstance instance(m_dir->path());
        QVERIFY(instance.Acquire());
        QCOMPARE(instance.LockPath(), lock);
        VerifyOwnedHere(instance);
        // And it holds: the next start is refused.
        TClassSingleInstance second(m_dir->path());
        QVERIFY(!second.Acquire());
        instance.Release();
        QVERIFY(second.Acquire());
    }

    // Something in the lock's place that cannot go: the lock moves aside,
    // and still one copy only.
    void folderWithContentsInTheLocksPlace()
    {
        const QString inside = LockFile() + QStringLiteral("/keep.txt");
        QVERIFY(QDir().mkdir(LockFile()));
        Write(inside, "keep");
        TClassSingleInstance instance(m_dir->path());
        QVERIFY(instance.Acquire());
        QVERIFY(instance.LockPath() != LockFile());
        QVERIFY(QFile::exists(inside));
        TClassSingleInstance second(m_dir->path());
        QVERIFY(!second.Acquire());
    }

    // A running copy holds its lock whatever the file says.
    void lockHeldByARunningProcessIsRespected()
    {
        const QString flock = QStandardPaths::findExecutable(QStringLiteral("flock"));
        if (flock.isEmpty())
            QSKIP("flock(1) is missing");
        Write(LockFile(), "garbled");
        QProcess holder;
        // The shell takes the lock on a descriptor that its last command,
        // the process killed below, keeps.
        holder.start(QStringLiteral("sh"),
                     {QStringLiteral("-c"), QStringLiteral("exec 9<\"$1\" && flock 9 && exec sleep 30"),
                      QStringLiteral("sh"), LockFile()});
        QVERIFY(holder.waitForStarted());
        // Held once the shell has it: a probe cannot take it. (The shell
        // waits for a probe that came first.)
        QTRY_VERIFY(QProcess::execute(flock, {QStringLiteral("--nonblock"), LockFile(), QStringLiteral("true")}) != 0);

        TClassSingleInstance instance(m_dir->path());
        QVERIFY(!instance.Acquire());
        QVERIFY(QFile::exists(LockFile()));
        holder.kill();
        QVERIFY(holder.waitForFinished());
        QVERIFY(instance.Acquire());
    }

    void lockOfThisProcessRefusesASecondCopy()
    {
        TClassSingleInstance first(m_dir->path());
        QVERIFY(first.Acquire());
        TClassSingleInstance second(m_dir->path());
        QVERIFY(!second.Acquire());
        QVERIFY(QFile::exists(LockFile()));
        VerifyOwnedHere(first);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_SingleInstance.moc"

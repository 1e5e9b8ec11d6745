/*
 * Reruns the current test function (and its data row) in a child copy of this test program,
 * switching to the "nobody" user through setpriv when this process is root. Delegate first uses
 * InChild and IsRoot to decide whether to delegate at all. It then builds the child's environment:
 * the system environment, minus variables this process set for itself, plus the QV_TEST_CHILD mark
 * and the extras given to Set(). For a switched user it also places a readable copy of the build's
 * empty database. The verdict, skip reason and merged output stay in members for
 * QV_VERDICT_OF_CHILD to read.
 */
#include "support/TestChildUnit.h"

#include "support/TestDatabaseUnit.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

namespace {

// Only the presence of this variable marks a child, not its value; InChild checks the same name
// written as a literal.
const QString kChildMark = QStringLiteral("QV_TEST_CHILD");

QString Setpriv()
{
    // Empty when setpriv is not on the search path; OrdinaryUser treats that as "cannot switch"
    // for a root caller.
    return QStandardPaths::findExecutable(QStringLiteral("setpriv"));
}

} // namespace

bool TTestChild::InChild()
{
    return qEnvironmentVariableIsSet("QV_TEST_CHILD");
}

bool TTestChild::IsRoot()
{
    return ::geteuid() == 0;
}

bool TTestChild::OrdinaryUser(uint *uid, uint *gid, QString *why)
{
    const passwd *user = ::getpwnam("nobody");
    // A missing entry, or one mapped to uid 0, leaves no ordinary user, since switching to it
    // would change nothing.
    if (!user || user->pw_uid == 0) {
        if (why)
            *why = QStringLiteral("no user \"nobody\" on this machine");
        return false;
    }
    // Only a root caller needs setpriv; a non-root caller just gets the ids, for instance to hand
    // a folder to "nobody".
    if (IsRoot() && Setpriv().isEmpty()) {
        if (why)
            *why = QStringLiteral("setpriv is missing: cannot switch to another user");
        return false;
    }
    if (uid)
        *uid = user->pw_uid;
    if (gid)
        *gid = user->pw_gid;
    return true;
}

bool TTestChild::Delegate(TUser user)
{
    // A child always runs the case itself; delegating again would start children without end.
    if (InChild())
        return false;
    // AsThisUser always delegates; AsOrdinaryUser delegates only as root, otherwise false is
    // returned and the case runs here, already as an ordinary user.
    const bool switchUser = user == AsOrdinaryUser && IsRoot();
    if (user == AsOrdinaryUser && !switchUser)
        return false;

    // Cleared so that a reused object never reports the previous case's verdict or output.
    m_passed = false;
    m_skipReason.clear();
    m_output.clear();
    uint uid = 0;
    uint gid = 0;
    // Returning true with m_skipReason set makes Skipped() true, so the macro skips the case
    // instead of failing it.
    if (switchUser && !OrdinaryUser(&uid, &gid, &m_skipReason))
        return true;

    // QTest runs one data row when given "function:tag"; for example, function "open" with row
    // "readonly" becomes "open:readonly".
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (const char *tag = QTest::currentDataTag(); tag && *tag)
        function += QLatin1Char(':') + QString::fromUtf8(tag);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set by this process for itself: the child decides its own.
    env.remove(QStringLiteral("FIREBIRD_LOCK"));
    env.remove(QStringLiteral("QUORVANEL_HOME"));
    env.insert(kChildMark, QStringLiteral("1"));
    if (switchUser) {
        // Root's folders are not the child's.
        env.insert(QStringLiteral("HOME"), QStringLiteral("/nonexistent"));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    }
    // Applied last, so the extras override everything above; an empty value removes the variable.
    for (const QString &name : m_extra.keys()) {
        const QString value = m_extra.value(name);
        if (value.isEmpty())
            env.remove(name);
        else
            env.insert(name, value);
    }

    // The empty database of the build is readable by its owner only.
    QTemporaryDir shared;
    // Only a switched user needs the copy; a child of the same user reads the build's template
    // directly.
    if (switchUser) {
        const QString copy = shared.filePath(QStringLiteral("quorvanel_emp.new"));
        if (!shared.isValid() || !QFile::copy(TTestDatabase::TemplatePath(), copy)) {
            m_output = QStringLiteral("cannot share the empty database with the child");
            return true;
        }
        // The folder gets owner rwx and others r-x, and the file gets read-only for owner and
        // others, so "nobody" can reach and read it; `shared` deletes both when Delegate returns.
        QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                 QFileDevice::ReadOther | QFileDevice::ExeOther);
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::ReadOther);
        env.insert(QStringLiteral("QV_TEST_EMPTY_DATABASE"), copy);
    }

    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // A folder the child may enter whoever it runs as.
    child.setWorkingDirectory(QStringLiteral("/"));
    const QString program = QCoreApplication::applicationFilePath();
    // setpriv sets the real and effective uid and gid and drops supplementary groups before
    // running the test program.
    if (switchUser)
        child.start(Setpriv(), {QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(gid),
                                QStringLiteral("--clear-groups"), program, function});
    else
        child.start(program, {function});
    // A child that cannot start counts as a failure, not a skip; Qt's error text becomes the
    // output.
    if (!child.waitForStarted(10000)) {
        m_output = child.errorString();
        return true;
    }
    // Waits at most 300 s; the verdict below needs a normal exit with code 0, so a crash counts as
    // a failure.
    child.waitForFinished(300000);
    // Standard output and error are merged, so a failed QVERIFY2 shows both interleaved.
    m_output = QString::fromLocal8Bit(child.readAll());
    m_passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    return true;
}

/*
 * TTestProgramFolder points QUORVANEL_HOME at a temporary folder while it lives, and on
 * destruction restores the earlier value or unsets the variable. TTestDatabase puts a database
 * file in such a folder and attaches its TIBDatabase to it. The file is either created through
 * FirebirdApi or copied from the build's template. Failures leave their message in Error.
 */
#include "support/TestDatabaseUnit.h"

#include "database/firebird/FirebirdApiUnit.h"
#include "foundation/DatabaseDefaultsUnit.h"
#include "foundation/ExceptionsUnit.h"

#include <QFile>

// Records whether the variable existed, so the destructor can tell "unset" apart from "set but
// empty".
TTestProgramFolder::TTestProgramFolder()
    : m_previousHome(qgetenv("QUORVANEL_HOME")), m_hadHome(qEnvironmentVariableIsSet("QUORVANEL_HOME"))
{
    qputenv("QUORVANEL_HOME", QFile::encodeName(m_dir.path()));
}

TTestProgramFolder::~TTestProgramFolder()
{
    if (m_hadHome)
        qputenv("QUORVANEL_HOME", m_previousHome);
    else
        qunsetenv("QUORVANEL_HOME");
}

QString TTestProgramFolder::Path() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString TTestProgramFolder::File(const QString &name) const
{
    return Path() + name;
}

// m_folder is declared before m_path, so it is already built when m_path asks it for the file
// name.
TTestDatabase::TTestDatabase(const QString &fileName)
    : m_path(m_folder.File(fileName)), m_database(std::make_unique<TIBDatabase>())
{
}

QString TTestDatabase::TemplatePath()
{
    // A child run as another user gets a copy it may read.
    const QString shared = qEnvironmentVariable("QV_TEST_EMPTY_DATABASE");
    return shared.isEmpty() ? QStringLiteral(QV_EMPTY_DATABASE) : shared;
}

bool TTestDatabase::CreateFromTemplate()
{
    // QFile::copy does not overwrite, so a file left by an earlier attempt is removed first.
    QFile::remove(m_path);
    if (!QFile::copy(TemplatePath(), m_path)) {
        Error = QStringLiteral("Cannot copy the empty database ") + TemplatePath() + QStringLiteral(" to ") + m_path;
        return false;
    }
    // Owner read-write whatever modes the template copy has, so the attached database can be
    // written.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return Attach();
}

bool TTestDatabase::Create()
{
    if (!FirebirdApi::CreateDatabase(m_path, DatabaseDefaults::UserName(), DatabaseDefaults::Password(), &Error))
        return false;
    return Attach();
}

bool TTestDatabase::Attach()
{
    m_database->DatabaseName = m_path;
    m_database->Params = TIBDatabase::StandardParams(DatabaseDefaults::Password());
    // Only EClassException is turned into Error here; any other exception reaches the caller.
    try {
        m_database->Open();
    } catch (const EClassException &e) {
        Error = e.Message();
        return false;
    }
    return true;
}

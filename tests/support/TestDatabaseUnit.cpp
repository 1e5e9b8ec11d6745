#include "TestDatabaseUnit.h"

#include "DatabaseDefaultsUnit.h"
#include "ExceptionsUnit.h"
#include "FirebirdApiUnit.h"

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

TTestDatabase::TTestDatabase(const QString &fileName)
    : m_path(m_folder.File(fileName)), m_database(std::make_unique<TIBDatabase>())
{
}

bool TTestDatabase::Create()
{
    if (!FirebirdApi::CreateDatabase(m_path, DatabaseDefaults::UserName(), DatabaseDefaults::Password(), &Error))
        return false;
    m_database->DatabaseName = m_path;
    m_database->Params = TIBDatabase::StandardParams(DatabaseDefaults::Password());
    try {
        m_database->Open();
    } catch (const EClassException &e) {
        Error = e.Message();
        return false;
    }
    return true;
}

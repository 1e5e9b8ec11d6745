/*
 * Builds and tears down what each test starts from. Start always replaces the scripted user, then
 * adds a program folder, or a database with a connection on it. Stop, Detach and Reattach release
 * or restore these, always dropping the connection before the database it was made on.
 */
#include "support/TestFrameUnit.h"

#include "foundation/ExceptionsUnit.h"

TTestFrame::TTestFrame() = default;

// The members go in the order Stop drops them, the user last.
TTestFrame::~TTestFrame() = default;

bool TTestFrame::Start(TWith with)
{
    // Drops whatever a previous test left, even when cleanup did not call Stop.
    Stop();
    Error.clear();
    // The previous user goes first: each one restores the one it replaced.
    m_ui.reset();
    m_ui = std::make_unique<TScriptedUi>();
    switch (with) {
    case TWith::Ui:
        return true;
    case TWith::Folder:
        m_folder = std::make_unique<TTestProgramFolder>();
        if (!m_folder->IsValid()) {
            Error = QStringLiteral("Cannot make a temporary program folder");
            return false;
        }
        return true;
    case TWith::EmptyDatabase:
    case TWith::TemplateDatabase:
        break;
    }
    m_database = std::make_unique<TTestDatabase>();
    // EmptyDatabase creates the file through the engine; TemplateDatabase copies the build's
    // template.
    const bool made = with == TWith::EmptyDatabase ? m_database->Create() : m_database->CreateFromTemplate();
    if (!made) {
        Error = m_database->Error;
        return false;
    }
    m_connection = TClassConnectionBase::CreateFor(&m_database->Database());
    return true;
}

void TTestFrame::Stop()
{
    // The connection was made on this database, so it goes first.
    m_connection.reset();
    m_database.reset();
    m_folder.reset();
}

void TTestFrame::Detach()
{
    m_connection.reset();
    if (m_database)
        m_database->Database().Close();
}

bool TTestFrame::Reattach()
{
    if (!m_database) {
        Error = QStringLiteral("No database to attach");
        return false;
    }
    try {
        m_database->Database().Open();
    } catch (const std::exception &e) {
        Error = ExceptionText(e);
        return false;
    }
    m_connection = TClassConnectionBase::CreateFor(&m_database->Database());
    return true;
}

TTestProgramFolder &TTestFrame::Folder()
{
    // Only TWith::Folder sets m_folder; the database cases answer with the database's own folder.
    return m_folder ? *m_folder : m_database->Folder();
}

QString TTestFrame::ShownText() const
{
    // Empty before the first Start.
    return m_ui ? m_ui->ShownTexts().join(QLatin1Char('\n')) : QString();
}

// Build tool: makes the empty database from the schema scripts.
//   qv_makedb <output file> <script>...
// The scripts run in the order given; the structure version row is written
// from the program version, so the two can never disagree. The file is built
// under a temporary name and moved into place only when complete.

#include "QuorvanelVersion.h"
#include "database/ClassConnectionBaseUnit.h"
#include "database/firebird/FirebirdApiUnit.h"
#include "database/firebird/IBDatabaseUnit.h"
#include "database/scripts/ClassSqlScriptUnit.h"
#include "foundation/DatabaseDefaultsUnit.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

int Fail(const QString &text)
{
    QTextStream(stderr) << "qv_makedb: " << text << Qt::endl;
    return 1;
}

int Build(const QString &output, const QStringList &scripts)
{
    const QString temporary = output + QStringLiteral(".part");
    QFile::remove(temporary);
    QString error;
    if (!FirebirdApi::CreateDatabase(temporary, DatabaseDefaults::UserName(), DatabaseDefaults::Password(), &error))
        return Fail(QStringLiteral("cannot create %1: %2").arg(temporary, error));
    {
        TIBDatabase database;
        database.DatabaseName = temporary;
        database.Params = TIBDatabase::StandardParams(DatabaseDefaults::Password());
        try {
            database.Open();
        } catch (const EClassException &e) {
            return Fail(QStringLiteral("cannot attach %1: %2").arg(temporary, e.Message()));
        }
        auto connection = TClassConnectionBase::CreateFor(&database);
        auto script = MakeObject<TClassSqlScript>();
        for (const QString &path : scripts) {
            if (!script->RunFile(*connection, path))
                return Fail(script->Errors().GetText());
        }
        if (!connection->ExecuteParams({QStringLiteral(QV_FILE_VERSION)}, {QStringLiteral("v")},
                                       QStringLiteral("insert into dbset (name, val_str) values ('VERSION', :v)")) ||
            !connection->Commit())
            return Fail(connection->Errors().GetText());
        connection.reset();
        database.Close();
    }
    QFile::remove(output);
    if (!QFile::rename(temporary, output))
        return Fail(QStringLiteral("cannot move %1 to %2").arg(temporary, output));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return Fail(QStringLiteral("usage: qv_makedb <output file> <script>..."));
    FirebirdApi::PrepareEnvironment();
    const int code = Build(args.first(), args.mid(1));
    FirebirdApi::Shutdown();
    // A half-built file is of no use to anyone.
    if (code != 0)
        QFile::remove(args.first() + QStringLiteral(".part"));
    return code;
}

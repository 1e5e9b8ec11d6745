// Build tool: makes the empty database from the schema scripts.
//   qv_makedb <output file> <script>...
// The scripts run in the order given; the structure version row is written
// from the program version, so the two can never disagree. The file is built
// under a temporary name and moved into place only when complete.

#include "QuorvanelVersion.h"
#include "database/firebird/FirebirdApiUnit.h"
#include "database/scripts/DatabaseBuilderUnit.h"
#include "foundation/DatabaseDefaultsUnit.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

int Fail(const QString &text)
{
    QTextStream(stderr) << "qv_makedb: " << text << Qt::endl;
    return 1;
}

int Build(const QString &output, const QStringList &paths)
{
    QList<DatabaseBuilder::TScript> scripts;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("cannot read %1").arg(path));
        scripts.append({QFileInfo(path).fileName(), QString::fromUtf8(file.readAll())});
    }
    const QString temporary = output + QStringLiteral(".part");
    QFile::remove(temporary);
    QString error;
    if (!DatabaseBuilder::Build(temporary, DatabaseDefaults::UserName(), DatabaseDefaults::Password(), scripts,
                                QStringLiteral(QV_FILE_VERSION), &error))
        return Fail(QStringLiteral("cannot build %1: %2").arg(temporary, error));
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

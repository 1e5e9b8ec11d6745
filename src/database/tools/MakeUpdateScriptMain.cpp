// Build tool: makes the update script a release delivers from the
// structure updates of schema/.
//   qv_makeupdate <output file> <program version> <NN_update_<version>.sql>...
// The lines are written in cp1251 with CR LF, as the start-up reads them;
// the file is written under a temporary name and moved into place when
// complete.

#include "database/scripts/UpdateScriptWriterUnit.h"
#include "foundation/CodecUnit.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

int Fail(const QString &text)
{
    QTextStream(stderr) << "qv_makeupdate: " << text << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return Fail(QStringLiteral("usage: qv_makeupdate <output file> <program version> <update script>..."));
    QList<UpdateScriptWriter::TSource> sources;
    for (const QString &path : args.mid(2)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("cannot read %1").arg(path));
        sources.append({QFileInfo(path).fileName(), QString::fromUtf8(file.readAll())});
    }
    QStringList lines;
    QString error;
    if (!UpdateScriptWriter::Lines(sources, args.at(1), lines, error))
        return Fail(error);
    const QString output = args.first();
    const QString temporary = output + QStringLiteral(".part");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Fail(QStringLiteral("cannot write %1").arg(temporary));
    const QByteArray bytes =
        lines.isEmpty() ? QByteArray() : Codec::ToCp1251(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    QFile::remove(output);
    if (!written || !QFile::rename(temporary, output)) {
        QFile::remove(temporary);
        return Fail(QStringLiteral("cannot write %1").arg(output));
    }
    return 0;
}

// Reference loading and backup against baselines measured in the same run.
//
// Loading: a STREET.DBF of 1 000 000 records, 100 000 of them in region 37,
// loaded by TClassRefLoader; against it the same 100 000 rows inserted by a
// bare prepared QSqlQuery on the same attachment. Goal: at least 0.7 of the
// bare rate. The peak resident set is printed before and after the load:
// reading the file must not grow with its records.
//
// Backup: backup and restore of a database of 50 MB (--full: 500 MB) by
// TClassBackup, against gbak doing the same backup and restore with the
// database detached, in the same run.
//
//     ./build/bench/bench_references [--full]

#include "database/ClassConnectionBaseUnit.h"
#include "database/dbf/ApolloDataSetUnit.h"
#include "database/firebird/IBDatabaseUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/CodecUnit.h"
#include "service/ClassBackupUnit.h"
#include "service/ClassRefLoaderUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kRecords = 1000000;
// The same step drives BareInsert's loop, so the bare baseline inserts exactly the records that
// Code marks as region 37.
constexpr int kOwnEvery = 10; // one record in ten is region 37

// Describes one column of the written table: type is the one-letter dBASE field type, and width is
// the number of bytes each record reserves for the column.
struct TField {
    const char *name;
    char type;
    int width;
};

// clang-format off
const TField kStreetFields[] = {
    {"CODE", 'C', 15}, {"NAME", 'C', 40}, {"SOCR", 'C', 10}, {"INDEX", 'C', 6}, {"STREET_NPP", 'N', 6},
    {"CITY_IDM", 'C', 11}, {"STREET_IDM", 'C', 4}, {"DATEINS", 'D', 8}, {"DATEOPER", 'D', 8}, {"DATEDEL", 'D', 8},
};
// clang-format on

QString Code(int i)
{
    // Region-37 records are numbered i / kOwnEvery so that their codes run densely. For example, i
    // = 30 gives "37" + "000000000" + "0003", while i = 31 gives "76" + "000000000" + "0031"; both
    // are 15 characters long, matching the CODE field width.
    const bool own = i % kOwnEvery == 0;
    const int n = own ? i / kOwnEvery : i;
    return QStringLiteral("%1%2%3")
        .arg(own ? QStringLiteral("37") : QStringLiteral("76"))
        .arg(n / 10000, 9, 10, QLatin1Char('0'))
        .arg(n % 10000, 4, 10, QLatin1Char('0'));
}

QString Name(int i)
{
    return QStringLiteral("Улица номер %1").arg(i);
}

// Cuts the text to width, then pads it with spaces. With right set, the spaces go first, so
// Padded("42", 6, true) gives four spaces then "42". Text longer than width loses its tail, and
// the fill is then empty.
QByteArray Padded(const QByteArray &text, int width, bool right = false)
{
    QByteArray out = text.left(width);
    const QByteArray fill(width - out.size(), ' ');
    return right ? fill + out : out + fill;
}

// A dBASE III table written directly: the loader reads it as any other.
bool WriteStreetDbf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const int fieldCount = sizeof(kStreetFields) / sizeof(kStreetFields[0]);
    // Starts at 1 for the flag byte that each record begins with (the ' ' written below). The
    // widths sum to 116, so each record is 117 bytes.
    int recordLength = 1;
    for (const TField &f : kStreetFields)
        recordLength += f.width;
    // A 32-byte file header, one 32-byte descriptor per field, and the terminating '\r'. For ten
    // fields this is 353 bytes.
    const int headerLength = 32 + 32 * fieldCount + 1;
    QByteArray header(32, '\0');
    header[0] = 0x03;
    header[1] = 119;
    header[2] = 9;
    header[3] = 6;
    qToLittleEndian<quint32>(kRecords, header.data() + 4);
    qToLittleEndian<quint16>(headerLength, header.data() + 8);
    qToLittleEndian<quint16>(recordLength, header.data() + 10);
    header[29] = 0x26; // cp866
    for (const TField &f : kStreetFields) {
        QByteArray d(32, '\0');
        // Only the name's characters are copied, and the rest of the zeroed descriptor ends it.
        std::memcpy(d.data(), f.name, std::strlen(f.name));
        d[11] = f.type;
        // Stored in a single byte, which holds every width in kStreetFields.
        d[16] = static_cast<char>(f.width);
        header += d;
    }
    header += '\r';
    file.write(header);
    // Records accumulate in block, which is written out and cleared once it passes 1 MiB, so this
    // writer's memory does not grow with kRecords.
    QByteArray block;
    for (int i = 0; i < kRecords; ++i) {
        block += ' ';
        block += Padded(Code(i).toLatin1(), 15);
        block += Padded(Codec::ToCp866(Name(i)), 40);
        block += Padded(Codec::ToCp866(QStringLiteral("ул")), 10);
        // One record in nine gets an empty INDEX. BareInsert binds "000000" for the same records.
        block += Padded(i % 9 == 4 ? QByteArray() : QByteArray::number(153000 + i % 1000), 6);
        block += Padded(QByteArray::number(i % 1000000), 6, true);
        block += Padded(QByteArray(), 11);
        block += Padded(QByteArray(), 4);
        // Dates are written as YYYYMMDD text, the same day BareInsert binds.
        block += "20190906";
        block += "20190906";
        block += Padded(QByteArray(), 8);
        if (block.size() > (1 << 20)) {
            file.write(block);
            block.clear();
        }
    }
    // The end-of-file marker follows the last record and goes out with the final partial block.
    block += '\x1a';
    file.write(block);
    return file.error() == QFileDevice::NoError;
}

// Reads VmHWM, the Linux peak resident set in kB. From a line such as "VmHWM:   123456 kB", the
// number 123456 is taken. Returns 0 when the file or the line is missing.
qint64 PeakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Empties street and commits before the timer starts, so the delete is not timed and each baseline
// run begins from an empty table, as the loader does. The query uses the existing attachment
// through its connection name without opening a new one.
double BareInsert(TIBDatabase &db)
{
    auto c = TClassConnectionBase::CreateFor(&db);
    c->Execute(QStringLiteral("delete from street"));
    c->Commit();
    QElapsedTimer timer;
    timer.start();
    db.StartTransaction();
    QSqlQuery q(QSqlDatabase::database(db.ConnectionName(), false));
    q.prepare(QStringLiteral("insert into street (city_id,street_id,name,sokr,indx,street_npp,city_idm,street_idm,"
                             "dateins,dateoper,datedel) values (?,?,?,?,?,?,?,?,?,?,?)"));
    const QDate date(2019, 9, 6);
    // Steps by kOwnEvery over a million records, which gives 100 000 inserts: exactly the
    // region-37 rows.
    for (int i = 0; i < kRecords; i += kOwnEvery) {
        const QString code = Code(i);
        // The 15-character code splits into an 11-character city_id and a 4-character street_id.
        q.bindValue(0, code.left(11));
        q.bindValue(1, code.mid(11));
        q.bindValue(2, Name(i));
        q.bindValue(3, QStringLiteral("ул"));
        q.bindValue(4, i % 9 == 4 ? QStringLiteral("000000") : QString::number(153000 + i % 1000));
        q.bindValue(5, i % 1000000);
        q.bindValue(6, QVariant());
        q.bindValue(7, QVariant());
        q.bindValue(8, date);
        q.bindValue(9, date);
        q.bindValue(10, QVariant());
        if (!q.exec())
            return 0;
    }
    q.finish();
    db.Commit();
    // Milliseconds, including the commit.
    return timer.elapsed();
}

// Returns the load time in milliseconds. On failure it returns 0 and replaces *result with the
// error text. Either way, main prints *result.
double Loader(TClassMainSettings &settings, TIBDatabase &db, const QString &path, QString *result)
{
    auto c = TClassConnectionBase::CreateFor(&db);
    TApolloDataSet table;
    TClassRefLoader loader(settings, *c, &table);
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!loader.LoadReferenceFile(path, *result, error)) {
        *result = error;
        return 0;
    }
    return timer.elapsed();
}

// Fills the database to about megabytes with rows that compress poorly.
void Fill(TIBDatabase &db, int megabytes)
{
    auto c = TClassConnectionBase::CreateFor(&db);
    c->Execute(QStringLiteral("create table bulk (id integer, payload varchar(1000))"));
    c->Commit();
    c->SetSQL(QStringLiteral("insert into bulk (id, payload) values (:id, :p)"));
    // About a kilobyte of payload per row, so 50 megabytes means 51 200 rows.
    const int rows = megabytes * 1024;
    QByteArray seed(1000, 'x');
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < 1000; ++j)
            seed[j] = static_cast<char>('a' + (i * 31 + j * 7 + (i >> 3) * j) % 26);
        c->SetParamValue(i, QStringLiteral("id"));
        c->SetParamValue(QString::fromLatin1(seed), QStringLiteral("p"));
        c->Execute();
        // Commits every 10 000 rows, so no single transaction holds the whole fill.
        if (i % 10000 == 9999)
            c->Commit();
    }
    c->Commit();
}

// The timing includes starting the process. A run that has not finished within an hour, or that
// exits nonzero, returns -1 after printing gbak's error output.
qint64 RunGbak(const QStringList &args)
{
    QElapsedTimer timer;
    timer.start();
    QProcess gbak;
    gbak.start(QStringLiteral("gbak"), args);
    if (!gbak.waitForFinished(3600000) || gbak.exitCode() != 0) {
        std::fprintf(stderr, "gbak: %s\n", gbak.readAllStandardError().constData());
        return -1;
    }
    return timer.elapsed();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool full = app.arguments().contains(QStringLiteral("--full"));
    TScriptedUi ui; // a log that keeps its lines quietly
    RegisterStandardConnections();

    TTestDatabase test;
    if (!test.CreateFromTemplate()) {
        std::fprintf(stderr, "%s\n", qPrintable(test.Error));
        return 1;
    }
    auto settings = MakeObject<TClassMainSettings>();
    const QString dbfPath = test.Folder().File(QStringLiteral("STREET.DBF"));
    if (!WriteStreetDbf(dbfPath)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(dbfPath));
        return 1;
    }

    // --- loading ---------------------------------------------------------
    const double bare1 = BareInsert(test.Database());
    // The peak is read around the first load only. A loader that held the whole file would raise
    // it by roughly the file's 117 000 354 bytes, about 111.6 MB.
    const qint64 peakBefore = PeakKb();
    QString result;
    const double load1 = Loader(*settings, test.Database(), dbfPath, &result);
    const qint64 peakAfter = PeakKb();
    const double bare2 = BareInsert(test.Database());
    const double load2 = Loader(*settings, test.Database(), dbfPath, &result);
    // Loads and bare inserts alternate, and each side keeps its faster run, so warm-up falls on
    // neither side alone.
    const double bare = std::min(bare1, bare2);
    const double load = std::min(load1, load2);
    std::printf("STREET.DBF: %d records, %.1f MB, %d of region 37\n", kRecords, QFileInfo(dbfPath).size() / 1048576.0,
                kRecords / kOwnEvery);
    std::printf("loader:        %8.0f ms   %s\n", load, qPrintable(result));
    std::printf("bare insert:   %8.0f ms   (the same rows, prepared QSqlQuery)\n", bare);
    // Both sides insert the same rows, so dividing bare time by load time gives the loader's rate
    // as a fraction of the bare rate.
    std::printf("rate ratio (goal >= 0.70): %.2f\n", load > 0 ? bare / load : 0.0);
    std::printf("peak resident set: %lld KB before the load, %lld KB after\n", static_cast<long long>(peakBefore),
                static_cast<long long>(peakAfter));
    // Removed before the fill, so the file is not left in the test folder while the backup part
    // runs.
    QFile::remove(dbfPath);

    // --- backup and restore ---------------------------------------------
    const int megabytes = full ? 500 : 50;
    Fill(test.Database(), megabytes);
    const QString path = test.FilePath();
    std::printf("database: %.0f MB\n", QFileInfo(path).size() / 1048576.0);
    auto main = TClassConnectionBase::CreateFor(&test.Database());
    TClassBackup backup(*settings, *main);
    QElapsedTimer timer;
    timer.start();
    QString errorText;
    // Failure is reported only through errorText becoming non-empty.
    backup.RunBackupRestore(errorText);
    const qint64 ours = timer.elapsed();
    if (!errorText.isEmpty()) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(errorText), qPrintable(backup.Errors().GetText()));
        return 1;
    }
    // The attachment is closed so that gbak works on the database detached, as the comparison
    // requires.
    test.Database().Close();
    const QString gbk = test.Folder().File(QStringLiteral("gbak.gbk"));
    const QString restored = test.Folder().File(QStringLiteral("gbak.gdb"));
    const QStringList login = {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-pas"),
                               QStringLiteral("vortexpig")};
    // -b writes the backup file, and -c restores it into a new database file beside it.
    const qint64 b = RunGbak(QStringList{QStringLiteral("-b"), path, gbk} + login);
    const qint64 r = RunGbak(QStringList{QStringLiteral("-c"), gbk, restored} + login);
    std::printf("TClassBackup backup+restore: %8lld ms\n", static_cast<long long>(ours));
    std::printf("gbak -b + gbak -c:           %8lld ms (%lld + %lld)\n", static_cast<long long>(b + r),
                static_cast<long long>(b), static_cast<long long>(r));
    // Printed only when both gbak runs succeeded, since a failed run returns -1.
    std::printf("ratio ours / gbak:           %.2f\n", b > 0 && r > 0 ? double(ours) / double(b + r) : 0.0);
    return 0;
}

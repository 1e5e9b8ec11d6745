// The check of an exchange file on files the exporter wrote for the
// registries' world, as they are and changed afterwards: alone or in their
// archive. Whatever the check says about the schema and the checksum must
// agree with xmllint and with the checksum python's hashlib computes.

#include "domain/ClassLpuUnit.h"
#include "exchange/ClassArchiverUnit.h"
#include "exchange/ExchangeFileCheckUnit.h"
#include "exchange/UnitUploadSector.h"
#include "support/ExchangePeersUnit.h"
#include "support/RegistryWorldUnit.h"

#include <QRegularExpression>
#include <QtTest>

// Writes a sector exchange file for institution 5 with the exporter, may change it with one regex
// replacement, may pack it into a zip, and then runs TExchangeFileCheck on the result. Besides
// each row's expected finding, the check's schema and checksum lines must match xmllint and a
// python-computed checksum whenever the file is readable. init gives each row a new world,
// installs the schemas in its folder and adds a DBGUID setting before anything is written. Every
// report line must start with the checked path, and the check must leave its input unchanged with
// no temporary files beside it.
class TestExchangeFileCheck : public QObject {
    Q_OBJECT

    TRegistryWorld m_world;

private Q_SLOTS:
    void init()
    {
        QVERIFY2(m_world.Create(), qPrintable(m_world.Error));
        QVERIFY(ExchangePeers::InstallSchemas(m_world.Folder().Path()));
        QVERIFY2(m_world.Run({"insert into dbset (name,val_str) values "
                              "('DBGUID','{5A5A5A5A-0000-4000-8000-00000000AAAA}')"}),
                 qPrintable(m_world.Error));
    }
    void cleanup() { m_world.Stop(); }

    // clang-format off
    void findings_data()
    {
        QTest::addColumn<int>("mode");          // of the sector file: 0 merge, 1 for the fund
        QTest::addColumn<QString>("ecp");       // the archive the file is written for
        QTest::addColumn<QString>("inner");     // the file's own name
        QTest::addColumn<QString>("packedAs");  // the archive it is checked in; empty: checked alone
        QTest::addColumn<QString>("pattern");   // changed after writing, first match
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("finding");   // empty: none at all
        // Each mismatch row differs from these names in only one part: the archive's suffix or the
        // inner file's code.
        const QString merge = "SectUni_005_240305.zip";
        const QString mergeXml = "sectuni_005_240305.xml";
        QTest::newRow("merge file in its archive") << 0 << merge << mergeXml << merge << "" << "" << "";
        QTest::newRow("fund file in its archive")  << 1 << "xmlsectors_005_240305.zip" << "sectors.xml" << "xmlsectors_005_240305.zip" << "" << "" << "";
        QTest::newRow("merge file alone")          << 0 << merge << mergeXml << "" << "" << "" << "";
        QTest::newRow("archive renamed")           << 0 << merge << mergeXml << "SectUni_005_240306.zip" << "" << "" << "Имя архива SectUni_005_240306.zip не совпадает с ECP";
        QTest::newRow("inner name not the ECP's")  << 0 << merge << "sectuni_006_240305.xml" << "" << "" << "" << "Несовпадение внутреннего имени файла";
        QTest::newRow("fund file, merge name")     << 1 << "xmlsectors_005_240305.zip" << "xmlsectors_005_240305.xml" << "" << "" << "" << "SECTORS.XML";
        // The replacement is the first captured group followed by the digit 9, so the first IDSECT
        // digit is overwritten.
        QTest::newRow("a value changed")           << 0 << merge << mergeXml << "" << "(<IDSECT>)\\d" << "\\19" << "Несовпадение контрольной суммы файла";
        QTest::newRow("an element removed")        << 0 << merge << mergeXml << "" << "<NAMESECT>[^<]*</NAMESECT>" << "" << "Не пройдена проверка по XSD-схеме";
        QTest::newRow("another version")           << 0 << merge << mergeXml << "" << "<VER>9\\.0<" << "<VER>8.0<" << "Несовпадение версии XML-файла: д.б. 9.0 вместо 8.0";
        QTest::newRow("unknown protocol")          << 0 << merge << mergeXml << "" << "SECTORS_REESTR" << "SECTORS_LIST" << "Неизвестный протокол файла обмена: \"SECTORS_LIST\"";
        // The forty hex digits of the checksum become forty # signs, and the expected finding
        // quotes that value.
        QTest::newRow("never sealed")              << 0 << merge << mergeXml << "" << "chsm=\"[0-9A-F]{40}\"" << QString("chsm=\"%1\"").arg(QString(40, '#')) << "в файле ########################################";
        // The whole file becomes text that is not XML before it is packed, so the agreement checks
        // below are skipped for this row.
        QTest::newRow("not XML")                   << 0 << merge << mergeXml << merge << "^[\\s\\S]*$" << "PK not xml" << "Файл не читается как файл обмена";
    }
    // clang-format on
    void findings()
    {
        QFETCH(int, mode);
        QFETCH(QString, ecp);
        QFETCH(QString, inner);
        QFETCH(QString, packedAs);
        QFETCH(QString, pattern);
        QFETCH(QString, replacement);
        QFETCH(QString, finding);
        auto lpu = MakeObject<TClassLpu>(&m_world.Database());
        QVERIFY(lpu->Load(5));
        const QString folder = m_world.Folder().File("out/");
        QVERIFY(QDir().mkpath(folder));
        const QString xml = folder + inner;
        QString error;
        QVERIFY2(UnitUploadSector::WriteSectorsFile(xml, folder + ecp, *lpu, mode, &error), qPrintable(error));
        m_world.Connection().Rollback();
        if (!pattern.isEmpty()) {
            // Reading and writing as Latin-1 round-trips every byte, so only the replaced span
            // changes.
            QString text = QString::fromLatin1(ExchangePeers::ReadAll(xml));
            const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
            QVERIFY(match.hasMatch());
            QString replaced = replacement;
            // The \1 in the replacement is swapped by hand for the first captured group, and only
            // the first match's span is replaced.
            replaced.replace("\\1", match.captured(1));
            text.replace(match.capturedStart(), match.capturedLength(), replaced);
            QVERIFY(ExchangePeers::WriteAll(xml, text.toLatin1()));
        }
        // What the peers say of the file, for the check to agree with.
        const bool schemaValid =
            ExchangePeers::Xmllint(xml, ExchangePeers::SourceSchema("kestro_sectors.xsd")).exitCode == 0;
        const QRegularExpressionMatch sealed =
            QRegularExpression("<MAIN chsm=\"([^\"]*)\"").match(QString::fromLatin1(ExchangePeers::ReadAll(xml)));
        // A file without a chsm attribute on MAIN counts as disagreeing with python's checksum.
        const bool digestAgrees = sealed.hasMatch() && sealed.captured(1) == ExchangePeers::PythonChecksum(xml);

        // label is what every report line must begin with: the path alone, or the archive path
        // followed by the inner name in parentheses.
        QString checked = xml;
        QString label = xml;
        if (!packedAs.isEmpty()) {
            checked = m_world.Folder().File(packedAs);
            TClassArchiver archiver;
            QVERIFY2(archiver.PackFile(xml, checked), qPrintable(archiver.Errors().GetText()));
            label = checked + " (" + inner + ")";
        }
        // The bytes are read before the check so the final comparison can show that the check does
        // not modify its input.
        const QByteArray before = ExchangePeers::ReadAll(checked);
        TExchangeFileCheck check;
        const bool clean = check.Check(checked);
        const QStringList lines = check.Lines();
        const QString shown = lines.join('\n');
        QCOMPARE(clean, finding.isEmpty());
        // The boolean result and the finding count must agree in both directions.
        QCOMPARE(check.FindingCount() == 0, clean);
        for (const QString &line : lines)
            QVERIFY2(line.startsWith(label + ": ") && !line.contains('\n'), qPrintable(shown));
        if (clean) {
            // A clean file yields a single line that names the protocol and version 9.0.
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines.first().contains("ошибок не обнаружено (SECTORS_REESTR, версия 9.0"), qPrintable(shown));
        } else {
            QVERIFY2(shown.contains(finding), qPrintable(shown));
        }
        // Rows with an unreadable file or an unknown protocol are exempt from the agreement with
        // xmllint and python.
        if (!shown.contains("не читается") && !shown.contains("Неизвестный протокол")) {
            QCOMPARE(shown.contains("XSD-схеме"), !schemaValid);
            QCOMPARE(shown.contains("Несовпадение контрольной суммы"), !digestAgrees);
        }
        // The check leaves the file as it was and nothing beside it.
        QCOMPARE(ExchangePeers::ReadAll(checked), before);
        // No file with _tmp in its name may remain in the checked file's folder.
        QCOMPARE(QDir(QFileInfo(checked).absolutePath()).entryList(QDir::Files).filter("_tmp"), QStringList{});
    }

    // clang-format off
    void unusable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");  // of the file inside, packed; empty: no file at all
        QTest::addColumn<QString>("finding");
        QTest::newRow("no such file")         << "missing.zip" << QByteArray()       << "Файл не найден.";
        QTest::newRow("archive without XML")  << "notes.zip"   << QByteArray("text") << "В архиве нет XML-файла.";
    }
    // clang-format on
    void unusable()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, finding);
        const QString path = m_world.Folder().File(name);
        // Empty content leaves nothing at path, which gives the missing-file row; otherwise a text
        // file is zipped under the .zip name, so the archive holds no XML.
        if (!content.isEmpty()) {
            const QString inside = m_world.Folder().File("notes.txt");
            QVERIFY(ExchangePeers::WriteAll(inside, content));
            TClassArchiver archiver;
            QVERIFY(archiver.PackFile(inside, path));
        }
        TExchangeFileCheck check;
        QVERIFY(!check.Check(path));
        // Such input yields exactly one line: the path, a colon and the finding.
        QCOMPARE(check.Lines(), QStringList{path + ": " + finding});
    }
};

QTEST_GUILESS_MAIN(TestExchangeFileCheck)
#include "tst_ExchangeFileCheck.moc"
